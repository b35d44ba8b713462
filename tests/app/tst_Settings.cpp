/*
 * Exercises the Settings object against a private root, a fake panel and real QSettings stores on
 * disk. SettingsRig plants empty hardware files (backlight, SD power, nightlight) under a
 * TempRoot, owns the FakePanel and builds Settings on them. Tests then call setters or emit panel
 * signals, and read the results back: the stores through a second QSettings, the sysfs files
 * through WrittenText or readAll, signals through SignalLog and log lines through LogCapture.
 * Data-driven tests carry std::function steps and getters as meta types, so one body runs many
 * cases. Building the rig's Settings again stands for a restart of the keypad.
 */
#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "platform/RootPath.h"
#include "tests/support/EndedProcess.h"
#include "tests/support/FakePanel.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MetaTypeCheck.h"
#include "tests/support/NotAFile.h"
#include "tests/support/SignalLog.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QtTest>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

using Step = std::function<void(Settings&, FakePanel&)>;
using Steps = QVector<Step>;
// Registering the step types lets QTest data columns hold them; QFETCH needs these same
// declarations to take them back out.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Steps)
using Getter = std::function<QVariant(const Settings&)>;
// A Getter lets a row name the accessor to read, so one test body checks keys of different types.
Q_DECLARE_METATYPE(Getter)

namespace {

// Emissions as "signal(types) arg arg", e.g. "chimeChanged(bool) false".
QStringList emitted(const SignalLog& log)
{
    // Each line is the signal's signature followed by each argument's toString(), joined by single
    // spaces, so an int 45 shows as "45" and a bool as "true" or "false".
    QStringList lines;
    for (const SignalLog::Emission& emission : log.emissions) {
        QStringList parts{QString::fromLatin1(emission.signal)};
        for (const QVariant& argument : emission.arguments)
            parts << argument.toString();
        lines << parts.join(QLatin1Char(' '));
    }
    return lines;
}

// What the program wrote to a sysfs file since the last call. The backlight
// stays open, so each value lands after the previous one in a plain file.
class WrittenText
{
public:
    // The file need not exist yet; it is opened afresh on each take().
    explicit WrittenText(const QString& path) : m_path(path) {}

    // Reopens the file on each call, seeks to the offset already consumed and reads to the end, so
    // successive calls return only the bytes added in between, and an empty string means nothing
    // was written. Example: after "80" and then "30" are written, the first take gives "80" and
    // the next gives "30".
    QString take()
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("<no file>");
        file.seek(m_read);
        const QByteArray text = file.readAll();
        m_read += text.size();
        return QString::fromLatin1(text);
    }

private:
    QString m_path;
    // Grows by the size of each read, so it always marks the first byte the next take() returns.
    qint64 m_read = 0;
};

// A private root with the board's hardware files (empty) where asked, a
// panel and, once build() ran, the settings object on them.
struct SettingsRig
{
    // Bit flags for the constructor. AllFiles is the other three or'ed together: 1 | 2 | 4 = 7.
    enum Files { NoFiles = 0, Backlight = 1, SdPower = 2, Nightlight = 4, AllFiles = 7 };

    // Creates each chosen hardware file empty under the private root, so Settings finds it
    // present. Files left out stay absent, which the tests use to check the paths where hardware
    // is missing.
    explicit SettingsRig(int files = AllFiles)
    {
        if (files & Backlight)
            touch(Settings::BacklightFile);
        if (files & SdPower)
            touch(Settings::SdPowerFile);
        if (files & Nightlight)
            touch(Settings::NightlightFile);
    }

    // QVERIFY in this void helper only returns from the helper on failure. The calling test goes
    // on running, but it is already marked failed.
    void touch(const char* board)
    {
        QFile file(root.file(QLatin1String(board)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // The board path is appended to the root path with no separator added between them.
    QString path(const char* board) const { return root.path() + QLatin1String(board); }

    // The new Settings is constructed before reset destroys the previous one, so for a moment both
    // exist. Tests that must not have two instances reset settings first, as the restart tests do.
    Settings& build()
    {
        settings.reset(new Settings(&panel, nullptr));
        return *settings;
    }

    // A store as another program would read it from disk.
    std::unique_ptr<QSettings> store(bool installer) const
    {
        // Opens the user store, or the installer store with the _INS suffix, through a fresh
        // QSettings, as another process would. Each call reads the file anew, so it shows only
        // what Settings has already put on disk.
        return std::make_unique<QSettings>(
            RootPath::settingsFile(installer ? QStringLiteral("_INS") : QString()), QSettings::NativeFormat);
    }

    // The temporary QSettings syncs when the unique_ptr destroys it at the end of this statement,
    // so the value is on disk before build() reads it.
    void preset(bool installer, const QString& key, const QVariant& value) const
    {
        store(installer)->setValue(key, value);
    }

    // Declared first so it is destroyed last: the panel and the settings, destroyed before it, can
    // still reach their files while they go.
    TempRoot root;
    FakePanel panel;
    // Empty until build(). Destroyed before the panel that the Settings was given.
    std::unique_ptr<Settings> settings;
};

// Counts the files renamed into a folder under a name since the last call:
// each is a whole new version of a store, written beside it first.
class Replacements
{
public:
    // Non-blocking, so take() can drain whatever is queued and stop when nothing is left, instead
    // of waiting. If inotify_init1 fails, m_fd stays negative and isValid() reports false.
    explicit Replacements(const QString& folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            // The other side of each rename keeps the kernel from merging
            // successive events of the same name into one.
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~Replacements()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // Reads every queued event, chunk by chunk, and counts only IN_MOVED_TO events whose name
    // equals name. Events for other files, and the IN_MOVED_FROM halves, are consumed and dropped,
    // so each call starts from an empty queue.
    int take(const QString& name) const
    {
        int count = 0;
        // Aligned for inotify_event, so casting the start of each record to that type is valid.
        alignas(inotify_event) char buffer[16384];
        ssize_t n;
        // On the non-blocking descriptor, read fails with EAGAIN once the queue is empty, and that
        // ends the loop.
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_MOVED_TO) && event->len > 0 && QFile::decodeName(event->name) == name)
                    ++count;
                // Each record is the fixed header followed by len bytes of padded name, so the
                // next record starts that far on.
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
        return count;
    }

    bool isValid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Reads the whole file as Latin-1. A file that cannot be opened gives "<no file>", so a comparison
// fails with that text rather than with an empty string.
QString readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<no file>");
    return QString::fromLatin1(file.readAll());
}

} // namespace

// Each test slot builds its own SettingsRig, with its own private root, stores and panel, so no
// state carries from one test to the next.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void storesAreNamedAfterTheApplicationAndWrittenAtOnce();
    void emptyStoresGiveTheDefaults();
    void storesThatCannotBeWrittenAreLoggedOnce();
    void malformedStoreIsLoggedAndOnlyKnownKeysWrittenBack_data();
    void malformedStoreIsLoggedAndOnlyKnownKeysWrittenBack();
    void everyKeyTheKeypadWritesSurvivesARestart();
    void aCutWriteLeavesEveryPersonsFileThroughSeveralStarts();
    void setters_data();
    void setters();
    void brightness_data();
    void brightness();
    void storedValuesAWriteCannotMakeReadAsTheDefault_data();
    void storedValuesAWriteCannotMakeReadAsTheDefault();
    void oversizedStoreIsSetAsideAndTheDefaultsUsed();
    void storeThatIsNotAFileIsSetAsideAtOnce_data();
    void storeThatIsNotAFileIsSetAsideAtOnce();
    void storeThatCannotBeSetAsideIsHeldInMemory_data();
    void storeThatCannotBeSetAsideIsHeldInMemory();
    void storeLinkedToAMissingPathIsHeldInMemory_data();
    void storeLinkedToAMissingPathIsHeldInMemory();
    void oddLockPutThereAfterTheStartHoldsUpNoWrite_data();
    void oddLockPutThereAfterTheStartHoldsUpNoWrite();
    void withoutBacklightBrightnessIsStoredButNotApplied();
    void sdPowerAndNightlight();
    void blankingAlwaysResetsTheScreenSaver();
    void navButtonArraysRoundTrip();
    void navButtonArrayOfImpossibleSizeReadsEmpty_data();
    void navButtonArrayOfImpossibleSizeReadsEmpty();
    void navButtonListIsStoredInOneWrite();
    void panelOptions_data();
    void panelOptions();
    void codeLengthFollowsThePanel();
    void labelWrites_data();
    void labelWrites();
    void keypadEditIsCachedAsThePanelReadsItBack_data();
    void keypadEditIsCachedAsThePanelReadsItBack();
    void keypadEditIsWrittenOnceAndThePanelEchoIsSilent();
    void labelThePanelModelDoesNotTakeKeepsTheOldText_data();
    void labelThePanelModelDoesNotTakeKeepsTheOldText();
    void outOfRangeLabelsChangeNothing_data();
    void outOfRangeLabelsChangeNothing();
    void phoneNumbersStayOnTheKeypad();
    void instanceAndSignalTypes();
};

// The organization and application names decide the stores' file names that the tests spell out
// below. They must be set before any Settings or QSettings is built.
void TestSettings::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Varden"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrel"));
}

