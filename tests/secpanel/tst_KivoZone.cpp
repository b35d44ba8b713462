/*
 * Exercises KivoZone against a PanelRig that stands in for the panel link. Each test builds a
 * fresh rig and then does one of two things. Some feed status bytes or a status record into a zone
 * and check its flags and the change signals that SignalLog records. Others ask for a bypass or a
 * label, then check the bytes the rig saw written and the result later handed to a
 * CallbackRecorder. Requests must be answered in order: setBypass sends first, then rig->answer
 * supplies the panel's result, which the test waits for.
 */
#include "secpanel/KivoLabels.h"
#include "secpanel/KivoZone.h"
#include "tests/secpanel/PanelRig.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/SignalLog.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

using secpanel::KivoZone;

class TestKivoZone : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsClearAndBypassable();
    void statusBytesSetFlags_data();
    void statusBytesSetFlags();
    void statusRecordSetsTheSameFlags();
    void bypassableChangesAreAnnounced();
    void bypassSendsRequestAndFlipsOnSuccess_data();
    void bypassSendsRequestAndFlipsOnSuccess();
    void bypassToTheCurrentValueSendsNothingAndSucceeds();
    void bypassFlipsTheFlagHeldWhenTheResultArrives();
    void bypassAskedAgainInsideTheSlotGetsTheNextResult();
    void labelIsStoredAnnouncedAndWrittenUnderTheZoneNumber();

private:
    // Zones are numbered from 1 while m_zones is indexed from 0, so zone(3) reads element 2;
    // QList::at asserts in debug builds on a number outside the rig's zones.
    KivoZone* zone(int number) const { return static_cast<KivoZone*>(rig->panel.m_zones.at(number - 1)); }
    PanelRig* rig = nullptr;
};

// A new rig per test keeps zone flags, pending requests and written messages from one test out of
// the next; after flush the rig's written list is empty, which the same-value bypass test relies
// on.
void TestKivoZone::init()
{
    rig = new PanelRig;
    rig->caps(8, 1, 2, 0);
    rig->flush();
}

// The zones are children of the rig's panel, so deleting the rig also ends them and no pointer
// from zone() may outlive the test.
void TestKivoZone::cleanup()
{
    delete rig;
}

void TestKivoZone::startsClearAndBypassable()
{
    KivoZone* z = zone(3);
    QCOMPARE(z->number, 3);
    QCOMPARE(z->panel(), &rig->panel);
    QCOMPARE(z->parent(), &rig->panel);
    QVERIFY(z->bypassable);
    // A fresh zone has every status flag false; only bypassable starts true.
    QVERIFY(!(z->bypassed || z->open || z->tamper || z->fault || z->alarm || z->alarmMemory || z->delinquency
              || z->lowBattery));
}

void TestKivoZone::statusBytesSetFlags_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("now");   // open tamper fault lowBattery delinquency alarm memory bypassed
    QTest::addColumn<QStringList>("emitted");

    const QByteArray clear = hex("0000000000000000");
    QTest::newRow("identical: nothing") << clear << clear << QStringList{};
    QTest::newRow("only bypassed") << clear << hex("0000000000000001") << QStringList{"bypassedChanged(true)"};
    // With every byte set, the signals come out in alphabetical order of flag name, not in byte
    // order, so this row pins the order in which updateStatus applies the flags.
    QTest::newRow("everything, in update order")
        << clear << hex("0101010101010101")
        << QStringList{"alarmChanged(true)",     "alarmMemoryChanged(true)", "bypassedChanged(true)",
                       "delinquencyChanged(true)", "faultChanged(true)",     "lowBatteryChanged(true)",
                       "openChanged(true)",      "tamperChanged(true)"};
    QTest::newRow("open and tamper clear") << hex("0101000000000000") << clear
                                           << QStringList{"openChanged(false)", "tamperChanged(false)"};
    // Only a zero byte clears a flag, so 0xFF in the open byte reads as true.
    QTest::newRow("any non-zero byte is set") << clear << hex("FF00000000000000") << QStringList{"openChanged(true)"};
}

void TestKivoZone::statusBytesSetFlags()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, now);
    QFETCH(QStringList, emitted);
    KivoZone* z = zone(1);
    // The before state is applied before the log exists, so only the change from before to now is
    // recorded.
    z->updateStatus(before.constData());
    SignalLog log(z);
    z->updateStatus(now.constData());
    QCOMPARE(describe(log.emissions), emitted);
    QCOMPARE(z->open, now.at(0) != 0);
    QCOMPARE(z->tamper, now.at(1) != 0);
    QCOMPARE(z->bypassed, now.at(7) != 0);
}

void TestKivoZone::statusRecordSetsTheSameFlags()
{
    KivoZone* z = zone(2);
    // Only three fields are set; the fields left alone must leave their flags false, as the last
    // check shows.
    kivo::ModuleStatusSet::ZoneStatus status;
    status.fault = true;
    status.lowBattery = true;
    status.alarmMemory = true;
    SignalLog log(z);
    z->updateStatus(status);
    QCOMPARE(describe(log.emissions), (QStringList{"alarmMemoryChanged(true)", "faultChanged(true)",
                                                   "lowBatteryChanged(true)"}));
    QVERIFY(z->fault && z->lowBattery && z->alarmMemory);
    QVERIFY(!z->open && !z->tamper && !z->delinquency && !z->alarm && !z->bypassed);
}

void TestKivoZone::bypassableChangesAreAnnounced()
{
    KivoZone* z = zone(1);
    SignalLog log(z);
    // Setting the value the zone already holds emits nothing, so the first call is silent and the
    // third repeats the second.
    z->setBypassable(true);
    z->setBypassable(false);
    z->setBypassable(false);
    QCOMPARE(describe(log.emissions), QStringList{"bypassableChanged(false)"});
}

