/*
 * Checks how PanelConfig turns an INI-style panel description into a PanelModel. It covers the
 * built-in panel's defaults, a file that sets every section, entries that are refused, and files
 * refused before they are read. It also covers the labels, outputs, temperatures and banner a file
 * can set. Most tests write text through loadText into a throwaway directory, then compare the
 * model's fields and the warning list that load filled. A rejected entry must give exactly one
 * warning, keep the rest of the file loaded and never echo a user code; a missing or refused file
 * makes load return false and leaves the model it was given as it was.
 */
#include "tests/support/FileBytes.h"
#include "tests/support/NotAFile.h"
#include "tests/support/TestRegistry.h"
#include "tools/panelsim/PanelConfig.h"

#include <QTemporaryDir>
#include <QtTest>

using panelsim::PanelConfig;
using panelsim::PanelModel;

namespace {

// Writes text to panel.ini in a fresh temporary directory and loads it into model. Returns false
// if the file cannot be created, otherwise whatever load returns. The directory and its file are
// removed when dir leaves scope, which is only after load has finished reading.
bool loadText(const QByteArray& text, PanelModel* model, QStringList* warnings)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("panel.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text);
    // Closing flushes the bytes to disk before load opens the same path by name.
    file.close();
    return PanelConfig::load(path, model, warnings);
}

} // namespace

// Each slot is one test case; QtTest feeds the rows of each _data slot to the slot of the same
// name without the suffix.
class TestPanelConfig : public QObject
{
    Q_OBJECT

private slots:
    void builtInPanelHasTwoPartitionsSixteenZonesAndAMaster();
    void fileDescribesThePanel();
    void badEntriesAreLeftOutWithAWarningThatShowsNoCode_data();
    void badEntriesAreLeftOutWithAWarningThatShowsNoCode();
    void missingFileKeepsTheModel();
    void fileNotReadAsItStandsKeepsTheModel_data();
    void fileNotReadAsItStandsKeepsTheModel();
    void globalKeypadEmergencyKeysAndArmedPartitions();
    void outputLabelsOfThePartitions();
    void fireCoAndArmingLabels();
    void labelsAsLongAsAPanelHoldsInAnyScript();
    void temperaturesAndTheirDisplayOptions();
    void bannerAndTroubleAcknowledgement();
};

// The built-in panel is the fallback model: a four-digit code length, two partitions of eight
// zones each, one user on both partitions, and every session flag off.
void TestPanelConfig::builtInPanelHasTwoPartitionsSixteenZonesAndAMaster()
{
    const PanelModel model = PanelConfig::builtIn();
    QCOMPARE(model.partitions.size(), 2);
    QCOMPARE(model.zones.size(), 16);
    QCOMPARE(model.codeLength, 4);
    QVERIFY(model.enrolled);
    QVERIFY(model.forceEnroll);
    QCOMPARE(model.users.size(), 1);
    QCOMPARE(model.users.first().partitions, (QList<int>{1, 2}));
    QCOMPARE(model.zonesOf(1).size(), 8);
    QCOMPARE(model.zonesOf(2).size(), 8);
    QCOMPARE(model.zone(1)->label, QStringLiteral("Front Door"));
    QCOMPARE(model.partition(2)->label, QStringLiteral("Garage"));
    QCOMPARE(model.panelAccessCode, QByteArray(4, '\0'));
    QVERIFY(model.keypadAccessCode.isEmpty());
    QVERIFY(!model.optionsAfterCapabilities);
    QVERIFY(!model.answerEveryPartition);
    QVERIFY(!model.pushChangedAlone);
    QVERIFY(!model.bypassReportAsked);
    QCOMPARE(model.laterKeypadPartition, 0);
    QVERIFY(!model.temperaturesFirst);
    QCOMPARE(model.silentMs, 0);
    QVERIFY(model.displayAlarm);
    // Codes are matched in packed form, two digits per byte, so fromHex("1234") is the code 1234
    // of user 1; fileDescribesThePanel matches fromHex("135790") to code=135790 the same way.
    QVERIFY(model.userForCode(QByteArray::fromHex("1234")) == 1);
    // An AC trouble, nothing in alarm memory.
    QCOMPARE(model.troubles, QList<int>{132});
    QVERIFY(model.troubleDevices.isEmpty());
    for (const PanelModel::Partition& partition : model.partitions)
        QVERIFY(!partition.alarmMemory && !partition.fireAlarmMemory && !partition.coAlarmMemory);
    for (const PanelModel::Zone& zone : model.zones)
        QVERIFY(!zone.alarmMemory);
    // Five function keys: stay arm, night arm, door chime, quick exit,
    // trouble display.
    QCOMPARE(model.functionKeys, (QMap<int, int>{{1, 3}, {2, 33}, {3, 6}, {4, 16}, {5, 45}}));
    // All three emergency keys, an ordinary keypad, nothing armed.
    QCOMPARE(model.emergencyKeys, 7);
    QVERIFY(!model.globalKeypad);
    for (const PanelModel::Partition& partition : model.partitions)
        QVERIFY(!partition.isArmed());
}