void TestSettings::storesAreNamedAfterTheApplicationAndWrittenAtOnce()
{
    SettingsRig rig;
    Settings& settings = rig.build();
    settings.setLanguage(QStringLiteral("de"));
    settings.setExtraPower(true);

    // Read back by a second reader straight away: each write is synced.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The rig's private root is put in front of the system config folder, so both stores land
    // inside the private root.
    const QString user = rig.root.path() + config + QStringLiteral("/Varden/Kestrel.conf");
    const QString installer = rig.root.path() + config + QStringLiteral("/Varden/Kestrel_INS.conf");
    QCOMPARE(QSettings(user, QSettings::NativeFormat).value("language").toString(), QStringLiteral("de"));
    // extraPower goes to the installer store and is absent from the user store: each key belongs
    // to one store only.
    QCOMPARE(QSettings(installer, QSettings::NativeFormat).value("extraPower").toBool(), true);
    QVERIFY(!QSettings(user, QSettings::NativeFormat).contains("extraPower"));
    // Nothing outside the private root.
    QVERIFY(!QFile::exists(config + QStringLiteral("/Varden/Kestrel.conf")));

    // A later start reads them.
    rig.settings.reset();
    // Building again reads the stores as a fresh start would, so language and extra power come
    // back from their two files.
    Settings& again = rig.build();
    QCOMPARE(again.language(), QStringLiteral("de"));
    QVERIFY(again.extraPower());
}

void TestSettings::storesThatCannotBeWrittenAreLoggedOnce()
{
    SettingsRig rig;
    // The stores' folder cannot be made: a file stands in its place.
    const QString user = RootPath::settingsFile();
    const QString installer = RootPath::settingsFile(QStringLiteral("_INS"));
    const QString folder = QFileInfo(user).path();
    QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    LogCapture log(QStringLiteral("app.debug=false"));
    Settings& settings = rig.build();
    // Building logs nothing: the failure shows only once something is written.
    QVERIFY(log.matching("Settings file").isEmpty());
    settings.setLanguage(QStringLiteral("de"));
    settings.setBuzzerVol(80);
    settings.sync();
    const QString notWritten = QStringLiteral(" could not be read or written: changes last only until restart");
    // Two writes and an explicit sync, yet the user store is reported in one line only.
    QCOMPARE(log.matching("Settings file"), QStringList("Settings file " + user + notWritten));
    // The change holds for this run.
    QCOMPARE(settings.language(), QStringLiteral("de"));

    // The darkText changes write the installer store, which gets its own single line; the user
    // store's line is not repeated.
    settings.setDarkText(true);
    settings.setDarkText(false);
    QCOMPARE(log.matching("Settings file"),
             QStringList({"Settings file " + user + notWritten, "Settings file " + installer + notWritten}));
}

void TestSettings::malformedStoreIsLoggedAndOnlyKnownKeysWrittenBack_data()
{
    QTest::addColumn<bool>("installer");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("keysAfterAWrite");

    // A fixed seed gives the same bytes on every run, so a failure can be reproduced.
    QByteArray random(4096, '\0');
    QRandomGenerator generator(82);
    for (char& byte : random)
        byte = char(generator.bounded(256));
    // The head of a program, then a setting and more junk.
    const QByteArray binary = QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\n\x03\0>\0\x01\0\0\0", 20)
                              + "\n[General]\nlanguage=fr\n\x01\x02=\x03\n";

    // The unclosed section header breaks the parse. The language written before it is still read,
    // and after buzzerVol is written the store holds just those two known keys.
    QTest::newRow("cut in a section, user")
        << false << QByteArray("[General]\nlanguage=fr\n[half a section\nbuzzerVol=70\n")
        << QStringList{"buzzerVol", "language"};
    // Nothing known survives in random bytes, so once darkText is written it is the only key.
    QTest::newRow("random bytes, installer") << true << random << QStringList{"darkText"};
    QTest::newRow("binary junk, user") << false << binary << QStringList{"buzzerVol", "language"};
    // wallpaper and the list entry's colour are unknown keys and are dropped. darkText is expected
    // afterwards because the test writes it, and extraPower=true is expected to be read.
    QTest::newRow("keys the keypad does not know, installer")
        << true
        << QByteArray("[General]\nextraPower=true\nwallpaper=x.png\nnavButtons\\size=1\nnavButtons\\1\\button=3\n"
                      "navButtons\\1\\colour=red\n[Other]\ndarkText=true\n")
        << QStringList{"darkText", "extraPower", "navButtons/1/button", "navButtons/size"};
}

void TestSettings::malformedStoreIsLoggedAndOnlyKnownKeysWrittenBack()
{
    QFETCH(bool, installer);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, keysAfterAWrite);
    SettingsRig rig;
    const QString path = RootPath::settingsFile(installer ? QStringLiteral("_INS") : QString());
    QVERIFY(FileBytes::write(path, content));

    LogCapture log(QStringLiteral("app.debug=false"));
    Settings& settings = rig.build();
    // The exact line expected once for the malformed store, whichever of the two it is.
    const QString line = "Settings file " + path
                         + " is malformed: what could not be read in it is ignored and dropped at the next write";
    QCOMPARE(log.matching("Settings file"), QStringList(line));
    // What it holds that the keypad knows is read.
    if (!installer)
        QCOMPARE(settings.language(), QStringLiteral("fr"));
    // extraPower reads true only in the row whose file sets it, which is also the only row whose
    // expected keys list it.
    QCOMPARE(settings.extraPower(), keysAfterAWrite.contains("extraPower"));

    if (installer)
        settings.setDarkText(true);
    else
        settings.setBuzzerVol(50);
    // The store as read back from disk after one write, sorted so the comparison does not depend
    // on key order.
    QStringList keys = rig.store(installer)->allKeys();
    keys.sort();
    QCOMPARE(keys, keysAfterAWrite);
    // A percent sign would mark a key or value that QSettings had to escape. None may appear, so
    // no unreadable junk was written back.
    QVERIFY(!FileBytes::read(path).contains('%'));
    // Logged once.
    if (installer)
        settings.setDarkText(false);
    else
        settings.setBuzzerVol(30);
    // A second write adds no log line: the malformed store is reported once.
    QCOMPARE(log.matching("Settings file"), QStringList(line));
}

void TestSettings::everyKeyTheKeypadWritesSurvivesARestart()
{
    SettingsRig rig;
    // Every key of the table, each written as its accessors write it.
    QStringList written[2];
    {
        Settings& settings = rig.build();
        for (const Settings::KeyInfo& info : Settings::Keys) {
            // List keys are put straight into the store as a one-entry QSettings array, since
            // writeSetting takes single values. The button id is one the keypad knows.
            if (info.list) {
                rig.preset(info.installer, QString(info.name) + "/size", 1);
                rig.preset(info.installer, QString(info.name) + "/1/button", PageManager::NavVirtualKeypad);
                written[info.installer] << QString(info.name) + "/1/button" << QString(info.name) + "/size";
            } else {
                // Plain keys go through writeSetting with the value 1, as the program's own
                // accessors write them.
                settings.writeSetting(info.key, 1);
                written[info.installer] << info.name;
            }
        }
    }

    // A write after the restart keeps only what the keypad knows.
    LogCapture log(QStringLiteral("app.debug=false"));
    Settings& again = rig.build();
    // One write to each store makes Settings rewrite both files. Afterwards each holds exactly the
    // keys collected above, so none of them was dropped as unknown.
    again.setBuzzerVol(11);
    again.setDarkText(true);
    QCOMPARE(log.matching("Settings file"), QStringList());
    for (bool installer : {false, true}) {
        QStringList keys = rig.store(installer)->allKeys();
        keys.sort();
        written[installer].sort();
        QCOMPARE(keys, written[installer]);
    }
    // The list put in directly reads back, and nightlight reads the 1 written for it.
    QCOMPARE(again.localNavButtons(), QVector<int>{PageManager::NavVirtualKeypad});
    QCOMPARE(again.nightlight(), 1);
}