void TestKivoZone::bypassSendsRequestAndFlipsOnSuccess_data()
{
    QTest::addColumn<bool>("bypass");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("after");
    // The rows differ only in the requested value, the answer and the expected flag; a non-zero
    // answer such as 19 must leave the flag as it was.
    QTest::newRow("bypass, accepted") << true << hex("074A 0102 0105 01") << 0 << true;
    QTest::newRow("bypass, refused") << true << hex("074A 0102 0105 01") << 19 << false;
    QTest::newRow("unbypass, accepted") << false << hex("074A 0102 0105 00") << 0 << false;
}

void TestKivoZone::bypassSendsRequestAndFlipsOnSuccess()
{
    QFETCH(bool, bypass);
    QFETCH(QByteArray, message);
    QFETCH(int, result);
    QFETCH(bool, after);

    SlotNameGuard guard;
    KivoZone* z = zone(5);
    // For the unbypass row the zone must already be bypassed, otherwise setBypass would find
    // nothing to change and send no message.
    if (!bypass)
        z->updateStatus(hex("0000000000000001").constData());
    QSignalSpy changed(z, &secpanel::Zone::bypassedChanged);
    CallbackRecorder recorder;
    QVERIFY(z->setBypass(rig->partition(2), bypass, &recorder, SLOT(onResult(int))));
    QCOMPARE(rig->lastSent(), spaced(message));
    rig->answer(quint8(result));
    // The result comes back through the event loop, so the test waits for one call instead of
    // reading it at once.
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.results(), QList<int>{result});
    QCOMPARE(z->bypassed, after);
    // bypassedChanged fires only when the answer is 0.
    QCOMPARE(changed.count(), result == 0 ? 1 : 0);

    // The result went to this requester only.
    z->setBypass(rig->partition(2), !z->bypassed, nullptr, nullptr);
    rig->answer(0);
    QTRY_COMPARE(changed.count(), result == 0 ? 2 : 1);
    QCOMPARE(recorder.count(), 1);
    QCOMPARE(guard.failures(), 0);
}

void TestKivoZone::bypassToTheCurrentValueSendsNothingAndSucceeds()
{
    KivoZone* z = zone(1);
    CallbackRecorder recorder;
    // Asking for the value the zone already has writes nothing to the link and succeeds, yet the 0
    // result arrives later, not inside setBypass, as the count of 0 before waitFor shows.
    QVERIFY(z->setBypass(rig->partition(1), false, &recorder, SLOT(onResult(int))));
    QVERIFY(rig->lower.written.isEmpty());
    QCOMPARE(recorder.count(), 0);
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.results(), QList<int>{0});
    QCOMPARE(z->bypassed, false);
}

void TestKivoZone::bypassFlipsTheFlagHeldWhenTheResultArrives()
{
    KivoZone* z = zone(1);
    QVERIFY(z->setBypass(rig->partition(1), true, nullptr, nullptr));
    // The panel's status reports the bypass before the answer arrives.
    z->updateStatus(hex("0000000000000001").constData());
    rig->answer(0);
    // The flag held when the answer arrives is flipped rather than set to the requested value, so
    // the reported true becomes false.
    QTRY_COMPARE(z->bypassed, false);
}

void TestKivoZone::bypassAskedAgainInsideTheSlotGetsTheNextResult()
{
    KivoZone* z = zone(5);
    CallbackRecorder recorder;
    // A screen that retries at once from inside its result slot.
    connect(&recorder, &CallbackRecorder::called, &recorder, [&] {
        // The nested request is made only on the first call, so the second call, which carries the
        // answer 0, does not start a third.
        if (recorder.count() == 1)
            z->setBypass(rig->partition(2), true, &recorder, SLOT(onResult(int)));
    });
    QVERIFY(z->setBypass(rig->partition(2), true, &recorder, SLOT(onResult(int))));
    // The first request is refused; the request made again inside the slot then takes the
    // following answer, 0, which bypasses the zone.
    rig->answer(19);
    QVERIFY(recorder.waitFor(1));
    rig->answer(0);
    QVERIFY(recorder.waitFor(2));
    QCOMPARE(recorder.results(), (QList<int>{19, 0}));
    QVERIFY(z->bypassed);
}

void TestKivoZone::labelIsStoredAnnouncedAndWrittenUnderTheZoneNumber()
{
    KivoZone* z = zone(7);
    QSignalSpy changed(z, &secpanel::Zone::labelChanged);
    // The label write is checked with the installer activity in the Entered state.
    rig->panel.installer.setState(secpanel::Activity::Entered);
    QVERIFY(z->setLabel("FRONT DOOR", nullptr, nullptr));
    QCOMPARE(z->label(), QString("FRONT DOOR"));
    QCOMPARE(rig->panel.labels()->zoneLabel(7), QString("FRONT DOOR"));
    QCOMPARE(changed.count(), 1);
    // Only the first seven bytes after the sequence is removed are compared, and the compared
    // prefix ends in 07, the zone's number.
    QCOMPARE(withoutSequence(rig->lower.lastWritten()).left(7).toHex(' '), hex("0722 18 0000 0007").toHex(' '));

    // updateLabel takes a label that came from the panel: it changes the label and emits
    // labelChanged with the new text, but writes nothing, so the setLabel message stays the only
    // one written.
    z->updateLabel("PATIO");
    QCOMPARE(z->label(), QString("PATIO"));
    QCOMPARE(changed.last().first().toString(), QString("PATIO"));
    QCOMPARE(rig->lower.written.size(), 1);   // a label from the panel is not written back
}

KEYPAD_TEST_GUILESS_MAIN(TestKivoZone)
#include "tst_KivoZone.moc"
