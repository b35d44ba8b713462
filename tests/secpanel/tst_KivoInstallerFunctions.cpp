/*
 * Tests the installer programming mode and the system and walk tests that the panel object
 * creates, all driven through a PanelRig whose lower link records outgoing messages and accepts
 * injected answers. Each call passes a receiver and a slot string, and a CallbackRecorder or
 * ConfigurationRecorder collects what is delivered to it. The cases check the exact bytes sent,
 * how each answer code maps to an Activity state and to the panel's current activity, and how
 * configuration reads and writes pass through. Further cases check that label defaulting is
 * allowed only while the mode is entered, and which partition's busy flag ends the mode.
 * SlotNameGuard counts callbacks whose slot could not be found.
 */
#include "secpanel/InstallerFunctions.h"
#include "secpanel/KivoInstallerFunctions.h"
#include "secpanel/KivoLabels.h"
#include "secpanel/KivoSysTest.h"
#include "secpanel/SysTest.h"
#include "tests/secpanel/PanelRig.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/ConfigurationRecorder.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/TestRegistry.h"

#include <QPointer>
#include <QtTest>

using secpanel::Activity;
using secpanel::InstallerFunctions;
using secpanel::Panel;
using secpanel::Partition;

namespace {

// Answers the request on the wire: a Command Response for a result below
// 256, a Command Error (256 + code) above.
void answer(PanelRig& rig, int result)
{
    // Answer codes of 256 and above become a Command Error for the last command written, with code
    // result - 256, so 265 sends error 9.
    if (result >= 256)
        rig.lower.inject(PanelMessage::commandError(PanelMessage::commandOf(rig.lower.lastWritten()),
                                                    quint8(result - 256)));
    else
        rig.answer(quint8(result));
}

} // namespace

// Installer programming, and the system and walk tests, as the panel object
// builds them, on a real application object.
class TestKivoInstallerFunctions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void thePanelBuildsThem();
    void enterAndExitOnTheWire();
    void enterResults_data();
    void enterResults();
    void failedExitLeavesTheModeEntered();
    void sectionReadsAndWritesPassThrough();
    void defaultLabelsOnlyWhileTheModeIsOn();
    void defaultLabelsReportToAMissingSlot();
    void followsTheSystemPartitionThenTheFirst();
    void systemAndWalkTestsOnTheWire_data();
    void systemAndWalkTestsOnTheWire();

private:
    // Reads the panel's member directly, so the test sees the same object the panel itself uses.
    InstallerFunctions* installer() const { return rig->panel.m_installerFunctions; }

    PanelRig* rig = nullptr;
};

void TestKivoInstallerFunctions::init()
{
    rig = new PanelRig;
}

void TestKivoInstallerFunctions::cleanup()
{
    delete rig;
}

void TestKivoInstallerFunctions::thePanelBuildsThem()
{
    QVERIFY(qobject_cast<secpanel::KivoInstallerFunctions*>(installer()));
    QCOMPARE(installer()->parent(), &rig->panel);
    QCOMPARE(installer()->state, int(Activity::Idle));
    auto* system = qobject_cast<secpanel::KivoSysTest*>(rig->panel.m_systemTest);
    auto* walk = qobject_cast<secpanel::KivoSysTest*>(rig->panel.m_walkTest);
    QVERIFY(system && walk);
    QCOMPARE(system->type(), 1);
    QCOMPARE(walk->type(), 2);
    QCOMPARE(system->parent(), &rig->panel);
    QCOMPARE(walk->parent(), &rig->panel);
    // Building the three objects must not put anything on the wire.
    QVERIFY(rig->lower.written.isEmpty());
}

void TestKivoInstallerFunctions::enterAndExitOnTheWire()
{
    rig->caps(8, 4, 2, 0);
    rig->flush();
    SlotNameGuard guard;
    CallbackRecorder recorder;
    QSignalSpy current(&rig->panel, &Panel::currentActivity);

    QVERIFY(installer()->enter("1234", &recorder, SLOT(onResult(int))));
    // The enter request goes out at once; state changes only when the answer arrives.
    QCOMPARE(rig->lastSent(), hexText("0704 0101 00 02 1234 01"));
    rig->answer(0);
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(installer()->state, int(Activity::Entered));
    QCOMPARE(current.last().first().value<Activity*>(), installer());

    // Keep-alives go to the mode: partition 1, whatever partition is current.
    rig->flush();
    rig->panel.keepAlive();
    // The keep-alive names partition 1 even though partition 1 was never made current; this is
    // what the comment above means by keep-alives going to the mode.
    QCOMPARE(rig->lastSent(), hexText("0912 0101 04"));
    rig->flush();

    QVERIFY(installer()->exit(&recorder, SLOT(onResult(int))));
    QCOMPARE(rig->lastSent(), hexText("0701 0101"));
    rig->answer(0);
    QVERIFY(recorder.waitFor(2));
    // One result for enter and one for exit, both the panel's answer 0.
    QCOMPARE(recorder.results(), (QList<int>{0, 0}));
    QCOMPARE(installer()->state, int(Activity::Idle));
    // Exiting clears the panel's current activity by emitting a null Activity.
    QCOMPARE(current.last().first().value<Activity*>(), nullptr);
    QCOMPARE(guard.failures(), 0);
}

