/*
 * Holds the keypad's settings in two native-format stores, one for the user and one for the
 * installer, and checks every read against a range or the values the pages offer; a missing or
 * damaged value gives way to a default, and each damaged one is logged once. Every write takes one
 * path: writeSetting or writeArray, then writable (which drops unknown keys or moves the store
 * into memory), then setValue, then flush. The object also drives the backlight, nightlight and SD
 * power files, lowering the brightness cap on battery. It turns the panel's option changes into
 * signals and keeps a cache of panel labels in the form the panel holds them. The constructor
 * registers the single instance, scans both stores for keys it does not know, opens the board
 * files and applies the stored brightness.
 */
#include "app/framework/Settings.h"

#include "devices/BuzzerWorker.h"

#include "app/framework/AppLog.h"
#include "app/framework/PageManager.h"
#include "platform/RegularFile.h"
#include "platform/RootPath.h"
#include "platform/StoreFile.h"
#include "secpanel/LabelLayout.h"
#include "secpanel/Panel.h"

#include <QSettings>

#include <unistd.h>

namespace {

// The object instance() returns. The constructor sets it, and only the destructor of that same
// object clears it, so a Settings built later replaces an earlier one.
Settings* s_instance = nullptr;

// The empty text an out-of-range label reads as.
const QString NoLabel;

// Added to the settings file's name to give the installer store its own file.
const QString InstallerSuffix = QStringLiteral("_INS");
const QString DefaultBackground = QStringLiteral(":/images/background.png");

// The brightness range depends on extraPower: up to 100 with it on, up to 60 without.
// minBrightness is a tenth of that, so 10 or 6.
constexpr int PowerBrightness = 100;
constexpr int NormalBrightness = 60;
// The nightlight file takes 0 to 255. Full brightness is also what an unset nightlight reads as.
constexpr int MaxNightlight = 255;

// The values the pages offer, which alone are taken from the stores. The
// display page's brightness slider starts at a tenth of the maximum.
constexpr int BrightnessSteps = 10;
// Milliseconds. 60000 is one minute of idle time before blanking.
constexpr int DefaultBlanking = 60000;
constexpr int MaxBlanking = 600000;   // 60 steps of 10 s
constexpr int DefaultSSMode = 1;
constexpr int LastSSMode = 3;
constexpr int DefaultBuzzerVol = 40;
constexpr int MaxBuzzerVol = 50;
constexpr int DefaultBuzzerFreq = 0;   // the buzzer's own
constexpr int MaxBuzzerFreq = 20000;   // no page sets it: the audible range
// 600000 ms is ten minutes.
constexpr int DefaultPhotoBlanking = 600000;
constexpr int MaxPhotoBlanking = 7200000;   // 120 minutes
constexpr int DefaultPhotoTransition = 5000;
constexpr int MinPhotoTransition = 5000;
constexpr int MaxPhotoTransition = 60000;
constexpr int DefaultEmergencyOptions = 7;   // fire, auxiliary and panic keys
// The top of the range number() accepts. optionChanged keeps the three keys in bits 0 to 2, so no
// valid mask is above 7.
constexpr int AllEmergencyOptions = 7;
// Navigation actions are numbered 0-39.
constexpr int LastNavAction = 39;
// No button list is longer than the function keys a panel can report (one
// byte numbers them); a larger size in the store is damage.
constexpr int MaxNavButtons = 256;

// Panel label ids and the room the panel has for each text, in bytes (two a
// character).
constexpr int ZoneLabelId = 1;
// A partition's label id is this plus the partition number, with no index. Partition 3 uses id
// 103.
constexpr int FirstPartitionLabelId = 100;
// An output's label id is this plus its partition, and the output number goes as the index. Output
// 2 of partition 1 is id 201, index 2.
constexpr int FirstOutputLabelId = 200;
constexpr int FireZoneLabelId = 65;
constexpr int FailedToArmLabelId = 66;
constexpr int AlarmWhenArmedLabelId = 67;
// Passed as the index for labels that a single id names on its own.
constexpr int NoIndex = -1;
// heldLabel halves these byte counts to get a character count: 56 bytes hold 28 characters.
constexpr int ZoneLabelLength = 56;
constexpr int PartitionLabelLength = 28;
constexpr int OutputLabelLength = 56;
constexpr int FireZoneLabelLength = 56;
constexpr int SystemLabelLength = 64;
constexpr int BytesPerCharacter = 2;

// Panel options this object follows.
enum Option {
    // Option numbers as the panel reports them to optionChanged. The three key options are
    // consecutive, so option minus FireKeyOption gives bits 0, 1 and 2.
    FireKeyOption = 1,
    AuxKeyOption = 2,
    PanicKeyOption = 3,
    ClockOption = 10,
    DisplayAlarmOption = 15,
    AckTroublesOption = 19,
    RfJamOption = 24,
    LocalTempOption = 25,
    InOutdoorTempOption = 26,
    DisplayCodeOption = 28,
    AssignedPartitionOption = 84,
};

// Labels and phone numbers use one-based indexes and are stored at index - 1. So 0, any negative
// number, and anything above last are rejected.
bool inRange(int n, int last)
{
    return n >= 1 && n <= last;
}

bool nonZero(const QVariant& value)
{
    // True for any value that does not compare equal to an integer 0. The option signals pass it
    // on as a bool.
    return value != QVariant(0);
}

constexpr bool keysInOrder()
{
    // A compile-time check that row i of Keys holds key i, and that the last row is NavButtons.
    // name() and store() index Keys by the key's number and depend on this. A new key added after
    // NavButtons fails the assertion until the count below is changed.
    int index = 0;
    for (const Settings::KeyInfo& info : Settings::Keys) {
        if (int(info.key) != index++)
            return false;
    }
    return index == int(Settings::Key::NavButtons) + 1;
}
static_assert(keysInOrder(), "Settings::Keys holds one row per key, in the order of Settings::Key");

bool isKnownKey(const QString& key, bool installer)
{
    // QSettings stores a list as "name/size" plus "name/N/button" entries, with N starting at 1. A
    // scalar key is a single part. So "navButtons/3/button" is known and "navButtons/0/button" is
    // not.
    const QStringList parts = key.split(QLatin1Char('/'));
    for (const Settings::KeyInfo& info : Settings::Keys) {
        // Only rows of the store being scanned count. The first row whose name matches decides the
        // result.
        if (info.installer != installer || parts.first() != QLatin1String(info.name))
            continue;
        if (!info.list)
            return parts.size() == 1;
        if (parts.size() == 2)
            return parts.at(1) == QLatin1String("size");
        bool ok = false;
        return parts.size() == 3 && parts.at(1).toInt(&ok) > 0 && ok && parts.at(2) == QLatin1String("button");
    }
    return false;
}

// A stored value as the log shows it (a text with commas reads as a list).
QString shownValue(const QVariant& value)
{
    // Lets a text list be logged as the text it was read from.
    return value.type() == QVariant::StringList ? value.toStringList().join(QLatin1Char(',')) : value.toString();
}

} // namespace

