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

// Where the road stands when the alarm comes.
// BeforeUserList: access-code programming entered, its user list not yet
// shown.
enum ModePage { UserFunctionsMenu, DatePage, InstallerMenu, BeforeUserList, UserList, UsersMenu };

} // namespace

// An alarm over the pages of a programming mode clears them away: the mode
// ends at the panel once, at once, and after the alarm the keypad is home
// with nothing of the mode left on.
class TestModeAlarmRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void zoneAlarmOverModePages_data();
    void zoneAlarmOverModePages();
};

void TestModeAlarmRoad::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestModeAlarmRoad::zoneAlarmOverModePages_data()
{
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
        QTest::addRow("%s, disarm", page.name) << int(page.page) << true;
        QTest::addRow("%s, alarm ends", page.name) << int(page.page) << false;
    }
}

void TestModeAlarmRoad::zoneAlarmOverModePages()
{
    QFETCH(int, page);
    QFETCH(bool, disarm);

    LogCapture log(QStringLiteral("*.debug=true\nqt.*.debug=false"));
    KeypadLook look;
    ModeKeypad keypad;
    Road road(keypad, QStringLiteral("zone-alarm-")
                          + QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^a-z]+"), "-"));
    road.step(QStringLiteral("mode"));
    QVERIFY(ready(keypad, road));
    secpanel::CurPartition* partition = keypad.main->curPartition();
    const int number = partition->number();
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
    QVERIFY(keypad.link.simulator.setZoneStatus(zone, true, true));
    QVERIFY(road.reach(keypad.delay()));
    QCOMPARE(keypad.delay()->findChild<QLabel*>("m_lblTitle")->text(), QStringLiteral("System in Alarm\nEnter Access Code"));
    QTRY_COMPARE(panelMode(), -1);
    QTRY_COMPARE(activity->state, int(secpanel::Activity::Idle));
    // The user list that was due never comes over the alarm.
    QTRY_VERIFY(!keypad.main->findChild<QTimer*>(QStringLiteral("m_selectTimer"))->isActive());
    QCOMPARE(keypad.exits() - exits, 1);
    QCOMPARE(keypad.cancels() - cancels, 0);
    QCOMPARE(keypad.top(), keypad.delay());
    road.grab();

    road.step(disarm ? QStringLiteral("disarmed") : QStringLiteral("alarm-ended"));
    if (disarm)
        keypad.type(keypad.delay(), "1234");
    else
        QVERIFY(keypad.link.simulator.setZoneStatus(zone, false, false));
    QTRY_VERIFY(keypad.main->isAtHome());
    QTRY_VERIFY(!partition->status().alarm);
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