// One file sets an entry in every section, all of them valid, so load must succeed with no
// warning; the checks then trace each entry to its field.
void TestPanelConfig::fileDescribesThePanel()
{
    PanelModel model;
    QStringList warnings;
    // A quoted value keeps its comma, as in the partition 3 label, while an unquoted list such as
    // troubles splits on commas and accepts both decimal and 0x hex numbers.
    QVERIFY(loadText("[panel]\npartitions=3\nzones=4\ncodeLength=6\nenrolled=false\nforceEnroll=false\n"
                     "keypadPartition=2\ndisplayAlarm=false\n"
                     "troubles=132, 0x1C0086\nexitDelay=30\npollInterval=12\n"
                     "[session]\naccessCode=0A0B0C0D\nkeypadAccessCode=12345678\noptions=after\nstatusAnswer=every\n"
                     "statusPush=changed\nbypassReport=asked\nkeypadPartitionLater=2\nkeypadPartitionAfter=0.5\n"
                     "temperatures=first\nsilentStart=5\n"
                     "[troubleDevices]\n0x1C0086=3, 1\n"
                     "[partition1]\nalarmMemory=fire\n"
                     "[partition3]\nlabel=\"Shed, Workshop\"\nchime=true\nalarmMemory=2, co\n"
                     "[zone2]\nlabel=Back Door\npartition=3\nopen=true\nbypassed=true\n"
                     "[zone4]\npartition=2\nfire=true\nalarm=true\n"
                     "[zone3]\nalarmAfter=1.5\n"
                     "[user5]\nlabel=Anna\ncode=135790\npartitions=1, 3\n",
                     &model, &warnings));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    QCOMPARE(model.partitions.size(), 3);
    QCOMPARE(model.zones.size(), 4);
    QCOMPARE(model.codeLength, 6);
    QVERIFY(!model.enrolled);
    QVERIFY(!model.forceEnroll);
    QCOMPARE(model.keypadPartition, 2);
    QVERIFY(!model.displayAlarm);
    QVERIFY(model.optionsAfterCapabilities);
    QVERIFY(model.answerEveryPartition);
    QVERIFY(model.pushChangedAlone);
    QVERIFY(model.bypassReportAsked);
    QCOMPARE(model.laterKeypadPartition, 2);
    // Times in the file are seconds and may be fractional: keypadPartitionAfter=0.5 becomes 500
    // ms, and alarmAfter=1.5 on zone 3 becomes 1500 ms.
    QCOMPARE(model.laterKeypadPartitionMs, 500);
    QCOMPARE(model.zone(3)->alarmAfterMs, 1500);
    // A zone with no alarmAfter entry holds -1.
    QCOMPARE(model.zone(2)->alarmAfterMs, -1);
    QVERIFY(model.temperaturesFirst);
    // silentStart is also given in seconds: 5 is stored as 5000 ms.
    QCOMPARE(model.silentMs, 5000);
    QCOMPARE(model.troubles, (QList<int>{132, 0x1C0086}));
    // The device list "3, 1" comes back sorted as {1, 3}, and its key had to be one of the listed
    // troubles (see the devices-of-an-unlisted-trouble row).
    QCOMPARE(model.troubleDevices, (QMap<int, QList<int>>{{0x1C0086, {1, 3}}}));
    // alarmMemory takes zone numbers and the words fire and co. Partition 1's "fire" sets both
    // alarmMemory and fireAlarmMemory; partition 3's "2, co" marks zone 2, which the file moves to
    // partition 3, and sets coAlarmMemory.
    QVERIFY(model.partition(1)->alarmMemory && model.partition(1)->fireAlarmMemory);
    QVERIFY(!model.partition(1)->coAlarmMemory);
    QVERIFY(model.partition(3)->alarmMemory && model.partition(3)->coAlarmMemory);
    QVERIFY(model.zone(2)->alarmMemory);
    QVERIFY(!model.partition(2)->alarmMemory);
    QCOMPARE(model.exitDelaySeconds, 30);
    QCOMPARE(model.pollSeconds, 12);
    QCOMPARE(model.panelAccessCode, QByteArray::fromHex("0A0B0C0D"));
    QCOMPARE(model.keypadAccessCode, QByteArray::fromHex("12345678"));
    QCOMPARE(model.partition(3)->label, QStringLiteral("Shed, Workshop"));
    QVERIFY(model.partition(3)->chime);
    // A partition or zone that the file leaves unnamed gets a numbered default label, as partition
    // 1 and zone 3 do here.
    QCOMPARE(model.partition(1)->label, QStringLiteral("Partition 1"));
    QCOMPARE(model.zone(2)->partition, 3);
    QVERIFY(model.zone(2)->open && model.zone(2)->bypassed);
    // A fire zone in alarm: its partition is in a fire alarm.
    QVERIFY(model.zone(4)->fire && !model.zone(2)->fire);
    QVERIFY(model.partition(2)->alarm);
    // Zone 4 is a fire zone in alarm on partition 2, so partition 2's third status byte reads
    // 0x02, while partition 3 has no such zone and reads 0.
    QCOMPARE(model.statusByte3(*model.partition(2)), quint8(0x02));
    QCOMPARE(model.statusByte3(*model.partition(3)), quint8(0));
    QCOMPARE(model.zone(3)->label, QStringLiteral("Zone 3"));
    QCOMPARE(model.users.size(), 1);
    QCOMPARE(model.users.first().number, 5);
    QCOMPARE(model.users.first().partitions, (QList<int>{1, 3}));
    // The six-digit code is accepted only because codeLength=6 is set in the same file; under the
    // default length of 4 the code rows below are refused.
    QCOMPARE(model.userForCode(QByteArray::fromHex("135790")), 5);
}