void TestSettings::aCutWriteLeavesEveryPersonsFileThroughSeveralStarts()
{
    SettingsRig rig;
    rig.preset(true, "darkText", true);
    rig.preset(false, "language", "de");
    const QString installer = RootPath::settingsFile(QStringLiteral("_INS"));
    const QString folder = QFileInfo(installer).path();
    // Files a person keeps beside the stores, made before the cut write.
    const QStringList before{"Kestrel.conf.backup1", "Kestrel.conf.keepit", "Kestrel_INS.conf.oldone"};
    // Each file holds its own name, and its modification time is set an hour back, so it is older
    // than the lock and the temporaries planted below.
    for (const QString& name : before) {
        QVERIFY(FileBytes::write(folder + "/" + name, name.toUtf8()));
        QFile file(folder + "/" + name);
        QVERIFY(file.open(QIODevice::ReadWrite)
                && file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    // A kill inside a write of each store: the library's lock names a
    // writer that is gone (for the user store, an earlier run of this id,
    // whose lock would hold up every write for half a minute), and its
    // temporary stays. Then files a person makes after it, named as the
    // library names its own.
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    // The user store's lock names the current process id. The test expects it to be removed at the
    // first start, and the removal to be logged once.
    QVERIFY(FileBytes::write(folder + "/Kestrel.conf.lock",
                             QByteArray::number(QCoreApplication::applicationPid()) + "\nkestrel\n" + host + "\n"));
    QVERIFY(FileBytes::write(folder + "/Kestrel_INS.conf.lock",
                             QByteArray::number(endedProcess()) + "\nkestrel\n" + host + "\n"));
    // These are named like the library's temporaries, and after are named like the person's own
    // files. All of them must be left untouched at every start.
    const QStringList library{"Kestrel.conf.qwErTy", "Kestrel_INS.conf.AbCdEf"};
    const QStringList after{"Kestrel.conf.backup", "Kestrel.conf.before", "Kestrel_INS.conf.mynote",
                            "Kestrel.conf.AbC123", "Other.conf.AbCdEf"};
    for (const QString& name : library + after)
        QVERIFY(FileBytes::write(folder + "/" + name, name.toUtf8()));

    // Four restarts. Each reads the language the previous one wrote, so start 3 reads "2", and the
    // first reads the preset "de".
    for (int start = 1; start <= 4; ++start) {
        LogCapture log(QStringLiteral("app.debug=false"));
        QElapsedTimer taken;
        taken.start();
        // Each pass replaces the previous start's Settings with a new one on the same rig and
        // files.
        Settings& settings = rig.build();
        // Every planted file still holds its own name: nothing beside the stores was removed or
        // overwritten.
        for (const QString& name : before + library + after)
            QVERIFY2(FileBytes::read(folder + "/" + name) == name.toUtf8(), qPrintable(name));
        QVERIFY(!QFile::exists(folder + "/Kestrel.conf.lock"));
        QVERIFY(settings.darkText());
        QCOMPARE(settings.language(), start == 1 ? QStringLiteral("de") : QString::number(start - 1));
        // The user store is written at each start; the installer store's
        // lock stays until that store is written, and what may be the
        // library's is counted in one line a store.
        QStringList kept;
        // The user store is written during each start, and its leftovers are reported only at the
        // first start. The installer store is never written in this loop, so its two files are
        // reported at every start.
        if (start == 1)
            kept << "Settings file " + RootPath::settingsFile()
                        + ": kept 3 files beside it that an interrupted settings write may have left";
        kept << "Settings file " + installer + ": kept 2 files beside it that an interrupted settings write may have left";
        QCOMPARE(log.matching("may have left"), kept);
        QCOMPARE(log.matching("Removed"), start == 1 ? QStringList("Removed " + folder
                                                                   + "/Kestrel.conf.lock, left by an interrupted "
                                                                     "settings write")
                                                     : QStringList());
        settings.setLanguage(QString::number(start));
        // The start, the checks and one write together stay under five seconds, so no write waited
        // on a lock.
        QVERIFY2(taken.elapsed() < 5000, qPrintable(QString::number(taken.elapsed())));
        // The language written in this pass is on disk at once, and the installer store still
        // holds its preset.
        QCOMPARE(rig.store(false)->value("language").toString(), QString::number(start));
        QCOMPARE(rig.store(true)->value("darkText").toBool(), true);
    }
}

void TestSettings::emptyStoresGiveTheDefaults()
{
    // All hardware files are present and both stores are empty, so every accessor returns its
    // built-in default.
    SettingsRig rig;
    const Settings& s = rig.build();
    QCOMPARE(s.bgImagePath(), QStringLiteral(":/images/background.png"));
    QCOMPARE(s.darkText(), false);
    QCOMPARE(s.extraPower(), false);
    QCOMPARE(s.emergencyOptions(), 7);
    QCOMPARE(s.localNavButtons(), QVector<int>{27});   // "Photos" in the one local slot
    QCOMPARE(s.navButtons(), QVector<int>());
    QCOMPARE(s.nightlight(), 255);
    QCOMPARE(s.altHomePage(), false);
    QCOMPARE(s.language(), QStringLiteral("en"));
    QCOMPARE(s.blanking(), 60000);
    QCOMPARE(s.photoBlanking(), 600000);
    QCOMPARE(s.photoTransition(), 5000);
    QCOMPARE(s.brightness(), 60);
    QCOMPARE(s.buzzerVol(), 40);
    QCOMPARE(s.buzzerFreq(), 0);
    QCOMPARE(s.chimeEnabled(), false);
    QCOMPARE(s.ssMode(), 1);
    QCOMPARE(s.codeLength(), 4);
    QCOMPARE(s.acPresent(), true);
    // keypadAssignedPartition is read as a public member, not through an accessor.
    QCOMPARE(s.keypadAssignedPartition, 1);
    QCOMPARE(s.is24HourClock(), false);
    // Nothing was written by reading.
    QVERIFY(rig.store(false)->allKeys().isEmpty());
    QVERIFY(rig.store(true)->allKeys().isEmpty());
}

void TestSettings::setters_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QStringList>("emissions");
    QTest::addColumn<bool>("installer");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");   // invalid: the key stays absent

    // Packs one case. The stored column is compared as text against what the second QSettings
    // reads back.
    auto row = [](const char* name, Step step, QStringList signalList, bool installer, const char* key,
                  QVariant stored) {
        QTest::newRow(name) << step << signalList << installer << QString::fromLatin1(key) << stored;
    };
    const QVariant absent;
    // Turning the chime off when it is already off still emits, but stores nothing, because false
    // is the default. Unchanged buzzer values, by contrast, emit nothing.
    row("chime off while off still announces", [](Settings& s, FakePanel&) { s.setChimeEnabled(false); },
        {"chimeChanged(bool) false"}, false, "chimeEnabled", absent);
    row("chime on", [](Settings& s, FakePanel&) { s.setChimeEnabled(true); }, {"chimeChanged(bool) true"}, false,
        "chimeEnabled", true);
    row("buzzer volume unchanged is silent", [](Settings& s, FakePanel&) { s.setBuzzerVol(40); }, {}, false,
        "buzzerVol", absent);
    row("buzzer volume", [](Settings& s, FakePanel&) { s.setBuzzerVol(45); }, {"buzzerVolChanged(int) 45"},
        false, "buzzerVol", 45);
    row("buzzer frequency unchanged is silent", [](Settings& s, FakePanel&) { s.setBuzzerFreq(0); }, {}, false,
        "buzzerFreq", absent);
    row("buzzer frequency", [](Settings& s, FakePanel&) { s.setBuzzerFreq(2400); },
        {"buzzerFreqChanged(int) 2400"}, false, "buzzerFreq", 2400);
    row("language unchanged is silent", [](Settings& s, FakePanel&) { s.setLanguage("en"); }, {}, false,
        "language", absent);
    row("language", [](Settings& s, FakePanel&) { s.setLanguage("fr"); }, {"languageChanged(QString) fr"}, false,
        "language", "fr");
    row("dark text", [](Settings& s, FakePanel&) { s.setDarkText(true); }, {"darkTextChanged(bool) true"}, true,
        "darkText", true);
    row("dark text unchanged is silent", [](Settings& s, FakePanel&) { s.setDarkText(false); }, {}, true,
        "darkText", absent);
    row("emergency options", [](Settings& s, FakePanel&) { s.setEmergencyOptions(5); },
        {"emergencyOptionsChanged(int) 5"}, true, "emergencyOptions", 5);
    row("emergency options unchanged is silent", [](Settings& s, FakePanel&) { s.setEmergencyOptions(7); }, {},
        true, "emergencyOptions", absent);
    row("extra power", [](Settings& s, FakePanel&) { s.setExtraPower(true); },
        {"extraPowerChanged(bool) true"}, true, "extraPower", true);
    // These setters store their value yet emit no signal.
    row("home page choice is silent", [](Settings& s, FakePanel&) { s.setAltHomePage(true); }, {}, false,
        "altHomePage", true);
    row("saver mode is silent", [](Settings& s, FakePanel&) { s.setSSMode(2); }, {}, false, "SSMode", 2);
    row("photo frame time-out is silent", [](Settings& s, FakePanel&) { s.setPhotoBlanking(0); }, {}, false,
        "photoBlanking", 0);
    row("photo transition is silent", [](Settings& s, FakePanel&) { s.setPhotoTransition(9000); }, {}, false,
        "photoTransition", 9000);
    row("background is silent", [](Settings& s, FakePanel&) { s.setBgImagePath("/usr/lib/panel/bg.jpg"); }, {},
        true, "bgImagePath", "/usr/lib/panel/bg.jpg");
    // 30000 differs from the 60000 default, so it is both stored and announced.
    row("blanking", [](Settings& s, FakePanel&) { s.setBlanking(30000); },
        {"blankingIntervalChanged(int) 30000"}, false, "blanking", 30000);
}

void TestSettings::setters()
{
    QFETCH(Step, step);
    QFETCH(QStringList, emissions);
    QFETCH(bool, installer);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);

    // No hardware files: only the stores and the signals are checked here.
    SettingsRig rig(SettingsRig::NoFiles);
    Settings& settings = rig.build();
    SignalLog log(&settings);
    step(settings, rig.panel);

    QCOMPARE(emitted(log), emissions);
    const auto store = rig.store(installer);
    // An invalid stored value means the key must be absent. That is how the rows check that
    // writing the default, or an unchanged value, leaves the store alone.
    QCOMPARE(store->contains(key), stored.isValid());
    if (stored.isValid())
        QCOMPARE(store->value(key).toString(), stored.toString());
    // The key never shows up in the other store.
    QVERIFY(!rig.store(!installer)->contains(key));
}