// The only functions a local navigation slot may hold. localNavButtons replaces any other stored
// entry with NavPictures.
const QVector<int> Settings::LocalNavChoices = {PageManager::NavPictures, PageManager::NavVirtualKeypad};

// The stores are children of this object and are deleted with it. Each label vector has one slot
// per possible index, all empty until the panel or a page fills them.
Settings::Settings(secpanel::Panel* panel, QObject* parent)
    : QObject(parent)
    , m_codeLength(4)
    , m_acOk(true)
    , m_panel(panel)
    , keypadAssignedPartition(1)
    , m_user(openStore(RootPath::settingsFile(), this))
    , m_installer(openStore(RootPath::settingsFile(InstallerSuffix), this))
    , m_backlight(RootPath::map(QLatin1String(BacklightFile)))
    , m_nightlight(RootPath::map(QLatin1String(NightlightFile)))
    , m_zoneLabels(MaxZones)
    , m_partitionLabels(MaxPartitions)
    , m_outputLabels(MaxPartitions * OutputsPerPartition)
    , m_userLabels(MaxUsers)
    , m_phoneNumbers(MaxPhoneNumbers)
{
    s_instance = this;

    // For each store: clear the leftovers of an earlier interrupted write, note the keys it does
    // not know, and log its state. The junk keys stay in m_junk until that store is first written.
    for (QSettings* store : {m_user, m_installer}) {
        // A store held in memory only has no file.
        if (!store->fileName().isEmpty())
            StoreFile::removeLeftovers(store->fileName());
        // Keys the keypad does not know make a malformed store as much as
        // lines the library cannot parse; they go at the next write.
        const bool installer = store == m_installer;
        for (const QString& key : store->allKeys()) {
            if (!isKnownKey(key, installer))
                m_junk[store].append(key);
        }
        checkStatus(*store);
    }

    // The panel reports the code length. Until it does, the length is 4.
    connect(panel, &secpanel::Panel::codeLengthChanged, this, &Settings::setCodeLength);

    // Board files: never created here, never waited on.
    if (!RegularFile::openDevice(m_backlight, m_backlight.fileName(), QIODevice::WriteOnly | QIODevice::Unbuffered))
        qCWarning(lcApp, "Failed to open backlight file: %s", qPrintable(m_backlight.fileName()));
    // The blanking and power-save covers turn the nightlight off and back on.
    if (!RegularFile::openDevice(m_nightlight, m_nightlight.fileName(), QIODevice::WriteOnly | QIODevice::Unbuffered))
        qCDebug(lcApp, "No nightlight: %s", qPrintable(m_nightlight.fileName()));

    // m_acOk starts true, so the stored level is applied under the AC cap. acTrblStatusChanged
    // lowers the cap if the panel later reports AC trouble.
    applyBrightness(brightness());
    // Power on at start agrees with the initial m_acOk.
    setSdPower(true);

    connect(panel, &secpanel::Panel::optionChanged, this, &Settings::optionChanged);
    connect(panel, &secpanel::Panel::labelChangedFromPanel, this, &Settings::labelChangedFromPanel);
    connect(panel, &secpanel::Panel::acTrblStatusChanged, this, &Settings::acTrblStatusChanged);
}

Settings::~Settings()
{
    // A destructor of an older instance must not clear the pointer held by a newer one.
    if (s_instance == this)
        s_instance = nullptr;
}

Settings* Settings::instance()
{
    return s_instance;
}

// --- stores ---------------------------------------------------------------

