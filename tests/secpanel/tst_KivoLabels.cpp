/*
 * Tests the panel's label store through a PanelRig that each test function gets fresh from init
 * and loses in cleanup. Most tests plant a label file, or something that is not one, at
 * KivoLabels::fileName(). They then call caps to size the model and start the store, and check
 * what it loads, logs, sets aside and saves back, reading the file with QSettings. Later tests
 * cover the delayed save, range checks on setters and getters, and restoring defaults through the
 * panel during installer programming. The last two cover the static conversions between label text
 * and the panel's bytes.
 */
#include "secpanel/KivoLabels.h"
#include "secpanel/LabelDefaults.h"
#include "secpanel/Output.h"
#include "secpanel/Partition.h"
#include "tests/secpanel/PanelRig.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NotAFile.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/WithoutFileOverride.h"

#include <QElapsedTimer>
#include <QSysInfo>
#include <QtTest>

#include <memory>
#include <vector>

using secpanel::KivoLabels;

namespace {

// Creates the parent folders first, so a label file can be planted before the store has made its
// folder. A failed open ends only this helper, not the calling test, which then fails on its own
// checks.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Builds what readArray returns for an array of count empty entries. For example, blanks(2) is two
// null strings, which compare equal to the empty values QSettings gives back.
QStringList blanks(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString();
    return list;
}

// Returns an empty array when the file cannot be opened, so a missing file and an empty one read
// the same here.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads an array the way the store writes it: beginReadArray gives the stored size, and each entry
// is read by index under its element key. A file without the group yields an empty list.
QStringList readArray(const QString& path, const char* array, const char* element)
{
    QSettings file(path, QSettings::IniFormat);
    QStringList labels;
    const int size = file.beginReadArray(array);
    for (int i = 0; i < size; ++i) {
        file.setArrayIndex(i);
        labels << file.value(element).toString();
    }
    file.endArray();
    return labels;
}

// Label source handed to the panel in the restore-defaults test. Each default embeds its numbers
// so a check can tell which label went where; for example, output 1 of partition 2 becomes Out
// 2.1.
class Defaults : public secpanel::LabelDefaults
{
public:
    QString partitionDefault(int partition) override { return QString("Area %1").arg(partition); }
    QString zoneDefault(int zone) override { return QString("Zone %1").arg(zone); }
    QString userDefault(int user) override { return QString("User %1").arg(user); }
    QString outputDefault(int partition, int output) override { return QString("Out %1.%2").arg(partition).arg(output); }
    QString fireDefault() override { return "Fire"; }
    QString coDefault() override { return "CO"; }
};

} // namespace

class TestKivoLabels : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void withoutFileTheStoreIsDefaultedSavedAndAnnounced();
    void loadsWhatTheFileHolds();
    void fileLargerThanTheModelIsCut();
    void hugeArraySizesInTheFileAllocateNothing();
    void damagedFileLoadsWithoutHarm_data();
    void damagedFileLoadsWithoutHarm();
    void fileThatIsNoStoreIsSetAsideAtOnce_data();
    void fileThatIsNoStoreIsSetAsideAtOnce();
    void onlyTheSavesOwnLeftoversAreRemoved();
    void temporaryThatIsNotAFileIsSetAside_data();
    void temporaryThatIsNotAFileIsSetAside();
    void oddLocksAreSetAsideAtStartAndBeforeEachSave_data();
    void oddLocksAreSetAsideAtStartAndBeforeEachSave();
    void fileThatCanNeitherBeReadNorSetAsideIsLeftAlone_data();
    void fileThatCanNeitherBeReadNorSetAsideIsLeftAlone();
    void changesAreSavedOnceAfterTheDelayFromTheLast();
    void savedFileLoadsBackTheSame();
    void failedSaveKeepsTheLabelsAndSaysSo();
    void entriesOutsideTheModelAreNotStored();
    void outputLabelsFollowThePartitionsOutputs();
    void restoreDefaultsWritesEveryLabelDuringInstallerProgramming();
    void restoreDefaultsOutsideInstallerProgrammingWritesNothing();
    void labelBytes_data();
    void labelBytes();
    void textFromPanel_data();
    void textFromPanel();

private:
    // Owned by the test object: init creates it before each test function or data row, and cleanup
    // deletes it after.
    PanelRig* rig = nullptr;
    // Shorthand for the store held by the rig's panel, valid only between init and cleanup.
    KivoLabels* labels() const { return rig->panel.labels(); }
};

void TestKivoLabels::init()
{
    rig = new PanelRig;
}

void TestKivoLabels::cleanup()
{
    delete rig;
}

