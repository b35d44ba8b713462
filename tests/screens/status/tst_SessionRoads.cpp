#include "app/commands/GeneralCmd.h"
#include "kivo/ConnectionSet.h"
#include "screens/programming/OptionsPage.h"
#include "screens/programming/SelectUserPage.h"
#include "screens/status/DelayPage.h"
#include "screens/status/EmergencyPage.h"
#include "screens/status/TroublePage.h"
#include "screens/status/ZoneStatusPage.h"
#include "secpanel/CurPartition.h"
#include "tests/screens/programming/ModeRoadKeypad.h"
#include "tests/support/EventWait.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/TestRegistry.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

// What the keypad holds open at the panel, and what the screen shows, across
// a new session, a visit of the troubles and the panel's own end of a mode:
// the alarm page stands while the partition is in alarm, a mode's pages
// close with its end whatever ended it, each open activity is ended once,
// and a move waits only while something is open.
class TestSessionRoads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sessionRoads_data();
    void sessionRoads();
};

namespace {

enum SessionRoad {
    AlarmThenNewSession,         // the alarm page, then the session lost and renewed
    TroublesThenAlarmOverBypass, // the troubles visited, then a zone alarm over the bypass page
    TroublesThenMove,            // the troubles visited, then the panel moves the keypad
    MoveWaitsThenNewSession,     // user functions, a move waiting, then the session lost and renewed
    PanelEndsAccessCodes,        // the panel ends access-code programming under a user's menu
    AccessCodesEndBeforeSelection, // the panel's lead-out of access codes before the user selection
    AccessCodesBusyBeforeSelection, // the panel's busy flag clear of access codes before the user selection
    BypassRecallHome,            // Bypass Recall, the Home key while its code is on its way
    UserProgrammingHome,         // User Programming, the Home key while its code is on its way
    ArmCodeTaken,                // Stay Arm's code page, the code taken
    AlarmDisarmCodeTaken,        // a zone alarm, the alarm page's code taken
    AlarmBeforeArmCode,          // Stay Arm, a zone alarm before the panel asks for its code
    PanelEndsBypass,             // the bypass page, the panel's lead-out
    PanelClearsBypassBusy,       // the bypass page, the panel's busy flag cleared alone
    RefusedBypassThenBusyClear,  // the bypass page, its end refused, then the busy flag cleared
    QueuedArmThenAlarm,          // two armings asked at once, a zone alarm over the first one's code page
    EmergencyBeforeArmCode,      // the arm button, fire held before its arming goes out
    ModeAndArmPromptsHome,       // a mode's code page, the arm button's arming behind it, the Home key
    NewCodePromptMovedOntoAlarm, // access codes' new-code prompt, the keypad moved onto an alarm
    ArmPromptOverModeEnded,      // user functions, an arming's prompt over them, the panel's time-out
    RefusedTroublesThenLeadOut,  // the troubles' end refused in a new session, a mode's lead-out, a move
    ArmPromptOverModeEndedThenNewSession, // the same over access codes, then the session lost and renewed
    ArmPromptOverBypassLost,     // the bypass page, an arming's prompt over it, then a new session
    PromptTimesOutUnderEmergency, // zone status's prompt under the emergency page, its command's time-out
    ArmPromptTimesOut,           // Stay Arm's code page up when its command times out
    MoveWaitsThenAlarm,          // the bypass page, a move waiting, an alarm on the partition it waits for
    MoveWaitsThenAlarmHere,      // the bypass page, a move waiting, an alarm on the mode's own partition
    MoveWaitsThenTroubles,       // the bypass page, a move waiting, OPTIONS, then the troubles
};

// Every return-home time-out shortened: whatever would take the alarm off
// the screen comes within the waits.
constexpr int ShortMs = 100;

// The partitions the keypad's keep-alives name.
QList<int> keepAlivePartitions(const QStringList& lines)
{
    static const QRegularExpression keepAlive(QStringLiteral("K>P 0912 User Activity seq=\\d+ partition=([0-9]+) type=4 "));
    QList<int> numbers;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = keepAlive.match(line);
        if (match.hasMatch())
            numbers << match.captured(1).toInt();
    }
    return numbers;
}

struct SessionKeypad : ModeKeypad
{
    using ModeKeypad::ModeKeypad;