// Each row holds a file with one bad entry, text the single warning must contain, and the number
// of users that should survive the load.
void TestPanelConfig::badEntriesAreLeftOutWithAWarningThatShowsNoCode_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<int>("users");

    QTest::newRow("too many partitions") << QByteArray("[panel]\npartitions=9\n") << "panel/partitions" << 0;
    QTest::newRow("zones not a number") << QByteArray("[panel]\nzones=many\n") << "panel/zones" << 0;
    QTest::newRow("zone in no partition") << QByteArray("[zone1]\npartition=5\n") << "zone1/partition" << 0;
    // The code rows use 987 and 9876 so that the test slot can check that no warning quotes the
    // code.
    QTest::newRow("code too short") << QByteArray("[user1]\ncode=987\n") << "user1: the code must be 4 digits" << 0;
    QTest::newRow("code not digits") << QByteArray("[user1]\ncode=98a7\n") << "user1: the code must be 4 digits" << 0;
    // The first user keeps the code and the second is dropped, which leaves one user.
    QTest::newRow("code twice") << QByteArray("[user1]\ncode=9876\n[user2]\ncode=9876\n")
                                << "user2: the code is another user's too" << 1;
    // users=4 caps the user numbers, so user9 is refused.
    QTest::newRow("user beyond the capacity") << QByteArray("[panel]\nusers=4\n[user9]\ncode=9876\n")
                                              << "user9: not a user number" << 0;
    // A bad partition in a user's list is named in the warning, but the user itself is kept.
    QTest::newRow("partition of a user") << QByteArray("[user1]\ncode=9876\npartitions=1, 7\n")
                                         << "user1/partitions: \"7\"" << 1;
    QTest::newRow("trouble code") << QByteArray("[panel]\ntroubles=ac\n") << "panel/troubles" << 0;
    QTest::newRow("function code") << QByteArray("[panel]\nfunctionKeys=3, stay\n") << "panel/functionKeys: \"stay\"" << 0;
    // A function code must fit in one byte, so 300 is refused just as a word is.
    QTest::newRow("function code beyond a byte") << QByteArray("[panel]\nfunctionKeys=300\n")
                                                 << "panel/functionKeys: \"300\"" << 0;
    QTest::newRow("devices of an unlisted trouble") << QByteArray("[panel]\ntroubles=132\n[troubleDevices]\n0x10002=3\n")
                                                    << "troubleDevices/0x10002" << 0;
    // Device numbers start above 0.
    QTest::newRow("device number") << QByteArray("[panel]\ntroubles=132\n[troubleDevices]\n132=0\n")
                                   << "troubleDevices/132: \"0\"" << 0;
    // A zone number in alarmMemory must belong to that partition, and zone 9 is in partition 2.
    QTest::newRow("alarm memory of another partition's zone")
        << QByteArray("[zone9]\npartition=2\n[partition1]\nalarmMemory=9\n") << "partition1/alarmMemory: \"9\"" << 0;
    QTest::newRow("alarm memory word") << QByteArray("[partition2]\nalarmMemory=smoke\n")
                                       << "partition2/alarmMemory: \"smoke\"" << 0;
    QTest::newRow("label of an output the panel does not have")
        << QByteArray("[panel]\noutputs=2\n[partition1]\noutput3=Siren\n") << "partition1/output3" << 0;
    QTest::newRow("output label without outputs") << QByteArray("[partition2]\noutput1=Gate\n")
                                                  << "partition2/output1" << 0;
    // Only outputs 1 to 4 can carry a label, even when the panel has more outputs.
    QTest::newRow("output label beyond the four the broadcast names")
        << QByteArray("[panel]\noutputs=8\n[partition1]\noutput5=Siren\n") << "partition1/output5" << 0;
    QTest::newRow("output time") << QByteArray("[panel]\noutputTime=0\n") << "panel/outputTime" << 0;
    QTest::newRow("a label the panel does not have") << QByteArray("[labels]\npanic=Help\n") << "labels/panic" << 0;
    QTest::newRow("temperature display") << QByteArray("[panel]\ntemperatures=4\n") << "panel/temperatures" << 0;
    QTest::newRow("temperature beyond 15 bits") << QByteArray("[panel]\noutdoorTemperature=40000\n")
                                                << "panel/outdoorTemperature" << 0;
    // The session codes contain 9876, so the no-echo check in the test slot covers these entries
    // as well.
    QTest::newRow("session code") << QByteArray("[session]\nkeypadAccessCode=98761\n") << "session/keypadAccessCode" << 0;
    QTest::newRow("options neither first nor after") << QByteArray("[session]\noptions=later\n")
                                                     << "session/options" << 0;
    QTest::newRow("status answer neither asked nor every") << QByteArray("[session]\nstatusAnswer=all\n")
                                                           << "session/statusAnswer" << 0;
    QTest::newRow("status push neither every nor changed") << QByteArray("[session]\nstatusPush=one\n")
                                                           << "session/statusPush" << 0;
    QTest::newRow("later keypad partition the panel lacks")
        << QByteArray("[panel]\npartitions=2\n[session]\nkeypadPartitionLater=3\n") << "session/keypadPartitionLater" << 0;
    QTest::newRow("zone's alarm time") << QByteArray("[zone1]\nalarmAfter=-2\n") << "zone1/alarmAfter" << 0;
    QTest::newRow("later keypad partition's time") << QByteArray("[session]\nkeypadPartitionAfter=soon\n")
                                                   << "session/keypadPartitionAfter" << 0;
    QTest::newRow("temperatures neither first nor after") << QByteArray("[session]\ntemperatures=twice\n")
                                                          << "session/temperatures" << 0;
    QTest::newRow("silence below 0") << QByteArray("[session]\nsilentStart=-1\n") << "session/silentStart" << 0;
    // The literal is split after \xe9 so that the following 00 is not read as further hex digits
    // of the escape.
    QTest::newRow("session code with a letter beyond ASCII")
        << QByteArray("[session]\naccessCode=98761\xe9" "00\n") << "session/accessCode" << 0;
    // A label longer than a panel holds for its kind: two display lines of
    // 14, one line, or 32 for the arming labels.
    QTest::newRow("zone label of 29") << QByteArray("[zone1]\nlabel=North Building Loading Bay 01\n") << "zone1/label" << 0;
    QTest::newRow("output label of 29") << QByteArray("[panel]\noutputs=1\n[partition1]\noutput1=North Building Loading Bay 01\n")
                                        << "partition1/output1" << 0;
    QTest::newRow("fire label of 29") << QByteArray("[labels]\nfire=North Building Loading Bay 01\n") << "labels/fire" << 0;
    QTest::newRow("CO label of 29") << QByteArray("[labels]\nco=North Building Loading Bay 01\n") << "labels/co" << 0;
    // 15 characters is one more than a single display line of 14 holds.
    QTest::newRow("partition label of 15") << QByteArray("[partition1]\nlabel=Warehouse North\n") << "partition1/label" << 0;
    QTest::newRow("user label of 15") << QByteArray("[user1]\ncode=9876\nlabel=Johnathan Smyth\n") << "user1/label" << 1;
    QTest::newRow("failed-to-arm label of 33")
        << QByteArray("[labels]\nfailedToArm=North Building Loading Bay 1 Gate\n") << "labels/failedToArm" << 0;
}