void TestKivoLabels::withoutFileTheStoreIsDefaultedSavedAndAnnounced()
{
    const QString path = KivoLabels::fileName();
    // The store's file must lie under the rig's root, so no test touches a file outside it.
    QVERIFY(path.startsWith(rig->root.path()));
    QVERIFY(!QFile::exists(path));
    QSignalSpy defaulted(labels(), &KivoLabels::defaulted);

    // caps(zones, users, partitions, outputs per partition) sizes the model and starts the store.
    // Here that is 5 zones, 3 users, 2 partitions and 2 × 4 = 8 outputs, hence arrays of 2, 5, 3
    // and 8 blanks below.
    rig->caps(5, 3, 2, 4);
    QCOMPARE(defaulted.count(), 1);
    QVERIFY(QFile::exists(path));
    QCOMPARE(readArray(path, "partLabels", "partLabel"), blanks(2));
    QCOMPARE(readArray(path, "zoneLabels", "zoneLabel"), blanks(5));
    QCOMPARE(readArray(path, "userLabels", "userLabel"), blanks(3));   // users 1, 2, 40
    QCOMPARE(readArray(path, "outputLabels", "outputLabel"), blanks(8));
    QCOMPARE(labels()->zoneLabel(5), QString());
    // No temporary file is left beside it.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    // Installer programming is idle: no label write is among the requests
    // queued for the panel.
    const QStringList requests = rig->drain();
    // The pattern matches requests beginning with bytes 07 22, the command the restore-defaults
    // test sees for each label write. Start queues requests, but none of that kind.
    QVERIFY(!requests.isEmpty());
    QCOMPARE(requests.filter(QRegularExpression("^07 22 ")), QStringList());
}

void TestKivoLabels::loadsWhatTheFileHolds()
{
    // Keys are 1-based within each array and the size key sets its length, so zone 2, left out,
    // reads empty. Entry 5 of the flat outputs array is output 1 of partition 2 with four outputs
    // per partition: (2 - 1) × 4 + 1 = 5.
    writeFile(KivoLabels::fileName(), "[General]\nfireLabel=Kitchen fire\ncoLabel=Boiler\n"
                                      "[partLabels]\n1\\partLabel=House\n2\\partLabel=Garage\nsize=2\n"
                                      "[zoneLabels]\n1\\zoneLabel=Front door\n3\\zoneLabel=Hall\nsize=3\n"
                                      "[outputLabels]\n5\\outputLabel=Gate\nsize=8\n");
    QSignalSpy defaulted(labels(), &KivoLabels::defaulted);
    rig->caps(5, 3, 2, 4);
    // A readable file, even a partial one, counts as loaded, so defaulted is not emitted.
    QCOMPARE(defaulted.count(), 0);
    QCOMPARE(labels()->partitionLabel(1), QString("House"));
    QCOMPARE(labels()->partitionLabel(2), QString("Garage"));
    QCOMPARE(labels()->zoneLabel(1), QString("Front door"));
    QCOMPARE(labels()->zoneLabel(2), QString());
    QCOMPARE(labels()->zoneLabel(3), QString("Hall"));
    QCOMPARE(labels()->zoneLabel(5), QString());   // beyond the file: default
    QCOMPARE(labels()->outputLabel(2, 1), QString("Gate"));
    QCOMPARE(labels()->fireLabel(), QString("Kitchen fire"));
    // The CO label and the partition's label are read through the panel and the partition objects,
    // which must show what the store loaded.
    QCOMPARE(rig->panel.coLabel(), QString("Boiler"));
    QCOMPARE(rig->partition(2)->label(), QString("Garage"));
}

void TestKivoLabels::fileLargerThanTheModelIsCut()
{
    writeFile(KivoLabels::fileName(), "[zoneLabels]\n1\\zoneLabel=a\n2\\zoneLabel=b\n3\\zoneLabel=c\nsize=3\n");
    // The model has one zone fewer than the file holds. The third label is dropped on load, and a
    // setter for zone 3 is ignored rather than growing the store.
    rig->caps(2, 1, 1, 0);
    QCOMPARE(labels()->zoneLabel(2), QString("b"));
    QCOMPARE(labels()->zoneLabel(3), QString());
    labels()->setZoneLabel(3, "c");
    QCOMPARE(labels()->zoneLabel(3), QString());
}

void TestKivoLabels::hugeArraySizesInTheFileAllocateNothing()
{
    // Sizes of two billion, INT_MAX and a negative number must not size anything. The saved arrays
    // follow caps(4, 2, 1, 0): 4 zones, 2 users and 1 partition, keeping the one real entry.
    writeFile(KivoLabels::fileName(), "[zoneLabels]\n1\\zoneLabel=a\nsize=2000000000\n"
                                      "[userLabels]\nsize=2147483647\n"
                                      "[partLabels]\nsize=-5\n");
    rig->caps(4, 2, 1, 0);
    QCOMPARE(labels()->zoneLabel(1), QString("a"));
    labels()->save();
    QCOMPARE(readArray(KivoLabels::fileName(), "zoneLabels", "zoneLabel"), (QStringList{"a", "", "", ""}));
    QCOMPARE(readArray(KivoLabels::fileName(), "userLabels", "userLabel").size(), 2);
    QCOMPARE(readArray(KivoLabels::fileName(), "partLabels", "partLabel").size(), 1);
}