    bool idle() const
    {
        return waitUntil([] { return GeneralCmd::pendingList().isEmpty(); }, Road::bound(5000));
    }
    QString title() const { return delay()->findChild<QLabel*>("m_lblTitle")->text(); }
    bool alarmShows() const
    {
        return top() == delay() && title() == QLatin1String("System in Alarm\nEnter Access Code") && !main->isAtHome();
    }
    // Once the commands are done: the alarm page stands, no code page is in
    // the history, and the ends sent since traffic line before name ends.
    QString alarmStaysAfter(const Road& road, int before, const QList<int>& ends) const
    {
        if (!idle())
            return QStringLiteral("commands still waiting");
        QTest::qWait(Road::bound(300));
        if (!waitUntil([this] { return alarmShows(); }, Road::bound(5000)))
            return QStringLiteral("no alarm page: ") + road.screen();
        if (main->isInHistory(code()))
            return QStringLiteral("a code page in the history");
        const QStringList after = link.traffic.mid(before);
        if (endedPartitions(after) != ends)
            return QStringLiteral("ends sent: ") + after.join(QLatin1Char('\n'));
        return QString();
    }
    // The arm button tapped, its arming held back until the road lets it
    // out (starts its delay's timer at 0); null when no delay runs.
    QTimer* tapArmButtonHeld() const
    {
        auto* armDelay = main->findChild<QTimer*>(QStringLiteral("m_armTimer"));
        main->setHomeArmingDelays(60000, 1500);
        tapArmButton();
        return armDelay && armDelay->isActive() ? armDelay : nullptr;
    }
    // The arming tapArmButtonHeld held back, let out over a mode's page (or
    // already let out, armDelay null): it asks for its code there, and the
    // panel holds both open.
    bool armingAsksOverTheMode(const Road& road, QTimer* armDelay, int partition) const
    {
        if (armDelay)
            armDelay->start(0);
        const QString arming = QStringLiteral("K>P 0900 Arm seq=\\d+ partition=%1 .*code=none").arg(partition);
        return waitUntil([&] { return !traffic(arming).isEmpty(); }, Road::bound(5000)) && road.reach(code())
               && waitUntil([this] { return link.simulator.record().entries().size() == 2; }, Road::bound(5000));
    }
    // The session closed and a new one opened: the traffic line before it,
    // -1 when the new one does not stand in time.
    int renewSession(const Road& road) const
    {
        const int before = link.traffic.size();
        return link.app->connectionSet->disconnectSession() && road.started(Road::bound(10000), before) ? before : -1;
    }
    // Once the link settled: empty when the ends sent since traffic line
    // before name ends, else that traffic.
    QString endsSince(const Road& road, int before, const QList<int>& ends) const
    {
        if (!road.settled())
            return QStringLiteral("the link does not settle");
        const QStringList after = link.traffic.mid(before);
        return endedPartitions(after) == ends ? QString() : after.join(QLatin1Char('\n'));
    }
    // The emergency page from the side menu and Fire held on it until the
    // panel has the alarm of partition.
    bool holdFire(const Road& road, int partition) const
    {
        auto* emergency = main->findChild<EmergencyPage*>();
        QTest::mouseClick(side("m_btnFAP"), Qt::LeftButton);
        if (!road.reach(emergency))
            return false;
        emergency->setHoldInterval(ShortMs);
        QAbstractButton* key = emergency->findChild<QAbstractButton*>("m_btnF");
        QTest::mousePress(key, Qt::LeftButton);
        const bool sent = waitUntil([&] {
            return !traffic(QStringLiteral(" Fire/Aux/Panic seq=\\d+ partition=%1 kind=1").arg(partition)).isEmpty();
        }, Road::bound(5000));
        QTest::mouseRelease(key, Qt::LeftButton);
        return sent;
    }
    bool codeFromNav(const Road& road, const QString& text) const
    {
        if (!waitUntil([&] { return navButton(text) != nullptr; }, Road::bound(5000)))
            return false;
        QTest::mouseClick(navButton(text), Qt::LeftButton);
        return road.reach(code());
    }
    // Zone Status and the master code: the bypass page, the panel's bypass
    // mode entered.
    bool enterBypass(const Road& road)
    {
        if (!codeFromNav(road, QStringLiteral("Zone Status")))
            return false;
        type(code(), "1234");
        return road.reach(main->findChild<ZoneStatusPage*>()) && idle()
               && waitUntil([this] { return panelMode() == 3; }, Road::bound(5000));
    }
    // The bypass page, then the panel moves the keypad to partition
    // other: the move waits for the mode.
    bool bypassWithAMoveWaiting(Road& road, int other)
    {
        road.step(QStringLiteral("bypass"));
        const int own = main->curPartition()->number();
        if (!enterBypass(road))
            return false;
        road.step(QStringLiteral("move-waits"));
        return link.simulator.setKeypadPartition(other) && road.settled() && main->curPartition()->number() == own;
    }
    // The trouble indicator: the troubles read and shown.
    bool openTroubles(const Road& road) const
    {
        if (!waitUntil([this] { return main->curPartition()->status().troubles; }, Road::bound(5000)))
            return false;
        auto* indicator = main->findChild<QStackedWidget*>("m_stkBtns");
        QTest::mouseClick(indicator->currentWidget()->findChild<QAbstractButton*>(), Qt::LeftButton);
        return road.reach(main->findChild<TroublePage*>()) && idle();
    }
    // The trouble indicator, the list, BACK: the troubles read and left.
    bool visitTroubles(const Road& road)
    {
        if (!openTroubles(road))
            return false;
        const int before = cancels();
        tapBack();
        return waitUntil([&] { return main->isAtHome() && cancels() == before + 1; }, Road::bound(5000)) && idle();
    }
};

} // namespace