void TestSettings::brightness_data()
{
    QTest::addColumn<QVariant>("storedLevel");   // invalid: no "brightness" key
    QTest::addColumn<bool>("extraPower");
    QTest::addColumn<Steps>("steps");
    // What the backlight was given at construction and after each step ("" none).
    QTest::addColumn<QStringList>("backlight");
    QTest::addColumn<QVariant>("finalStored");
    QTest::addColumn<int>("finalBrightness");

    const QVariant none;
    // acLost also checks that acPresent() changes at once, inside the step.
    const Step acLost = [](Settings& s, FakePanel& p) {
        emit p.acTrblStatusChanged(false);
        QCOMPARE(s.acPresent(), false);
    };
    const Step acBack = [](Settings&, FakePanel& p) { emit p.acTrblStatusChanged(true); };
    const Step powerOn = [](Settings& s, FakePanel&) { s.setExtraPower(true); };
    const Step powerOff = [](Settings& s, FakePanel&) { s.setExtraPower(false); };
    // level() goes through setBrightness, which stores the value. apply() goes through
    // applyBrightness, which the last row shows only drives the backlight.
    auto level = [](int value) { return Step([value](Settings& s, FakePanel&) { s.setBrightness(value); }); };
    auto apply = [](int value) { return Step([value](Settings& s, FakePanel&) { s.applyBrightness(value); }); };

    // With extra power on and 80 stored, losing AC drops the backlight to 30, and AC coming back
    // restores 80. The stored level stays 80.
    QTest::newRow("AC lost and back") << QVariant(80) << true << Steps{acLost, acBack}
                                      << QStringList{"80", "30", "80"} << QVariant(80) << 80;
    // AC was already present, so the repeated report writes nothing (the empty entry) and
    // announces nothing.
    QTest::newRow("AC reported present again is ignored") << QVariant(50) << false << Steps{acBack}
                                                          << QStringList{"50", ""} << QVariant(50) << 50;
    // On battery the backlight stays at 30 while setBrightness(55) stores 55 whole. When AC
    // returns, 55 is applied.
    QTest::newRow("level set on battery is stored whole, shown capped")
        << QVariant(40) << false << Steps{acLost, level(55), acBack} << QStringList{"40", "30", "30", "55"}
        << QVariant(55) << 55;
    // Turning extra power off brings 100 down to 60, the cap without extra power, and stores 60.
    // Turning it on again writes nothing.
    QTest::newRow("extra power off lowers the stored level, on leaves it")
        << QVariant(100) << true << Steps{powerOff, powerOn} << QStringList{"100", "60", ""} << QVariant(60)
        << 60;
    // With no stored level, the default 60 is applied. Turning extra power on writes and stores
    // nothing, yet brightness() then reads 100.
    QTest::newRow("without a stored level extra power applies nothing")
        << none << false << Steps{powerOn} << QStringList{"60", ""} << none << 100;
    // Without extra power, 90 is clamped to 60, and 60 is then stored.
    QTest::newRow("level above the maximum is clamped") << QVariant(40) << false << Steps{level(90)}
                                                        << QStringList{"40", "60"} << QVariant(60) << 60;
    // 90 clamps to 60, which is the default, so the key stays absent and nothing new reaches the
    // backlight.
    QTest::newRow("level equal to the default is not stored") << none << false << Steps{level(90)}
                                                              << QStringList{"60", ""} << none << 60;
    // -5 is raised to 6, the lowest level the page offers without extra power.
    QTest::newRow("level below the display page's range is raised to its minimum")
        << QVariant(40) << false << Steps{level(-5)} << QStringList{"40", "6"} << QVariant(6) << 6;
    // With extra power on, the minimum becomes 10, so a stored 6 is raised to 10 and written back.
    QTest::newRow("extra power on raises the lowest level to the new minimum")
        << QVariant(6) << false << Steps{powerOn} << QStringList{"6", "10"} << QVariant(10) << 10;
    // applyBrightness passes 0 straight through and caps 200 at 100. The stored 40, and what
    // brightness() reads, stay untouched.
    QTest::newRow("applied level is not stored") << QVariant(40) << true << Steps{apply(0), apply(200)}
                                                 << QStringList{"40", "0", "100"} << QVariant(40) << 40;
}

void TestSettings::brightness()
{
    QFETCH(QVariant, storedLevel);
    QFETCH(bool, extraPower);
    QFETCH(Steps, steps);
    QFETCH(QStringList, backlight);
    QFETCH(QVariant, finalStored);
    QFETCH(int, finalBrightness);

    SettingsRig rig;
    if (storedLevel.isValid())
        rig.preset(false, "brightness", storedLevel);
    // extraPower is always preset, so the rows with false store an explicit false rather than
    // leaving the key absent.
    rig.preset(true, "extraPower", extraPower);
    // Created before build, so its first take() holds what construction wrote.
    WrittenText written(rig.path(Settings::BacklightFile));

    Settings& settings = rig.build();
    QSignalSpy changed(&settings, &Settings::brightnessChanged);
    QStringList seen{written.take()};
    for (const Step& step : steps) {
        step(settings, rig.panel);
        seen << written.take();
    }

    QCOMPARE(seen, backlight);
    // Every value given to the backlight after construction is announced.
    QStringList announced;
    for (const QList<QVariant>& args : changed)
        announced << args.at(0).toString();
    // Construction's write is not announced, and empty entries mean nothing was written. So the
    // expected signal values are the backlight list without its first entry and without blanks.
    QStringList expectedAnnounced = backlight.mid(1);
    expectedAnnounced.removeAll(QString());
    QCOMPARE(announced, expectedAnnounced);
    const auto store = rig.store(false);
    // Compared as a string, because the second QSettings reads values back from the INI file as
    // text.
    QCOMPARE(store->value("brightness"), finalStored.isValid() ? QVariant(finalStored.toString()) : QVariant());
    QCOMPARE(settings.brightness(), finalBrightness);
}

void TestSettings::storedValuesAWriteCannotMakeReadAsTheDefault_data()
{
    QTest::addColumn<bool>("installer");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("stored");   // as the file holds it
    QTest::addColumn<Getter>("getter");
    QTest::addColumn<QVariant>("used");
    QTest::addColumn<bool>("logged");

    // Per key: its store, its accessor, its default, and the range the page offers.
    struct Key
    {
        bool installer;
        const char* key;
        Getter getter;
        int fallback;
        int low;    // the lowest value the page offers
        int high;   // the highest
    };
    const QVector<Key> keys{
        {false, "brightness", [](const Settings& s) { return s.brightness(); }, 60, 6, 60},
        {false, "blanking", [](const Settings& s) { return s.blanking(); }, 60000, 0, 600000},
        {false, "SSMode", [](const Settings& s) { return s.ssMode(); }, 1, 0, 3},
        {false, "buzzerVol", [](const Settings& s) { return s.buzzerVol(); }, 40, 0, 50},
        {false, "buzzerFreq", [](const Settings& s) { return s.buzzerFreq(); }, 0, 0, 20000},
        {false, "photoBlanking", [](const Settings& s) { return s.photoBlanking(); }, 600000, 0, 7200000},
        {false, "photoTransition", [](const Settings& s) { return s.photoTransition(); }, 5000, 5000, 60000},
        {false, "nightlight", [](const Settings& s) { return s.nightlight(); }, 255, 0, 255},
        {true, "emergencyOptions", [](const Settings& s) { return s.emergencyOptions(); }, 7, 0, 7},
    };
    for (const Key& k : keys) {
        // For each key, both ends of its range are used as stored and nothing is logged. One past
        // either end, a value that is not a number, or an empty value falls back to the default
        // and is logged. Example: brightness stored as 5 (6 − 1) reads 60.
        auto row = [&](const char* name, const QByteArray& stored, int used, bool logged) {
            QTest::addRow("%s %s", k.key, name) << k.installer << QString::fromLatin1(k.key) << stored << k.getter
                                                << QVariant(used) << logged;
        };
        row("lowest", QByteArray::number(k.low), k.low, false);
        row("highest", QByteArray::number(k.high), k.high, false);
        row("below", QByteArray::number(k.low - 1), k.fallback, true);
        row("above", QByteArray::number(k.high + 1), k.fallback, true);
        row("not a number", "abc", k.fallback, true);
        row("empty", "", k.fallback, true);
    }
    // A switch as a write stores it, "true" or "false"; anything else is
    // damage and must not switch on, least of all extra power.
    struct Switch
    {
        bool installer;
        const char* key;
        Getter getter;
    };
    const QVector<Switch> switches{
        {true, "extraPower", [](const Settings& s) { return s.extraPower(); }},
        {true, "darkText", [](const Settings& s) { return s.darkText(); }},
        {false, "altHomePage", [](const Settings& s) { return s.altHomePage(); }},
        {false, "chimeEnabled", [](const Settings& s) { return s.chimeEnabled(); }},
    };
    // For switches only the exact words true and false count. Every other spelling, including 1
    // and True, reads as false and is logged.
    for (const Switch& k : switches) {
        auto row = [&](const char* stored, bool used, bool logged) {
            QTest::addRow("%s=%s", k.key, stored) << k.installer << QString::fromLatin1(k.key) << QByteArray(stored)
                                                  << k.getter << QVariant(used) << logged;
        };
        row("true", true, false);
        row("false", false, false);
        for (const char* damaged : {"yes", "abc", "2", "1", "True", ""})
            row(damaged, false, true);
    }
    // Extra cases: 4, below the page's low of 6; a negative blanking that must not be taken as 0;
    // and values that are not one whole number.
    QTest::newRow("brightness 4, below the page's 6") << false << "brightness" << QByteArray("4") << keys.first().getter
                                                      << QVariant(60) << true;
    QTest::newRow("blanking negative is not Never") << false << "blanking" << QByteArray("-10000") << keys.at(1).getter
                                                    << QVariant(60000) << true;
    QTest::newRow("brightness with a fraction") << false << "brightness" << QByteArray("30.5") << keys.first().getter
                                                << QVariant(60) << true;
    QTest::newRow("brightness as a list") << false << "brightness" << QByteArray("30, 40") << keys.first().getter
                                          << QVariant(60) << true;
}