void TestKivoLabels::damagedFileLoadsWithoutHarm_data()
{
    QTest::addColumn<QByteArray>("content");
    // A fixed byte pattern, the same on every run, so a failing row can be repeated.
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 7919) & 0xFF));
    QTest::newRow("binary garbage") << garbage;
    QTest::newRow("cut in a key") << QByteArray("[zoneLabels]\n1\\zoneLabel=Front do");
    QTest::newRow("cut in a group") << QByteArray("[zoneLab");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("unbalanced quotes") << QByteArray("[zoneLabels]\n1\\zoneLabel=\"Front\nsize=1\n");
}

void TestKivoLabels::damagedFileLoadsWithoutHarm()
{
    QFETCH(QByteArray, content);
    writeFile(KivoLabels::fileName(), content);
    // A row only has to leave a working store. Reading every zone must not fail, and the save must
    // write arrays sized to caps(3, 1, 2, 2): 3 zones and 2 × 2 = 4 outputs, with output 2 of
    // partition 2 as the fourth.
    rig->caps(3, 1, 2, 2);
    for (int zone = 1; zone <= 3; ++zone)
        labels()->zoneLabel(zone);
    // The store works on: sized to the model, saved whole.
    labels()->setZoneLabel(3, "Hall");
    labels()->setOutputLabel(2, 2, "Gate");
    labels()->save();
    QCOMPARE(readArray(KivoLabels::fileName(), "zoneLabels", "zoneLabel").size(), 3);
    QCOMPARE(readArray(KivoLabels::fileName(), "zoneLabels", "zoneLabel").last(), QString("Hall"));
    QCOMPARE(readArray(KivoLabels::fileName(), "outputLabels", "outputLabel").size(), 4);
    QCOMPARE(readArray(KivoLabels::fileName(), "outputLabels", "outputLabel").last(), QString("Gate"));
}

void TestKivoLabels::fileThatIsNoStoreIsSetAsideAtOnce_data()
{
    // The oversized row plants a real file, so its kind column is not used.
    QTest::addColumn<bool>("oversized");
    QTest::addColumn<NotAFile::Kind>("kind");   // when not oversized
    QTest::newRow("larger than any store") << true << NotAFile::Fifo;
    for (const NotAFile::Kind kind : NotAFile::Kinds)
        QTest::newRow(NotAFile::name(kind)) << false << kind;
}

void TestKivoLabels::fileThatIsNoStoreIsSetAsideAtOnce()
{
    QFETCH(bool, oversized);
    QFETCH(NotAFile::Kind, kind);
    const QString path = KivoLabels::fileName();
    // A real label store is tens of kilobytes at most; this one would take
    // many times its size in memory.
    const QByteArray huge = "[General]\nfireLabel=Kitchen fire\njunk=" + QByteArray(300 * 1024, 'x') + "\n";
    std::unique_ptr<NotAFile> planted;
    if (oversized) {
        writeFile(path, huge);
    } else {
        planted.reset(new NotAFile(kind, path));
        QVERIFY(planted->isValid());
    }
    // The name the store is expected to move the file to depends on which check refused it.
    const QString aside = path + (oversized ? ".oversized" : ".not-a-file");
    QSignalSpy defaulted(labels(), &KivoLabels::defaulted);

    // Turns the secpanel debug category off, so the lines matched below are the store's other
    // messages.
    LogCapture log(QStringLiteral("secpanel.debug=false"));
    QElapsedTimer taken;
    taken.start();
    rig->caps(5, 3, 2, 4);
    if (planted)
        QVERIFY2(taken.elapsed() < planted->releaseAfterMs() / 2, qPrintable(QString::number(taken.elapsed())));
    // huge.size() is 38 bytes of text, 300 × 1024 = 307200 bytes of x and a newline, so 307239
    // against the 262144-byte limit.
    const QString reason = oversized ? QString("has %1 bytes, more than 262144").arg(huge.size())
                                     : QString("is not a regular file");
    QCOMPARE(log.matching("Label file"),
             QStringList("Label file " + path + " " + reason + ": set aside as " + aside + ", defaults used"));
    // No line containing Settings may appear while the file is set aside.
    QCOMPARE(log.matching("Settings "), QStringList());
    if (oversized)
        QCOMPARE(readFile(aside), huge);
    else
        QVERIFY(NotAFile::isAt(kind, aside));
    // Defaulted as without a file, and saved anew.
    QCOMPARE(defaulted.count(), 1);
    // fireLabel is empty although the file named one, so its content was not read.
    QCOMPARE(labels()->fireLabel(), QString());
    // The file written in its place must be a plain file, not a link or the planted object.
    QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
    QCOMPARE(readArray(path, "zoneLabels", "zoneLabel"), blanks(5));
}

