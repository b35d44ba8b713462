/*
 * Exercises the Kivo troubles model of a partition against a simulated panel rig. Grouped trouble
 * broadcasts and list answers are folded into a tree of group troubles and their members, and each
 * test checks the tree, the frames written and the callbacks. Codes are built as a type shifted
 * left 16 bits or'd with a number, and group codes carry GroupFlag. A TreeRecorder snapshots the
 * top-level list at the moment each callback fires, which shows whether the tree was built before
 * the result was reported. init builds a fresh rig for each test, and the helpers act on partition
 * 2 unless told otherwise.
 */
#include "kivo/ModuleStatusSet.h"
#include "secpanel/DeviceTrouble.h"
#include "secpanel/KivoTrouble.h"
#include "secpanel/KivoTroubles.h"
#include "secpanel/LossOfTimeTrouble.h"
#include "secpanel/SubTrouble.h"
#include "secpanel/Trouble.h"
#include "secpanel/Troubles.h"
#include "tests/secpanel/PanelRig.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/TestRegistry.h"

#include <QPointer>
#include <QtTest>

using secpanel::KivoTroubles;
using secpanel::Trouble;

namespace {

// Short alias for the flag that marks a group code; the rows below write groups as G | number,
// e.g. G | 0x21.
constexpr int G = KivoTroubles::GroupFlag;

// Lists the code of each trouble in the vector's order, so a comparison checks both which troubles
// are held and their order; an empty vector gives an empty list.
QList<int> codes(const QVector<Trouble*>& troubles)
{
    QList<int> list;
    for (const Trouble* trouble : troubles)
        list << trouble->code;
    return list;
}

// Records with each result what the troubles object held at that moment.
class TreeRecorder : public CallbackRecorder
{
    Q_OBJECT

public:
    // Must point at a troubles object before onList runs, since onList dereferences it; init sets
    // it to partition 2's.
    secpanel::Troubles* troubles = nullptr;

public slots:
    // Stores the top-level codes as they are when the callback arrives, not when the test later
    // reads them.
    void onList(int result) { record(result, codes(troubles->troubles)); }
    void onDateTime(int result, QDateTime time) { record(result, time); }
};


class TestKivoTroubles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void enteringBuildsTheGroupsBeforeTheResult();
    void openingAGroupFillsItsSubTroubles();
    void answersFoldIntoTheTree_data();
    void answersFoldIntoTheTree();
    void memberOfEachGroup_data();
    void memberOfEachGroup();
    void facetsFollowTheCode_data();
    void facetsFollowTheCode();
    void deviceTroubleReadsItsDevices();
    void lossOfTimeReadsAndSetsTheClock();
    void refreshAsksAgainOnlyWhileBusy();
    void troubleObjectsAreKeptPerCode();
    void codesBeyondTheLimitAreDropped();

private:
    // Partition 2 by default; qobject_cast gives null if that partition's troubles object is not a
    // KivoTroubles.
    KivoTroubles* troubles(int partition = 2) const
    {
        return qobject_cast<KivoTroubles*>(rig->partition(partition)->troubles());
    }
    // Emits the status signal as if the panel had broadcast these codes, which reaches the
    // troubles of every partition; the default type list {1} is non-empty because an empty list
    // makes the model build nothing.
    void groupedTroubles(const QSet<int>& troubles, const QSet<int>& types = {1})
    {
        emit rig->app.moduleStatusSet->groupedTroubleStatus(troubles, types);
    }
    // Enters the mode on partition 2 with the groups 0x21 and 0x84 listed.
    void enter();

    PanelRig* rig = nullptr;
    TreeRecorder* recorder = nullptr;
};

} // namespace

void TestKivoTroubles::init()
{
    rig = new PanelRig;
    recorder = new TreeRecorder;
    QPointer<QObject> system = rig->panel.currentPartition();
    rig->caps(16, 32, 4, 4);
    // The system partition (with troubles of its own) goes once control is
    // back in the event loop.
    QTRY_VERIFY(system.isNull());
    // Clears what setup wrote; later tests expect the write log to start empty before their own
    // requests.
    rig->flush();
    // Set only after the partitions are rebuilt, so the recorder reads the new partition 2.
    recorder->troubles = troubles();
}

