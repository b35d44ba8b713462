/*
 * Tests the user bypass requests of a partition against a simulated panel rig: each request writes
 * one frame, the rig answers with a result code, and a CallbackRecorder collects the results
 * delivered to the named slot. They cover bypassing one zone, where the zone's own flag decides
 * whether a frame is needed, a list of zones with nulls and repeats, and a whole group.
 */
#include "secpanel/KivoZone.h"
#include "secpanel/UserBypass.h"
#include "secpanel/Zone.h"
#include "tests/secpanel/PanelRig.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

using secpanel::UserBypass;
using secpanel::Zone;

class TestKivoUserBypass : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bypassZoneGoesThroughTheZone();
    void bypassZoneWithTheCurrentStateSendsNothingAndSucceeds();
    void bypassZonesNamesAZoneListedTwiceOnce();
    void bypassZonesSkipsMissingZones();
    void bypassGroupSendsActionAndValue();

private:
    UserBypass* bypass(int partition) const { return rig->partition(partition)->userBypass(); }
    // Zones are numbered from 1 here; zone 1 is element 0 of the panel's zone list.
    Zone* zone(int number) const { return rig->panel.m_zones.at(number - 1); }

    PanelRig* rig = nullptr;
    CallbackRecorder* recorder = nullptr;
};

void TestKivoUserBypass::init()
{
    rig = new PanelRig;
    recorder = new CallbackRecorder;
    rig->caps(16, 32, 4, 4);
    rig->flush();
}

void TestKivoUserBypass::cleanup()
{
    delete recorder;
    delete rig;
}

void TestKivoUserBypass::bypassZoneGoesThroughTheZone()
{
    SlotNameGuard guard;
    // Counts bypassedChanged to show the flag changes once, when the accepted answer arrives.
    QSignalSpy changed(zone(3), &Zone::bypassedChanged);
    QVERIFY(bypass(2)->bypassZone(zone(3), true, recorder, SLOT(onResult(int))));
    QCOMPARE(rig->lastSent(), hexText("074A 0102 0103 01"));
    rig->answer(0);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0});
    QVERIFY(zone(3)->bypassed);
    QCOMPARE(changed.count(), 1);

    // Unbypass, refused: the flag stays and the result still arrives.
    QVERIFY(bypass(2)->bypassZone(zone(3), false, recorder, SLOT(onResult(int))));
    QCOMPARE(rig->lastSent(), hexText("074A 0102 0103 00"));
    // A refusal leaves the zone's flag as it was, yet the caller still gets 19.
    rig->answer(19);
    QVERIFY(recorder->waitFor(2));
    QCOMPARE(recorder->results(), (QList<int>{0, 19}));
    QVERIFY(zone(3)->bypassed);
    QCOMPARE(guard.failures(), 0);
}

void TestKivoUserBypass::bypassZoneWithTheCurrentStateSendsNothingAndSucceeds()
{
    // Zone 5 is not bypassed, so no frame is needed; the call still succeeds and reports 0 through
    // the callback.
    QVERIFY(bypass(1)->bypassZone(zone(5), false, recorder, SLOT(onResult(int))));
    QVERIFY(rig->lower.written.isEmpty());
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0});

    // A null zone is refused at once, with nothing written.
    QVERIFY(!bypass(1)->bypassZone(nullptr, true, recorder, SLOT(onResult(int))));
    QVERIFY(rig->lower.written.isEmpty());
}

void TestKivoUserBypass::bypassZonesNamesAZoneListedTwiceOnce()
{
    QVERIFY(bypass(1)->bypassZones({zone(1), zone(9), zone(1)}, 1, recorder, SLOT(onResult(int))));
    // One frame for all three entries, with zone 1 named in it only once.
    QCOMPARE(rig->lower.written.size(), 1);
    QCOMPARE(rig->lastSent(), hexText("0745 0101 01 0101"));
    rig->answer(0);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0});
}

void TestKivoUserBypass::bypassZonesSkipsMissingZones()
{
    // Null entries are skipped; only zone 2 is sent.
    QVERIFY(bypass(3)->bypassZones({nullptr, zone(2), nullptr}, 0, recorder, SLOT(onResult(int))));
    QCOMPARE(rig->lastSent(), hexText("0745 0103 00 02"));

    rig->answer(0);
    QVERIFY(recorder->waitFor(1));

    // An empty list still writes a frame and is accepted with no receiver.
    QVERIFY(bypass(3)->bypassZones({}, 0, nullptr, nullptr));
    QCOMPARE(rig->lastSent(), hexText("0745 0103 00"));
}

void TestKivoUserBypass::bypassGroupSendsActionAndValue()
{
    QVERIFY(bypass(2)->bypassGroup(5, 1, recorder, SLOT(onResult(int))));
    QCOMPARE(rig->lastSent(), hexText("074B 05 0102 01"));
    // The panel's result 18 reaches the caller unchanged.
    rig->answer(18);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{18});
    QCOMPARE(bypass(2)->state, 0);   // a request's result is not the mode's
}

KEYPAD_TEST_GUILESS_MAIN(TestKivoUserBypass)
#include "tst_KivoUserBypass.moc"