void TestSessionRoads::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestSessionRoads::sessionRoads_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("own");   // the keypad's partition
    QTest::addColumn<bool>("asked"); // the panel reports zone bypasses only when asked

    QTest::newRow("fire held, then a new session") << int(AlarmThenNewSession) << 1 << false;
    QTest::newRow("troubles visited, then an alarm over the bypass page") << int(TroublesThenAlarmOverBypass) << 1 << false;
    QTest::newRow("troubles visited, then a move") << int(TroublesThenMove) << 1 << false;
    QTest::newRow("stay arm, an alarm before the code is asked") << int(AlarmBeforeArmCode) << 1 << false;
    QTest::newRow("arm button, fire held before its arming goes out") << int(EmergencyBeforeArmCode) << 1 << false;
    QTest::newRow("user functions, a move waiting, then a new session") << int(MoveWaitsThenNewSession) << 1 << false;
    for (int own : {1, 2})
        QTest::addRow("panel ends access codes, keypad of %d", own) << int(PanelEndsAccessCodes) << own << false;
    QTest::newRow("user programming, the panel's lead-out before the user selection")
        << int(AccessCodesEndBeforeSelection) << 1 << false;
    QTest::newRow("user programming, the panel's busy flag clear before the user selection")
        << int(AccessCodesBusyBeforeSelection) << 1 << false;
    QTest::newRow("bypass recall, home while its code is on its way") << int(BypassRecallHome) << 1 << false;
    QTest::newRow("user programming, home while its code is on its way") << int(UserProgrammingHome) << 1 << false;
    QTest::newRow("stay arm code taken") << int(ArmCodeTaken) << 1 << false;
    QTest::newRow("alarm page's code taken") << int(AlarmDisarmCodeTaken) << 1 << false;
    // A panel may report the zone bypasses as the mode is entered (the code
    // page closes on that) or only when asked.
    for (bool asked : {false, true}) {
        const char* report = asked ? "bypasses only asked" : "bypasses reported";
        QTest::addRow("bypass page, the panel's lead-out, %s", report) << int(PanelEndsBypass) << 1 << asked;
        QTest::addRow("bypass page, the panel's busy flag clear, %s", report) << int(PanelClearsBypassBusy) << 1
                                                                               << asked;
    }
    QTest::newRow("bypass page, its end refused, then busy flag clear") << int(RefusedBypassThenBusyClear) << 1 << false;
    QTest::newRow("two armings asked, an alarm over the first one's code") << int(QueuedArmThenAlarm) << 1 << false;
    QTest::newRow("zone status's code page, an arming behind it, home") << int(ModeAndArmPromptsHome) << 1 << false;
    QTest::newRow("a user's new code prompt, moved onto an alarm") << int(NewCodePromptMovedOntoAlarm) << 2 << false;
    QTest::newRow("an arming's prompt over user functions, the panel's time-out") << int(ArmPromptOverModeEnded) << 1 << false;
    QTest::newRow("troubles' end refused, a mode's lead-out, then a move") << int(RefusedTroublesThenLeadOut) << 1 << false;
    QTest::newRow("an arming's prompt over access codes, the panel's time-out, a new session")
        << int(ArmPromptOverModeEndedThenNewSession) << 1 << false;
    QTest::newRow("an arming's prompt over the bypass page, then a new session") << int(ArmPromptOverBypassLost) << 2 << false;
    QTest::newRow("zone status's prompt under the emergency page, its time-out, home")
        << int(PromptTimesOutUnderEmergency) << 1 << false;
    QTest::newRow("stay arm's code page up at its command's time-out") << int(ArmPromptTimesOut) << 1 << false;
    QTest::newRow("bypass page, a move waiting, an alarm releases it") << int(MoveWaitsThenAlarm) << 1 << false;
    QTest::newRow("bypass page, a move waiting, an alarm where it stands") << int(MoveWaitsThenAlarmHere) << 1 << false;
    QTest::newRow("bypass page, a move waiting, then the troubles") << int(MoveWaitsThenTroubles) << 1 << false;
}