void TestKivoTroubles::cleanup()
{
    // The recorder goes first, while the rig whose objects it points at still exists.
    delete recorder;
    delete rig;
}

void TestKivoTroubles::enter()
{
    troubles()->enter("1234", nullptr, nullptr);
    // Answers with the groups G | 0x21 and G | 0x84; state 2 is reached only after this answer, so
    // the QTRY waits for it.
    rig->lower.inject(PanelMessage::command(0x0822, "0100 02 0121 0184"));
    QTRY_COMPARE(troubles()->state, 2);
    // Clears the entry frame so that lastSent and written in the test see only what comes after.
    rig->lower.written.clear();
}

void TestKivoTroubles::enteringBuildsTheGroupsBeforeTheResult()
{
    // Outside the mode a broadcast code still lands on the top-level list.
    groupedTroubles({33});
    QCOMPARE(codes(troubles()->troubles), QList<int>{33});

    SlotNameGuard guard;
    QVERIFY(troubles()->enter("1234", recorder, SLOT(onList(int))));
    // Entering empties the list at once, before any answer, so the earlier 33 is gone.
    QVERIFY(troubles()->troubles.isEmpty());
    QCOMPARE(rig->lastSent(), hexText("0800 0822 0100 01 0120 1234"));

    // The whole list: the system troubles 33 and 132 come as groups.
    rig->lower.inject(PanelMessage::command(0x0822, "0100 02 0121 0184"));
    // The callback's snapshot already holds both groups, so the tree was built before the result
    // was reported.
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->calls.at(0).result, 0);
    QCOMPARE(recorder->calls.at(0).values.at(0).value<QList<int>>(), (QList<int>{G | 0x21, G | 0x84}));
    QCOMPARE(troubles()->state, 2);
    // Each group gets a sub-trouble facet with no members until it is opened, and is owned by the
    // troubles object.
    for (Trouble* group : troubles()->troubles) {
        QVERIFY(group->subTrouble());
        QVERIFY(group->subTrouble()->subTroubles().isEmpty());
        QCOMPARE(group->parent(), troubles());
    }
    QCOMPARE(guard.failures(), 0);
}

void TestKivoTroubles::openingAGroupFillsItsSubTroubles()
{
    enter();
    Trouble* group = troubles()->troubles.at(0);
    QCOMPARE(group->code, G | 0x21);

    QVERIFY(group->subTrouble()->readSubTroubles(recorder, SLOT(onResult(int))));
    QCOMPARE(rig->lastSent(), hexText("0800 0822 0100 01 0121"));
    rig->lower.inject(PanelMessage::command(0x0822, "0100 03 0130 013F 018C 011C 01 0181"));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0});
    // 48, 63 and 140 belong to G | 0x21 per memberOfEachGroup, and keep their order.
    QCOMPARE(codes(group->subTrouble()->subTroubles()), (QList<int>{48, 63, 140}));
    // 0x1C0081 is type 28 number 129, which belongs to G | 0x81, so it is filed there although
    // another group was opened.
    QCOMPARE(codes(troubles()->trouble(G | 0x81)->subTroubles()), QList<int>{0x1C0081});
    // The answer replaces the top-level list, and every code in it went under a group, so nothing
    // stays on top.
    QVERIFY(troubles()->troubles.isEmpty());

    // The panel names a member again without the group being opened anew:
    // it is listed once.
    groupedTroubles({48, 58});
    // 48 keeps its place without a duplicate, 58 is appended, and 63 and 140, not named this time,
    // stay.
    QCOMPARE(codes(group->subTrouble()->subTroubles()), (QList<int>{48, 63, 140, 58}));

    // Opening again starts from an empty list.
    QVERIFY(group->subTrouble()->readSubTroubles(nullptr, nullptr));
    QVERIFY(group->subTrouble()->subTroubles().isEmpty());

    // A trouble that is no group sends nothing.
    Trouble* member = troubles()->trouble(48);
    QCOMPARE(member->subTrouble(), nullptr);
    rig->flush();
    // Called through KivoTrouble directly because a member has no sub-trouble facet; for a
    // non-group it returns false without writing.
    QVERIFY(!static_cast<secpanel::KivoTrouble*>(member)->readSubTroubles(recorder, SLOT(onResult(int))));
    QVERIFY(rig->lower.written.isEmpty());
}