// Loads each row into a default model. It then checks the single warning, that the warning quotes
// neither 987 nor 9876, the surviving user count, and that every label kept fits the limit for its
// kind.
void TestPanelConfig::badEntriesAreLeftOutWithAWarningThatShowsNoCode()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, warning);
    QFETCH(int, users);

    PanelModel model;
    QStringList warnings;
    QVERIFY(loadText(text, &model, &warnings));
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(warning), qPrintable(warnings.first()));
    // Checking for 987 covers the too-short code; checking for 9876 also catches echoes of longer
    // values that contain it, such as 98761.
    QVERIFY2(!warnings.first().contains(QLatin1String("987")) && !warnings.first().contains(QLatin1String("9876")),
             qPrintable(warnings.first()));
    QCOMPARE(model.users.size(), users);
    // Even a refused partition count leaves at least one partition.
    QVERIFY(model.partitions.size() >= 1);
    // Nothing a panel could not hold was kept.
    for (const PanelModel::Zone& zone : qAsConst(model.zones))
        QVERIFY2(zone.label.size() <= PanelModel::TwoLineLabel, qPrintable(zone.label));
    for (const PanelModel::Partition& partition : qAsConst(model.partitions)) {
        QVERIFY2(partition.label.size() <= PanelModel::OneLineLabel, qPrintable(partition.label));
        for (const QString& output : partition.outputLabels)
            QVERIFY2(output.size() <= PanelModel::TwoLineLabel, qPrintable(output));
    }
    for (const PanelModel::User& user : qAsConst(model.users))
        QVERIFY2(user.label.size() <= PanelModel::OneLineLabel, qPrintable(user.label));
    // A default PanelModel starts with no system labels, unlike builtIn, so any label found here
    // would have come from a refused entry.
    QVERIFY(model.systemLabels.isEmpty());
}

