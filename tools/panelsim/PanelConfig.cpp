/*
 * Builds a PanelModel from an INI file or the built-in resource. It fills a local model section by
 * section and copies it into the caller's model only at the end, so a refused file leaves that
 * model as it was. Small helpers each read one key with its own fallback and range, and append a
 * warning naming group/key for anything refused; no helper stops the load. Sections are read in an
 * order the checks rely on: panel counts first, then troubles before troubleDevices, partitions
 * before zones, zones before each partition's alarm memory, and users before the installer code.
 */
#include "tools/panelsim/PanelConfig.h"

#include "platform/RegularFile.h"
#include "tools/panelsim/UserFunctionRequests.h"

#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>

// Q_INIT_RESOURCE declares its function where it stands: at global scope.
static void initResources()
{
    // Registers the panelsim resource collection so that paths starting with ':' can be opened;
    // load calls this before it builds its QSettings.
    Q_INIT_RESOURCE(panelsim);
}

namespace panelsim {

// The leading ':' makes load skip the file-system checks and read from the compiled-in resources.
const char* const PanelConfig::BuiltInPath = ":/panelsim/default-panel.ini";

namespace {

// QSettings splits a value at commas; labels keep theirs.
QString text(const QVariant& value)
{
    // An unquoted value with commas arrives as a string list; joining it again with commas lets a
    // label written as a,b read back as a,b.
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// Splits a comma-separated value into trimmed items and drops empty ones: "fire, ,panic" gives
// fire and panic, and an absent key gives an empty list.
QStringList list(const QVariant& value)
{
    QStringList items;
    const QStringList raw = value.type() == QVariant::StringList ? value.toStringList()
                                                                  : value.toString().split(QLatin1Char(','));
    for (const QString& item : raw)
        if (!item.trimmed().isEmpty())
            items.append(item.trimmed());
    return items;
}

// An integer in decimal or with 0x; fallback (and a warning) otherwise.
int integer(QSettings& ini, const QString& key, int fallback, int low, int high, QStringList* warnings)
{
    // An absent key is silent; only a value that is present but bad produces a warning.
    if (!ini.contains(key))
        return fallback;
    bool ok = false;
    const QString raw = text(ini.value(key)).trimmed();
    // Base 0 follows Qt's C convention: 0x1F is 31, and a leading 0 reads as octal, so 010 is 8;
    // anything non-numeric clears ok.
    const int value = raw.toInt(&ok, 0);
    // Out-of-range values also keep the fallback: with low 1 and high 50, pollInterval=60 under
    // [panel] gives 15 and the warning "panel/pollInterval: expected a number from 1 to 50,
    // keeping 15".
    if (!ok || value < low || value > high) {
        warnings->append(QStringLiteral("%1: expected a number from %2 to %3, keeping %4")
                             .arg(ini.group().isEmpty() ? key : ini.group() + QLatin1Char('/') + key)
                             .arg(low).arg(high).arg(fallback));
        return fallback;
    }
    return value;
}

// The label under key into *out; false when the file has none, or one
// longer than a panel holds for its kind (most characters), which is
// refused with a warning naming it.
bool label(QSettings& ini, const QString& key, int most, QString* out, QStringList* warnings)
{
    if (!ini.contains(key))
        return false;
    const QString value = text(ini.value(key));
    // size() counts UTF-16 code units, so a character outside the Basic Multilingual Plane counts
    // as two against most.
    if (value.size() > most) {
        warnings->append(QStringLiteral("%1: \"%2\" has %3 characters, more than the %4 a panel holds, left out")
                             .arg(ini.group().isEmpty() ? key : ini.group() + QLatin1Char('/') + key, value)
                             .arg(value.size())
                             .arg(most));
        return false;
    }
    *out = value;
    return true;
}

bool flag(QSettings& ini, const QString& key, bool fallback)
{
    // Any text other than empty, 0 or false (in any case) reads as true, and no value is warned
    // about.
    return ini.contains(key) ? ini.value(key).toBool() : fallback;
}

// One of two words: false for the first (the default), true for the second.
bool choice(QSettings& ini, const QString& key, const QString& first, const QString& second, QStringList* warnings)
{
    // An absent key reads as first, so it returns false without a warning; the value is lowered,
    // so first and second must be passed in lower case.
    const QString value = text(ini.value(key, first)).trimmed().toLower();
    if (value == second)
        return true;
    // Any other word warns and still returns false.
    if (value != first)
        warnings->append(QStringLiteral("%1/%2: \"%3\" is not %4 or %5, %4 kept")
                             .arg(ini.group(), key, value, first, second));
    return false;
}

// Eight hex digits into four bytes; a bad value is reported by its key only.
void sessionCode(QSettings& ini, const QString& key, QByteArray* code, QStringList* warnings)
{
    // An absent key leaves *code as it was.
    if (!ini.contains(key))
        return;
    static const QRegularExpression eightHexDigits(QStringLiteral("^[0-9A-Fa-f]{8}$"));
    const QString value = text(ini.value(key)).trimmed();
    // Exactly eight hex digits: "0A1B2C3D" becomes the bytes 0A 1B 2C 3D, while seven or nine
    // digits, or a 0x prefix, are refused.
    if (!eightHexDigits.match(value).hasMatch()) {
        // The value itself stays out of the warning, which keeps access codes out of every
        // message.
        warnings->append(QStringLiteral("session/%1: expected 8 hex digits, ignored").arg(key));
        return;
    }
    *code = QByteArray::fromHex(value.toLatin1());
}

bool allDigits(const QString& code)
{
    for (const QChar c : code)
        if (!c.isDigit())
            return false;
    // isDigit accepts any Unicode decimal digit; an empty code is refused.
    return !code.isEmpty();
}

// The banner: line1 to line4 with their display times time1 to time4
// (seconds, default 0). The lines in use run from line1 without a gap.
void banner(QSettings& ini, PanelModel* model, QStringList* warnings)
{
    ini.beginGroup(QStringLiteral("banner"));
    // Stops at the first missing lineN, so a file with line1, line2 and line4 gives a two-line
    // banner.
    for (int n = 1; n <= PanelModel::MaxBannerLines; ++n) {
        const QString key = QStringLiteral("line%1").arg(n);
        if (!ini.contains(key))
            break;
        PanelModel::BannerLine line;
        line.text = text(ini.value(key));
        // Cut rather than refused: a 130-character line keeps its first 127.
        if (line.text.size() > PanelConfig::MaxBannerText) {
            warnings->append(QStringLiteral("banner/%1: longer than %2 characters, cut").arg(key).arg(PanelConfig::MaxBannerText));
            line.text.truncate(PanelConfig::MaxBannerText);
        }
        // timeN is read only for lines that exist; it is 0 to 0xFFFF seconds and defaults to 0.
        line.seconds = integer(ini, QStringLiteral("time%1").arg(n), 0, 0, 0xFFFF, warnings);
        model->banner.append(line);
    }
    // Every leftover key is reported: in the example above, line4, time3 and time4 warn because n
    // is above 2, as does any other key such as title.
    for (const QString& key : ini.childKeys()) {
        bool ok = false;
        const int n = key.mid(4).toInt(&ok);
        if ((!key.startsWith(QLatin1String("line")) && !key.startsWith(QLatin1String("time"))) || !ok || n < 1
            || n > model->banner.size())
            warnings->append(QStringLiteral("banner/%1: not a line of the banner (line1 to line%2 without a gap), left out")
                                 .arg(key).arg(PanelModel::MaxBannerLines));
    }
    ini.endGroup();
}

// Phone numbers 1-9 (up to 32 digits) and a pending remote reset.
void userFunctions(QSettings& ini, PanelModel* model, QStringList* warnings)
{
    ini.beginGroup(QStringLiteral("phoneNumbers"));
    for (const QString& key : ini.childKeys()) {
        bool ok = false;
        const int index = key.toInt(&ok);
        const QString digits = UserFunctionRequests::phoneNumberDigits(text(ini.value(key)).trimmed());
        // index must be 1 to PhoneNumbers and phoneNumberDigits must return something; an empty
        // result counts as a refused number.
        if (!ok || index < 1 || index > PanelModel::PhoneNumbers || digits.isEmpty()) {
            warnings->append(QStringLiteral("phoneNumbers/%1: expected number 1 to %2 with 1 to %3 digits, left out")
                                 .arg(key).arg(PanelModel::PhoneNumbers).arg(PanelModel::PhoneDigits));
            continue;
        }
        // Slots are 0-based: key 3 fills phoneNumbers[2].
        model->phoneNumbers[index - 1] = digits;
    }
    ini.endGroup();

    ini.beginGroup(QStringLiteral("remoteReset"));
    const QString code = text(ini.value(QStringLiteral("code"))).trimmed();
    const QString reply = text(ini.value(QStringLiteral("reply"))).trimmed();
    ini.endGroup();
    // Neither key given means no remote reset and no warning; giving only one of them warns below.
    if (code.isEmpty() && reply.isEmpty())
        return;
    // The keypad shows at most five digits of the code and answers with as
    // many as it shows.
    static const QRegularExpression fourOrFiveDigits(QStringLiteral("^[0-9]{4,5}$"));
    // Both must be 4 or 5 ASCII digits and have the same length: code 1234 with reply 98765 is
    // refused.
    if (!fourOrFiveDigits.match(code).hasMatch() || !fourOrFiveDigits.match(reply).hasMatch()
        || reply.size() != code.size()) {
        warnings->append(QStringLiteral("remoteReset: code and reply must be 4 or 5 digits each, the same count; left out"));
        return;
    }
    model->remoteResetCode = code;
    model->remoteResetReply = reply;
}

} // namespace

bool PanelConfig::load(const QString& path, PanelModel* model, QStringList* warnings)
{
    QStringList ignored;
    // A null warnings pointer still needs a list to write into; the local list is discarded on
    // return.
    if (!warnings)
        warnings = &ignored;
    // Resource paths skip these checks; whyNotReadable returns a non-empty reason for a path it
    // refuses, and MaxBytes is passed as its size limit.
    if (!path.startsWith(QLatin1Char(':'))) {
        const QString refusal = RegularFile::whyNotReadable(path, MaxBytes);
        if (!refusal.isEmpty()) {
            warnings->append(QStringLiteral("%1 %2: not read").arg(path, refusal));
            return false;
        }
        if (!QFileInfo(path).isReadable()) {
            warnings->append(QStringLiteral("%1: cannot read the file").arg(path));
            return false;
        }
    }
    // Registered before QSettings opens the path, so that a ':' path resolves.
    initResources();
    QSettings ini(path, QSettings::IniFormat);
    // Labels may be written in any script.
    ini.setIniCodec("UTF-8");
    // A format error refuses the whole file here, leaving model untouched.
    if (ini.status() != QSettings::NoError) {
        warnings->append(QStringLiteral("%1: not a readable INI file").arg(path));
        return false;
    }

    // Everything is built in loaded and copied into *model only on success.
    PanelModel loaded;
    ini.beginGroup(QStringLiteral("panel"));
    // partitionCount bounds keypadPartition, zone partitions, keypadPartitionLater, output labels
    // and user partitions, so it is read first.
    const int partitionCount = integer(ini, QStringLiteral("partitions"), 2, 1, MaxPartitions, warnings);
    const int zoneCount = integer(ini, QStringLiteral("zones"), 16, 0, MaxZones, warnings);
    loaded.userCapacity = integer(ini, QStringLiteral("users"), 32, 1, 1000, warnings);
    loaded.codeLength = integer(ini, QStringLiteral("codeLength"), 4, 1, 16, warnings);
    loaded.enrolled = flag(ini, QStringLiteral("enrolled"), true);
    loaded.forceEnroll = flag(ini, QStringLiteral("forceEnroll"), true);
    loaded.displayCode = flag(ini, QStringLiteral("displayCode"), false);
    // With partitions=3, keypadPartition=4 warns and keeps 1.
    loaded.keypadPartition = integer(ini, QStringLiteral("keypadPartition"), 1, 1, partitionCount, warnings);
    loaded.fobs = integer(ini, QStringLiteral("fobs"), 0, 0, 1000, warnings);
    loaded.prox = integer(ini, QStringLiteral("prox"), 0, 0, 1000, warnings);
    loaded.outputs = integer(ini, QStringLiteral("outputs"), 0, 0, 255, warnings);
    loaded.outputCode = flag(ini, QStringLiteral("outputCode"), false);
    loaded.viewCode = flag(ini, QStringLiteral("viewCode"), false);
    loaded.outputSeconds = integer(ini, QStringLiteral("outputTime"), 5, 1, 3600, warnings);
    loaded.exitDelaySeconds = integer(ini, QStringLiteral("exitDelay"), 10, 0, 255, warnings);
    loaded.pollSeconds = integer(ini, QStringLiteral("pollInterval"), 15, 1, 50, warnings);
    loaded.clock24Hour = flag(ini, QStringLiteral("clock24Hour"), false);
    loaded.displayAlarm = flag(ini, QStringLiteral("displayAlarm"), true);
    loaded.globalKeypad = flag(ini, QStringLiteral("globalKeypad"), false);
    const QString installerCode = text(ini.value(QStringLiteral("installerCode"))).trimmed();
    // Bounded by users, which is read above: users=10 with masterUser=12 keeps 1.
    loaded.masterUser = integer(ini, QStringLiteral("masterUser"), 1, 1, loaded.userCapacity, warnings);
    loaded.remoteServiceAllowed = flag(ini, QStringLiteral("remoteServiceAllowed"), true);
    // The model's default is replaced only when the key exists; bits follow the order fire=0,
    // medical=1, panic=2, so "fire, panic" gives 1|4 = 5 and an empty value gives 0.
    if (ini.contains(QStringLiteral("emergencyKeys"))) {
        loaded.emergencyKeys = 0;
        const QStringList keys = {QStringLiteral("fire"), QStringLiteral("medical"), QStringLiteral("panic")};
        for (const QString& item : list(ini.value(QStringLiteral("emergencyKeys")))) {
            const int bit = keys.indexOf(item.toLower());
            if (bit >= 0)
                loaded.emergencyKeys |= 1 << bit;
            else
                warnings->append(QStringLiteral("panel/emergencyKeys: \"%1\" is not fire, medical or panic, left out").arg(item));
        }
    }
    // An item's position from 1 is its key number, and a refused item leaves its number unused:
    // "0x10, x, 7" gives 1→16 and 3→7.
    const QStringList functions = list(ini.value(QStringLiteral("functionKeys")));
    for (int n = 0; n < functions.size(); ++n) {
        bool ok = false;
        const int code = functions.at(n).toInt(&ok, 0);
        if (ok && code >= 0 && code <= 0xFF)
            loaded.functionKeys.insert(n + 1, code);
        else
            warnings->append(QStringLiteral("panel/functionKeys: \"%1\" is not a function code from 0 to 255, left out")
                                 .arg(functions.at(n)));
    }
    loaded.displayTemperature = flag(ini, QStringLiteral("displayTemperature"), false);
    loaded.temperatures = integer(ini, QStringLiteral("temperatures"), 0, 0, 3, warnings);
    loaded.temperatureUnit = integer(ini, QStringLiteral("temperatureUnit"), 0, 0, 2, warnings);
    // An absent key keeps the model's default; a present one outside ±0x7FFF warns and stores 0,
    // the fallback.
    for (const QString& key : {QStringLiteral("indoorTemperature"), QStringLiteral("outdoorTemperature")}) {
        if (!ini.contains(key))
            continue;
        const int degrees = integer(ini, key, 0, -0x7FFF, 0x7FFF, warnings);
        (key.startsWith(QLatin1String("in")) ? loaded.indoorTemperature : loaded.outdoorTemperature) = degrees;
    }
    loaded.ackTroubles = flag(ini, QStringLiteral("ackTroubles"), false);
    for (const QString& item : list(ini.value(QStringLiteral("troubles")))) {
        bool ok = false;
        const int code = item.toInt(&ok, 0);
        // Zero is refused as a trouble code, as is anything above 0xFFFFFF.
        if (ok && code > 0 && code <= 0xFFFFFF)
            loaded.troubles.append(code);
        else
            warnings->append(QStringLiteral("panel/troubles: \"%1\" is not a trouble code, left out").arg(item));
    }
    ini.endGroup();

    // Devices concerned by a trouble: trouble code = device numbers.
    ini.beginGroup(QStringLiteral("troubleDevices"));
    // Read after panel/troubles, which each key must match; keys also take 0x, so a key 0x10
    // matches a trouble listed as 16.
    for (const QString& key : ini.childKeys()) {
        bool ok = false;
        const int code = key.toInt(&ok, 0);
        if (!ok || !loaded.troubles.contains(code)) {
            warnings->append(QStringLiteral("troubleDevices/%1: not a trouble listed in panel/troubles, left out").arg(key));
            continue;
        }
        QList<int> devices;
        for (const QString& item : list(ini.value(key))) {
            const int device = item.toInt(&ok);
            // Duplicates are warned and dropped, and the list is sorted afterwards, so "9, 3, 3"
            // stores 3, 9.
            if (ok && device >= 1 && device <= MaxDevice && !devices.contains(device))
                devices.append(device);
            else
                warnings->append(QStringLiteral("troubleDevices/%1: \"%2\" is not a device number from 1 to %3, left out")
                                     .arg(key, item).arg(MaxDevice));
        }
        std::sort(devices.begin(), devices.end());
        // A trouble with no valid devices still gets an empty entry.
        loaded.troubleDevices.insert(code, devices);
    }
    ini.endGroup();

    // The fire, CO, failed-to-arm and alarm-while-armed labels.
    ini.beginGroup(QStringLiteral("labels"));
    struct SystemLabel
    {
        QString key;
        int id;
        int most;
    };
    // Fire and CO labels may hold TwoLineLabel characters and the arming ones ArmingLabel; id is
    // the key into the model's systemLabels map.
    const QList<SystemLabel> systemLabels = {
        {QStringLiteral("fire"), PanelModel::FireLabelId, PanelModel::TwoLineLabel},
        {QStringLiteral("co"), PanelModel::CoLabelId, PanelModel::TwoLineLabel},
        {QStringLiteral("failedToArm"), PanelModel::FailedToArmLabelId, PanelModel::ArmingLabel},
        {QStringLiteral("alarmWhileArmed"), PanelModel::AlarmWhileArmedLabelId, PanelModel::ArmingLabel}};
    for (const SystemLabel& system : systemLabels) {
        QString value;
        if (label(ini, system.key, system.most, &value, warnings))
            loaded.systemLabels.insert(system.id, value);
    }
    // A second pass reports unknown keys; the known ones were handled above, whether accepted or
    // not.
    for (const QString& key : ini.childKeys()) {
        if (std::none_of(systemLabels.cbegin(), systemLabels.cend(), [&](const SystemLabel& system) { return system.key == key; }))
            warnings->append(QStringLiteral("labels/%1: not fire, co, failedToArm or alarmWhileArmed, left out").arg(key));
    }
    ini.endGroup();

    // Both helpers open and close their own groups.
    banner(ini, &loaded, warnings);
    userFunctions(ini, &loaded, warnings);

    ini.beginGroup(QStringLiteral("session"));
    sessionCode(ini, QStringLiteral("accessCode"), &loaded.panelAccessCode, warnings);
    sessionCode(ini, QStringLiteral("keypadAccessCode"), &loaded.keypadAccessCode, warnings);
    // Each choice defaults to its first word, so an empty session section sets all four flags
    // false.
    loaded.optionsAfterCapabilities =
        choice(ini, QStringLiteral("options"), QStringLiteral("first"), QStringLiteral("after"), warnings);
    loaded.answerEveryPartition =
        choice(ini, QStringLiteral("statusAnswer"), QStringLiteral("asked"), QStringLiteral("every"), warnings);
    loaded.pushChangedAlone =
        choice(ini, QStringLiteral("statusPush"), QStringLiteral("every"), QStringLiteral("changed"), warnings);
    loaded.bypassReportAsked =
        choice(ini, QStringLiteral("bypassReport"), QStringLiteral("entry"), QStringLiteral("asked"), warnings);
    // Ranges from 0 to partitionCount and defaults to 0.
    loaded.laterKeypadPartition = integer(ini, QStringLiteral("keypadPartitionLater"), 0, 0, partitionCount, warnings);
    if (ini.contains(QStringLiteral("keypadPartitionAfter"))) {
        bool ok = false;
        // Fractional seconds are allowed and truncated to ms: 2.5 gives 2500, 0.0015 gives 1.
        const double seconds = text(ini.value(QStringLiteral("keypadPartitionAfter"))).trimmed().toDouble(&ok);
        if (ok && seconds >= 0 && seconds <= 3600)
            loaded.laterKeypadPartitionMs = int(seconds * 1000);
        else
            warnings->append(QStringLiteral("session/keypadPartitionAfter: expected seconds from 0 to 3600, left out"));
    }
    loaded.temperaturesFirst =
        choice(ini, QStringLiteral("temperatures"), QStringLiteral("after"), QStringLiteral("first"), warnings);
    // Whole seconds only, scaled to ms after the range check, so the result is at most 3600000.
    loaded.silentMs = integer(ini, QStringLiteral("silentStart"), 0, 0, 3600, warnings) * 1000;
    ini.endGroup();

    // All partitions are appended before the zones are read, which the zone loop's
    // partitions[zone.partition - 1] relies on.
    for (int n = 1; n <= partitionCount; ++n) {
        PanelModel::Partition partition;
        partition.number = n;
        ini.beginGroup(QStringLiteral("partition%1").arg(n));
        if (!label(ini, QStringLiteral("label"), PanelModel::OneLineLabel, &partition.label, warnings))
            partition.label = QStringLiteral("Partition %1").arg(n);
        partition.chime = flag(ini, QStringLiteral("chime"), false);
        // Armed from the start, exit delay over: "stay", "away" or "night".
        const QString armed = text(ini.value(QStringLiteral("armed"))).trimmed().toLower();
        // The mode numbers 1, 2 and 4 go to armBitsFor and armingTypeFor; an absent or empty value
        // keeps the Partition defaults without a warning.
        static const QMap<QString, int> armModes = {
            {QStringLiteral("stay"), 1}, {QStringLiteral("away"), 2}, {QStringLiteral("night"), 4}};
        if (armModes.contains(armed)) {
            partition.armBits = PanelModel::armBitsFor(armModes.value(armed));
            partition.armingType = PanelModel::armingTypeFor(armModes.value(armed));
        } else if (!armed.isEmpty()) {
            warnings->append(QStringLiteral("partition%1/armed: \"%2\" is not stay, away or night, left disarmed")
                                 .arg(n).arg(armed));
        }
        // outputN: the label of output N; only outputs the partition has, and
        // only the first four, which the label broadcast can name.
        for (const QString& key : ini.childKeys()) {
            if (!key.startsWith(QLatin1String("output")))
                continue;
            bool ok = false;
            // "output" is six characters long; output0, outputX and any number above min(outputs,
            // LabelledOutputs) warn, and with outputs=0 every outputN does.
            const int output = key.mid(6).toInt(&ok);
            if (!ok || output < 1 || output > std::min(loaded.outputs, int(PanelModel::LabelledOutputs))) {
                warnings->append(QStringLiteral("partition%1/%2: not an output from 1 to %3, left out")
                                     .arg(n).arg(key).arg(std::min(loaded.outputs, int(PanelModel::LabelledOutputs))));
                continue;
            }
            QString value;
            // A label that is too long is warned about inside label and skipped.
            if (label(ini, key, PanelModel::TwoLineLabel, &value, warnings))
                partition.outputLabels.insert(output, value);
        }
        ini.endGroup();
        loaded.partitions.append(partition);
    }

    for (int n = 1; n <= zoneCount; ++n) {
        PanelModel::Zone zone;
        zone.number = n;
        ini.beginGroup(QStringLiteral("zone%1").arg(n));
        if (!label(ini, QStringLiteral("label"), PanelModel::TwoLineLabel, &zone.label, warnings))
            zone.label = QStringLiteral("Zone %1").arg(n);
        // An out-of-range partition falls back to 1, which keeps the partitions index below valid.
        zone.partition = integer(ini, QStringLiteral("partition"), 1, 1, partitionCount, warnings);
        zone.open = flag(ini, QStringLiteral("open"), false);
        zone.tamper = flag(ini, QStringLiteral("tamper"), false);
        zone.fault = flag(ini, QStringLiteral("fault"), false);
        zone.lowBattery = flag(ini, QStringLiteral("lowBattery"), false);
        zone.bypassed = flag(ini, QStringLiteral("bypassed"), false);
        zone.alarm = flag(ini, QStringLiteral("alarm"), false);
        zone.alarmMemory = flag(ini, QStringLiteral("alarmMemory"), false);
        zone.fire = flag(ini, QStringLiteral("fire"), false);
        // Parsed like keypadPartitionAfter: seconds with a fraction, 0 to 3600, truncated to ms.
        if (ini.contains(QStringLiteral("alarmAfter"))) {
            bool ok = false;
            const double seconds = text(ini.value(QStringLiteral("alarmAfter"))).trimmed().toDouble(&ok);
            if (ok && seconds >= 0 && seconds <= 3600)
                zone.alarmAfterMs = int(seconds * 1000);
            else
                warnings->append(QStringLiteral("zone%1/alarmAfter: expected seconds from 0 to 3600, left out").arg(n));
        }
        ini.endGroup();
        loaded.zones.append(zone);
        // A zone in alarm or alarm memory marks its partition; the alarmMemory lists below can add
        // more.
        if (zone.alarm)
            loaded.partitions[zone.partition - 1].alarm = true;
        if (zone.alarmMemory)
            loaded.partitions[zone.partition - 1].alarmMemory = true;
    }

    // A partition's alarm memory: its zones, "fire" and "co".
    for (PanelModel::Partition& partition : loaded.partitions) {
        // Each partition group is reopened for alarmMemory, which needs the zones and their
        // partitions to be known already.
        const QString group = QStringLiteral("partition%1").arg(partition.number);
        ini.beginGroup(group);
        const QStringList items = list(ini.value(QStringLiteral("alarmMemory")));
        ini.endGroup();
        for (const QString& item : items) {
            bool ok = false;
            const int number = item.toInt(&ok);
            // loaded.zone is asked only for a parsed number; a non-number skips the lookup.
            PanelModel::Zone* zone = ok ? loaded.zone(number) : nullptr;
            // fire and co are matched before zone numbers, in any case.
            if (item.compare(QLatin1String("fire"), Qt::CaseInsensitive) == 0) {
                partition.fireAlarmMemory = true;
            } else if (item.compare(QLatin1String("co"), Qt::CaseInsensitive) == 0) {
                partition.coAlarmMemory = true;
            } else if (zone && zone->partition == partition.number) {
                // Reached only for a zone of this partition: zone 5 listed under partition2 while
                // it lies in partition1 goes to the warning.
                zone->alarmMemory = true;
            } else {
                warnings->append(QStringLiteral("%1/alarmMemory: \"%2\" is neither a zone of the partition nor fire or co, left out")
                                     .arg(group, item));
                continue;
            }
            // Every accepted item, whether fire, co or a zone, sets the partition's summary flag;
            // a refused one skips this through continue.
            partition.alarmMemory = true;
        }
    }

    // Users come from top-level groups named userN, taken in childGroups order, and that order
    // decides which of two users sharing one code is kept.
    for (const QString& group : ini.childGroups()) {
        if (!group.startsWith(QLatin1String("user")))
            continue;
        bool ok = false;
        // mid(4) drops "user"; with users=32, user33 or userX warns.
        const int number = group.mid(4).toInt(&ok);
        if (!ok || number < 1 || number > loaded.userCapacity) {
            warnings->append(QStringLiteral("%1: not a user number from 1 to %2, left out").arg(group).arg(loaded.userCapacity));
            continue;
        }
        ini.beginGroup(group);
        PanelModel::User user;
        user.number = number;
        if (!label(ini, QStringLiteral("label"), PanelModel::OneLineLabel, &user.label, warnings))
            user.label = QStringLiteral("User %1").arg(number);
        user.code = text(ini.value(QStringLiteral("code"))).trimmed();
        const QStringList partitions = list(ini.value(QStringLiteral("partitions")));
        const QStringList attributes = list(ini.value(QStringLiteral("attributes")));
        user.prox = flag(ini, QStringLiteral("prox"), false);
        ini.endGroup();
        // A code must be exactly codeLength digits: with codeLength 4, both "12a4" and "123"
        // refuse the user.
        if (!allDigits(user.code) || user.code.size() != loaded.codeLength) {
            warnings->append(QStringLiteral("%1: the code must be %2 digits, user left out").arg(group).arg(loaded.codeLength));
            continue;
        }
        // No partitions key means every partition; a key whose items all fail leaves the user with
        // none.
        if (partitions.isEmpty())
            user.partitions = loaded.partitionNumbers();
        for (const QString& item : partitions) {
            const int p = item.toInt(&ok);
            // A duplicate is warned about like an invalid entry.
            if (ok && p >= 1 && p <= partitionCount && !user.partitions.contains(p))
                user.partitions.append(p);
            else
                warnings->append(QStringLiteral("%1/partitions: \"%2\" is not a partition, left out").arg(group, item));
        }
        for (const QString& item : attributes) {
            const int a = item.toInt(&ok);
            if (ok && a >= 1 && a <= 8 && !user.attributes.contains(a))
                user.attributes.append(a);
            else
                warnings->append(QStringLiteral("%1/attributes: \"%2\" is not an attribute (1-8), left out").arg(group, item));
        }
        // Compared only against users already accepted, so the first of two equal codes stays.
        bool duplicate = false;
        for (const PanelModel::User& other : loaded.users)
            duplicate = duplicate || other.code == user.code;
        if (duplicate) {
            warnings->append(QStringLiteral("%1: the code is another user's too, user left out").arg(group));
            continue;
        }
        loaded.users.append(user);
    }
    // Sorted by number so that the model's order does not depend on the order of the groups.
    std::sort(loaded.users.begin(), loaded.users.end(),
              [](const PanelModel::User& a, const PanelModel::User& b) { return a.number < b.number; });

    // The installer code, checked once the users' codes are known; the code
    // itself never reaches a warning.
    if (!installerCode.isEmpty()) {
        // Only accepted users count, so the code of a refused user does not clash.
        bool taken = false;
        for (const PanelModel::User& user : qAsConst(loaded.users))
            taken = taken || user.code == installerCode;
        // Format errors are reported before a clash, and neither message includes the code.
        if (!allDigits(installerCode) || installerCode.size() != loaded.codeLength)
            warnings->append(QStringLiteral("panel/installerCode: the code must be %1 digits, left out").arg(loaded.codeLength));
        else if (taken)
            warnings->append(QStringLiteral("panel/installerCode: the code is a user's code too, left out"));
        else
            loaded.installerCode = installerCode;
    }

    *model = loaded;
    // Returns success even when entries were refused; those produce only warnings.
    return true;
}

PanelModel PanelConfig::builtIn()
{
    PanelModel model;
    // Warnings are discarded; if the resource cannot be read, the default-constructed PanelModel
    // comes back.
    load(QLatin1String(BuiltInPath), &model, nullptr);
    return model;
}

} // namespace panelsim