void TestKivoTroubles::answersFoldIntoTheTree_data()
{
    // Each row gives a broadcast, its type list, the expected top-level codes, the expected
    // members of G | 0x21, and a log line each partition must write, or an empty string for none.
    QTest::addColumn<QSet<int>>("answer");
    QTest::addColumn<QSet<int>>("types");
    QTest::addColumn<QList<int>>("top");
    QTest::addColumn<QList<int>>("membersOf21");
    QTest::addColumn<QString>("log");

    // The set has no order; the top-level list comes out sorted by code.
    QTest::newRow("two groups, in ascending order")
        << QSet<int>{G | 0x84, G | 0x21} << QSet<int>{1} << QList<int>{G | 0x21, G | 0x84} << QList<int>{}
        << "";
    QTest::newRow("members go to their group")
        << QSet<int>{140, 48, 0x1C0081} << QSet<int>{1} << QList<int>{} << QList<int>{48, 140} << "";
    // The log prints the code in hex, so 33 appears as 21.
    QTest::newRow("a code of no group stays on top, logged")
        << QSet<int>{33} << QSet<int>{1} << QList<int>{33} << QList<int>{} << "unresolved trouble receive: 21";
    // With both the group and its member in one answer, the group ends with no members and the
    // member is not on top either.
    QTest::newRow("a group after its members empties them")
        << QSet<int>{48, G | 0x21} << QSet<int>{1} << QList<int>{G | 0x21} << QList<int>{} << "";
    QTest::newRow("a flagged system trouble that is no group stays on top")
        << QSet<int>{G | 48} << QSet<int>{1} << QList<int>{G | 48} << QList<int>{}
        << "unresolved trouble receive: 20000030";
    // An empty type list clears even the G | 0x22 set up by the test.
    QTest::newRow("empty type list: nothing built")
        << QSet<int>{G | 0x21, 48} << QSet<int>{} << QList<int>{} << QList<int>{} << "!!! Trouble type list empty !!!";
    // Only 33 survives; the drop of the first code is the log line checked.
    QTest::newRow("codes outside the format are dropped")
        << QSet<int>{0x01000005, 0x40000001, G | 0x10001, 33} << QSet<int>{1} << QList<int>{33} << QList<int>{}
        << "trouble code 1000005 out of range, dropped";
}

void TestKivoTroubles::answersFoldIntoTheTree()
{
    QFETCH(QSet<int>, answer);
    QFETCH(QSet<int>, types);
    QFETCH(QList<int>, top);
    QFETCH(QList<int>, membersOf21);
    QFETCH(QString, log);

    groupedTroubles({G | 0x22});   // something to replace
    // Capture starts after the setup broadcast, so only this answer's lines are counted.
    LogCapture capture("secpanel.debug=true");
    groupedTroubles(answer, types);
    // The earlier G | 0x22 is gone in every row: each answer replaces the whole list.
    QCOMPARE(codes(troubles()->troubles), top);
    // trouble() returns the kept G | 0x21 object even when it is not on the list, so its members
    // can be read in every row.
    QCOMPARE(codes(troubles()->trouble(G | 0x21)->subTroubles()), membersOf21);
    // One line from each partition's troubles.
    if (!log.isEmpty())
        QCOMPARE(capture.matching(log).size(), rig->panel.m_partitions.size());
    // Every partition's troubles follow every answer.
    QCOMPARE(codes(troubles(4)->troubles), top);
}