// A path that does not exist makes load return false with one warning and leaves the built-in 16
// zones in place.
void TestPanelConfig::missingFileKeepsTheModel()
{
    PanelModel model = PanelConfig::builtIn();
    QStringList warnings;
    QVERIFY(!PanelConfig::load(QStringLiteral("/nonexistent/panel.ini"), &model, &warnings));
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(model.zones.size(), 16);
}

void TestPanelConfig::fileNotReadAsItStandsKeepsTheModel_data()
{
    QTest::addColumn<int>("kind");   // a NotAFile kind, or -1: a file above MaxBytes
    QTest::addColumn<QString>("why");
    QTest::newRow(NotAFile::name(NotAFile::Fifo)) << int(NotAFile::Fifo) << "is not a regular file";
    QTest::newRow(NotAFile::name(NotAFile::Directory)) << int(NotAFile::Directory) << "is not a regular file";
    QTest::newRow(NotAFile::name(NotAFile::DeviceLink)) << int(NotAFile::DeviceLink)
                                                        << "links to what is not a regular file";
    QTest::newRow(NotAFile::name(NotAFile::DanglingLink)) << int(NotAFile::DanglingLink) << "links to ";
    // 307222 is the size of the file the -1 row writes: 21 header bytes, 300 × 1024 filler bytes
    // and the final newline. 262144 is 256 KiB.
    QTest::newRow("above 256 KiB") << -1 << "has 307222 bytes, more than 262144";
}