QSettings* Settings::openStore(const QString& file, QObject* parent)
{
    // What cannot be set aside is not read: the store then lives in memory
    // only (no name, so nothing is read or written).
    return new QSettings(StoreFile::admit(file) ? file : QString(), QSettings::NativeFormat, parent);
}

QString Settings::name(Key key)
{
    // Valid only because keysInOrder holds. A key past the end of Keys would read outside the
    // array.
    return QLatin1String(Keys[int(key)].name);
}

QSettings*& Settings::store(Key key)
{
    // Returns the member pointer itself, so writable() can swap in a memory store and later calls
    // reach the new one.
    return Keys[int(key)].installer ? m_installer : m_user;
}

QSettings& Settings::store(Key key) const
{
    return Keys[int(key)].installer ? *m_installer : *m_user;
}

QVariant Settings::stored(Key key, const QVariant& fallback) const
{
    // Called without a fallback, it returns an invalid QVariant for an unset key. number, flag and
    // holds treat that case as "not set" and do not log it.
    return store(key).value(name(key), fallback);
}

// Unset returns the fallback quietly. Text that is not a number, or a number out of range, returns
// the fallback and logs once. For Blanking, "abc" and 700000 both give 60000.
int Settings::number(Key key, int fallback, int min, int max) const
{
    const QVariant value = stored(key);
    if (!value.isValid())
        return fallback;
    bool ok = false;
    const int n = value.toInt(&ok);
    if (ok && n >= min && n <= max)
        return n;
    reportBadValue(store(key), name(key), value, QStringLiteral("a number from %1 to %2").arg(min).arg(max),
                   QString::number(fallback));
    return fallback;
}