void TestKivoTroubles::memberOfEachGroup_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("group");

    // Builds the code as type shifted left 16 bits or'd with the number; e.g. type 28, number 129
    // gives 0x1C0081, expected in G | 0x81.
    const auto row = [](int type, int number, int group) {
        QTest::addRow("type %d number %d", type, number) << ((type << 16) | number) << group;
    };
    for (const int n : {5, 59})
        row(0, n, G | 0x22);
    for (const int n : {48, 53, 58, 63, 140})
        row(0, n, G | 0x21);
    for (const int n : {55, 56, 144, 145, 146, 147})
        row(0, n, G | 0x02);
    row(0, 132, G | 0x84);
    for (const int n : {134, 135, 136})
        row(0, n, G | 0x86);
    // For types 1, 2, 3 and 6, numbers 1 to 4 go to the group of the same number: type 3 number 2
    // is 0x30002 and lands in G | 0x02.
    for (const int t : {1, 2, 3, 6}) {
        for (const int n : {1, 2, 3, 4})
            row(t, n, G | n);
        row(t, 9, G | 0x84);
    }
    for (const int t : {1, 2, 3, 4, 6})
        row(t, 12, G | 0x0C);
    // Type 4 joins G | 0x03 with number 3 only; type 4 number 1 is among the non-members below.
    row(4, 3, G | 0x03);
    row(25, 1, G | 0x01);
    for (const int t : {2, 16, 18, 19, 20, 21, 22, 23, 25}) {
        row(t, 128, G | 0x80);
        row(t, 129, G | 0x81);
        row(t, 138, G | 0x8A);
    }
    for (const int t : {20, 21}) {
        row(t, 132, G | 0x84);
        for (const int n : {134, 135, 136})
            row(t, n, G | 0x86);
    }
    for (const int n : {5, 6, 8, 80, 85, 96, 128})
        row(28, n, G | 0x22);
    row(28, 129, G | 0x81);

    // Not members.
    row(0, 33, 0);
    row(0, 1, 0);
    row(4, 1, 0);
    row(5, 3, 0);
    row(25, 2, 0);
    row(28, 132, 0);
    row(241, 129, 0);
    row(16, 132, 0);
    // A group code is not a member of itself, and the flag alone does not make 48 a member.
    QTest::newRow("a group itself") << (G | 0x21) << 0;
    QTest::newRow("flagged number 48") << (G | 48) << 0;
}

void TestKivoTroubles::memberOfEachGroup()
{
    QFETCH(int, code);
    QFETCH(int, group);
    QCOMPARE(KivoTroubles::groupOf(code), group);
    // Each group that groupOf names must also be recognised as a group code.
    if (group != 0)
        QVERIFY(KivoTroubles::isGroupCode(group));
}

void TestKivoTroubles::facetsFollowTheCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("sub");
    QTest::addColumn<bool>("devices");
    QTest::addColumn<bool>("lossOfTime");

    // Every group code carries only the sub-trouble facet.
    for (const int group : {0x01, 0x02, 0x03, 0x04, 0x0C, 0x21, 0x22, 0x80, 0x81, 0x84, 0x86, 0x8A})
        QTest::addRow("group %x", group) << (G | group) << true << false << false;
    QTest::newRow("system trouble 5") << 5 << false << true << false;
    QTest::newRow("system trouble 33") << 33 << false << false << false;
    // Loss of time comes only with the plain code 63; with the group flag or a nonzero type the
    // same number gives no such facet.
    QTest::newRow("loss of time 63") << 63 << false << false << true;
    QTest::newRow("flagged 63") << (G | 63) << false << false << false;
    QTest::newRow("type 1 number 63") << 0x1003F << false << true << false;
    for (const int type : {1, 2, 3, 4, 6, 16, 18, 20, 21, 22, 28})
        QTest::addRow("device type %d", type) << ((type << 16) | 2) << false << true << false;
    for (const int type : {5, 19, 23, 241})
        QTest::addRow("device type %d: none", type) << ((type << 16) | 2) << false << false << false;
    // Type 25 has a device facet for number 1 only.
    QTest::newRow("type 25 number 1") << 0x190001 << false << true << false;
    QTest::newRow("type 25 number 2") << 0x190002 << false << false << false;
}