// A FIFO would hold the program before it listens, a device read as an
// empty file would play a panel the file does not describe, and a huge file
// is read whole: each is refused at once with one warning naming it.
void TestPanelConfig::fileNotReadAsItStandsKeepsTheModel()
{
    QFETCH(int, kind);
    QFETCH(QString, why);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("panel.ini"));
    std::unique_ptr<NotAFile> planted;
    if (kind >= 0) {
        planted.reset(new NotAFile(NotAFile::Kind(kind), path, 3000));
        QVERIFY(planted->isValid());
    } else {
        // Valid INI text is padded past the limit, so the refusal must come from the size alone
        // and not from the content.
        QVERIFY(FileBytes::write(path, "[panel]\nzones=4\njunk=" + QByteArray(300 * 1024, 'x') + "\n"));
    }
    PanelModel model = PanelConfig::builtIn();
    QStringList warnings;
    QElapsedTimer took;
    took.start();
    QVERIFY(!PanelConfig::load(path, &model, &warnings));
    // Finishing in under 1500 ms shows the refusal came before any open that could block and
    // before any full read.
    QVERIFY2(took.elapsed() < 1500, qPrintable(QString::number(took.elapsed())));
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().startsWith(path + QLatin1Char(' ') + why), qPrintable(warnings.first()));
    QVERIFY2(warnings.first().endsWith(QLatin1String(": not read")), qPrintable(warnings.first()));
    // The zones=4 entry in the oversized file must not have been applied.
    QCOMPARE(model.zones.size(), 16);
}

// The words in emergencyKeys map to bits: fire alone gives 0x01 and fire plus Panic gives 0x05, so
// Panic is 0x04, and the built-in value 7 holds all three.
void TestPanelConfig::globalKeypadEmergencyKeysAndArmedPartitions()
{
    PanelModel model;
    QStringList warnings;
    QVERIFY(loadText("[panel]\npartitions=4\nglobalKeypad=true\nemergencyKeys=fire, Panic\n"
                     "[partition1]\narmed=away\n[partition2]\narmed=stay\n[partition3]\narmed=night\n",
                     &model, &warnings));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    QVERIFY(model.globalKeypad);
    QVERIFY(!model.keypadUnlocked);
    QCOMPARE(model.emergencyKeys, 0x05);
    // armed= takes the arming modes that checkArm uses (away 2, stay 1, night 4) and sets armBits
    // from them with no exit delay pending.
    QCOMPARE(model.partition(1)->armBits, PanelModel::armBitsFor(2));
    QCOMPARE(model.partition(2)->armBits, PanelModel::armBitsFor(1));
    QCOMPARE(model.partition(3)->armBits, PanelModel::armBitsFor(4));
    QVERIFY(!model.partition(1)->exitDelay);
    QVERIFY(!model.partition(4)->isArmed());

    // No keys at all; words it does not know are left out with a warning.
    QVERIFY(loadText("[panel]\nemergencyKeys=\n", &model, &warnings));
    // An empty value leaves no keys set, replacing the 0x05 of the previous load.
    QCOMPARE(model.emergencyKeys, 0);
    // The model is reused, so the check on partition 1 below also shows that a load does not keep
    // the away arming from the first load.
    QVERIFY(loadText("[panel]\nemergencyKeys=fire, police\n[partition1]\narmed=yes\n", &model, &warnings));
    QCOMPARE(model.emergencyKeys, 0x01);
    QCOMPARE(warnings.size(), 2);
    QVERIFY(warnings.at(0).contains("panel/emergencyKeys: \"police\""));
    QVERIFY(warnings.at(1).contains("partition1/armed: \"yes\""));
    QVERIFY(!model.partition(1)->isArmed());
}