void TestKivoLabels::onlyTheSavesOwnLeftoversAreRemoved()
{
    const QString path = KivoLabels::fileName();
    writeFile(path, "[General]\nfireLabel=Kitchen\n");
    const QString folder = QFileInfo(path).path();
    const QString name = QFileInfo(path).fileName();
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    // A lock holds an id, a name and the host, one per line. This one carries the running
    // process's id and this host, while the one below names process 1.
    const QByteArray ownLock = QByteArray::number(QCoreApplication::applicationPid()) + "\nkestrel\n" + host + "\n";
    // The save's temporary and the library's lock of it of this process's
    // id (an earlier run's) go. The library's temporary of it stays, counted:
    // a name it chose at random cannot be told from someone's. The label
    // file is never written by the library: nothing beside it is its
    // leftover, whatever the lock of another process says.
    writeFile(folder + "/~" + name + ".lock", ownLock);
    writeFile(folder + "/" + name + ".lock", "1\ninit\n" + host + "\n");
    // Only these two are expected to go: the save's temporary, and its lock carrying this
    // process's id.
    const QStringList stale{"~" + name, "~" + name + ".lock"};
    const QStringList kept{"~" + name + ".AbCdEf", name + ".lock", name + ".xYzWvU", "~" + name + ".old",
                           "~" + name + ".AbC123", "Kestrel.conf.AbCdEf"};
    // Every non-lock name gets a small valid store; the two lock names were written above with
    // their own contents.
    for (const QString& file : stale + kept) {
        if (!file.endsWith(".lock"))
            writeFile(folder + "/" + file, "[General]\nfireLabel=Old\n");
    }

    LogCapture log(QStringLiteral("secpanel.debug=false"));
    rig->caps(2, 1, 1, 0);
    for (const QString& file : stale)
        QVERIFY2(!QFile::exists(folder + "/" + file), qPrintable(file));
    for (const QString& file : kept)
        QVERIFY2(QFile::exists(folder + "/" + file), qPrintable(file));
    // One log line for each removed file, two here, and one summary line for the files kept.
    QCOMPARE(log.matching("left by an interrupted write of the label file").size(), stale.size());
    QCOMPARE(log.matching("may have left"),
             QStringList("Label file " + path + ": kept 1 file beside it that an interrupted write of the label "
                         "file may have left"));
    QCOMPARE(log.matching("Settings "), QStringList());
    // The label file itself still loads as usual despite what lies beside it.
    QCOMPARE(labels()->fireLabel(), QString("Kitchen"));
}

void TestKivoLabels::temporaryThatIsNotAFileIsSetAside_data()
{
    NotAFile::addRows();
}

void TestKivoLabels::temporaryThatIsNotAFileIsSetAside()
{
    QFETCH(NotAFile::Kind, kind);
    const QString path = KivoLabels::fileName();
    // The save's temporary sits in the label file's folder, named with a leading tilde.
    const QString temporary = QFileInfo(path).path() + "/~" + QFileInfo(path).fileName();
    writeFile(path, "[General]\nfireLabel=Kitchen\n");
    std::unique_ptr<NotAFile> planted(new NotAFile(kind, temporary));
    QVERIFY(planted->isValid());

    // At start, and when one turns up while the keypad runs.
    LogCapture log(QStringLiteral("secpanel.debug=false"));
    rig->caps(2, 1, 1, 0);
    // At start the temporary is set aside under the plain suffix.
    QVERIFY(NotAFile::isAt(kind, temporary + ".not-a-file"));
    planted.reset();
    planted.reset(new NotAFile(kind, temporary));
    QVERIFY(planted->isValid());
    // A 10 ms delay lets QTRY_COMPARE see the save without a long wait.
    labels()->setSaveDelay(10);
    labels()->setZoneLabel(1, "Front");
    QTRY_COMPARE(readArray(path, "zoneLabels", "zoneLabel"), QStringList({"Front", ""}));
    // The plain suffix is still taken by the first one, so the second gets -1 appended.
    QVERIFY(NotAFile::isAt(kind, temporary + ".not-a-file-1"));
    // exists is false for a broken link too, hence the separate isSymLink check that nothing at
    // all is left at the name.
    QVERIFY(!QFileInfo::exists(temporary) && !QFileInfo(temporary).isSymLink());
    const QString line = "Label file temporary " + temporary + " is not a regular file: set aside as " + temporary;
    QCOMPARE(log.matching("temporary"), QStringList({line + ".not-a-file", line + ".not-a-file-1"}));
    QCOMPARE(log.matching("Failed to save"), QStringList());
    QCOMPARE(labels()->fireLabel(), QString("Kitchen"));
}