void TestKivoTroubles::facetsFollowTheCode()
{
    QFETCH(int, code);
    QFETCH(bool, sub);
    QFETCH(bool, devices);
    QFETCH(bool, lossOfTime);

    // trouble() makes an object on demand for a code never listed, so every row gets one.
    Trouble* trouble = troubles()->trouble(code);
    QVERIFY(trouble);
    QCOMPARE(trouble->code, code);
    QCOMPARE(trouble->subTrouble() != nullptr, sub);
    QCOMPARE(trouble->deviceTrouble() != nullptr, devices);
    QCOMPARE(trouble->lossOfTimeTrouble() != nullptr, lossOfTime);
}

void TestKivoTroubles::deviceTroubleReadsItsDevices()
{
    // 0x1C0084 is type 28 number 132, a code that belongs to no group per memberOfEachGroup.
    secpanel::DeviceTrouble* trouble = troubles()->trouble(0x1C0084)->deviceTrouble();
    QVERIFY(trouble);
    QVERIFY(trouble->readDevices(recorder, SLOT(onResult(int))));
    QCOMPARE(rig->lastSent(), hexText("0800 0817 1C 84"));
    rig->lower.inject(PanelMessage::command(0x0817, "1C 84 05"));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0});
    // The bitmap byte 0x05 has bits 0 and 2 set, read as devices 1 and 3: bit n of byte k stands
    // for device 8k + n + 1.
    QCOMPARE(trouble->devices(), (QVector<int>{1, 3}));

    // Devices beyond the highest number are dropped.
    LogCapture capture("secpanel.debug=true");
    // One byte more than MaxDevice bits need, so a bit in the last byte names device MaxDevice +
    // 1.
    QByteArray bitmap(KivoTroubles::MaxDevice / 8 + 1, '\0');
    bitmap[0] = 0x02;
    bitmap[KivoTroubles::MaxDevice / 8 - 1] = char(0x80);
    bitmap[KivoTroubles::MaxDevice / 8] = 0x01;
    rig->lower.inject(PanelMessage::command(0x0817, "1C 84") + bitmap);
    // The second answer replaces the list instead of adding to 1 and 3, and the out-of-range bit
    // is dropped.
    QCOMPARE(trouble->devices(), (QVector<int>{2, KivoTroubles::MaxDevice}));
    QCOMPARE(capture.matching("device 257 of trouble 1c0084 out of range").size(), rig->panel.m_partitions.size());

    // A trouble that becomes a member of a group forgets its devices.
    troubles()->trouble(0x1C0006)->setDevices({4});
    groupedTroubles({0x1C0006});
    QVERIFY(troubles()->trouble(0x1C0006)->devices().isEmpty());
}