void TestSettings::storedValuesAWriteCannotMakeReadAsTheDefault()
{
    QFETCH(bool, installer);
    QFETCH(QString, key);
    QFETCH(QByteArray, stored);
    QFETCH(Getter, getter);
    QFETCH(QVariant, used);
    QFETCH(bool, logged);

    SettingsRig rig;
    const QString file = RootPath::settingsFile(installer ? QStringLiteral("_INS") : QString());
    // The store holds this one line under General, written as raw bytes so that QSettings' own
    // formatting cannot change it.
    const QByteArray content = "[General]\n" + key.toLatin1() + "=" + stored + "\n";
    QVERIFY(FileBytes::write(file, content));
    // Opened before build, so the start's backlight write is the first thing it reads.
    WrittenText backlight(rig.path(Settings::BacklightFile));

    LogCapture log(QStringLiteral("app.debug=false"));
    Settings& settings = rig.build();
    // Read twice: a damaged value must give the same answer again and be warned about only once.
    QCOMPARE(getter(settings), used);
    QCOMPARE(getter(settings), used);
    // The backlight at start: the level in use, never a dark screen, and
    // the extra power level only when the switch was written on.
    const int level = key == "brightness" ? used.toInt() : key == "extraPower" && used.toBool() ? 100 : 60;
    QCOMPARE(backlight.take(), QString::number(level));
    // Warnings are matched by a prefix that names the key, so lines about other keys are not
    // counted.
    const QStringList warned = log.matching(QStringLiteral("Settings: ") + key + " in ");
    if (logged) {
        // Once, with the key, the file and the value.
        QCOMPARE(warned.size(), 1);
        QVERIFY2(warned.first().contains(file), qPrintable(warned.first()));
        QVERIFY2(warned.first().contains(QStringLiteral("; %1 used").arg(used.toString())), qPrintable(warned.first()));
    } else {
        QCOMPARE(warned, QStringList());
    }
    // The file keeps what it has until the setting is written.
    QCOMPARE(FileBytes::read(file), content);
}

void TestSettings::oversizedStoreIsSetAsideAndTheDefaultsUsed()
{
    SettingsRig rig;
    const QString user = RootPath::settingsFile();
    const QString installer = RootPath::settingsFile(QStringLiteral("_INS"));
    // A real store is a few kilobytes; this one is damage.
    const QByteArray huge = "[General]\nbrightness=20\njunk=" + QByteArray(300 * 1024, 'x') + "\n";
    QVERIFY(FileBytes::write(user, huge));
    // An .oversized file already there makes the set-aside name take the -1 suffix instead of
    // overwriting it.
    QVERIFY(FileBytes::write(user + ".oversized", "an earlier one"));
    QVERIFY(FileBytes::write(installer, "[General]\nemergencyOptions=3\n"));
    WrittenText backlight(rig.path(Settings::BacklightFile));

    LogCapture log(QStringLiteral("app.debug=false"));
    Settings& settings = rig.build();
    // The brightness=20 inside the oversized file is not used: the default 60 is read and written
    // to the backlight.
    QCOMPARE(settings.brightness(), 60);
    QCOMPARE(backlight.take(), QStringLiteral("60"));
    // Renamed, not deleted, and no earlier one lost; the other store read.
    QVERIFY(!QFile::exists(user));
    QCOMPARE(FileBytes::read(user + ".oversized"), QByteArray("an earlier one"));
    QCOMPARE(FileBytes::read(user + ".oversized-1"), huge);
    QCOMPARE(settings.emergencyOptions(), 3);
    QCOMPARE(log.matching("Settings file"),
             QStringList("Settings file " + user + " has " + QString::number(huge.size())
                         + " bytes, more than 262144: set aside as " + user + ".oversized-1, defaults used"));

    // The keypad goes on with a new store.
    settings.setLanguage(QStringLiteral("de"));
    // A write after the set-aside makes a fresh user store that holds the new value.
    QCOMPARE(rig.store(false)->value("language").toString(), QStringLiteral("de"));
}

void TestSettings::storeThatIsNotAFileIsSetAsideAtOnce_data()
{
    QTest::addColumn<NotAFile::Kind>("kind");
    QTest::addColumn<bool>("installer");
    // Every kind of planted non-file, once for each store.
    for (const bool installer : {false, true}) {
        for (const NotAFile::Kind kind : NotAFile::Kinds)
            QTest::addRow("%s store, %s", installer ? "installer" : "user", NotAFile::name(kind)) << kind << installer;
    }
}

void TestSettings::storeThatIsNotAFileIsSetAsideAtOnce()
{
    QFETCH(NotAFile::Kind, kind);
    QFETCH(bool, installer);
    SettingsRig rig;
    const QString path = RootPath::settingsFile(installer ? QStringLiteral("_INS") : QString());
    const NotAFile planted(kind, path);
    QVERIFY(planted.isValid());
    // The other store is read as it stands.
    rig.preset(!installer, installer ? "buzzerVol" : "emergencyOptions", 3);

    LogCapture log(QStringLiteral("app.debug=false"));
    QElapsedTimer taken;
    taken.start();
    Settings& settings = rig.build();
    // The start must finish in under half of planted.releaseAfterMs(), so it did not wait on what
    // was planted.
    QVERIFY2(taken.elapsed() < planted.releaseAfterMs() / 2, qPrintable(QString::number(taken.elapsed())));
    QCOMPARE(log.matching("Settings file"), QStringList("Settings file " + path + " is not a regular file: set aside as "
                                                        + path + ".not-a-file, defaults used"));
    // What was planted is found unchanged under the .not-a-file name.
    QVERIFY(NotAFile::isAt(kind, path + ".not-a-file"));
    QCOMPARE(installer ? settings.buzzerVol() : settings.emergencyOptions(), 3);
    // The set-aside store gives its defaults: 7 emergency options, or a buzzer volume of 40.
    QCOMPARE(installer ? settings.emergencyOptions() : settings.buzzerVol(), installer ? 7 : 40);

    // The keypad goes on with a new store.
    if (installer)
        settings.setBgImagePath(QStringLiteral("/media/sd/a.jpg"));
    else
        settings.setLanguage(QStringLiteral("de"));
    QCOMPARE(rig.store(installer)->value(installer ? "bgImagePath" : "language").toString(),
             installer ? QStringLiteral("/media/sd/a.jpg") : QStringLiteral("de"));
    // The first write makes a new regular file at the store's path, not a link.
    QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
}

void TestSettings::storeThatCannotBeSetAsideIsHeldInMemory_data()
{
    QTest::addColumn<bool>("oversized");   // else a FIFO
    QTest::newRow("FIFO") << false;
    QTest::newRow("oversized") << true;
}

void TestSettings::storeThatCannotBeSetAsideIsHeldInMemory()
{
    QFETCH(bool, oversized);
    // Names with no room left for a suffix: the renames fail.
    const QString application = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QString(245, QLatin1Char('K')));
    // qScopeGuard puts the real name back on every way out, a failed QVERIFY included, so later
    // tests still find their stores.
    const auto restore = qScopeGuard([&] { QCoreApplication::setApplicationName(application); });
    SettingsRig rig;
    // Read in full, one far larger would hold up the start.
    const QByteArray huge = "[General]\nbuzzerVol=20\njunk=" + QByteArray(300 * 1024, 'x') + "\n";
    std::vector<std::unique_ptr<NotAFile>> planted;
    for (const QString& path : {RootPath::settingsFile(), RootPath::settingsFile(QStringLiteral("_INS"))}) {
        if (oversized) {
            QVERIFY(FileBytes::write(path, huge));
        } else {
            // One FIFO for each store. The unique_ptrs keep them alive until the test ends.
            planted.emplace_back(new NotAFile(NotAFile::Fifo, path));
            QVERIFY(planted.back()->isValid());
        }
    }

    LogCapture log(QStringLiteral("app.debug=false"));
    QElapsedTimer taken;
    taken.start();
    Settings& settings = rig.build();
    if (!oversized)
        QVERIFY2(taken.elapsed() < planted.front()->releaseAfterMs() / 2, qPrintable(QString::number(taken.elapsed())));
    // Both stores log that they could not be set aside. The buzzerVol=20 in the oversized file is
    // not used, so the default 40 is read.
    QCOMPARE(log.matching("cannot be set aside: not read, defaults used").size(), 2);
    QCOMPARE(settings.buzzerVol(), 40);
    // Changes hold until restart, and say nothing more.
    settings.setLanguage(QStringLiteral("de"));
    settings.setDarkText(true);
    QCOMPARE(settings.language(), QStringLiteral("de"));
    QVERIFY(settings.darkText());
    // No further Settings file lines appear after the writes: only the two from the start.
    QCOMPARE(log.matching("Settings file").size(), 2);
    // The file at the store's path is left exactly as it was.
    if (oversized)
        QCOMPARE(FileBytes::read(RootPath::settingsFile()), huge);
    else
        QVERIFY(NotAFile::isAt(NotAFile::Fifo, RootPath::settingsFile()));
}

void TestSettings::oddLockPutThereAfterTheStartHoldsUpNoWrite_data()
{
    QTest::addColumn<NotAFile::Kind>("kind");
    QTest::addColumn<bool>("installer");
    for (const bool installer : {false, true}) {
        for (const NotAFile::Kind kind : NotAFile::LockKinds)
            QTest::addRow("%s store, %s", installer ? "installer" : "user", NotAFile::name(kind)) << kind << installer;
    }
}