// Output labels are set per partition under output<n> keys and are limited by outputs in [panel].
void TestPanelConfig::outputLabelsOfThePartitions()
{
    PanelModel model;
    QStringList warnings;
    QVERIFY(loadText("[panel]\noutputs=4\n[partition1]\noutput1=Porch Light\noutput4=\"Gate, Front\"\n", &model,
                     &warnings));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    QCOMPARE(model.outputs, 4);
    QCOMPARE(model.partition(1)->outputLabels,
             (QMap<int, QString>{{1, QStringLiteral("Porch Light")}, {4, QStringLiteral("Gate, Front")}}));
    QVERIFY(model.partition(2)->outputLabels.isEmpty());
    // Partition 2's output 3 is label item 7.
    QCOMPARE(PanelModel::outputLabelItem(2, 3), 7);

    // By default an output takes no code and is on for 5 s.
    QVERIFY(!model.outputCode);
    QVERIFY(!model.viewCode);
    QCOMPARE(model.outputSeconds, 5);
    // This second load reuses the model, and its values replace the defaults checked just above.
    QVERIFY(loadText("[panel]\noutputs=1\noutputCode=true\noutputTime=30\nviewCode=true\n", &model, &warnings));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    QVERIFY(model.outputCode);
    QVERIFY(model.viewCode);
    QCOMPARE(model.outputSeconds, 30);
}

void TestPanelConfig::fireCoAndArmingLabels()
{
    // The built-in panel names all four.
    QCOMPARE(PanelConfig::builtIn().systemLabels,
             (QMap<int, QString>{{PanelModel::FireLabelId, QStringLiteral("Fire Alarm")},
                                 {PanelModel::CoLabelId, QStringLiteral("CO Alarm")},
                                 {PanelModel::FailedToArmLabelId, QStringLiteral("Failed to Arm")},
                                 {PanelModel::AlarmWhileArmedLabelId, QStringLiteral("Alarm While Armed")}}));
    PanelModel model;
    QStringList warnings;
    // Loaded into a default model, only the labels the file names are present; the other two
    // built-in labels do not appear.
    QVERIFY(loadText("[labels]\nfire=Smoke\nalarmWhileArmed=Intruder\n", &model, &warnings));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    QCOMPARE(model.systemLabels, (QMap<int, QString>{{PanelModel::FireLabelId, QStringLiteral("Smoke")},
                                                     {PanelModel::AlarmWhileArmedLabelId, QStringLiteral("Intruder")}}));
}

// The file is UTF-8: labels in any script, each as long as its kind holds,
// arrive whole and as written.
void TestPanelConfig::labelsAsLongAsAPanelHoldsInAnyScript()
{
    // Each string's length in QString units equals the limit for its kind, so these labels sit
    // exactly on the boundary that the bad-entry rows cross by one.
    const QString zone = QString::fromUtf8("Πίσω Πόρτα Κουζίνας Ισόγειο1");
    const QString partition = QString::fromUtf8("Главный дом 12");
    const QString user = QString::fromUtf8("Zoë Ångström 1");
    const QString fire = QString::fromUtf8("倉庫の屋根の火災報知器");
    const QString failedToArm = QString::fromUtf8("Échec de mise en service zone 01");
    QCOMPARE(zone.size(), PanelModel::TwoLineLabel);
    QCOMPARE(partition.size(), PanelModel::OneLineLabel);
    QCOMPARE(user.size(), PanelModel::OneLineLabel);
    QCOMPARE(failedToArm.size(), PanelModel::ArmingLabel);

    PanelModel model;
    QStringList warnings;
    // The zone string fills both output1 and the zone label, so output labels are also tested at
    // the two-line limit.
    QVERIFY(loadText(QStringLiteral("[panel]\noutputs=1\n[labels]\nfire=%1\nfailedToArm=%2\n"
                                    "[partition1]\nlabel=%3\noutput1=%4\n[zone1]\nlabel=%4\n"
                                    "[user1]\ncode=9876\nlabel=%5\n")
                         .arg(fire, failedToArm, partition, zone, user)
                         .toUtf8(),
                     &model, &warnings));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    QCOMPARE(model.zone(1)->label, zone);
    QCOMPARE(model.partition(1)->label, partition);
    QCOMPARE(model.partition(1)->outputLabels.value(1), zone);
    QCOMPARE(model.users.first().label, user);
    QCOMPARE(model.systemLabels.value(PanelModel::FireLabelId), fire);
    QCOMPARE(model.systemLabels.value(PanelModel::FailedToArmLabelId), failedToArm);
}