void TestKivoTroubles::lossOfTimeReadsAndSetsTheClock()
{
    enter();
    // Opens G | 0x21, the first group listed by enter.
    troubles()->troubles.at(0)->subTrouble()->readSubTroubles(nullptr, nullptr);
    rig->lower.inject(PanelMessage::command(0x0822, "0100 01 013F"));
    // Waits until the app's queue is empty so the answer has been folded in before the member is
    // read.
    QTRY_COMPARE(rig->app.queueSize(), 0);
    Trouble* lost = troubles()->trouble(G | 0x21)->subTroubles().value(0);
    QVERIFY(lost);
    secpanel::LossOfTimeTrouble* clock = lost->lossOfTimeTrouble();
    QVERIFY(clock);

    SlotNameGuard guard;
    QVERIFY(clock->readTime("1234", recorder, SLOT(onDateTime(int, QDateTime))));
    const QByteArray read = rig->lower.lastWritten();
    QCOMPARE(read.left(5).toHex(' '), hex("0703 02 1234").toHex(' '));
    // The request carried inside the code frame starts at byte 5.
    QCOMPARE(PanelMessage::commandOf(read, 5), quint16(0x0731));
    rig->lower.inject(PanelMessage::command(0x4731, "6DAF306F"));
    QVERIFY(recorder->waitFor(1));
    const QDateTime time(QDate(2024, 3, 15), QTime(13, 45, 30));
    QCOMPARE(recorder->calls.at(0).values.at(0).toDateTime(), time);

    QVERIFY(clock->setTime(time, "1234", recorder, SLOT(onResult(int))));
    // Setting the time just read writes the same four bytes the read answer carried.
    QCOMPARE(rig->lastSent(), hexText("0741 6DAF306F"));
    rig->answer(0);
    QVERIFY(recorder->waitFor(2));

    QVERIFY(clock->finish(recorder, SLOT(onResult(int))));
    // finish closes the mode with one more frame, whose answer completes the third callback.
    QCOMPARE(rig->lastSent(), hexText("0912 0101 03"));
    rig->answer(0);
    QVERIFY(recorder->waitFor(3));
    QCOMPARE(recorder->results(), (QList<int>{0, 0, 0}));
    QCOMPARE(guard.failures(), 0);
}

void TestKivoTroubles::refreshAsksAgainOnlyWhileBusy()
{
    // Outside the mode refresh is refused and writes nothing.
    QVERIFY(!troubles()->refresh(recorder, SLOT(onList(int))));
    QVERIFY(rig->lower.written.isEmpty());

    enter();
    QVERIFY(troubles()->refresh(recorder, SLOT(onList(int))));
    // Inside the mode it empties the list at once and asks for the whole list again.
    QVERIFY(troubles()->troubles.isEmpty());
    QCOMPARE(rig->lastSent(), hexText("0800 0822 0100 01 0120"));
    rig->lower.inject(PanelMessage::command(0x0822, "0100 01 0122"));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->calls.at(0).values.at(0).value<QList<int>>(), QList<int>{G | 0x22});

    troubles()->finish();
    QCOMPARE(troubles()->state, 0);
    // After finish the mode is back at state 0, so refresh is refused again.
    QVERIFY(!troubles()->refresh(recorder, SLOT(onList(int))));
}

void TestKivoTroubles::troubleObjectsAreKeptPerCode()
{
    Trouble* first = troubles()->trouble(48);
    QCOMPARE(troubles()->trouble(48), first);
    QCOMPARE(first->parent(), troubles());
    // Each partition keeps its own objects, even for the same code.
    QVERIFY(troubles(3)->trouble(48) != first);
    enter();
    // Entering the mode empties the list but keeps the object for 48.
    QCOMPARE(troubles()->trouble(48), first);
}

void TestKivoTroubles::codesBeyondTheLimitAreDropped()
{
    QSet<int> many;
    // MaxTroubles + 10 distinct codes, so exactly ten must be dropped.
    for (int n = 1; n <= KivoTroubles::MaxTroubles + 10; ++n)
        many.insert(0x70000 | n);   // device type 7 belongs to no group
    LogCapture capture("secpanel.debug=true");
    groupedTroubles(many);
    QCOMPARE(troubles()->troubles.size(), KivoTroubles::MaxTroubles);
    // One log line per dropped code, from the troubles of each partition.
    QCOMPARE(capture.matching("more than").size(), 10 * rig->panel.m_partitions.size());
    // The kept codes are the lowest, with 0x70001 first.
    QCOMPARE(troubles()->trouble(0x70001), troubles()->troubles.first());
    // With the limit reached, trouble() gives null for a code that is not held instead of making
    // an object.
    QCOMPARE(troubles()->trouble(0x80001), nullptr);
}

KEYPAD_TEST_GUILESS_MAIN(TestKivoTroubles)
#include "tst_KivoTroubles.moc"