// The settings library locks a store at each write: what stands at the
// lock's name is looked at before each write, not only at the start. A
// change (a tap on a page) then neither holds the screen nor is lost.
void TestSettings::oddLockPutThereAfterTheStartHoldsUpNoWrite()
{
    QFETCH(NotAFile::Kind, kind);
    QFETCH(bool, installer);
    SettingsRig rig;
    Settings& settings = rig.build();
    // The lock's name is the store's path with .lock added. It is planted after Settings was
    // built.
    const QString lock = RootPath::settingsFile(installer ? QStringLiteral("_INS") : QString()) + ".lock";
    const NotAFile planted(kind, lock);
    QVERIFY(planted.isValid());

    // Lock handling logs in the platform category, so that category is the one captured here.
    LogCapture log(QStringLiteral("platform.debug=false"));
    QElapsedTimer taken;
    taken.start();
    if (installer)
        settings.setDarkText(true);
    else
        settings.setBuzzerVol(15);
    // The write must finish in under half of the planted object's release time, so it did not wait
    // on it.
    QVERIFY2(taken.elapsed() < planted.releaseAfterMs() / 2, qPrintable(QString::number(taken.elapsed())));
    QCOMPARE(log.matching("Settings file lock").size(), 1);
    // Afterwards nothing stands at the lock's name, not even a dangling link. A huge file is set
    // aside as .oversized, and every other kind as .not-a-file.
    QVERIFY(!QFileInfo::exists(lock) && !QFileInfo(lock).isSymLink());
    QVERIFY(NotAFile::isAt(kind, lock + (kind == NotAFile::HugeFile ? ".oversized" : ".not-a-file")));
    // The value still reached the store on disk.
    if (installer)
        QCOMPARE(rig.store(true)->value("darkText").toBool(), true);
    else
        QCOMPARE(rig.store(false)->value("buzzerVol").toInt(), 15);
}

void TestSettings::storeLinkedToAMissingPathIsHeldInMemory_data()
{
    QTest::addColumn<bool>("atStart");   // else made so after the start
    QTest::newRow("at start") << true;
    QTest::newRow("after the start") << false;
}

void TestSettings::storeLinkedToAMissingPathIsHeldInMemory()
{
    QFETCH(bool, atStart);
    SettingsRig rig;
    rig.preset(false, "buzzerVol", 20);
    const QString path = RootPath::settingsFile();
    // On media not mounted, say: a write would make the path anew.
    const QString target = rig.root.path() + QStringLiteral("/media/sd/Kestrel.conf");
    // Replaces the preset store with a link. At start this makes the buzzerVol=20 unreadable, so
    // 40 is used. After the start, the 20 already read stays in use.
    const auto linkToTarget = [&] { return QFile::remove(path) && QFile::link(target, path); };
    if (atStart)
        QVERIFY(linkToTarget());

    LogCapture log(QStringLiteral("app.debug=false"));
    Settings& settings = rig.build();
    QCOMPARE(settings.buzzerVol(), atStart ? 40 : 20);
    if (!atStart)
        QVERIFY(linkToTarget());
    settings.setLanguage(QStringLiteral("de"));
    settings.setBuzzerVol(30);
    const QString link = "Settings file " + path + " links to " + target + ", which does not exist";
    QCOMPARE(log.matching("Settings file"),
             QStringList(link + (atStart ? ": not read or written, defaults used"
                                         : ": not written, changes last only until restart")));
    // Neither reading nor writing creates the target's folders: no media folder appears.
    QVERIFY(!QFileInfo::exists(rig.root.path() + QStringLiteral("/media")));
    QVERIFY(QFileInfo(path).isSymLink());
    // The values hold until restart, those read before included.
    QCOMPARE(settings.language(), QStringLiteral("de"));
    QCOMPARE(settings.buzzerVol(), 30);
    settings.setChimeEnabled(true);
    QVERIFY(settings.chimeEnabled());
    // Later writes log nothing more: one line in all.
    QCOMPARE(log.matching("Settings file").size(), 1);
}

void TestSettings::withoutBacklightBrightnessIsStoredButNotApplied()
{
    SettingsRig rig(SettingsRig::NoFiles);
    // With no backlight file, build must warn with the file's path. setBrightness still stores 20,
    // but neither it nor the loss of AC emits brightnessChanged, and the file is not created.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable("Failed to open backlight file: " + rig.path(Settings::BacklightFile)));
    Settings& settings = rig.build();
    QSignalSpy changed(&settings, &Settings::brightnessChanged);

    settings.setBrightness(20);
    emit rig.panel.acTrblStatusChanged(false);
    QCOMPARE(settings.brightness(), 20);
    QCOMPARE(changed.count(), 0);
    QVERIFY(!QFile::exists(rig.path(Settings::BacklightFile)));
}

void TestSettings::sdPowerAndNightlight()
{
    {
        SettingsRig rig;
        Settings& settings = rig.build();
        // At start, with AC present, the SD power switch is written 1.
        QCOMPARE(readAll(rig.path(Settings::SdPowerFile)), QStringLiteral("1"));
        QSignalSpy ac(&settings, &Settings::acChanged);
        emit rig.panel.acTrblStatusChanged(false);
        QCOMPARE(readAll(rig.path(Settings::SdPowerFile)), QStringLiteral("0"));
        emit rig.panel.acTrblStatusChanged(true);
        QCOMPARE(readAll(rig.path(Settings::SdPowerFile)), QStringLiteral("1"));
        // Both AC changes are announced, and each one also rewrites the switch.
        QCOMPARE(ac.count(), 2);

        // Nightlight values are clamped to 0..255 before they reach the LED: 300 gives 255 and -1
        // gives 0.
        WrittenText nightlight(rig.path(Settings::NightlightFile));
        settings.setNightlight(300);
        QCOMPARE(nightlight.take(), QStringLiteral("255"));
        settings.setNightlight(-1);
        QCOMPARE(nightlight.take(), QStringLiteral("0"));
        // Writing back what nightlight() reads gives 255 again, and the key stays out of the user
        // store.
        settings.setNightlight(settings.nightlight());
        QCOMPARE(nightlight.take(), QStringLiteral("255"));
        QVERIFY(!rig.store(false)->contains("nightlight"));
    }
    {
        // Absent switch and LED: nothing is created.
        SettingsRig rig(SettingsRig::Backlight);
        Settings& settings = rig.build();
        settings.setNightlight(10);
        emit rig.panel.acTrblStatusChanged(false);
        QVERIFY(!QFile::exists(rig.path(Settings::SdPowerFile)));
        QVERIFY(!QFile::exists(rig.path(Settings::NightlightFile)));
    }
    {
        // A switch that cannot be written is reported and skipped.
        SettingsRig rig(SettingsRig::Backlight);
        // A folder at the switch's path makes opening it for writing fail. build reports that with
        // the expected warning and goes on.
        QVERIFY(QDir().mkpath(rig.path(Settings::SdPowerFile)));
        QTest::ignoreMessage(QtWarningMsg, "Failed to open sd power file for writing");
        rig.build();
    }
}

void TestSettings::blankingAlwaysResetsTheScreenSaver()
{
    SettingsRig rig;
    Settings& settings = rig.build();
    // Debug lines are captured because the screen saver's reset is logged at debug level.
    LogCapture log(QStringLiteral("app.debug=true"));
    settings.setBlanking(60000);   // the default, unchanged
    settings.setBlanking(0);
    // Both calls log the reset, the unchanged default included. The lines are matched exactly as
    // the program spells them.
    QCOMPARE(log.matching(QStringLiteral("set Screen saver Inteval")),
             (QStringList{"Settings:: set Screen saver Inteval to ,60000",
                          "Settings:: set Screen saver Inteval to ,0"}));
    QCOMPARE(settings.blanking(), 0);
}

void TestSettings::navButtonArraysRoundTrip()
{
    SettingsRig rig;
    Settings& settings = rig.build();
    settings.setLocalNavButtons({27, 28, 27});
    settings.setNavButtons({5, 9});
    // A second, shorter local list replaces the three-entry one.
    settings.setLocalNavButtons({28});

    rig.settings.reset();
    Settings& again = rig.build();
    QCOMPARE(again.localNavButtons(), QVector<int>{28});
    QCOMPARE(again.navButtons(), (QVector<int>{5, 9}));
    // The shorter list left nothing of the longer one behind.
    const auto store = rig.store(true);
    // size is 1, and entries 2 and 3 are gone from the installer store.
    QCOMPARE(store->value("localNavButtons/size").toInt(), 1);
    QVERIFY(!store->contains("localNavButtons/2/button"));
    QVERIFY(!store->contains("localNavButtons/3/button"));
}

void TestSettings::navButtonArrayOfImpossibleSizeReadsEmpty_data()
{
    QTest::addColumn<QString>("array");
    QTest::addColumn<int>("size");
    QTest::addColumn<QVector<int>>("expected");
    QTest::addColumn<bool>("tooLong");

    // A panel reports at most 256 function keys; no list is ever longer.
    // Entries the file does not have are left out.
    QTest::newRow("nav, at the bound") << "navButtons" << 256 << QVector<int>{7} << false;
    QTest::newRow("nav, one past the bound") << "navButtons" << 257 << QVector<int>{} << true;
    // Past the bound, the local list falls back to its default {27}, and the nav list to empty.
    QTest::newRow("local, past the bound: the default") << "localNavButtons" << 1000000 << QVector<int>{27} << true;
    QTest::newRow("nav, largest int") << "navButtons" << std::numeric_limits<int>::max() << QVector<int>{} << true;
}

void TestSettings::navButtonArrayOfImpossibleSizeReadsEmpty()
{
    QFETCH(QString, array);
    QFETCH(int, size);
    QFETCH(QVector<int>, expected);
    QFETCH(bool, tooLong);

    SettingsRig rig;
    {
        const auto store = rig.store(true);
        store->setValue(array + "/1/button", 7);
        store->setValue(array + "/size", size);
    }
    LogCapture log(QStringLiteral("app.debug=false"));
    Settings& settings = rig.build();
    const QVector<int> read = array == "navButtons" ? settings.navButtons() : settings.localNavButtons();
    QCOMPARE(read, expected);
    // The warning names the list, the installer store and the stated size.
    const QStringList warned = log.matching("more than a list can hold");
    if (!tooLong)
        QVERIFY(warned.isEmpty());
    else
        QCOMPARE(warned, QStringList("Settings: " + array + " in " + RootPath::settingsFile("_INS") + " says "
                                     + QString::number(size) + " entries, more than a list can hold; read as none"));
}

