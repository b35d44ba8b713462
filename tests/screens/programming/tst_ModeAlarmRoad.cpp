#include "screens/programming/DateTimePage.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/InstallerFunctions.h"
#include "secpanel/UserFunctions.h"
#include "tests/screens/programming/ModeRoadKeypad.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/TestRegistry.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Where the road stands when the alarm comes. BeforeUserList: access-code
// programming entered, its user list not yet shown.
enum ModePage { UserFunctionsMenu, DatePage, InstallerMenu, BeforeUserList, UserList, UsersMenu };
// What takes the screen: a zone's alarm, the entry delay of the armed
// partition, the pre-alert of an auto-arm.
enum Cause { ZoneAlarm, EntryDelay, PreAlert };

} // namespace

// An alarm or a delay over the pages of a programming mode clears them away:
// the mode ends at the panel once, at once, and afterwards the keypad is
// home with nothing of the mode left on.
class TestModeAlarmRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void alarmOverModePages_data();
    void alarmOverModePages();
};

void TestModeAlarmRoad::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestModeAlarmRoad::alarmOverModePages_data()
{
    QTest::addColumn<int>("cause");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("disarm");

    const struct
    {
        const char* name;
        ModePage page;
    } pages[] = {
        {"user functions menu", UserFunctionsMenu}, {"date page", DatePage}, {"installer menu", InstallerMenu},
        {"before the user list", BeforeUserList},   {"user list", UserList},
        {"user's menu", UsersMenu},
    };
    for (const auto& page : pages) {
        QTest::addRow("zone alarm, %s, disarm", page.name) << int(ZoneAlarm) << int(page.page) << true;
        QTest::addRow("zone alarm, %s, alarm ends", page.name) << int(ZoneAlarm) << int(page.page) << false;
    }
    // The delays take the same way; a pre-alert ends by the panel alone.
    QTest::newRow("entry delay, user functions menu, disarm") << int(EntryDelay) << int(UserFunctionsMenu) << true;
    QTest::newRow("entry delay, installer menu, delay ends") << int(EntryDelay) << int(InstallerMenu) << false;
    QTest::newRow("entry delay, user list, delay ends") << int(EntryDelay) << int(UserList) << false;
    QTest::newRow("entry delay, user's menu, disarm") << int(EntryDelay) << int(UsersMenu) << true;
    QTest::newRow("pre-alert, user functions menu") << int(PreAlert) << int(UserFunctionsMenu) << false;
    QTest::newRow("pre-alert, installer menu") << int(PreAlert) << int(InstallerMenu) << false;
    QTest::newRow("pre-alert, user list") << int(PreAlert) << int(UserList) << false;
    QTest::newRow("pre-alert, user's menu") << int(PreAlert) << int(UsersMenu) << false;
}