bool Settings::flag(Key key, bool fallback) const
{
    // A write stores "true" or "false"; the store hands back a bool while
    // it still holds its own write. Any other text ("yes", "1", "abc") is
    // damage, and must not switch on what the installer never confirmed.
    const QVariant value = stored(key);
    if (!value.isValid())
        return fallback;
    if (value.type() == QVariant::Bool)
        return value.toBool();
    if (value.type() == QVariant::String) {
        const QString text = value.toString();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    reportBadValue(store(key), name(key), value, QStringLiteral("true or false"),
                   fallback ? QStringLiteral("true") : QStringLiteral("false"));
    return fallback;
}

void Settings::reportBadValue(const QSettings& store, const QString& key, const QVariant& value,
                              const QString& wanted, const QString& used) const
{
    // The file keeps the value until the setting is next written.
    const QString where = store.fileName() + QLatin1Char('/') + key;
    // Reads repeat on every call. m_badValues, which must be mutable for this const method, keeps
    // the log to one line per store and key for the object's life.
    if (m_badValues.contains(where))
        return;
    m_badValues.insert(where);
    qCWarning(lcApp, "Settings: %s in %s is \"%s\", not %s; %s used", qPrintable(key), qPrintable(store.fileName()),
              qPrintable(shownValue(value)), qPrintable(wanted), qPrintable(used));
}

// Tells setters whether a write would change anything. An unset key counts as holding the
// fallback, so setBlanking(60000) on a new store writes nothing. A stored non-number never
// matches, so a write replaces it.
bool Settings::holds(Key key, int value, int fallback) const
{
    const QVariant held = stored(key);
    if (!held.isValid())
        return value == fallback;
    bool ok = false;
    return held.toInt(&ok) == value && ok;
}

void Settings::flush(QSettings& store)
{
    // QSettings writes its file, and the system call then pushes the kernel's buffers to the
    // medium so the change survives a power cut. checkStatus logs the first failure it sees.
    store.sync();
    ::sync();
    checkStatus(store);
}

QSettings& Settings::writable(QSettings*& store)
{
    if (store->fileName().isEmpty())
        return *store;
    // What stands under the store's name may have changed since it was
    // read: a write through a link to a missing path would create that
    // path. The store then goes on in memory with what it holds.
    if (!StoreFile::writable(store->fileName())) {
        // A child of this object, so it is deleted with it. With no file name it neither reads nor
        // writes, and checkStatus skips it.
        QSettings* memory = new QSettings(QString(), QSettings::NativeFormat, this);
        const QStringList keys = store->allKeys();
        for (const QString& key : keys)
            memory->setValue(key, store->value(key));
        // Bookkeeping for the old pointer would otherwise stay behind as a key for a deleted
        // object.
        m_junk.remove(store);
        m_reported.remove(store);
        // Every change was synced, so deleting it writes nothing.
        delete store;
        store = memory;
        return *store;
    }
    // Unknown keys are dropped at the store's first real write. take() empties the entry, so later
    // writes do not repeat the work.
    const QStringList junk = m_junk.take(store);
    for (const QString& key : junk)
        store->remove(key);
    return *store;
}

void Settings::checkStatus(const QSettings& store)
{
    // The status keeps the first error of the store for its life: one line
    // per store says what went wrong. One held in memory (no file, which
    // the library reports as an access error) was logged as it began.
    if (store.fileName().isEmpty())
        return;
    // Unknown keys found by the constructor count as damage just as a parse error does. The
    // warning is given once per store because of m_reported.
    const bool malformed = store.status() == QSettings::FormatError || m_junk.contains(&store);
    if ((store.status() == QSettings::NoError && !malformed) || m_reported.contains(&store))
        return;
    m_reported.insert(&store);
    if (malformed)
        qCWarning(lcApp, "Settings file %s is malformed: what could not be read in it is ignored and dropped at "
                         "the next write",
                  qPrintable(store.fileName()));
    else
        qCWarning(lcApp, "Settings file %s could not be read or written: changes last only until restart",
                  qPrintable(store.fileName()));
}

void Settings::writeSetting(Key key, const QVariant& value)
{
    // writable() comes first, so junk removal or the switch to memory happens before the value is
    // set, and flush syncs whichever store results.
    QSettings& target = writable(store(key));
    target.setValue(name(key), value);
    flush(target);
}

void Settings::sync()
{
    qCDebug(lcApp, "Syncing settings files");
    // QSettings::sync also reloads entries that were changed on disk since the last read, besides
    // writing unsaved changes.
    m_user->sync();
    m_installer->sync();
    ::sync();
    checkStatus(*m_user);
    checkStatus(*m_installer);
}

QVector<int> Settings::readArray(Key key) const
{
    const QString name = Settings::name(key);
    QSettings& file = store(key);
    // Returns the count stored under "name/size", or 0 when the list is absent.
    const int size = file.beginReadArray(name);
    if (size > MaxNavButtons) {
        // The array group must be closed before returning, or later reads of this store would be
        // looked up inside it.
        file.endArray();
        qCWarning(lcApp, "Settings: %s in %s says %d entries, more than a list can hold; read as none",
                  qPrintable(name), qPrintable(file.fileName()), size);
        return {};
    }
    // An entry that is no navigation action is left out (logged once).
    QVector<int> values;
    QStringList dropped;
    // Entries outside 0 to 39 are skipped, so the result can be shorter than the stored size. A
    // missing entry reads as an invalid value, fails toInt and is logged as empty text.
    for (int i = 0; i < size; ++i) {
        file.setArrayIndex(i);
        const QVariant entry = file.value(QStringLiteral("button"));
        bool ok = false;
        const int action = entry.toInt(&ok);
        if (ok && action >= 0 && action <= LastNavAction)
            values.append(action);
        else
            dropped << shownValue(entry);
    }
    file.endArray();
    // Shares m_badValues with reportBadValue, keyed by file and list name, so the message appears
    // once.
    const QString where = file.fileName() + QLatin1Char('/') + name;
    if (!dropped.isEmpty() && !m_badValues.contains(where)) {
        m_badValues.insert(where);
        qCWarning(lcApp, "Settings: %s in %s holds \"%s\", not navigation actions from 0 to %d; left out",
                  qPrintable(name), qPrintable(file.fileName()), qPrintable(dropped.join(QStringLiteral("\", \""))),
                  LastNavAction);
    }
    return values;
}

void Settings::writeArray(Key key, const QVector<int>& values)
{
    const QString name = Settings::name(key);
    // A shorter list must not leave the old tail behind. The list goes to
    // the file in one write, never without its size.
    QSettings& file = writable(store(key));
    // Without this, replacing a 5-entry list with 3 entries would leave entries 4 and 5 in the
    // file. isKnownKey would still accept them.
    file.remove(name);
    file.beginWriteArray(name, values.size());
    for (int i = 0; i < values.size(); ++i) {
        file.setArrayIndex(i);
        file.setValue(QStringLiteral("button"), values[i]);
    }
    file.endArray();
    // One flush after every entry and the size are set, not one per entry.
    flush(file);
}

// --- installer store ------------------------------------------------------

QString Settings::bgImagePath() const
{
    // A Qt resource path is used until the installer picks another image.
    return stored(Key::BgImagePath, DefaultBackground).toString();
}

void Settings::setBgImagePath(const QString& path)
{
    // Writes only on a change and emits nothing. Readers ask for the path again when they need it.
    if (path != bgImagePath())
        writeSetting(Key::BgImagePath, path);
}

bool Settings::darkText() const
{
    return flag(Key::DarkText, false);
}

void Settings::setDarkText(bool on)
{
    if (on == darkText())
        return;
    writeSetting(Key::DarkText, on);
    emit darkTextChanged(on);
}

bool Settings::extraPower() const
{
    return flag(Key::ExtraPower, false);
}

void Settings::setExtraPower(bool on)
{
    if (on == extraPower())
        return;
    // Read before the flag changes, so the level is checked against the old range. With extraPower
    // on and 90 stored, turning it off reads 90, and setBrightness then stores and applies 60 (the
    // new maximum). Read after the change, 90 would be logged as damage.
    const int level = brightness();
    writeSetting(Key::ExtraPower, on);
    // The stored level may now be outside the new range.
    if (stored(Key::Brightness).isValid())
        setBrightness(level);
    emit extraPowerChanged(on);
}

int Settings::emergencyOptions() const
{
    // A mask of the three key bits, 0 to 7. Out-of-range values fall back to all three keys.
    return number(Key::EmergencyOptions, DefaultEmergencyOptions, 0, AllEmergencyOptions);
}

void Settings::setEmergencyOptions(int options)
{
    qCDebug(lcApp, "Set Emergency option is: %X", options);
    // Checks against the stored mask. Setting 7 on an unset store neither writes nor emits.
    if (holds(Key::EmergencyOptions, options, DefaultEmergencyOptions))
        return;
    writeSetting(Key::EmergencyOptions, options);
    emit emergencyOptionsChanged(options);
}

QVector<int> Settings::localNavButtons() const
{
    const QVector<int> stored = readArray(Key::LocalNavButtons);
    // One entry per slot, each a function a local button may run: a slot
    // never chosen, or holding any other function (a list padded with 0,
    // "Instant Stay Arm"), runs the default.
    QVector<int> buttons(LocalNavSlots, PageManager::NavPictures);
    for (int i = 0; i < LocalNavSlots && i < stored.size(); ++i) {
        if (LocalNavChoices.contains(stored.at(i)))
            buttons[i] = stored.at(i);
    }
    // A pseudo-key separate from readArray's "/localNavButtons". Entries outside 0 to 39 and
    // entries that are no home function each log once. An empty stored list takes the defaults
    // without any warning.
    const QString where = m_installer->fileName() + QStringLiteral("/localNavButtons/choices");
    if (!stored.isEmpty() && stored != buttons && !m_badValues.contains(where)) {
        m_badValues.insert(where);
        QStringList numbers;
        for (int action : stored)
            numbers << QString::number(action);
        qCWarning(lcApp, "Settings: localNavButtons in %s holds {%s}, not %d of the home functions offered; "
                         "the default used where it does not fit",
                  qPrintable(m_installer->fileName()), qPrintable(numbers.join(QStringLiteral(", "))), LocalNavSlots);
    }
    return buttons;
}

void Settings::setLocalNavButtons(const QVector<int>& buttons)
{
    // Writes every call, with no filtering. localNavButtons sorts the entries out when they are
    // read back.
    writeArray(Key::LocalNavButtons, buttons);
}

QVector<int> Settings::navButtons() const
{
    return readArray(Key::NavButtons);
}

void Settings::setNavButtons(const QVector<int>& buttons)
{
    // Compared with the filtered read. A list equal to what remains after bad entries are dropped
    // is not rewritten, so those entries stay in the file.
    if (buttons != navButtons())
        writeArray(Key::NavButtons, buttons);
}

// --- user store -----------------------------------------------------------

int Settings::nightlight() const
{
    // setNightlight only writes the board file. The value stored here is read back but never
    // written by this object.
    return number(Key::Nightlight, MaxNightlight, 0, MaxNightlight);
}

bool Settings::altHomePage() const
{
    return flag(Key::AltHomePage, false);
}

void Settings::setAltHomePage(bool on)
{
    if (on != altHomePage())
        writeSetting(Key::AltHomePage, on);
}

QString Settings::language() const
{
    // Unset reads as "en". Any stored text is taken without a check.
    return stored(Key::Language, QStringLiteral("en")).toString();
}

void Settings::setLanguage(const QString& language)
{
    if (language == this->language())
        return;
    writeSetting(Key::Language, language);
    emit languageChanged(language);
}

int Settings::blanking() const
{
    return number(Key::Blanking, DefaultBlanking, 0, MaxBlanking);
}

void Settings::setBlanking(int ms)
{
    // An unset key holds the default, so choosing the default writes nothing. The signal below
    // still goes out.
    if (!holds(Key::Blanking, ms, DefaultBlanking))
        writeSetting(Key::Blanking, ms);
    // Every call, changed or not, resets the installed screen saver's interval.
    emit blankingIntervalChanged(ms);
    qCDebug(lcApp, "Settings:: set Screen saver Inteval to ,%d", ms);
}

int Settings::photoBlanking() const
{
    return number(Key::PhotoBlanking, DefaultPhotoBlanking, 0, MaxPhotoBlanking);
}

void Settings::setPhotoBlanking(int ms)
{
    // Writes nothing when the value is unchanged, and emits no signal either way. Readers call
    // photoBlanking again.
    if (!holds(Key::PhotoBlanking, ms, DefaultPhotoBlanking))
        writeSetting(Key::PhotoBlanking, ms);
}

int Settings::photoTransition() const
{
    // The minimum equals the default. A stored value below 5000 is logged and 5000 is used.
    return number(Key::PhotoTransition, DefaultPhotoTransition, MinPhotoTransition,
                  MaxPhotoTransition);
}

void Settings::setPhotoTransition(int ms)
{
    if (!holds(Key::PhotoTransition, ms, DefaultPhotoTransition))
        writeSetting(Key::PhotoTransition, ms);
}

int Settings::buzzerVol() const
{
    return number(Key::BuzzerVol, DefaultBuzzerVol, 0, MaxBuzzerVol);
}

void Settings::setBuzzerVol(int volume)
{
    if (holds(Key::BuzzerVol, volume, DefaultBuzzerVol))
        return;
    writeSetting(Key::BuzzerVol, volume);
    emit buzzerVolChanged(volume);
}

int Settings::buzzerFreq() const
{
    return number(Key::BuzzerFreq, DefaultBuzzerFreq, 0, MaxBuzzerFreq);
}

void Settings::driveBuzzer(BuzzerWorker* worker)
{
    // Sets the worker to the current values first, then follows later changes. If the worker lives
    // in another thread, Qt's default connection queues each call to it.
    worker->setVolume(buzzerVol());
    worker->setFreqHz(buzzerFreq());
    connect(this, &Settings::buzzerVolChanged, worker, &BuzzerWorker::setVolume);
    connect(this, &Settings::buzzerFreqChanged, worker, &BuzzerWorker::setFreqHz);
}

void Settings::setBuzzerFreq(int hz)
{
    // No range check here. buzzerFreq bounds what it reads to 0 to 20000, and 0 means the buzzer's
    // own frequency.
    if (holds(Key::BuzzerFreq, hz, DefaultBuzzerFreq))
        return;
    writeSetting(Key::BuzzerFreq, hz);
    emit buzzerFreqChanged(hz);
}

bool Settings::chimeEnabled() const
{
    return flag(Key::ChimeEnabled, false);
}

void Settings::setChimeEnabled(bool on)
{
    if (on != chimeEnabled())
        writeSetting(Key::ChimeEnabled, on);
    // The options menu redraws its chime button from this, changed or not.
    emit chimeChanged(on);
}

int Settings::ssMode() const
{
    // Modes 0 to 3. Unset or out of range gives mode 1.
    return number(Key::SSMode, DefaultSSMode, 0, LastSSMode);
}

void Settings::setSSMode(int mode)
{
    if (!holds(Key::SSMode, mode, DefaultSSMode))
        writeSetting(Key::SSMode, mode);
}

// --- backlight, nightlight, SD power --------------------------------------

int Settings::brightness() const
{
    // With extraPower off, a stored 80 is outside 6 to 60: it is logged and 60 is returned. Unset
    // gives the full maximum.
    return number(Key::Brightness, maxBrightness(), minBrightness(), maxBrightness());
}

int Settings::maxBrightness() const
{
    return extraPower() ? PowerBrightness : NormalBrightness;
}

int Settings::minBrightness() const
{
    // Integer division: 100/10 = 10, and 60/10 = 6.
    return maxBrightness() / BrightnessSteps;
}

void Settings::setBrightness(int level)
{
    // The stored level may exceed the battery limit; applyBrightness caps
    // only what the backlight shows. Below the display page's range the
    // screen would be too dark to find the page again.
    level = qBound(minBrightness(), level, maxBrightness());
    // Setting the maximum on an unset store writes nothing and leaves the backlight untouched.
    if (holds(Key::Brightness, level, maxBrightness()))
        return;
    writeSetting(Key::Brightness, level);
    applyBrightness(level);
}

void Settings::applyBrightness(int level)
{
    // If the constructor could not open the backlight file, nothing is shown and brightnessChanged
    // is not emitted.
    if (!m_backlight.isOpen())
        return;
    // On battery the cap is BatteryBrightness, whatever is stored. The stored level is kept, so
    // full brightness returns once AC is back.
    const int cap = m_acOk ? maxBrightness() : BatteryBrightness;
    level = qBound(0, level, cap);
    qCDebug(lcApp, "Brightness = %d", level);
    writeHardware(m_backlight, level);
    // Emits the level actually written, after the cap, not the level that was stored.
    emit brightnessChanged(level);
}

void Settings::setNightlight(int level)
{
    // No nightlight file means nothing to drive, and nothing is stored either way.
    if (!m_nightlight.isOpen())
        return;
    level = qBound(0, level, MaxNightlight);
    qCDebug(lcApp, "Nightlight = %d", level);
    writeHardware(m_nightlight, level);
}

void Settings::writeHardware(QFile& file, int value)
{
    // Decimal text with no newline. The file was opened unbuffered, and flush pushes out anything
    // QFile still holds.
    file.write(QByteArray::number(value));
    file.flush();
}

void Settings::setSdPower(bool on)
{
    // Opened afresh on each call and closed when the QFile leaves scope. A board without the file
    // is skipped quietly.
    QFile file(RootPath::map(QLatin1String(SdPowerFile)));
    if (!file.exists())
        return;
    if (!RegularFile::openDevice(file, file.fileName(), QIODevice::WriteOnly)) {
        qCWarning(lcApp, "Failed to open sd power file for writing");
        return;
    }
    file.write(on ? "1" : "0");
}

void Settings::acTrblStatusChanged(bool acOk)
{
    qCDebug(lcApp, "received Signal acTrblStatusChanged with old-state was =%d, and new_state=%d (1=AC-OK)",
            m_acOk, acOk);
    if (acOk == m_acOk)
        return;
    // Updated before applyBrightness, which reads m_acOk to choose the cap.
    m_acOk = acOk;
    emit acChanged(acOk);
    setSdPower(acOk);
    applyBrightness(brightness());
}

// --- panel state ----------------------------------------------------------

void Settings::setCodeLength(int length)
{
    qCDebug(lcApp, "Code length is now %d", length);
    // Only stored here. The panel's signal is the only caller connected in this file.
    m_codeLength = length;
}

bool Settings::rfJam() const
{
    // Asked of the panel on every call, not cached here.
    return m_panel->getOption(RfJamOption).toBool();
}

bool Settings::displayCode() const
{
    return m_panel->getOption(DisplayCodeOption).toBool();
}

bool Settings::displayAlarm() const
{
    return m_panel->getOption(DisplayAlarmOption).toBool();
}

bool Settings::displayLocalTemp() const
{
    return m_panel->getOption(LocalTempOption).toBool();
}

int Settings::displayInOutdoorTemp() const
{
    return m_panel->getOption(InOutdoorTempOption).toInt();
}

void Settings::optionChanged(int option, const QVariant& value)
{
    switch (option) {
    case FireKeyOption:
    case AuxKeyOption:
    case PanicKeyOption: {
        // AuxKeyOption (2) gives bit 1, value 2. Turning it off with mask 7 gives 5, and
        // setEmergencyOptions stores that and emits it. The & 0xFF keeps the mask within a byte.
        const int bit = 1 << (option - FireKeyOption);
        int options = emergencyOptions();
        options = (value.toBool() ? options | bit : options & ~bit) & 0xFF;
        qCDebug(lcApp, "emergencyOptions = %d", options);
        setEmergencyOptions(options);
        break;
    }
    case ClockOption:
        m_24HourClock = value.toInt() != 0;
        emit clockModeChanged(m_24HourClock);
        break;
    case DisplayAlarmOption:
        emit displayAlarmChanged(nonZero(value));
        break;
    case AckTroublesOption:
        emit ackTroublesChanged(nonZero(value));
        break;
    case RfJamOption:
        // Emits what the panel holds now, not the value carried by the signal.
        emit rfJamChanged(rfJam());
        break;
    case LocalTempOption:
        emit displayLocalTempChanged(nonZero(value));
        break;
    case InOutdoorTempOption:
        emit displayInOutdoorTempChanged(value.toInt());
        break;
    case DisplayCodeOption:
        emit displayCodeChanged(nonZero(value));
        break;
    case AssignedPartitionOption:
        qCDebug(lcApp, "----KeypadOptionAssignedPartition changed from%d---to---%d", keypadAssignedPartition,
                value.toInt());
        // Replaces the initial partition 1 with the panel's value. No range check is made.
        keypadAssignedPartition = value.toInt();
        emit keypadAssignedPartChanged(keypadAssignedPartition);
        break;
    default:
        break;
    }
}

// --- labels ---------------------------------------------------------------

const QString& Settings::label(int type, int index) const
{
    // Returns a reference, so an out-of-range index needs the long-lived empty NoLabel rather than
    // a temporary. Output indexes are flat: (partition - 1) * OutputsPerPartition + output.
    switch (type) {
    case ZoneLabel:
        return inRange(index, MaxZones) ? m_zoneLabels[index - 1] : NoLabel;
    case PartitionLabel:
        return inRange(index, MaxPartitions) ? m_partitionLabels[index - 1] : NoLabel;
    case OutputLabel:
        return inRange(index, MaxPartitions * OutputsPerPartition) ? m_outputLabels[index - 1] : NoLabel;
    case FireZoneLabel:
        return m_fireZoneLabel;
    case AlarmWhenArmedLabel:
        return m_alarmWhenArmedLabel;
    case FailedToArmLabel:
        return m_failedToArmLabel;
    case UserLabel:
        return inRange(index, MaxUsers) ? m_userLabels[index - 1] : NoLabel;
    default:
        return NoLabel;
    }
}

QString Settings::zoneLabel(int zone) const
{
    return label(ZoneLabel, zone);
}

QString Settings::partitionLabel(int partition) const
{
    return label(PartitionLabel, partition);
}

QString Settings::outputLabel(int partition, int output) const
{
    // Both numbers are one-based. They map into the flat vector the same way setOutputLabel does.
    if (!inRange(partition, MaxPartitions) || !inRange(output, OutputsPerPartition))
        return NoLabel;
    return m_outputLabels[(partition - 1) * OutputsPerPartition + output - 1];
}

QString Settings::fireZoneLabel() const
{
    return m_fireZoneLabel;
}

QString Settings::failedToArmLabel() const
{
    return m_failedToArmLabel;
}

QString Settings::alarmWhenArmedLabel() const
{
    return m_alarmWhenArmedLabel;
}

QString Settings::userLabel(int user) const
{
    return label(UserLabel, user);
}

QString Settings::phoneNumber(int index) const
{
    return inRange(index, MaxPhoneNumbers) ? m_phoneNumbers[index - 1] : NoLabel;
}

void Settings::setLabel(int type, int index, const QString& text, bool fromPanel)
{
    switch (type) {
    case ZoneLabel:
        setZoneLabel(index, text, fromPanel);
        break;
    case PartitionLabel:
        setPartitionLabel(index, text, fromPanel);
        break;
    case OutputLabel:
        if (!inRange(index, MaxPartitions * OutputsPerPartition)) {
            qCWarning(lcApp, "Settings: output label %d out of range, ignored", index);
            return;
        }
        // Turns a flat index back into partition and output. With N outputs per partition, index N
        // + 1 becomes partition 2, output 1.
        setOutputLabel((index - 1) / OutputsPerPartition + 1, (index - 1) % OutputsPerPartition + 1, text,
                       fromPanel);
        break;
    case FireZoneLabel:
        setFireZoneLabel(text, fromPanel);
        break;
    case AlarmWhenArmedLabel:
        setAlarmWhenArmedLabel(text, fromPanel);
        break;
    case FailedToArmLabel:
        setFailedToArmLabel(text, fromPanel);
        break;
    case UserLabel:
        setUserLabel(index, text, fromPanel);
        break;
    default:
        qCWarning(lcApp, "Settings: unknown label type %d, ignored", type);
        break;
    }
}

bool Settings::cache(QString& slot, const QString& text)
{
    // True only when the slot changed. Callers emit only then.
    if (slot == text)
        return false;
    slot = text;
    return true;
}

QString Settings::heldLabel(const QString& text, int maxBytes, bool fromPanel)
{
    // The panel lays a label out in its field and cuts it there; the cache
    // holds what the panel will read back, not what was typed.
    return fromPanel ? text : secpanel::LabelLayout::held(text, maxBytes / BytesPerCharacter);
}

bool Settings::writeToPanel(int id, int index, const QString& text, int maxBytes, bool fromPanel)
{
    // Text from the panel is never sent back to it. The keypad's text goes in the form it was
    // typed, and the panel cuts it to fit.
    if (fromPanel || m_panel->writeIndexedLabel(id, index, text, maxBytes, nullptr, nullptr))
        return true;
    // Kept as the panel has it: the keypad never shows a name the panel did
    // not get (the model sends labels only in installer programming).
    qCWarning(lcApp, "Settings: label %d/%d not sent to the panel, the old text kept", id, index);
    return false;
}

void Settings::setZoneLabel(int zone, const QString& text, bool fromPanel)
{
    if (!inRange(zone, MaxZones)) {
        qCWarning(lcApp, "Settings: zone label %d out of range, ignored", zone);
        return;
    }
    const QString held = heldLabel(text, ZoneLabelLength, fromPanel);
    QString& slot = m_zoneLabels[zone - 1];
    // The held form is compared first. A new text that lays out like the cached one sends nothing
    // and emits nothing.
    if (slot == held || !writeToPanel(ZoneLabelId, zone, text, ZoneLabelLength, fromPanel))
        return;
    slot = held;
    emit zoneLabelChanged(zone, held);
}

void Settings::setPartitionLabel(int partition, const QString& text, bool fromPanel)
{
    if (!inRange(partition, MaxPartitions)) {
        qCWarning(lcApp, "Settings: partition label %d out of range, ignored", partition);
        return;
    }
    const QString held = heldLabel(text, PartitionLabelLength, fromPanel);
    QString& slot = m_partitionLabels[partition - 1];
    // The partition goes into the id with no index, as the constants above describe.
    if (slot == held
        || !writeToPanel(FirstPartitionLabelId + partition, NoIndex, text, PartitionLabelLength, fromPanel))
        return;
    slot = held;
    emit partitionLabelChanged(partition, held);
}

void Settings::setOutputLabel(int partition, int output, const QString& text, bool fromPanel)
{
    if (!inRange(partition, MaxPartitions) || !inRange(output, OutputsPerPartition)) {
        qCWarning(lcApp, "Settings: output label %d/%d out of range, ignored", partition, output);
        return;
    }
    const QString held = heldLabel(text, OutputLabelLength, fromPanel);
    QString& slot = m_outputLabels[(partition - 1) * OutputsPerPartition + output - 1];
    // The output's slot changes only after the panel accepts the text.
    if (slot == held || !writeToPanel(FirstOutputLabelId + partition, output, text, OutputLabelLength, fromPanel))
        return;
    slot = held;
    emit outputLabelChanged(partition, output, held);
}

void Settings::setFireZoneLabel(const QString& text, bool fromPanel)
{
    const QString held = heldLabel(text, FireZoneLabelLength, fromPanel);
    // Unlike zone labels, this emits no signal. Readers fetch fireZoneLabel again.
    if (m_fireZoneLabel != held && writeToPanel(FireZoneLabelId, NoIndex, text, FireZoneLabelLength, fromPanel))
        m_fireZoneLabel = held;
}

void Settings::setFailedToArmLabel(const QString& text, bool fromPanel)
{
    const QString held = heldLabel(text, SystemLabelLength, fromPanel);
    if (m_failedToArmLabel != held && writeToPanel(FailedToArmLabelId, NoIndex, text, SystemLabelLength, fromPanel))
        m_failedToArmLabel = held;
}

void Settings::setAlarmWhenArmedLabel(const QString& text, bool fromPanel)
{
    const QString held = heldLabel(text, SystemLabelLength, fromPanel);
    if (m_alarmWhenArmedLabel != held
        && writeToPanel(AlarmWhenArmedLabelId, NoIndex, text, SystemLabelLength, fromPanel))
        m_alarmWhenArmedLabel = held;
}

void Settings::setUserLabel(int user, const QString& text, bool fromPanel)
{
    if (!inRange(user, MaxUsers)) {
        qCWarning(lcApp, "Settings: user label %d out of range, ignored", user);
        return;
    }
    // User labels are cached as typed: no layout cut and no panel write here.
    if (!cache(m_userLabels[user - 1], text))
        return;
    // User labels travel by their own request (0x0750), which the user
    // programming page sends.
    if (!fromPanel)
        qCDebug(lcApp, "user label changed,  not from panel, need to be send to panel via 0X0750");
    emit userLabelChanged(user, text);
}

void Settings::setPhoneNumber(int index, const QString& text)
{
    if (!inRange(index, MaxPhoneNumbers)) {
        qCWarning(lcApp, "Settings: phone number %d out of range, ignored", index);
        return;
    }
    // Phone numbers are only cached here. Nothing is sent to the panel.
    if (cache(m_phoneNumbers[index - 1], text))
        emit phoneNumberChanged(index, text);
}

void Settings::labelChangedFromPanel(int type, int index, QString& text)
{
    // fromPanel is true, so the text is cached as the panel sent it and is not written back to the
    // panel.
    setLabel(type, index, text, true);
}