void TestSettings::navButtonListIsStoredInOneWrite()
{
    SettingsRig rig;
    Settings& settings = rig.build();
    settings.setLocalNavButtons({27});
    const QFileInfo installer(RootPath::settingsFile(QStringLiteral("_INS")));
    // Watching starts after the first list is written, so only the two writes below are counted.
    const Replacements replacements(installer.path());
    QVERIFY(replacements.isValid());

    // Each list reaches the file in one write: a power cut leaves the old
    // list or the new one, never one cut short (which reads as none).
    settings.setLocalNavButtons({28});
    settings.setNavButtons({5, 9});
    // Exactly two renames onto the installer store's name: one whole new file for each list.
    QCOMPARE(replacements.take(installer.fileName()), 2);
    QCOMPARE(settings.localNavButtons(), (QVector<int>{28}));
    QCOMPARE(settings.navButtons(), (QVector<int>{5, 9}));
}

void TestSettings::panelOptions_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("emissions");
    QTest::addColumn<int>("emergencyOptions");   // stored before and expected after, as a pair
    QTest::addColumn<int>("emergencyAfter");

    // Option n maps to bit n−1 of emergencyOptions: option 2 is the value 2, so 5 | 2 = 7, and
    // turning it off gives 7 & ~2 = 5. The panic key, option 3, clears 4 from 7, leaving 3.
    QTest::newRow("aux key on") << 2 << QVariant(true) << QStringList{"emergencyOptionsChanged(int) 7"} << 5 << 7;
    QTest::newRow("aux key off") << 2 << QVariant(false) << QStringList{"emergencyOptionsChanged(int) 5"} << 7
                                 << 5;
    QTest::newRow("fire key already on") << 1 << QVariant(true) << QStringList{} << 7 << 7;
    QTest::newRow("panic key off") << 3 << QVariant(0) << QStringList{"emergencyOptionsChanged(int) 3"} << 7 << 3;
    // The stored 0x106 loses its 0x100 bit, leaving 6, and the fire key's 1 then makes 7.
    QTest::newRow("bits above 8 dropped") << 1 << QVariant(true) << QStringList{"emergencyOptionsChanged(int) 7"}
                                          << 0x106 << 7;
    // Option values count as on when they are non-zero: 2 for the display alarm reads as true.
    QTest::newRow("24-hour clock") << 10 << QVariant(1) << QStringList{"clockModeChanged(bool) true"} << 7 << 7;
    QTest::newRow("12-hour clock") << 10 << QVariant(0) << QStringList{"clockModeChanged(bool) false"} << 7 << 7;
    QTest::newRow("display alarm") << 15 << QVariant(2) << QStringList{"displayAlarmChanged(bool) true"} << 7 << 7;
    QTest::newRow("acknowledge troubles off") << 19 << QVariant(0)
                                              << QStringList{"ackTroublesChanged(bool) false"} << 7 << 7;
    // Option 24 announces true although false was sent, because the value is read from the panel,
    // whose option 24 the rig sets true.
    QTest::newRow("rf jam asks the panel") << 24 << QVariant(false) << QStringList{"rfJamChanged(bool) true"} << 7
                                           << 7;
    QTest::newRow("local temperature") << 25 << QVariant(true)
                                       << QStringList{"displayLocalTempChanged(bool) true"} << 7 << 7;
    QTest::newRow("indoor and outdoor") << 26 << QVariant(3)
                                        << QStringList{"displayInOutdoorTempChanged(int) 3"} << 7 << 7;
    QTest::newRow("display code") << 28 << QVariant(1) << QStringList{"displayCodeChanged(bool) true"} << 7 << 7;
    QTest::newRow("assigned partition") << 84 << QVariant(5) << QStringList{"keypadAssignedPartChanged(int) 5"}
                                        << 7 << 7;
    // An option that Settings does not track announces nothing.
    QTest::newRow("other option") << 30 << QVariant(1) << QStringList{} << 7 << 7;
}

void TestSettings::panelOptions()
{
    QFETCH(int, option);
    QFETCH(QVariant, value);
    QFETCH(QStringList, emissions);
    QFETCH(int, emergencyOptions);
    QFETCH(int, emergencyAfter);

    SettingsRig rig(SettingsRig::NoFiles);
    rig.preset(true, "emergencyOptions", emergencyOptions);
    // Set in the fake panel before build, for the rf jam row.
    rig.panel.options[24] = true;
    Settings& settings = rig.build();
    SignalLog log(&settings);

    emit rig.panel.optionChanged(option, value);

    QCOMPARE(emitted(log), emissions);
    QCOMPARE(settings.emergencyOptions(), emergencyAfter);
    if (option == 10)
        QCOMPARE(settings.is24HourClock(), value.toInt() != 0);
    if (option == 84)
        QCOMPARE(settings.keypadAssignedPartition, 5);
}

void TestSettings::codeLengthFollowsThePanel()
{
    SettingsRig rig(SettingsRig::NoFiles);
    Settings& settings = rig.build();
    emit rig.panel.codeLengthChanged(6);
    QCOMPARE(settings.codeLength(), 6);
}

void TestSettings::labelWrites_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVector<FakePanel::LabelWrite>>("writes");
    QTest::addColumn<QStringList>("emissions");

    using W = QVector<FakePanel::LabelWrite>;
    const QString text = QStringLiteral("FRONT DOOR");
    // For a zone, the expected write carries 1 and the zone number with a width of 56. For
    // partition p it carries 100 + p and -1 with a width of 28, so partition 8 gives 108.
    QTest::newRow("zone 1") << 0 << 1 << W{{1, 1, text, 56}}
                            << QStringList{"zoneLabelChanged(int,QString) 1 FRONT DOOR"};
    QTest::newRow("zone 128") << 0 << 128 << W{{1, 128, text, 56}}
                              << QStringList{"zoneLabelChanged(int,QString) 128 FRONT DOOR"};
    // A partition's two display lines are of 7: DOOR starts the second.
    QTest::newRow("partition 8") << 1 << 8 << W{{108, -1, text, 28}}
                                 << QStringList{"partitionLabelChanged(int,QString) 8 FRONT  DOOR"};
    // Outputs come four to a partition: output n is partition (n−1)/4+1, output (n−1)%4+1, sent as
    // 200 plus the partition number. Output 6 gives 202 and 2; output 32 gives 208 and 4.
    QTest::newRow("output 6 is partition 2 output 2")
        << 2 << 6 << W{{202, 2, text, 56}} << QStringList{"outputLabelChanged(int,int,QString) 2 2 FRONT DOOR"};
    QTest::newRow("output 32 is partition 8 output 4")
        << 2 << 32 << W{{208, 4, text, 56}} << QStringList{"outputLabelChanged(int,int,QString) 8 4 FRONT DOOR"};
    QTest::newRow("fire zone") << 3 << 0 << W{{65, -1, text, 56}} << QStringList{};
    QTest::newRow("alarm when armed") << 4 << 0 << W{{67, -1, text, 64}} << QStringList{};
    QTest::newRow("failed to arm") << 5 << 0 << W{{66, -1, text, 64}} << QStringList{};
    // User 1000 is kept and announced on the keypad, but no write reaches the panel.
    QTest::newRow("user 1000 is not sent") << 6 << 1000 << W{}
                                           << QStringList{"userLabelChanged(int,QString) 1000 FRONT DOOR"};
}

void TestSettings::labelWrites()
{
    QFETCH(int, type);
    QFETCH(int, index);
    QFETCH(QVector<FakePanel::LabelWrite>, writes);
    QFETCH(QStringList, emissions);

    SettingsRig rig(SettingsRig::NoFiles);
    Settings& settings = rig.build();
    SignalLog log(&settings);
    settings.setLabel(type, index, QStringLiteral("FRONT DOOR"), false);

    QCOMPARE(rig.panel.labelWrites, writes);
    QCOMPARE(emitted(log), emissions);
    // The stored label is the laid-out text for partitions, and the text as given for every other
    // type.
    QCOMPARE(settings.label(type, index),
             type == Settings::PartitionLabel ? QStringLiteral("FRONT  DOOR") : QStringLiteral("FRONT DOOR"));
}

void TestSettings::keypadEditIsCachedAsThePanelReadsItBack_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cached");

    // The panel lays the text out in its field (two display lines, a word
    // that would cross into the second starting it) and cuts it there.
    QTest::newRow("zone, 28 characters, a word across column 14")
        << 0 << 3 << "Living Room Window Sensor 12" << "Living Room   Window Sensor";
    // Lines of 7. "Shed" would cross column 7, so "Big" is padded to 7, and "Shed Two 3" is cut to
    // "Shed Tw".
    QTest::newRow("partition, 14 characters") << 1 << 2 << "Big Shed Two 3" << "Big    Shed Tw";
    QTest::newRow("output") << 2 << 5 << "Garage Door Opener Relay" << "Garage Door   Opener Relay";
    // Blanks before and after the text are dropped.
    QTest::newRow("fire zone, blanks around") << 3 << 0 << "  Fire  " << "Fire";
    // Lines of 16. "Alarm while the " is exactly 16 characters, so nothing moves and nothing is
    // cut.
    QTest::newRow("alarm while armed, lines of 16")
        << 4 << 0 << "Alarm while the system was armed" << "Alarm while the system was armed";
    QTest::newRow("zone, blanks only: the panel holds nothing") << 0 << 4 << "     " << "";
    // A user's label travels as it is (not laid out).
    QTest::newRow("user") << 6 << 7 << "Big Shed Two 3" << "Big Shed Two 3";
}