void TestModeAlarmRoad::alarmOverModePages()
{
    QFETCH(int, cause);
    QFETCH(int, page);
    QFETCH(bool, disarm);

    LogCapture log(QStringLiteral("*.debug=true\nqt.*.debug=false"));
    KeypadLook look;
    ModeKeypad keypad;
    Road road(keypad, QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^a-z]+"), "-"));
    road.step(QStringLiteral("mode"));
    QVERIFY(ready(keypad, road));
    secpanel::CurPartition* partition = keypad.main->curPartition();
    const int number = partition->number();
    if (cause == EntryDelay) {
        // An entry delay runs on an armed partition.
        keypad.tapArmButton();
        QVERIFY(road.reach(keypad.code()));
        keypad.type(keypad.code(), "1234");
        QTRY_VERIFY_WITH_TIMEOUT(keypad.link.simulator.model().partition(number)->isArmed()
                                     && !keypad.link.simulator.model().partition(number)->exitDelay,
                                 Road::bound(8000));
        QTRY_VERIFY(keypad.main->isAtHome());
        QTRY_VERIFY(partition->isArmed());
    }
    // Installer programming is partition 1's.
    const int modePartition = page == InstallerMenu ? 1 : number;
    const auto panelMode = [&] { return keypad.link.simulator.model().partition(modePartition)->mode; };
    secpanel::Activity* activity = nullptr;
    if (page == InstallerMenu) {
        activity = keypad.panel->m_installerFunctions;
        QVERIFY(keypad.promptFromOptions(road, QStringLiteral("Installer Menu")));
        keypad.type(keypad.code(), "5678");
        QVERIFY(road.reach(keypad.main->findChild<InstallerProgPage*>()));
    } else if (page == BeforeUserList) {
        // The user list follows the lead-in after a while: the alarm comes
        // first.
        activity = partition->accessCodes();
        keypad.main->findChild<OptionsPage*>()->setSelectPageDelay(Road::bound(1500));
        QVERIFY(keypad.promptFromOptions(road, QStringLiteral("Access Codes")));
        keypad.type(keypad.code(), "1234");
        QTRY_COMPARE(activity->state, int(secpanel::Activity::Entered));
    } else if (page == UserList || page == UsersMenu) {
        activity = partition->accessCodes();
        QVERIFY(keypad.enterAccessCodes(road));
        if (page == UsersMenu)
            QVERIFY(keypad.openUser2(road));
    } else {
        activity = partition->userFunctions();
        QVERIFY(keypad.promptFromOptions(road, QStringLiteral("User Functions")));
        keypad.type(keypad.code(), "1234");
        QVERIFY(road.reach(keypad.main->findChild<UserFunctionsPage*>()));
        if (page == DatePage) {
            QVERIFY(road.tap(QStringLiteral("Time && Date")));
            QTRY_VERIFY(qobject_cast<DateTimePage*>(keypad.top()));
        }
    }
    if (page != BeforeUserList)
        QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QVERIFY(panelMode() >= 0);
    QCOMPARE(activity->state, int(secpanel::Activity::Entered));
    QVERIFY(keypad.sideMenuLocked());
    road.grab();

    // The alarm takes the screen; the mode ends at the panel meanwhile.
    road.step(QStringLiteral("alarm"));
    const int exits = keypad.exits();
    const int cancels = keypad.cancels();
    const int zone = keypad.link.simulator.model().zonesOf(number).value(0);
    QVERIFY(zone > 0);
    QString title;
    switch (cause) {
    case ZoneAlarm:
        QVERIFY(keypad.link.simulator.setZoneStatus(zone, true, true));
        title = QStringLiteral("System in Alarm\nEnter Access Code");
        break;
    case EntryDelay:
        QVERIFY(keypad.link.simulator.sendEntryDelay(number, 1, 30));
        title = QStringLiteral("Entry Delay in Progress");
        break;
    case PreAlert:
        QVERIFY(keypad.link.simulator.sendArmingPreAlert(number, true, 60));
        title = QStringLiteral("System Arming in Progress");
        break;
    }
    QVERIFY(road.reach(keypad.delay()));
    QTRY_COMPARE(keypad.delay()->findChild<QLabel*>("m_lblTitle")->text(), title);
    // Before the user list, the mode ends when the list was due: its delay
    // grows with the build's slowness, so the wait does too.
    QTRY_COMPARE_WITH_TIMEOUT(panelMode(), -1, Road::bound(5000));
    QTRY_COMPARE(activity->state, int(secpanel::Activity::Idle));
    // The user list that was due never comes over the alarm.
    QTRY_VERIFY(!keypad.main->findChild<QTimer*>(QStringLiteral("m_selectTimer"))->isActive());
    QCOMPARE(keypad.exits() - exits, 1);
    QCOMPARE(keypad.cancels() - cancels, 0);
    QCOMPARE(keypad.top(), keypad.delay());
    road.grab();

    road.step(disarm ? QStringLiteral("disarmed") : QStringLiteral("ended"));
    if (disarm)
        keypad.type(keypad.delay(), "1234");
    else if (cause == ZoneAlarm)
        QVERIFY(keypad.link.simulator.setZoneStatus(zone, false, false));
    else if (cause == EntryDelay)
        QVERIFY(keypad.link.simulator.sendEntryDelay(number, 0, 0));
    else
        QVERIFY(keypad.link.simulator.sendArmingPreAlert(number, false, 0));
    QTRY_VERIFY(keypad.main->isAtHome());
    QTRY_VERIFY(!partition->status().alarm);
    QTRY_COMPARE(partition->delayInfo().state, 0);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QCOMPARE(panelMode(), -1);
    QCOMPARE(keypad.exits() - exits, 1);
    // (A disarm is followed by the alarm memory's cancel of its own.)
    if (!disarm)
        QCOMPARE(keypad.cancels() - cancels, 0);
    QCOMPARE(activity->state, int(secpanel::Activity::Idle));
    QVERIFY(keypad.flagsClear());
    QTRY_VERIFY(keypad.sideMenuFree());
    road.grab();
    noCodeInTheLog(log, {QStringLiteral("1234"), QStringLiteral("5678")});
}

KEYPAD_TEST_MAIN(TestModeAlarmRoad)
#include "tst_ModeAlarmRoad.moc"