void TestKivoInstallerFunctions::enterResults_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("state");
    QTest::newRow("0: entered") << 0 << int(Activity::Entered);
    QTest::newRow("17: code wanted") << 17 << int(Activity::Pending);
    QTest::newRow("18: code wanted") << 18 << int(Activity::Pending);
    // Installer programming takes no proximity tag.
    QTest::newRow("30: no change") << 30 << int(Activity::Idle);
    QTest::newRow("31: no change") << 31 << int(Activity::Idle);
    QTest::newRow("19 busy: no change") << 19 << int(Activity::Idle);
    QTest::newRow("265 locked out: no change") << 265 << int(Activity::Idle);
}

void TestKivoInstallerFunctions::enterResults()
{
    QFETCH(int, result);
    QFETCH(int, state);
    CallbackRecorder recorder;
    // An empty code is still sent; the answer alone decides the state.
    QVERIFY(installer()->enter(QString(), &recorder, SLOT(onResult(int))));
    answer(*rig, result);
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.results(), QList<int>{result});
    QCOMPARE(installer()->state, state);
    // The panel's current activity is the installer in every state except Idle.
    QCOMPARE(rig->panel.currentActivityObject(), state == Activity::Idle ? nullptr : installer());
}

void TestKivoInstallerFunctions::failedExitLeavesTheModeEntered()
{
    CallbackRecorder recorder;
    installer()->enter("1234", nullptr, nullptr);
    rig->answer(0);
    QTRY_COMPARE(installer()->state, int(Activity::Entered));
    QVERIFY(installer()->exit(&recorder, SLOT(onResult(int))));
    rig->answer(19);
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.results(), QList<int>{19});
    // An exit the panel refuses is still reported to the caller, but the mode stays Entered.
    QCOMPARE(installer()->state, int(Activity::Entered));
}

void TestKivoInstallerFunctions::sectionReadsAndWritesPassThrough()
{
    SlotNameGuard guard;
    ConfigurationRecorder recorder;

    // Flag 0, section 5, byte after 2, three values.
    QVERIFY(installer()->readConfig({5}, &recorder, SLOT(onValues(int, QVector<QByteArray>)), 2, 3));
    QCOMPARE(rig->lastSent(), hexText("0721 03 0005 02 03"));
    // The reply repeats the request header and appends the values, which the recorder describes as
    // a list of hex bytes.
    rig->lower.inject(PanelMessage::command(0x4721, "03 0005 02 03 AA BB CC"));
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.describe(0), QString("[aa, bb, cc]"));
    rig->flush();

    // A byte before, no byte after, the default count.
    QVERIFY(installer()->readConfig({1, 2}, &recorder, SLOT(onValues(int, QVector<QByteArray>)), -1, 1, 7));
    // Each section number goes on the wire as two bytes, here 0001 and 0002.
    QCOMPARE(rig->lastSent(), hexText("0721 14 07 0001 0002"));
    rig->flush();

    // Flag 0; with the mark, the header's top bit.
    QVERIFY(installer()->writeConfig({0, 10}, {hex("0404")}, &recorder, SLOT(onResult(int)), true));
    // The marked write sets the header's top bit, giving 0x90.
    QCOMPARE(rig->lastSent(), hexText("0722 90 0000 000A 0404"));
    rig->answer(0);
    // The recorder already holds the read's values, so the write's result is the second callback.
    QVERIFY(recorder.waitFor(2));
    rig->flush();
    QVERIFY(installer()->writeConfig({5}, {hex("01"), hex("02")}, &recorder, SLOT(onResult(int)), false, 3, 4));
    QCOMPARE(rig->lastSent(), hexText("0722 07 04 0005 03 02 01 02"));
    QCOMPARE(guard.failures(), 0);
}