void TestKivoLabels::oddLocksAreSetAsideAtStartAndBeforeEachSave_data()
{
    QTest::addColumn<NotAFile::Kind>("kind");
    for (const NotAFile::Kind kind : NotAFile::LockKinds)
        QTest::newRow(NotAFile::name(kind)) << kind;
}

// The look for an interrupted save reads the locks beside the label file
// and its temporary; the settings library takes the temporary's at each
// save. Whatever stands there holds up neither the session's start nor a
// save.
void TestKivoLabels::oddLocksAreSetAsideAtStartAndBeforeEachSave()
{
    QFETCH(NotAFile::Kind, kind);
    const QString path = KivoLabels::fileName();
    const QString temporary = QFileInfo(path).path() + "/~" + QFileInfo(path).fileName();
    // Oversized lock files get the same suffix as oversized label files.
    const QString suffix = kind == NotAFile::HugeFile ? ".oversized" : ".not-a-file";
    writeFile(path, "[General]\nfireLabel=Kitchen\n");
    std::vector<std::unique_ptr<NotAFile>> planted;
    for (const QString& lock : {path + ".lock", temporary + ".lock"}) {
        planted.emplace_back(new NotAFile(kind, lock));
        QVERIFY(planted.back()->isValid());
    }

    LogCapture log(QStringLiteral("secpanel.debug=false"));
    QElapsedTimer taken;
    taken.start();
    rig->caps(2, 1, 1, 0);
    // Both locks were planted before start, and the start must beat half the first object's
    // release time, so it was not held up by them.
    QVERIFY2(taken.elapsed() < planted.front()->releaseAfterMs() / 2, qPrintable(QString::number(taken.elapsed())));
    QCOMPARE(labels()->fireLabel(), QString("Kitchen"));
    for (const QString& lock : {path + ".lock", temporary + ".lock"})
        QVERIFY2(NotAFile::isAt(kind, lock + suffix), qPrintable(lock));

    // A fresh object at the temporary's lock, which is taken again at the save.
    planted.emplace_back(new NotAFile(kind, temporary + ".lock"));
    QVERIFY(planted.back()->isValid());
    labels()->setSaveDelay(10);
    taken.restart();
    labels()->setZoneLabel(1, "Front");
    QTRY_COMPARE(readArray(path, "zoneLabels", "zoneLabel"), QStringList({"Front", ""}));
    QVERIFY2(taken.elapsed() < planted.back()->releaseAfterMs() / 2, qPrintable(QString::number(taken.elapsed())));
    // The plain suffix is still held by the one set aside at start, so this one gets -1.
    QVERIFY(NotAFile::isAt(kind, temporary + ".lock" + suffix + "-1"));
    // Three set-aside lines: two at start and one before the save.
    QCOMPARE(log.matching("Label file lock ").size(), 3);
    QCOMPARE(log.matching("Failed to save"), QStringList());
}

void TestKivoLabels::fileThatCanNeitherBeReadNorSetAsideIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("unreadable") << "unreadable"
                                << "KivoLabels: label file %1 cannot be read; it is left as it is and the labels "
                                   "kept until restart";
    // 307239 is this row's content: 33 bytes of text, then junk=, 307200 x and a newline.
    QTest::newRow("oversized, with no room for a suffix")
        << "oversized" << "Label file %1 has 307239 bytes, more than 262144, and cannot be set aside: not read, "
                          "defaults used";
    QTest::newRow("link to a missing path")
        << "link" << "Label file %1 links to %2, which does not exist: not read or written, defaults used";
}