void TestSettings::keypadEditIsCachedAsThePanelReadsItBack()
{
    QFETCH(int, type);
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(QString, cached);

    SettingsRig rig(SettingsRig::NoFiles);
    Settings& settings = rig.build();
    // The panel holds "Old" first, so the edit counts as a change.
    QString before = QStringLiteral("Old");
    emit rig.panel.labelChangedFromPanel(type, index, before);
    settings.setLabel(type, index, typed, false);
    QCOMPARE(settings.label(type, index), cached);
    // The write sends the text as typed, not in its laid-out form.
    if (type != Settings::UserLabel) {
        QCOMPARE(rig.panel.labelWrites.size(), 1);
        QCOMPARE(rig.panel.labelWrites.first().text, typed);
    }

    // The same words saved again, or the text as the panel holds it, are
    // no change: nothing more is sent.
    settings.setLabel(type, index, cached, false);
    settings.setLabel(type, index, typed.simplified(), false);
    // Both the cached form and the typed words with their blanks collapsed match what is held, so
    // the count stays at one write, or none for a user label.
    QCOMPARE(rig.panel.labelWrites.size(), type == Settings::UserLabel ? 0 : 1);
    // The panel's echo is taken as it comes.
    emit rig.panel.labelChangedFromPanel(type, index, cached);
    QCOMPARE(settings.label(type, index), cached);
}

void TestSettings::keypadEditIsWrittenOnceAndThePanelEchoIsSilent()
{
    SettingsRig rig(SettingsRig::NoFiles);
    Settings& settings = rig.build();
    SignalLog log(&settings);

    settings.setLabel(Settings::ZoneLabel, 5, QStringLiteral("GARAGE"), false);
    QString echo = QStringLiteral("GARAGE");
    // The echo carries the text just sent, and it is taken without a second announcement.
    emit rig.panel.labelChangedFromPanel(Settings::ZoneLabel, 5, echo);
    settings.setZoneLabel(5, QStringLiteral("GARAGE"), false);   // saved again unchanged

    // One write and one announcement in all, although the text was set, echoed and set again.
    QCOMPARE(rig.panel.labelWrites, (QVector<FakePanel::LabelWrite>{{1, 5, "GARAGE", 56}}));
    QCOMPARE(emitted(log), QStringList{"zoneLabelChanged(int,QString) 5 GARAGE"});

    // A new text from the panel is taken and announced, not sent back.
    QString fromPanel = QStringLiteral("SHED");
    emit rig.panel.labelChangedFromPanel(Settings::ZoneLabel, 5, fromPanel);
    QCOMPARE(rig.panel.labelWrites.size(), 1);
    QCOMPARE(settings.zoneLabel(5), QStringLiteral("SHED"));
    QCOMPARE(emitted(log).last(), QStringLiteral("zoneLabelChanged(int,QString) 5 SHED"));
}

void TestSettings::labelThePanelModelDoesNotTakeKeepsTheOldText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("warning");

    // The warning names the panel's label number and index, as in the writes above: output 7 is
    // partition 2, output 3, hence 202/3.
    QTest::newRow("zone 5") << 0 << 5 << "Settings: label 1/5 not sent to the panel, the old text kept";
    QTest::newRow("partition 2") << 1 << 2 << "Settings: label 102/-1 not sent to the panel, the old text kept";
    QTest::newRow("output 7") << 2 << 7 << "Settings: label 202/3 not sent to the panel, the old text kept";
    QTest::newRow("fire zone") << 3 << 0 << "Settings: label 65/-1 not sent to the panel, the old text kept";
    QTest::newRow("alarm when armed") << 4 << 0 << "Settings: label 67/-1 not sent to the panel, the old text kept";
    QTest::newRow("failed to arm") << 5 << 0 << "Settings: label 66/-1 not sent to the panel, the old text kept";
}

void TestSettings::labelThePanelModelDoesNotTakeKeepsTheOldText()
{
    QFETCH(int, type);
    QFETCH(int, index);
    QFETCH(QString, warning);

    SettingsRig rig(SettingsRig::NoFiles);
    Settings& settings = rig.build();
    QString old = QStringLiteral("HALL");
    emit rig.panel.labelChangedFromPanel(type, index, old);
    SignalLog log(&settings);

    // Installer programming has ended: the model sends nothing.
    rig.panel.queueLabelWrites = false;
    // With the fake panel not queuing the write, setLabel must warn, keep HALL and announce
    // nothing.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    settings.setLabel(type, index, QStringLiteral("GARAGE"), false);
    QCOMPARE(settings.label(type, index), QStringLiteral("HALL"));
    QCOMPARE(emitted(log), QStringList());

    // Once it is taken, the text is kept and announced.
    rig.panel.queueLabelWrites = true;
    // Once the panel takes writes again, the same call sends the text and keeps it.
    settings.setLabel(type, index, QStringLiteral("GARAGE"), false);
    QCOMPARE(settings.label(type, index), QStringLiteral("GARAGE"));
    QCOMPARE(rig.panel.labelWrites.size(), 1);
}

void TestSettings::outOfRangeLabelsChangeNothing_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("warning");

    auto label = [](int type, int index) {
        return Step([type, index](Settings& s, FakePanel&) { s.setLabel(type, index, "X", false); });
    };
    // The ranges these rows imply: zones 1..128, partitions 1..8, outputs 1..32 (or 1..4 within a
    // partition), users up to 1000, and label types up to 6.
    QTest::newRow("zone 0") << label(0, 0) << "Settings: zone label 0 out of range, ignored";
    QTest::newRow("zone 129") << label(0, 129) << "Settings: zone label 129 out of range, ignored";
    QTest::newRow("partition 0") << label(1, 0) << "Settings: partition label 0 out of range, ignored";
    QTest::newRow("partition 9") << label(1, 9) << "Settings: partition label 9 out of range, ignored";
    QTest::newRow("output index 0") << label(2, 0) << "Settings: output label 0 out of range, ignored";
    QTest::newRow("output index 33") << label(2, 33) << "Settings: output label 33 out of range, ignored";
    QTest::newRow("output 5 of a partition")
        << Step([](Settings& s, FakePanel&) { s.setOutputLabel(1, 5, "X", false); })
        << "Settings: output label 1/5 out of range, ignored";
    QTest::newRow("user 1001") << label(6, 1001) << "Settings: user label 1001 out of range, ignored";
    QTest::newRow("unknown type") << label(7, 1) << "Settings: unknown label type 7, ignored";
    // Labels coming from the panel go through the same range check.
    QTest::newRow("from the panel too")
        << Step([](Settings&, FakePanel& p) {
               QString text = QStringLiteral("X");
               emit p.labelChangedFromPanel(0, 200, text);
           })
        << "Settings: zone label 200 out of range, ignored";
}

void TestSettings::outOfRangeLabelsChangeNothing()
{
    QFETCH(Step, step);
    QFETCH(QString, warning);

    SettingsRig rig(SettingsRig::NoFiles);
    Settings& settings = rig.build();
    SignalLog log(&settings);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    step(settings, rig.panel);

    QCOMPARE(rig.panel.labelWrites.size(), 0);
    QCOMPARE(emitted(log), QStringList());
    // Lookups out of range return an empty string, so nothing was stored for any of them.
    QCOMPARE(settings.label(0, 0), QString());
    QCOMPARE(settings.label(0, 129), QString());
    QCOMPARE(settings.label(7, 1), QString());
    QCOMPARE(settings.outputLabel(1, 5), QString());
}

void TestSettings::phoneNumbersStayOnTheKeypad()
{
    SettingsRig rig(SettingsRig::NoFiles);
    Settings& settings = rig.build();
    SignalLog log(&settings);
    settings.setPhoneNumber(3, QStringLiteral("5551234"));
    // Setting the same number twice announces it once.
    settings.setPhoneNumber(3, QStringLiteral("5551234"));
    QTest::ignoreMessage(QtWarningMsg, "Settings: phone number 10 out of range, ignored");
    // Index 10 is out of range, so it is warned about and ignored.
    settings.setPhoneNumber(10, QStringLiteral("1"));

    QCOMPARE(emitted(log), QStringList{"phoneNumberChanged(int,QString) 3 5551234"});
    QCOMPARE(settings.phoneNumber(3), QStringLiteral("5551234"));
    QCOMPARE(settings.phoneNumber(10), QString());
    // Phone numbers reach neither the panel nor the user store.
    QVERIFY(rig.panel.labelWrites.isEmpty());
    QVERIFY(rig.store(false)->allKeys().isEmpty());
}

void TestSettings::instanceAndSignalTypes()
{
    // No Settings exists between tests, so instance() is null.
    QCOMPARE(Settings::instance(), nullptr);
    {
        SettingsRig rig(SettingsRig::NoFiles);
        Settings& settings = rig.build();
        // While a Settings lives, it is the instance; destroying it clears the instance again.
        QCOMPARE(Settings::instance(), &settings);
    }
    QCOMPARE(Settings::instance(), nullptr);
    // The buzzer thread and the pages take these signals queued.
    QCOMPARE(unregisteredSignalArguments(&Settings::staticMetaObject), QStringList());
}

KEYPAD_TEST_MAIN(TestSettings)
#include "tst_Settings.moc"