void TestKivoInstallerFunctions::defaultLabelsOnlyWhileTheModeIsOn()
{
    rig->caps(2, 4, 1, 0);
    rig->flush();
    secpanel::KivoLabels* labels = rig->panel.labels();
    // Without a default label source, defaulting clears the labels, as zoneLabel(1) shows below.
    rig->panel.setDefaultLabelSource(nullptr);
    labels->setZoneLabel(1, "Front door");
    QSignalSpy defaulted(labels, &secpanel::KivoLabels::defaulted);
    CallbackRecorder recorder;

    // Outside the mode, defaultLabels refuses at once: no signal, no label change and nothing
    // written.
    QVERIFY(!installer()->defaultLabels(&recorder, SLOT(onResult(int))));
    QCOMPARE(defaulted.count(), 0);
    QCOMPARE(labels->zoneLabel(1), QString("Front door"));
    QVERIFY(rig->lower.written.isEmpty());

    installer()->enter("1234", nullptr, nullptr);
    rig->answer(0);
    QTRY_COMPARE(installer()->state, int(Activity::Entered));
    rig->flush();
    QVERIFY(installer()->defaultLabels(&recorder, SLOT(onResult(int))));
    QCOMPARE(defaulted.count(), 1);
    QCOMPARE(labels->zoneLabel(1), QString());
    // The labels went to the panel: partition 1, zones 1 and 2, fire, CO.
    QStringList ids;
    // Each pass reads the two-byte id at offset 5 of the last message, ignoring its sequence byte,
    // then answers 0 so the next queued write goes out; the limit of 20 stops the loop if the
    // queue never empties.
    for (int guard = 0; guard < 20 && rig->app.queueSize() > 0; ++guard) {
        ids << QString::fromLatin1(withoutSequence(rig->lower.lastWritten()).mid(5, 2).toHex());
        rig->answer(0);
    }
    QCOMPARE(ids, (QStringList{"0065", "0001", "0002", "0041", "0064"}));
    // The caller hears 0 once, afterwards, not the result of a label write.
    QVERIFY(recorder.waitFor(1));
    // Posted events are delivered so that any late write or callback would show in the checks
    // below.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(rig->app.queueSize(), 0);
    QCOMPARE(recorder.results(), QList<int>{0});
}

void TestKivoInstallerFunctions::defaultLabelsReportToAMissingSlot()
{
    // Setting the state directly skips the enter exchange on the wire.
    installer()->setState(Activity::Entered);
    CallbackRecorder recorder;
    QTest::ignoreMessage(QtWarningMsg, "Kivo Application: Method 'onMissing(int)' not found");
    // A slot name that does not exist only logs a warning, and defaultLabels still returns true.
    QVERIFY(installer()->defaultLabels(&recorder, SLOT(onMissing(int))));
    QVERIFY(installer()->defaultLabels(nullptr, nullptr));
    QVERIFY(installer()->defaultLabels(&recorder, ""));
    QCoreApplication::sendPostedEvents();
    // The missing slot, the null receiver and the empty slot name all lead to no callback.
    QCOMPARE(recorder.count(), 0);
}

void TestKivoInstallerFunctions::followsTheSystemPartitionThenTheFirst()
{
    // Built while the system partition was current: its busy flag ends the
    // mode.
    Partition* system = rig->panel.currentPartition();
    installer()->setState(Activity::Entered);
    // Only the busy flag going false ends the mode; true leaves it entered.
    emit system->busyChanged(true);
    QCOMPARE(installer()->state, int(Activity::Entered));
    emit system->busyChanged(false);
    QCOMPARE(installer()->state, int(Activity::Idle));

    // Once the partitions exist, the first partition's busy flag ends it
    // (installer programming is partition 1's), and no other partition's.
    QPointer<Partition> gone = system;
    rig->caps(8, 4, 3, 0);
    // The system partition is deleted some time after caps creates the partitions, so the check
    // keeps processing events until the pointer clears.
    QTRY_VERIFY(gone.isNull());
    installer()->setState(Activity::Entered);
    for (int number : {2, 3})
        emit rig->panel.m_partitions.at(number - 1)->busyChanged(false);
    QCOMPARE(installer()->state, int(Activity::Entered));
    emit rig->panel.m_partitions.first()->busyChanged(false);
    QCOMPARE(installer()->state, int(Activity::Idle));
}

void TestKivoInstallerFunctions::systemAndWalkTestsOnTheWire_data()
{
    QTest::addColumn<bool>("walk");
    QTest::addColumn<bool>("start");
    QTest::addColumn<QString>("message");
    // After 0903 come the test type (1 system, 2 walk), 01 to start or 00 to stop, and the code.
    QTest::newRow("system test start") << false << true << hexText("0903 01 01 1234");
    QTest::newRow("system test stop") << false << false << hexText("0903 01 00 1234");
    QTest::newRow("walk test start") << true << true << hexText("0903 02 01 1234");
    QTest::newRow("walk test stop") << true << false << hexText("0903 02 00 1234");
}

void TestKivoInstallerFunctions::systemAndWalkTestsOnTheWire()
{
    QFETCH(bool, walk);
    QFETCH(bool, start);
    QFETCH(QString, message);
    SlotNameGuard guard;
    CallbackRecorder recorder;
    secpanel::SysTest* test = walk ? rig->panel.m_walkTest : rig->panel.m_systemTest;
    // Both start and stop return true once the request has been sent; the result arrives later
    // through the recorder.
    QVERIFY(start ? test->start("1234", &recorder, SLOT(onResult(int)))
                  : test->stop("1234", &recorder, SLOT(onResult(int))));
    QCOMPARE(rig->lastSent(), message);
    rig->answer(0);
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.results(), QList<int>{0});
    QCOMPARE(guard.failures(), 0);
}

KEYPAD_TEST_GUILESS_MAIN(TestKivoInstallerFunctions)
#include "tst_KivoInstallerFunctions.moc"