void TestKivoLabels::fileThatCanNeitherBeReadNorSetAsideIsLeftAlone()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString application = QCoreApplication::applicationName();
    // A 245-character application name leaves the label file's name no room for a suffix, so the
    // file cannot be set aside.
    if (kind == "oversized")
        QCoreApplication::setApplicationName(QString(245, QLatin1Char('K')));
    // Restores the application name however the test ends, so the long name does not reach later
    // tests.
    const auto restore = qScopeGuard([&] { QCoreApplication::setApplicationName(application); });
    const QString path = KivoLabels::fileName();
    const QString target = rig->root.path() + "/media/sd/labels.conf";
    const QByteArray content = "[General]\nfireLabel=Kitchen fire\n"
                               + (kind == "oversized" ? "junk=" + QByteArray(300 * 1024, 'x') + "\n" : QByteArray());
    std::unique_ptr<WithoutFileOverride> asKeypadUser;
    if (kind == "link") {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // The link points under the rig's root to folders that do not exist.
        QVERIFY(QFile::link(target, path));
    } else {
        writeFile(path, content);
    }
    if (kind == "unreadable") {
        // No permission bits at all, so even the owner cannot read it.
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        // Held only while the store starts and saves, and reset before the file is read back
        // below.
        asKeypadUser.reset(new WithoutFileOverride);
        QVERIFY(asKeypadUser->isValid());
    }

    LogCapture log(QStringLiteral("secpanel.debug=false"));
    rig->caps(3, 1, 1, 0);
    const QString expected = kind == "link" ? message.arg(path, target) : message.arg(path);
    // Exactly one line about the label file is logged, whichever of the three spellings it uses.
    QCOMPARE(log.lines().filter(QRegularExpression("label file|Label file|Settings file")), QStringList(expected));
    // Defaulted, and changes held until restart, the file never replaced.
    QCOMPARE(labels()->fireLabel(), QString());
    // A change and a forced save must keep the label in memory without replacing the file.
    labels()->setZoneLabel(2, "Hall");
    labels()->save();
    QCOMPARE(labels()->zoneLabel(2), QString("Hall"));
    asKeypadUser.reset();
    // Read back as its owner: a test run by a plain user has no override.
    if (kind == "unreadable")
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    if (kind == "link") {
        QVERIFY(QFileInfo(path).isSymLink());
        // Nothing was created through the link: even the target's top folder is absent.
        QVERIFY(!QFileInfo::exists(rig->root.path() + "/media"));
    } else {
        QCOMPARE(readFile(path), content);
    }
    // QDir::System also lists a broken link, so in every row only the label file's own entry may
    // remain.
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::System), QStringList(QFileInfo(path).fileName()));
}

void TestKivoLabels::changesAreSavedOnceAfterTheDelayFromTheLast()
{
    rig->caps(4, 1, 1, 0);
    const QString path = KivoLabels::fileName();
    const QByteArray defaulted = readFile(path);
    QVERIFY(!defaulted.isEmpty());

    LogCapture log("secpanel.debug=true");
    // A 300 ms delay, restarted by every change.
    labels()->setSaveDelay(300);
    labels()->setZoneLabel(1, "Front");
    // If the timer still ran from the first change, it would be due in at most 300 - 120 = 180 ms
    // after the second change, so a value above 200 shows it restarted.
    QTest::qWait(120);
    labels()->setZoneLabel(2, "Back");
    // Due a whole delay after the second change, not after the first.
    QVERIFY(labels()->saveDueIn() > 200);
    // Nothing has been written yet: the file still holds the defaults saved at start.
    QCOMPARE(readFile(path), defaulted);
    QTRY_VERIFY(readFile(path) != defaulted);
    QCOMPARE(readArray(path, "zoneLabels", "zoneLabel"), (QStringList{"Front", "Back", "", ""}));
    // -1 means no save is pending.
    QCOMPARE(labels()->saveDueIn(), -1);
    // Both changes go out in one save.
    QCOMPARE(log.matching("KivoLabels: Labels saved to").size(), 1);
}

void TestKivoLabels::savedFileLoadsBackTheSame()
{
    // A comma, an equals sign, quotes and a non-ASCII letter must survive the settings file's
    // escaping both ways.
    rig->caps(3, 1, 2, 1);
    labels()->setPartitionLabel(2, "Shed, with = and \"quotes\"");
    labels()->setZoneLabel(1, QString::fromUtf8("Küche"));
    labels()->setOutputLabel(2, 1, "Siren");
    labels()->setFireLabel("Fire");
    labels()->setCoLabel("Gas");
    labels()->save();
    const QByteArray saved = readFile(KivoLabels::fileName());

    PanelRig second;   // a fresh root and model
    writeFile(KivoLabels::fileName(), saved);
    second.caps(3, 1, 2, 1);
    KivoLabels* loaded = second.panel.labels();
    QCOMPARE(loaded->partitionLabel(2), QString("Shed, with = and \"quotes\""));
    QCOMPARE(loaded->zoneLabel(1), QString::fromUtf8("Küche"));
    QCOMPARE(loaded->outputLabel(2, 1), QString("Siren"));
    QCOMPARE(loaded->fireLabel(), QString("Fire"));
    QCOMPARE(loaded->coLabel(), QString("Gas"));
}