void TestSessionRoads::sessionRoads()
{
    QFETCH(int, way);
    QFETCH(int, own);
    QFETCH(bool, asked);

    KeypadLook look;
    const QString name = QStringLiteral("session-")
                         + QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^a-z0-9]+"), "-");
    panelsim::PanelModel model = modesPanel();
    model.keypadPartition = own;
    model.bypassReportAsked = asked;
    SessionKeypad keypad(model);
    Road road(keypad, name);
    panelsim::PanelSimulator& panel = keypad.link.simulator;
    const int other = own == 1 ? 2 : 1;
    road.step(QStringLiteral("start"));
    QVERIFY(ready(keypad, road));
    QCOMPARE(keypad.main->curPartition()->number(), own);
    // Where an alarm stands, every return-home time-out is short (over the
    // bypass page only once the alarm came: its code prompt must wait for
    // the road's code).
    if (way == AlarmThenNewSession)
        keypad.main->setHomeTimeoutLimit(ShortMs);

    switch (way) {
    case AlarmThenNewSession: {
        // Fire held on the emergency page: the alarm page.
        QVERIFY(keypad.holdFire(road, 1));
        QVERIFY(road.reach(keypad.delay(), Road::bound(3000)));
        QTRY_VERIFY(keypad.alarmShows());
        road.grab();

        road.step(QStringLiteral("new-session"));
        const int lost = keypad.renewSession(road);
        QVERIFY(lost >= 0);
        QVERIFY(keypad.idle());
        QTest::qWait(4 * ShortMs);
        QTRY_VERIFY2(keypad.alarmShows(), qPrintable(road.screen()));
        QTest::qWait(4 * ShortMs);
        QVERIFY2(keypad.alarmShows(), qPrintable(road.screen()));
        QVERIFY(keypad.main->curPartition()->status().alarm);
        break;
    }
    case TroublesThenAlarmOverBypass: {
        road.step(QStringLiteral("troubles"));
        QVERIFY(keypad.visitTroubles(road));
        road.step(QStringLiteral("bypass"));
        QVERIFY(keypad.enterBypass(road));
        road.grab();
        road.step(QStringLiteral("alarm"));
        const int before = keypad.link.traffic.size();
        QVERIFY(panel.setZoneStatus(panel.model().zonesOf(own).value(0), true, true));
        QVERIFY(road.reach(keypad.delay(), Road::bound(3000)));
        keypad.main->setHomeTimeoutLimit(ShortMs);
        QTRY_COMPARE(panel.model().partition(own)->mode, -1);
        QVERIFY(keypad.idle());
        QTest::qWait(4 * ShortMs);
        QVERIFY2(keypad.alarmShows(), qPrintable(road.screen()));
        QCOMPARE(endedPartitions(keypad.link.traffic.mid(before)), QList<int>{own});
        break;
    }
    case TroublesThenMove: {
        road.step(QStringLiteral("troubles"));
        QVERIFY(keypad.visitTroubles(road));
        road.step(QStringLiteral("moved"));
        QVERIFY(panel.setKeypadPartition(other));
        QTRY_COMPARE(keypad.main->curPartition()->number(), other);
        QTRY_COMPARE(keypad.label("m_lblArmPart"), panel.model().partition(other)->label);
        break;
    }
    case MoveWaitsThenNewSession: {
        road.step(QStringLiteral("user-functions"));
        QVERIFY(keypad.enterUserFunctions(road));
        QTRY_COMPARE(panel.model().partition(own)->mode, 2);
        road.step(QStringLiteral("move-waits"));
        QVERIFY(panel.setKeypadPartition(other));
        QVERIFY(road.settled());
        QCOMPARE(keypad.main->curPartition()->number(), own);
        road.grab();

        road.step(QStringLiteral("new-session"));
        const int lost = keypad.renewSession(road);
        QVERIFY(lost >= 0);
        // The mode the lost session left open ends once, naming its own
        // partition; the keypad stands where the panel moved it.
        QTRY_COMPARE(panel.model().partition(own)->mode, -1);
        QTRY_COMPARE(keypad.main->curPartition()->number(), other);
        QVERIFY(keypad.idle());
        keypad.main->keepPanelAlive();
        QTRY_VERIFY(!keepAlivePartitions(keypad.link.traffic.mid(lost)).isEmpty());
        QVERIFY(road.settled());
        const QStringList after = keypad.link.traffic.mid(lost);
        QVERIFY2(endedPartitions(after) == QList<int>{own}, qPrintable(after.join(QLatin1Char('\n'))));
        for (int number : keepAlivePartitions(after))
            QCOMPARE(number, other);
        break;
    }
    case MoveWaitsThenAlarm:
    case MoveWaitsThenAlarmHere: {
        // The panel moves the keypad while the bypass mode is open: the
        // move waits. A zone alarm on the partition it waits for makes it
        // at once; one on the mode's own partition clears the bypass page,
        // and the move is made once the mode is over. Either way the mode
        // is ended once, naming its own partition.
        QVERIFY(keypad.bypassWithAMoveWaiting(road, other));
        road.grab();

        road.step(QStringLiteral("alarm"));
        const int before = keypad.link.traffic.size();
        const int alarmed = way == MoveWaitsThenAlarm ? other : own;
        QVERIFY(panel.setZoneStatus(panel.model().zonesOf(alarmed).value(0), true, true));
        QTRY_COMPARE(keypad.main->curPartition()->number(), other);
        keypad.main->setHomeTimeoutLimit(ShortMs);
        QTRY_COMPARE(panel.model().partition(own)->mode, -1);
        if (way == MoveWaitsThenAlarm) {
            QTRY_VERIFY2(keypad.alarmShows(), qPrintable(road.screen()));
            const QString ends = keypad.alarmStaysAfter(road, before, {own});
            QVERIFY2(ends.isEmpty(), qPrintable(ends));
        } else {
            // The keypad is partition 2's now, which is not in alarm.
            QTRY_VERIFY_WITH_TIMEOUT(keypad.main->isAtHome(), Road::bound(3000));
            QTRY_COMPARE(keypad.label("m_lblArmPart"), panel.model().partition(other)->label);
            const QString ends = keypad.endsSince(road, before, {own});
            QVERIFY2(ends.isEmpty(), qPrintable(ends));
        }
        road.grab();
        break;
    }
    case MoveWaitsThenTroubles: {
        // The bypass page with a move of the panel waiting; OPTIONS, then
        // the trouble indicator: the bypass page left behind ends its mode,
        // and the troubles' read goes out behind that exit. The troubles
        // are the partition the keypad stands on, so the move waits for
        // them too; leaving them makes it.
        QVERIFY(keypad.bypassWithAMoveWaiting(road, other));
        QTest::mouseClick(keypad.side("m_btnOptions"), Qt::LeftButton);
        QVERIFY(road.reach(keypad.main->findChild<OptionsPage*>()));

        road.step(QStringLiteral("troubles"));
        const int before = keypad.link.traffic.size();
        QVERIFY(keypad.openTroubles(road));
        QTRY_COMPARE(panel.model().partition(own)->mode, -1);
        QVERIFY(road.settled());
        QCOMPARE(keypad.main->curPartition()->number(), own);
        keypad.main->keepPanelAlive();
        QTRY_VERIFY(!keepAlivePartitions(keypad.link.traffic.mid(before)).isEmpty());
        for (int number : keepAlivePartitions(keypad.link.traffic.mid(before)))
            QCOMPARE(number, own);
        road.grab();

        road.step(QStringLiteral("back"));
        keypad.tapBack();
        QTRY_COMPARE(keypad.main->curPartition()->number(), other);
        QVERIFY(keypad.idle());
        const QString ends = keypad.endsSince(road, before, {own, own});
        QVERIFY2(ends.isEmpty(), qPrintable(ends));
        break;
    }
    case PanelEndsAccessCodes:
    case AccessCodesEndBeforeSelection:
    case AccessCodesBusyBeforeSelection: {
        // The user selection waits a moment after the lead-in: the panel
        // ends the mode under a user's menu, or early within that moment.
        const bool early = way != PanelEndsAccessCodes;
        if (early)
            keypad.main->findChild<OptionsPage*>()->setSelectPageDelay(Road::bound(5000));
        road.step(QStringLiteral("user-programming"));
        keypad.main->doNav(PageManager::NavUserProgramming);
        QVERIFY(road.reach(keypad.code()));
        keypad.type(keypad.code(), "1234");
        if (!early) {
            QVERIFY(road.reach(keypad.main->findChild<SelectUserPage*>()));
            QVERIFY(keypad.idle());
            QVERIFY(keypad.openUser2(road));
        }
        QVERIFY(keypad.idle());
        QTRY_COMPARE(panel.model().partition(own)->mode, 1);
        road.grab();

        road.step(QStringLiteral("panel-ends"));
        const int ended = keypad.link.traffic.size();
        QVERIFY(panel.endMode(own, way != AccessCodesBusyBeforeSelection));
        // Home, the page under the mode's first page, not the code page
        // whose code the mode took; nothing more goes to the panel for the
        // mode, also when the user goes home.
        QTRY_VERIFY_WITH_TIMEOUT(keypad.main->isAtHome(), Road::bound(3000));
        QVERIFY(!keypad.main->isInHistory(keypad.code()));
        QVERIFY(!keypad.main->isInHistory(keypad.main->findChild<SelectUserPage*>()));
        keypad.pressHome();
        QVERIFY(keypad.idle());
        QVERIFY(road.settled());
        const QStringList after = keypad.link.traffic.mid(ended);
        QVERIFY2(after.filter(QRegularExpression(QStringLiteral("K>P (07|0912 .* type=3 )"))).isEmpty(),
                 qPrintable(after.join(QLatin1Char('\n'))));
        QVERIFY(keypad.flagsClear());
        break;
    }
    case BypassRecallHome:
    case UserProgrammingHome: {
        road.step(QStringLiteral("mode-key"));
        const int before = keypad.link.traffic.size();
        keypad.main->doNav(way == BypassRecallHome ? PageManager::NavBypassRecall : PageManager::NavUserProgramming);
        QVERIFY(road.reach(keypad.code()));
        // Home as the panel takes the code, before its answer: the code
        // page's cancel ends the mode the code enters (access-code
        // programming too, no user's step being open), and the mode's
        // command, given up, has nothing left to end.
        QObject context;
        const QRegularExpression taken(QStringLiteral("^K>P 0704 .*code=given"));
        QObject::connect(&panel, &panelsim::PanelSimulator::traffic, &context, [&](const QString& line) {
            if (taken.match(line).hasMatch())
                QMetaObject::invokeMethod(&context, [&keypad] { keypad.pressHome(); }, Qt::QueuedConnection);
        });
        keypad.type(keypad.code(), "1234");
        QTRY_VERIFY(!keypad.traffic(QStringLiteral("K>P 0704 .*code=given")).isEmpty());
        road.step(QStringLiteral("home"));
        QVERIFY(keypad.idle());
        QTRY_COMPARE(panel.model().partition(own)->mode, -1);
        QTest::qWait(Road::bound(300));
        const QStringList after = keypad.link.traffic.mid(before);
        QVERIFY2(endedPartitions(after) == QList<int>{own}, qPrintable(after.join(QLatin1Char('\n'))));
        QVERIFY2(keypad.main->isAtHome(), qPrintable(road.screen()));
        break;
    }
    case PanelEndsBypass:
    case PanelClearsBypassBusy:
    case RefusedBypassThenBusyClear: {
        road.step(QStringLiteral("bypass"));
        QVERIFY(keypad.enterBypass(road));
        auto* zones = keypad.main->findChild<ZoneStatusPage*>();
        if (way == RefusedBypassThenBusyClear) {
            // BACK: the panel refuses the end, the mode and its page stay.
            road.step(QStringLiteral("end-refused"));
            panel.refuseNextEnd();
            const int asked = keypad.link.traffic.size();
            keypad.tapBack();
            QTRY_VERIFY(!keypad.link.traffic.mid(asked).filter(QRegularExpression(QStringLiteral("^K>P 0701 "))).isEmpty());
            QVERIFY(keypad.idle());
            QCOMPARE(panel.model().partition(own)->mode, 3);
            QCOMPARE(keypad.top(), static_cast<Page*>(zones));
        }
        road.grab();

        // The panel's lead-out, or its busy flag clear without one: the
        // mode is over and its page closes to home, not to the code page
        // the mode took its code from; nothing more goes to the panel for
        // it.
        road.step(QStringLiteral("panel-end"));
        const int ended = keypad.link.traffic.size();
        QVERIFY(panel.endMode(own, way == PanelEndsBypass));
        QTRY_VERIFY_WITH_TIMEOUT(keypad.main->isAtHome(), Road::bound(3000));
        QVERIFY(!keypad.main->isInHistory(zones));
        QVERIFY(keypad.idle());
        QVERIFY(road.settled());
        const QStringList after = keypad.link.traffic.mid(ended);
        QVERIFY2(endedPartitions(after).isEmpty(), qPrintable(after.join(QLatin1Char('\n'))));
        break;
    }
    case ArmCodeTaken:
    case AlarmDisarmCodeTaken: {
        road.step(QStringLiteral("code"));
        CodePage* page = keypad.code();
        if (way == ArmCodeTaken) {
            QVERIFY(keypad.navButton(QStringLiteral("Stay Arm")));
            QTest::mouseClick(keypad.navButton(QStringLiteral("Stay Arm")), Qt::LeftButton);
        } else {
            QVERIFY(panel.setZoneStatus(panel.model().zonesOf(own).value(0), true, true));
            page = keypad.delay();
        }
        QVERIFY(road.reach(page));
        const int before = keypad.link.traffic.size();
        keypad.type(page, "1234");
        QTRY_VERIFY(!keypad.traffic(QStringLiteral("K>P 090%1 .*code=given").arg(way == ArmCodeTaken ? 0 : 1)).isEmpty());
        QVERIFY(keypad.idle());
        QTest::qWait(Road::bound(300));
        // The panel took the code: the request is over, nothing to end.
        const QStringList after = keypad.link.traffic.mid(before);
        QVERIFY2(endedPartitions(after).isEmpty(), qPrintable(after.join(QLatin1Char('\n'))));
        break;
    }
    case AlarmBeforeArmCode: {
        // The alarm comes while the arming is on its way: the panel's request
        // for the code finds the alarm page up. No prompt covers it; the
        // arming ends once.
        road.step(QStringLiteral("arm-then-alarm"));
        const int before = keypad.link.traffic.size();
        QVERIFY(keypad.navButton(QStringLiteral("Stay Arm")));
        QTest::mouseClick(keypad.navButton(QStringLiteral("Stay Arm")), Qt::LeftButton);
        QVERIFY(panel.setZoneStatus(panel.model().zonesOf(own).value(0), true, true));
        QTRY_VERIFY(!keypad.traffic(QStringLiteral("K>P 0900 Arm seq=\\d+ partition=%1 .*code=none").arg(own)).isEmpty());
        const QString broken = keypad.alarmStaysAfter(road, before, {own});
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
        break;
    }
    case QueuedArmThenAlarm: {
        // The arm button and Stay Arm tapped before the panel answers: the
        // second arming waits in the queue behind the first. The alarm comes
        // over the first one's code page; the second one's request for a
        // code then finds the partition in alarm and shows no prompt.
        road.step(QStringLiteral("two-armings"));
        const int before = keypad.link.traffic.size();
        QVERIFY(keypad.navButton(QStringLiteral("Stay Arm")));
        keypad.tapArmButton();
        QTest::mouseClick(keypad.navButton(QStringLiteral("Stay Arm")), Qt::LeftButton);
        QVERIFY(road.reach(keypad.code()));
        keypad.type(keypad.code(), "1");
        road.step(QStringLiteral("alarm"));
        QVERIFY(panel.setZoneStatus(panel.model().zonesOf(own).value(0), true, true));
        QTRY_COMPARE(keypad.traffic(QStringLiteral("K>P 0900 Arm seq=\\d+ partition=%1 ").arg(own)).size(), 2);
        // Each request the panel asked a code for is ended once.
        const QString broken = keypad.alarmStaysAfter(road, before, {own, own});
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
        break;
    }
    case EmergencyBeforeArmCode: {
        // The arm button's arming waits out its delay while fire is held on
        // the emergency page; it starts over the alarm page that came, its
        // status popup between. No prompt covers the alarm page; the arming
        // ends once.
        road.step(QStringLiteral("arm-then-fire"));
        auto* armDelay = keypad.main->findChild<QTimer*>(QStringLiteral("m_armTimer"));
        QVERIFY(armDelay);
        // Out only when the road lets it out.
        keypad.main->setHomeArmingDelays(60000, 1500);
        const int before = keypad.link.traffic.size();
        keypad.tapArmButton();
        QVERIFY(armDelay->isActive());
        QVERIFY(keypad.holdFire(road, own));
        QVERIFY(road.reach(keypad.delay(), Road::bound(3000)));
        QVERIFY(armDelay->isActive());
        armDelay->start(0);
        QTRY_VERIFY(!keypad.traffic(QStringLiteral("K>P 0900 Arm seq=\\d+ partition=%1 .*code=none").arg(own)).isEmpty());
        const QString broken = keypad.alarmStaysAfter(road, before, {own});
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
        break;
    }
    case ModeAndArmPromptsHome: {
        // Zone Status asks for the master code; the arm button's arming,
        // out once its delay is over, waits behind it. The Home key gives
        // the prompt up and goes home at once: the prompt's cancel goes
        // ahead of the arming, which then goes out and asks for its code;
        // the Home key gives that prompt up too. Each request is ended once.
        road.step(QStringLiteral("two-prompts"));
        QTimer* armDelay = keypad.tapArmButtonHeld();
        QVERIFY(armDelay);
        QVERIFY(keypad.codeFromNav(road, QStringLiteral("Zone Status")));
        QTRY_COMPARE(panel.record().entries().size(), 1);
        armDelay->start(0);
        QTRY_VERIFY(!armDelay->isActive());
        road.grab();

        road.step(QStringLiteral("home"));
        const int before = keypad.link.traffic.size();
        QElapsedTimer pressed;
        pressed.start();
        keypad.pressHome();
        const qint64 took = pressed.elapsed();
        QVERIFY2(took < Road::bound(3000), qPrintable(QStringLiteral("the Home key took %1 ms").arg(took)));
        const QString armed = QStringLiteral("K>P 0900 Arm seq=\\d+ partition=%1 .*code=none").arg(own);
        QTRY_VERIFY(!keypad.traffic(armed).isEmpty());
        // The prompt's end went out before the arming.
        const QStringList sent = keypad.link.traffic.mid(before);
        const int arming = sent.indexOf(QRegularExpression(armed));
        QCOMPARE(endedPartitions(sent.mid(0, arming)), QList<int>{own});
        QVERIFY(road.reach(keypad.code()));
        road.grab();

        road.step(QStringLiteral("home-again"));
        keypad.pressHome();
        QVERIFY(keypad.idle());
        QTRY_VERIFY(keypad.main->isAtHome());
        const QString ends = keypad.endsSince(road, before, {own, own});
        QVERIFY2(ends.isEmpty(), qPrintable(ends));
        QVERIFY(!panel.record().anyOpen());
        break;
    }
    case NewCodePromptMovedOntoAlarm: {
        // The other partition in alarm; access codes entered by the User
        // Programming key, a user's new code prompt up. The panel moves the
        // keypad onto the alarm: the mode ends with its exit, and the prompt
        // the alarm page clears has nothing left to end.
        QVERIFY(panel.setZoneStatus(panel.model().zonesOf(other).value(0), true, true));
        road.step(QStringLiteral("new-code"));
        keypad.main->doNav(PageManager::NavUserProgramming);
        QVERIFY(road.reach(keypad.code()));
        keypad.type(keypad.code(), "1234");
        QVERIFY(road.reach(keypad.main->findChild<SelectUserPage*>()));
        QVERIFY(keypad.idle());
        QVERIFY(keypad.openUser2(road));
        QVERIFY(keypad.idle());
        QVERIFY(road.tap(QStringLiteral("Set Access Code")));
        QVERIFY(road.reach(keypad.code()));
        QVERIFY(keypad.idle());
        road.grab();

        road.step(QStringLiteral("moved"));
        const int before = keypad.link.traffic.size();
        QVERIFY(panel.setKeypadPartition(other));
        QTRY_VERIFY(keypad.alarmShows());
        QVERIFY(keypad.idle());
        QCOMPARE(panel.model().partition(own)->mode, -1);
        const QString ends = keypad.endsSince(road, before, {own});
        QVERIFY2(ends.isEmpty(), qPrintable(ends));
        break;
    }
    case ArmPromptOverModeEnded:
    case ArmPromptOverModeEndedThenNewSession: {
        // The arm button, then a mode's key and the master code. Over User
        // Functions the arming, out once the mode is entered, asks for its
        // code over the mode's page; over User Programming, out as the code
        // goes, it asks as the mode is entered, before the user list. The
        // panel's time-out ends the mode (its lead-out), which does not end
        // the arming's request.
        const bool renewed = way == ArmPromptOverModeEndedThenNewSession;
        road.step(QStringLiteral("arm-over-mode"));
        QTimer* armDelay = keypad.tapArmButtonHeld();
        QVERIFY(armDelay);
        keypad.main->doNav(renewed ? PageManager::NavUserProgramming : PageManager::NavUserFunctions);
        QVERIFY(road.reach(keypad.code()));
        keypad.type(keypad.code(), "1234");
        if (renewed)
            armDelay->start(0);
        QTRY_COMPARE(panel.model().partition(own)->mode, renewed ? 1 : 2);
        QVERIFY(keypad.armingAsksOverTheMode(road, renewed ? nullptr : armDelay, own));
        road.grab();

        road.step(QStringLiteral("time-out"));
        int before = keypad.link.traffic.size();
        QVERIFY(panel.endMode(own, true));
        if (renewed) {
            // The arming's code page stays over the spent one of the master
            // code. The session lost and renewed: on the way home the
            // arming's request is ended once, and the spent code page, left
            // after it, has nothing to end.
            QVERIFY(road.settled());
            QVERIFY(road.reach(keypad.code()));
            road.grab();
            road.step(QStringLiteral("new-session"));
            before = keypad.renewSession(road);
            QVERIFY(before >= 0);
            QVERIFY(keypad.idle());
        }
        // The pages close, and the arming's request is ended once.
        QTRY_VERIFY_WITH_TIMEOUT(keypad.main->isAtHome(), Road::bound(3000));
        QVERIFY(keypad.idle());
        const QString ends = keypad.endsSince(road, before, {own});
        QVERIFY2(ends.isEmpty(), qPrintable(ends));
        QVERIFY(!panel.record().anyOpen());
        break;
    }
    case RefusedTroublesThenLeadOut: {
        // The trouble list open as the session is lost; the new session's
        // end of it refused, so it stays open at the panel with no page.
        road.step(QStringLiteral("troubles"));
        QTRY_VERIFY(keypad.main->curPartition()->status().troubles);
        auto* indicator = keypad.main->findChild<QStackedWidget*>("m_stkBtns");
        QTest::mouseClick(indicator->currentWidget()->findChild<QAbstractButton*>(), Qt::LeftButton);
        QVERIFY(road.reach(keypad.main->findChild<TroublePage*>()));
        QVERIFY(keypad.idle());
        road.step(QStringLiteral("new-session"));
        panel.refuseNextEnd();
        const int lost = keypad.renewSession(road);
        QVERIFY(lost >= 0);
        QTRY_VERIFY(!keypad.traffic(QStringLiteral("P>K 0502 Command Response seq=\\d+ code=19")).isEmpty());
        QVERIFY(keypad.idle());
        keypad.pressHome();
        QTRY_VERIFY(keypad.main->isAtHome());
        QCOMPARE(panel.record().entries().size(), 1);

        // A mode of the same partition, ended by the panel: the busy flag
        // clears, and the trouble list ends with it at the panel and at the
        // keypad. A move then is made at once, and the keep-alives name the
        // partition the keypad stands on.
        road.step(QStringLiteral("user-functions"));
        QVERIFY(keypad.enterUserFunctions(road));
        QTRY_COMPARE(panel.model().partition(own)->mode, 2);
        road.step(QStringLiteral("lead-out"));
        QVERIFY(panel.endMode(own, true));
        QTRY_VERIFY_WITH_TIMEOUT(keypad.main->isAtHome(), Road::bound(3000));
        QVERIFY(keypad.idle());
        QVERIFY(!panel.record().anyOpen());
        road.step(QStringLiteral("moved"));
        const int moved = keypad.link.traffic.size();
        QVERIFY(panel.setKeypadPartition(other));
        QTRY_COMPARE(keypad.main->curPartition()->number(), other);
        keypad.main->keepPanelAlive();
        QTRY_VERIFY(!keepAlivePartitions(keypad.link.traffic.mid(moved)).isEmpty());
        QVERIFY(road.settled());
        for (int number : keepAlivePartitions(keypad.link.traffic.mid(moved)))
            QCOMPARE(number, other);
        break;
    }
    case PromptTimesOutUnderEmergency: {
        // Zone Status asks for the master code; the emergency page goes over
        // the code page, and the bypass command times out waiting for the
        // code: it ends the mode's entry itself. The Home key then leaves
        // the code page, whose prompt nobody waits for: nothing more goes.
        road.step(QStringLiteral("prompt-under-emergency"));
        QVERIFY(keypad.codeFromNav(road, QStringLiteral("Zone Status")));
        QTRY_COMPARE(panel.record().entries().size(), 1);
        const int before = keypad.link.traffic.size();
        QTest::mouseClick(keypad.side("m_btnFAP"), Qt::LeftButton);
        QVERIFY(road.reach(keypad.main->findChild<EmergencyPage*>()));
        QCOMPARE(GeneralCmd::pendingList().size(), 1);
        GeneralCmd::pendingList().first()->setTimeout(ShortMs);
        QTRY_VERIFY_WITH_TIMEOUT(!panel.record().anyOpen(), Road::bound(5000));
        QVERIFY(keypad.idle());
        QVERIFY(keypad.main->isInHistory(keypad.code()));
        road.grab();

        road.step(QStringLiteral("home"));
        keypad.pressHome();
        QTRY_VERIFY(keypad.main->isAtHome());
        QVERIFY(!keypad.main->isInHistory(keypad.code()));
        const QString ends = keypad.endsSince(road, before, {own});
        QVERIFY2(ends.isEmpty(), qPrintable(ends));
        QVERIFY(!panel.record().anyOpen());
        break;
    }
    case ArmPromptTimesOut: {
        // The command gives up waiting for the code while its code page is
        // up: the arming ends once and the page goes, nobody waiting for
        // a code typed there.
        road.step(QStringLiteral("prompt"));
        QVERIFY(keypad.codeFromNav(road, QStringLiteral("Stay Arm")));
        QTRY_COMPARE(panel.record().entries().size(), 1);
        const int before = keypad.link.traffic.size();
        QCOMPARE(GeneralCmd::pendingList().size(), 1);
        GeneralCmd::pendingList().first()->setTimeout(ShortMs);
        QTRY_VERIFY_WITH_TIMEOUT(keypad.main->isAtHome(), Road::bound(5000));
        QVERIFY(keypad.idle());
        QVERIFY(!keypad.main->isInHistory(keypad.code()));
        const QString ends = keypad.endsSince(road, before, {own});
        QVERIFY2(ends.isEmpty(), qPrintable(ends));
        QVERIFY(!panel.record().anyOpen());
        road.grab();
        break;
    }
    case ArmPromptOverBypassLost: {
        // The arm button, then Zone Status and the master code; the arming,
        // out once the mode is entered, asks for its code over the bypass
        // page. The session is lost: the new one ends the mode with its
        // exit, which leaves the arming's request open at the panel, so the
        // arming's own end goes too.
        road.step(QStringLiteral("arm-over-bypass"));
        QTimer* armDelay = keypad.tapArmButtonHeld();
        QVERIFY(armDelay);
        QVERIFY(keypad.enterBypass(road));
        QVERIFY(keypad.armingAsksOverTheMode(road, armDelay, own));
        road.grab();

        road.step(QStringLiteral("new-session"));
        const int lost = keypad.renewSession(road);
        QVERIFY(lost >= 0);
        QTRY_COMPARE(panel.model().partition(own)->mode, -1);
        QTRY_VERIFY_WITH_TIMEOUT(keypad.main->isAtHome(), Road::bound(3000));
        QVERIFY(keypad.idle());
        const QString ends = keypad.endsSince(road, lost, {own, own});
        QVERIFY2(ends.isEmpty(), qPrintable(ends));
        QVERIFY(!panel.record().anyOpen());
        break;
    }
    }
    QVERIFY2(panel.record().breaches().isEmpty(), qPrintable(panel.record().breaches().join(QLatin1Char('\n'))));
    road.grab();
}

KEYPAD_TEST_MAIN(TestSessionRoads)
#include "tst_SessionRoads.moc"