// With no entries, temperatures stay off: no display, a count of 0, and both readings unset.
void TestPanelConfig::temperaturesAndTheirDisplayOptions()
{
    PanelModel model;
    QStringList warnings;
    QVERIFY(loadText("[panel]\n", &model, &warnings));
    QVERIFY(!model.displayTemperature);
    QCOMPARE(model.temperatures, 0);
    QVERIFY(!model.indoorTemperature);
    QVERIFY(!model.outdoorTemperature);

    // Readings are optional ints and may be negative; temperatures accepts 3, where the bad-entry
    // row refused 4.
    QVERIFY(loadText("[panel]\ndisplayTemperature=true\ntemperatures=3\nindoorTemperature=21\n"
                     "outdoorTemperature=-5\ntemperatureUnit=1\n",
                     &model, &warnings));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    QVERIFY(model.displayTemperature);
    QCOMPARE(model.temperatures, 3);
    QCOMPARE(model.indoorTemperature, std::optional<int>(21));
    QCOMPARE(model.outdoorTemperature, std::optional<int>(-5));
    QCOMPARE(model.temperatureUnit, 1);
}

void TestPanelConfig::bannerAndTroubleAcknowledgement()
{
    PanelModel model;
    QStringList warnings;
    QVERIFY(loadText("[panel]\nackTroubles=true\ntroubles=63\n"
                     "[banner]\nline1=\"Service visit, Friday\"\ntime1=5\nline2=Call 555 0100\nline3=Thank you\n"
                     "time3=70000\nline5=Left out\ntime4=3\n",
                     &model, &warnings));
    QVERIFY(model.ackTroubles);
    QCOMPARE(model.troubles, QList<int>{63});
    // Three lines; line 2 without a time stays until the banner changes.
    QCOMPARE(model.banner.size(), 3);
    QCOMPARE(model.banner.at(0).text, QStringLiteral("Service visit, Friday"));
    QCOMPARE(model.banner.at(0).seconds, 5);
    QCOMPARE(model.banner.at(1).seconds, 0);
    QCOMPARE(model.banner.at(2).text, QStringLiteral("Thank you"));
    // A time beyond 16 bits, a line after a gap and the time of a missing
    // line are reported.
    QCOMPARE(model.banner.at(2).seconds, 0);
    QCOMPARE(warnings.filter(QStringLiteral("banner/")).size(), 3);

    // None by default; a long line is cut to what one message carries.
    PanelModel plain;
    // plain is a fresh model so that the ackTroubles default can be seen; its 200-character line
    // must come back exactly MaxBannerText long.
    QVERIFY(loadText("[banner]\nline1=" + QByteArray(200, 'x') + "\n", &plain, &warnings));
    QVERIFY(!plain.ackTroubles);
    QCOMPARE(plain.banner.size(), 1);
    QCOMPARE(plain.banner.at(0).text.size(), PanelConfig::MaxBannerText);
    QVERIFY(PanelConfig::builtIn().banner.isEmpty());
}

KEYPAD_TEST_GUILESS_MAIN(TestPanelConfig)
#include "tst_PanelConfig.moc"