void TestKivoLabels::failedSaveKeepsTheLabelsAndSaysSo()
{
    rig->caps(2, 1, 1, 0);
    const QString path = KivoLabels::fileName();
    // The defaulted file from start is replaced by a folder of the same name, so the save cannot
    // create the file.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkpath(path));   // a directory where the file belongs
    labels()->setZoneLabel(1, "Front");
    // Makes the warning expected; the test fails if it is not emitted.
    QTest::ignoreMessage(QtWarningMsg, "KivoLabels: Failed to save labels");
    labels()->save();
    QCOMPARE(labels()->zoneLabel(1), QString("Front"));
    // Nor is a temporary file left beside it.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList());

    // The next change tries again.
    QVERIFY(QDir().rmdir(path));
    // The failed save leaves nothing pending; the next change schedules a save that writes both
    // labels together.
    labels()->setSaveDelay(10);
    labels()->setZoneLabel(2, "Back");
    QTRY_VERIFY(QFile::exists(path));
    QCOMPARE(readArray(path, "zoneLabels", "zoneLabel"), (QStringList{"Front", "Back"}));
}

void TestKivoLabels::entriesOutsideTheModelAreNotStored()
{
    // 2 zones, 2 partitions and no outputs.
    rig->caps(2, 1, 2, 0);
    labels()->setSaveDelay(10);
    const QByteArray before = readFile(KivoLabels::fileName());
    // Zones 0 and 3, partitions 3 and -1, and every output are out of range; none may change a
    // label or schedule a save.
    labels()->setZoneLabel(0, "x");
    labels()->setZoneLabel(3, "x");
    labels()->setPartitionLabel(3, "x");
    labels()->setPartitionLabel(-1, "x");
    labels()->setOutputLabel(1, 1, "x");   // the partitions have no outputs
    QCOMPARE(labels()->saveDueIn(), -1);
    QCOMPARE(readFile(KivoLabels::fileName()), before);
    QCOMPARE(labels()->zoneLabel(3), QString());
    QCOMPARE(labels()->partitionLabel(0), QString());
    // INT_MIN as a partition number must read empty.
    QCOMPARE(labels()->partitionLabel(INT_MIN), QString());
}

void TestKivoLabels::outputLabelsFollowThePartitionsOutputs()
{
    // 3 partitions with 4 outputs each, 12 outputs in all.
    rig->caps(2, 1, 3, 4);
    labels()->setOutputLabel(1, 4, "1.4");
    labels()->setOutputLabel(2, 1, "2.1");
    labels()->setOutputLabel(3, 4, "3.4");
    QCOMPARE(labels()->outputLabel(1, 4), QString("1.4"));
    QCOMPARE(labels()->outputLabel(2, 1), QString("2.1"));
    QCOMPARE(labels()->outputLabel(3, 4), QString("3.4"));
    // Output 5 of partition 1 is no output: not the first of partition 2.
    QCOMPARE(labels()->outputLabel(1, 5), QString());
    // Stored flat, output 5 of partition 1 would land at (1 - 1) × 4 + 5 = 5, the slot of output 1
    // of partition 2, so the setter must ignore it.
    labels()->setOutputLabel(1, 5, "x");
    QCOMPARE(labels()->outputLabel(2, 1), QString("2.1"));
    QCOMPARE(labels()->outputLabel(4, 1), QString());
    QCOMPARE(labels()->outputLabel(0, 1), QString());
    // INT_MAX times four outputs does not fit in an int, yet the getter must still return empty.
    QCOMPARE(labels()->outputLabel(INT_MAX, 4), QString());
    // The partition's first output object shows the same label.
    QCOMPARE(rig->partition(2)->outputs().first()->label(), QString("2.1"));
}

void TestKivoLabels::restoreDefaultsWritesEveryLabelDuringInstallerProgramming()
{
    // 2 zones, 1 user, 2 partitions and 1 output each, so eight labels go to the panel.
    rig->caps(2, 1, 2, 1);
    Defaults defaults;
    rig->panel.setDefaultLabelSource(&defaults);
    // Clears what start queued, so the written list begins with the first label write.
    rig->flush();
    // Defaulting is allowed only in installer programming, entered here directly.
    rig->panel.installer.setState(secpanel::Activity::Entered);

    QSignalSpy defaulted(labels(), &KivoLabels::defaulted);
    CallbackRecorder recorder;
    // 1 means the request was taken; the callback gets the final result later.
    QCOMPARE(rig->panel.defaultLabels(&recorder, SLOT(onResult(int))), 1);
    QCOMPARE(defaulted.count(), 1);
    QCOMPARE(labels()->partitionLabel(2), QString("Area 2"));
    QCOMPARE(labels()->zoneLabel(1), QString("Zone 1"));
    QCOMPARE(labels()->outputLabel(2, 1), QString("Out 2.1"));
    QCOMPARE(rig->panel.fireLabel(), QString("Fire"));
    QCOMPARE(rig->panel.coLabel(), QString("CO"));
    // User labels are stored in the file but are not among the writes below.
    QCOMPARE(readArray(KivoLabels::fileName(), "userLabels", "userLabel"), QStringList{"User 1"});

    // Partitions 101, 102, zones 1, 2, outputs 120, 121, fire 65, CO 100: one
    // at a time, each when the one before is answered.
    QList<int> ids;
    for (int i = 0; i < 8; ++i) {
        // Each write is sent only after the one before is answered, so the list grows by one per
        // answer.
        QTRY_COMPARE(rig->lower.written.size(), i + 1);
        const QByteArray message = rig->lower.written.at(i);
        QCOMPARE(PanelMessage::commandOf(message), quint16(0x0722));
        // Bytes 6 and 7 of each message hold the label's id, high byte first.
        ids << ((quint8(message.at(6)) << 8) | quint8(message.at(7)));
        rig->answer(0);
    }
    QCOMPARE(ids, (QList<int>{101, 102, 1, 2, 120, 121, 65, 100}));
    QVERIFY(recorder.waitFor(1));   // the CO write's result
    QCOMPARE(recorder.results(), QList<int>{0});
}

void TestKivoLabels::restoreDefaultsOutsideInstallerProgrammingWritesNothing()
{
    rig->caps(2, 1, 1, 0);
    rig->flush();
    labels()->setZoneLabel(1, "Front");
    QSignalSpy defaulted(labels(), &KivoLabels::defaulted);

    const QList<int> states{secpanel::Activity::Idle, secpanel::Activity::Pending};
    for (const int state : states) {
        rig->panel.installer.setState(state);
        QTest::ignoreMessage(QtWarningMsg, "KivoPanel: labels are defaulted only in installer programming");
        // Idle and Pending both refuse with 0 and a warning, leaving the labels and the panel's
        // written list untouched.
        QCOMPARE(rig->panel.defaultLabels(nullptr, nullptr), 0);
    }
    QCOMPARE(defaulted.count(), 0);
    QCOMPARE(labels()->zoneLabel(1), QString("Front"));
    QVERIFY(rig->lower.written.isEmpty());
}

void TestKivoLabels::labelBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("laidOut");

    // maxLength counts characters, and text shorter than half of it is padded to half: with 28, an
    // empty label becomes 14 spaces.
    QTest::newRow("empty: fourteen spaces") << "" << 28 << QString(14, ' ');
    QTest::newRow("FRONT DOOR") << "FRONT DOOR" << 28 << "FRONT DOOR    ";
    // UPSTAIRS ends at column 8, and BEDROOM after a space would end at 16. So it moves to start
    // at column 15, after 6 spaces of padding.
    QTest::newRow("second word crosses column 14")
        << "UPSTAIRS BEDROOM" << 28 << "UPSTAIRS      BEDROOM";
    // HALL ends at column 13, within the first 14, so it stays and one space pads the line to 14.
    QTest::newRow("word ending at column 14 stays") << "UPSTAIRS HALL" << 28 << "UPSTAIRS HALL ";
    QTest::newRow("spaces collapse") << "  A   B " << 28 << "A B           ";
    QTest::newRow("long text cut at the maximum")
        << "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789" << 28 << "ABCDEFGHIJKLMNOPQRSTUVWXYZ01";
    // The first word already runs past column 14, so QR follows it after one space.
    QTest::newRow("line already in the second half")
        << "ABCDEFGHIJKLMNOP QR" << 28 << "ABCDEFGHIJKLMNOP QR";
    // With 56 the half is 28, so the 14-character text gets 14 more spaces.
    QTest::newRow("maximum 56") << "KITCHEN WINDOW" << 56 << "KITCHEN WINDOW" + QString(14, ' ');
    // The cut counts characters, not bytes, so ü counts as one.
    QTest::newRow("non-Latin text") << QString::fromUtf8("Küche") << 4 << QString::fromUtf8("Küch");
}

void TestKivoLabels::labelBytes()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QFETCH(QString, laidOut);
    // Compared as spaced hex so a mismatch shows which byte differs.
    QCOMPARE(KivoLabels::labelBytes(text, maxLength).toHex(' '), utf16(laidOut).toHex(' '));
}

void TestKivoLabels::textFromPanel_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Each pair of bytes is one big-endian UTF-16 character, and a lone trailing byte is dropped,
    // so a single byte gives empty text.
    QTest::newRow("two characters") << hex("00410042") << "AB";
    QTest::newRow("odd last byte dropped") << hex("004100") << "A";
    QTest::newRow("one byte") << hex("41") << "";
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("big-endian umlaut") << hex("00FC") << QString::fromUtf8("ü");
}

void TestKivoLabels::textFromPanel()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(KivoLabels::textFromPanel(bytes), text);
}

KEYPAD_TEST_GUILESS_MAIN(TestKivoLabels)
#include "tst_KivoLabels.moc"
