#include "app/commands/GeneralCmd.h"
#include "screens/programming/DateTimePage.h"
#include "screens/programming/InstallerProgPage.h"
#include "screens/programming/LabelEditPage.h"
#include "screens/programming/LabelsPage.h"
#include "screens/programming/OptionsPage.h"
#include "screens/programming/PhoneEditPage.h"
#include "screens/programming/SelectUserPage.h"
#include "screens/programming/SmsProgPage.h"
#include "screens/programming/UserAttributesPage.h"
#include "screens/programming/UserFunctionsPage.h"
#include "screens/programming/UserPartPage.h"
#include "screens/programming/UserSettingsPage.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserFunctions.h"
#include "tests/screens/programming/ModeRoadKeypad.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/TestRegistry.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <algorithm>

// Every way out of a programming mode ends it at the panel once, against a
// simulated panel that ends a mode on a cancel of the user activity.
class TestModeExitRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void userFunctionsMenuStaysThenEndsOnce();
    void userFunctionsWaysOut_data();
    void userFunctionsWaysOut();
    void pagesThatEndTheUserActivity_data();
    void pagesThatEndTheUserActivity();
    void phonePagesLeftForHome_data();
    void phonePagesLeftForHome();
    void promptGivenUp_data();
    void promptGivenUp();
    void functionKeys_data();
    void functionKeys();
    void installerMenu_data();
    void installerMenu();
    void accessCodes_data();
    void accessCodes();
    void accessCodeSteps_data();
    void accessCodeSteps();
    void accessCodeStepHomeKey_data();
    void accessCodeStepHomeKey();
    void userLabelLeftUnchanged_data();
    void userLabelLeftUnchanged();
    void panelEndsTheModeAsItsMenuIsLeft_data();
    void panelEndsTheModeAsItsMenuIsLeft();
    void userFunctionsEnteredAsAnArmingWaits_data();
    void userFunctionsEnteredAsAnArmingWaits();
    void accessCodesEnteredAsAnArmingAsksItsCode_data();
    void accessCodesEnteredAsAnArmingAsksItsCode();
};

namespace {

QString roadName(const QString& prefix)
{
    return prefix + QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^a-z]+"), "-");
}

// From a user's menu whose step is over: BACK reaches the user list with
// access-code programming still on, BACK again ends it once at OPTIONS, and
// the side menu is free at home. The panel has answered everything the
// keypad sent once a back is done: a request that ended the mode would show
// in its state. Exits and cancels count from the user's menu opening.
void leaveTheUserListThenTheMode(ModeKeypad& keypad, Road& road, SelectUserPage* users, const QSignalSpy& leadOuts,
                                 int exits, int cancels, int stepCancels)
{
    road.step(QStringLiteral("user-list"));
    keypad.tapBack();
    QVERIFY(road.reach(users));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QCOMPARE(keypad.cancels() - cancels, stepCancels);
    QCOMPARE(keypad.exits() - exits, 0);
    QCOMPARE(keypad.panelMode(), 1);
    QCOMPARE(leadOuts.count(), 0);
    QVERIFY(keypad.main->userMode());
    QVERIFY(keypad.sideMenuLocked());
    road.grab();

    road.step(QStringLiteral("options"));
    keypad.tapBack();
    QTRY_COMPARE(keypad.topName(), QStringLiteral("OptionsPage"));
    QTRY_COMPARE(keypad.panelMode(), -1);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QTRY_COMPARE(leadOuts.count(), 1);
    QCOMPARE(keypad.exits() - exits, 1);
    QCOMPARE(keypad.cancels() - cancels, stepCancels);
    QVERIFY(keypad.flagsClear());
    keypad.pressHome();
    QTRY_VERIFY(keypad.main->isAtHome());
    QVERIFY(keypad.sideMenuFree());
    road.grab();
}

// The arm button with its arming held back (its delay made long): the road
// lets it go with releaseArming() once the mode's code is typed.
void holdArming(ModeKeypad& keypad)
{
    keypad.main->setHomeArmingDelays(60000, 1500);
    keypad.tapArmButton();
}

bool releaseArming(ModeKeypad& keypad)
{
    auto* armTimer = keypad.main->findChild<QTimer*>(QStringLiteral("m_armTimer"));
    if (!armTimer || !armTimer->isActive())
        return false;
    armTimer->setInterval(0);
    return true;
}

} // namespace

void TestModeExitRoad::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestModeExitRoad::userFunctionsMenuStaysThenEndsOnce()
{
    LogCapture log(QStringLiteral("*.debug=true\nqt.*.debug=false"));
    KeypadLook look;
    ModeKeypad keypad;
    Road road(keypad, QStringLiteral("user-functions-stay"));
    road.step(QStringLiteral("master-code"));
    QVERIFY(ready(keypad, road));
    QSignalSpy leadOuts(keypad.main->curPartition(), &secpanel::Partition::leadOutChanged);

    QVERIFY(keypad.promptFromOptions(road, QStringLiteral("User Functions")));
    keypad.type(keypad.code(), "1234");
    auto* menu = keypad.main->findChild<UserFunctionsPage*>();
    QVERIFY(road.reach(menu));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());

    // The menu stays, the panel in user functions, the side menu locked.
    road.step(QStringLiteral("menu-stays"));
    QTest::qWait(500);
    QCOMPARE(keypad.top(), menu);
    QCOMPARE(keypad.panelMode(), 2);
    QCOMPARE(keypad.cancels(), 0);
    QVERIFY(keypad.main->userMode());
    QVERIFY(keypad.sideMenuLocked());
    QVERIFY(!keypad.main->isInHistory(keypad.code()));
    road.grab();

    // Time & Date, SAVE: back on the menu, still in the mode.
    road.step(QStringLiteral("date-saved"));
    QVERIFY(road.tap(QStringLiteral("Time && Date")));
    QTRY_VERIFY(qobject_cast<DateTimePage*>(keypad.top()));
    QVERIFY(keypad.sideMenuLocked());
    QTest::mouseClick(keypad.top()->findChild<QAbstractButton*>("m_btnSave"), Qt::LeftButton);
    QVERIFY(road.reach(menu));
    QTRY_COMPARE(keypad.traffic("Write Date/Time").size(), 1);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QCOMPARE(keypad.panelMode(), 2);
    QVERIFY(keypad.sideMenuLocked());

    // BACK: one end of the mode, OPTIONS again.
    road.step(QStringLiteral("options"));
    keypad.tapBack();
    QTRY_COMPARE(keypad.topName(), QStringLiteral("OptionsPage"));
    QTRY_COMPARE(keypad.panelMode(), -1);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QTRY_COMPARE(leadOuts.count(), 1);
    QCOMPARE(keypad.exits() + keypad.cancels(), 1);
    QVERIFY(!keypad.main->userMode());
    QVERIFY(keypad.side("m_btnOptions")->isEnabled());
    road.grab();
    noCodeInTheLog(log, {QStringLiteral("1234")});
}

void TestModeExitRoad::userFunctionsWaysOut_data()
{
    QTest::addColumn<int>("origin");
    QTest::addColumn<bool>("datePage");
    QTest::addColumn<QString>("way");

    const int menu = OptionsPage::FromOptions;
    const int partitionKey = OptionsPage::FromPartitionKey;
    QTest::newRow("menu, home key") << menu << false << "home key";
    QTest::newRow("menu, home timer") << menu << false << "home timer";
    QTest::newRow("time and date page, home key") << menu << true << "home key";
    QTest::newRow("time and date page, home timer") << menu << true << "home timer";
    QTest::newRow("partition key, back") << partitionKey << false << "back";
    QTest::newRow("partition key, home key") << partitionKey << false << "home key";
    QTest::newRow("partition key, home timer") << partitionKey << false << "home timer";
}

// User functions entered from OPTIONS or for a partition function key, left
// by the menu's BACK, the home key or the home timer, from the menu or from
// a page under it: the mode ends at the panel once and the keypad is home.
void TestModeExitRoad::userFunctionsWaysOut()
{
    QFETCH(int, origin);
    QFETCH(bool, datePage);
    QFETCH(QString, way);

    LogCapture log(QStringLiteral("*.debug=true\nqt.*.debug=false"));
    KeypadLook look;
    ModeKeypad keypad;
    Road road(keypad, QStringLiteral("user-functions-")
                          + QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^a-z]+"), "-"));
    road.step(QStringLiteral("master-code"));
    QVERIFY(ready(keypad, road));
    QSignalSpy leadOuts(keypad.main->curPartition(), &secpanel::Partition::leadOutChanged);
    if (origin == OptionsPage::FromOptions) {
        QTest::mouseClick(keypad.side("m_btnOptions"), Qt::LeftButton);
        QVERIFY(road.tap(QStringLiteral("User Functions")));
    } else {
        emit keypad.main->userFuncKey(OptionsPage::FUNCTIONS_SRC(origin));
    }
    QVERIFY(road.reach(keypad.code()));
    keypad.type(keypad.code(), "1234");
    auto* menu = keypad.main->findChild<UserFunctionsPage*>();
    QVERIFY(road.reach(menu));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QCOMPARE(keypad.panelMode(), 2);
    QVERIFY(keypad.main->userMode());
    QVERIFY(keypad.sideMenuLocked());
    if (datePage) {
        QVERIFY(road.tap(QStringLiteral("Time && Date")));
        QTRY_VERIFY(qobject_cast<DateTimePage*>(keypad.top()));
        QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
        QVERIFY(keypad.sideMenuLocked());
    }
    road.grab();

    road.step(QStringLiteral("out"));
    if (way == QLatin1String("back")) {
        keypad.tapBack();
    } else if (way == QLatin1String("home key")) {
        QTest::keyClick(keypad.main->windowHandle(), Qt::Key_Home);
    } else {
        QTimer* homeTimer = keypad.main->findChild<QTimer*>(QStringLiteral("m_homeTimer"));
        QVERIFY(homeTimer->isActive());
        keypad.main->setHomeTimeout(50);
    }
    QTRY_VERIFY(keypad.main->isAtHome());
    QTRY_COMPARE(keypad.panelMode(), -1);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QTRY_COMPARE(leadOuts.count(), 1);
    QCOMPARE(keypad.exits() + keypad.cancels(), 1);
    QCOMPARE(keypad.traffic("Write Date/Time").size(), 0);
    QVERIFY(keypad.main->isAtHome());
    QVERIFY(!keypad.main->userMode());
    QVERIFY(keypad.side("m_btnOptions")->isEnabled());
    QCOMPARE(keypad.main->curPartition()->userFunctions()->state, int(secpanel::Activity::Idle));
    QVERIFY(!keypad.main->isInHistory(keypad.code()));
    road.grab();
    noCodeInTheLog(log, {QStringLiteral("1234")});
}

void TestModeExitRoad::pagesThatEndTheUserActivity_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("page");

    QTest::newRow("auto-arm time") << "Auto Arm Time" << "AutoArmTimePage";
    QTest::newRow("phone list") << "SMS Programming" << "SmsProgPage";
}

// BACK from the auto-arm and phone pages ends the panel's user activity; the
// panel's lead-out brings OPTIONS, and nothing more goes to the panel.
void TestModeExitRoad::pagesThatEndTheUserActivity()
{
    QFETCH(QString, item);
    QFETCH(QString, page);

    KeypadLook look;
    ModeKeypad keypad;
    Road road(keypad, QStringLiteral("cancel-from-") + page);
    road.step(QStringLiteral("page"));
    QVERIFY(ready(keypad, road));
    QSignalSpy leadOuts(keypad.main->curPartition(), &secpanel::Partition::leadOutChanged);
    QVERIFY(keypad.enterUserFunctions(road));
    QVERIFY(keypad.tapUserFunction(road, item));
    QTRY_COMPARE(QString::fromLatin1(keypad.top() ? keypad.top()->metaObject()->className() : ""), page);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QVERIFY(keypad.sideMenuLocked());
    road.grab();

    road.step(QStringLiteral("options"));
    keypad.tapBack();
    QTRY_COMPARE(keypad.topName(), QStringLiteral("OptionsPage"));
    QTRY_COMPARE(keypad.panelMode(), -1);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QTRY_COMPARE(leadOuts.count(), 1);
    QCOMPARE(keypad.cancels(), 1);
    QCOMPARE(keypad.exits(), 0);
    QCOMPARE(keypad.main->curPartition()->userFunctions()->state, int(secpanel::Activity::Idle));
    QVERIFY(!keypad.main->userMode());
    road.grab();
}

void TestModeExitRoad::phonePagesLeftForHome_data()
{
    QTest::addColumn<bool>("editor");
    QTest::addColumn<bool>("homeKey");

    QTest::newRow("phone list, home timer") << false << false;
    QTest::newRow("phone editor, home timer") << true << false;
    QTest::newRow("phone editor, home key") << true << true;
}

// The phone list, or a number's digit pad over it, left for home by the
// page's time-out or the home key: leaving the list ends the panel's user
// activity, which ends user functions; the menu under it sends no exit
// after that.
void TestModeExitRoad::phonePagesLeftForHome()
{
    QFETCH(bool, editor);
    QFETCH(bool, homeKey);

    KeypadLook look;
    ModeKeypad keypad;
    Road road(keypad, roadName(QStringLiteral("phone-home-")));
    road.step(QStringLiteral("phone-list"));
    QVERIFY(ready(keypad, road));
    QSignalSpy leadOuts(keypad.main->curPartition(), &secpanel::Partition::leadOutChanged);
    QVERIFY(keypad.enterUserFunctions(road));
    QVERIFY(keypad.tapUserFunction(road, QStringLiteral("SMS Programming")));
    auto* phones = keypad.main->findChild<SmsProgPage*>();
    QVERIFY(road.reach(phones));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QTRY_VERIFY(keypad.main->findChild<QTimer*>(QStringLiteral("m_homeTimer"))->isActive());
    if (editor) {
        road.step(QStringLiteral("digit-pad"));
        QVERIFY(road.tap(QStringLiteral("Phone # 1\n5550100")));
        QTRY_VERIFY(qobject_cast<PhoneEditPage*>(keypad.top()));
    }
    QCOMPARE(keypad.panelMode(), 2);
    QVERIFY(keypad.sideMenuLocked());
    road.grab();

    road.step(QStringLiteral("home"));
    if (homeKey)
        keypad.pressHome();
    else
        keypad.main->setHomeTimeout(50);
    QTRY_VERIFY(keypad.main->isAtHome());
    QTRY_COMPARE(keypad.panelMode(), -1);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QTRY_COMPARE(leadOuts.count(), 1);
    // Whatever might still come late.
    QVERIFY(road.settled());
    QCOMPARE(keypad.cancels(), 1);
    QCOMPARE(keypad.exits(), 0);
    QCOMPARE(keypad.main->curPartition()->userFunctions()->state, int(secpanel::Activity::Idle));
    QVERIFY(keypad.flagsClear());
    QVERIFY(keypad.sideMenuFree());
    road.grab();
}

void TestModeExitRoad::promptGivenUp_data()
{
    QTest::addColumn<QString>("item");

    QTest::newRow("user functions") << "User Functions";
    QTest::newRow("access codes") << "Access Codes";
    QTest::newRow("installer menu") << "Installer Menu";
}

// The panel asks for the code of a mode, and the user gives up on the code
// page with BACK: OPTIONS again, no mode, and the panel's user activity
// ended once.
void TestModeExitRoad::promptGivenUp()
{
    QFETCH(QString, item);

    KeypadLook look;
    ModeKeypad keypad;
    Road road(keypad, roadName(QStringLiteral("prompt-given-up-")));
    road.step(QStringLiteral("code"));
    QVERIFY(ready(keypad, road));
    QVERIFY(keypad.promptFromOptions(road, item));
    QTRY_VERIFY(keypad.code()->isVisible());
    road.grab();

    road.step(QStringLiteral("options"));
    QTest::mouseClick(keypad.code()->findChild<QAbstractButton*>("m_btnCancel"), Qt::LeftButton);
    QTRY_COMPARE(keypad.topName(), QStringLiteral("OptionsPage"));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QVERIFY(road.settled());
    QCOMPARE(keypad.exits() + keypad.cancels(), 1);
    QCOMPARE(keypad.link.simulator.model().partition(1)->mode, -1);
    QVERIFY(keypad.flagsClear());
    road.grab();
}

void TestModeExitRoad::functionKeys_data()
{
    QTest::addColumn<int>("action");

    QTest::newRow("date and time") << int(PageManager::NavDateTimeProgram);
    QTest::newRow("system test") << int(PageManager::NavSystemTest);
}

// A function key enters user functions for its function alone: the
// function runs, then the mode ends at the panel and the keypad is home.
void TestModeExitRoad::functionKeys()
{
    QFETCH(int, action);

    LogCapture log(QStringLiteral("*.debug=true\nqt.*.debug=false"));
    KeypadLook look;
    ModeKeypad keypad;
    Road road(keypad, action == PageManager::NavSystemTest ? QStringLiteral("system-test-key")
                                                           : QStringLiteral("date-time-key"));
    road.step(QStringLiteral("master-code"));
    QVERIFY(ready(keypad, road));
    QSignalSpy leadOuts(keypad.main->curPartition(), &secpanel::Partition::leadOutChanged);
    QSignalSpy tests(keypad.panel.get(), &secpanel::Panel::systemTest);
    keypad.main->doNav(PageManager::NavOptions(action));
    QVERIFY(road.reach(keypad.code()));
    keypad.type(keypad.code(), "1234");

    road.step(QStringLiteral("function"));
    if (action == PageManager::NavDateTimeProgram) {
        QTRY_VERIFY(qobject_cast<DateTimePage*>(keypad.top()));
        QCOMPARE(keypad.panelMode(), 2);
        QVERIFY(keypad.sideMenuLocked());
        road.grab();
        QTest::mouseClick(keypad.top()->findChild<QAbstractButton*>("m_btnSave"), Qt::LeftButton);
        QTRY_COMPARE(keypad.traffic("Write Date/Time").size(), 1);
    } else {
        QTRY_COMPARE(tests.count(), 1);
        QCOMPARE(keypad.panelMode(), 2);
        road.grab();
        QTRY_COMPARE(tests.count(), 2);
    }

    road.step(QStringLiteral("home"));
    QTRY_VERIFY(keypad.main->isAtHome());
    QTRY_COMPARE(keypad.panelMode(), -1);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QTRY_VERIFY(keypad.main->isAtHome());
    QTRY_COMPARE(leadOuts.count(), 1);
    QCOMPARE(keypad.exits() + keypad.cancels(), 1);
    QVERIFY(!keypad.main->userMode());
    QCOMPARE(keypad.main->curPartition()->userFunctions()->state, int(secpanel::Activity::Idle));
    QVERIFY(!keypad.main->isInHistory(keypad.code()));
    road.grab();
    noCodeInTheLog(log, {QStringLiteral("1234")});
}

void TestModeExitRoad::installerMenu_data()
{
    QTest::addColumn<bool>("homeKey");

    QTest::newRow("back, back, back") << false;
    QTest::newRow("home key") << true;
}

// Installer programming, with a wrong code first: Label Programming, Zones,
// then out by BACK from each page or by the home key from inside.
void TestModeExitRoad::installerMenu()
{
    QFETCH(bool, homeKey);

    LogCapture log(QStringLiteral("*.debug=true\nqt.*.debug=false"));
    KeypadLook look;
    ModeKeypad keypad;
    Road road(keypad, homeKey ? QStringLiteral("installer-home-key") : QStringLiteral("installer-back"));
    road.step(QStringLiteral("installer-code"));
    QVERIFY(ready(keypad, road));
    // Installer programming is partition 1's, whichever partition the
    // keypad stands on.
    QSignalSpy leadOuts(keypad.panel->m_partitions.value(0), &secpanel::Partition::leadOutChanged);
    QVERIFY(keypad.promptFromOptions(road, QStringLiteral("Installer Menu")));
    keypad.type(keypad.code(), "1234");   // the master's: refused
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QStringLiteral("Invalid Code"), testWait(5000));
    QVERIFY(road.reach(keypad.code()));
    QTRY_VERIFY(keypad.code()->isVisible());
    keypad.type(keypad.code(), "5678");
    auto* installer = keypad.main->findChild<InstallerProgPage*>();
    QVERIFY(road.reach(installer));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QCOMPARE(keypad.link.simulator.model().partition(1)->mode, 0);
    QCOMPARE(keypad.cancels(), 0);
    QVERIFY(keypad.main->installerMode());
    QVERIFY(keypad.sideMenuLocked());
    QVERIFY(!keypad.main->isInHistory(keypad.code()));

    road.step(QStringLiteral("zones"));
    QVERIFY(road.tap(QStringLiteral("Label Programming")));
    auto* labels = keypad.main->findChild<LabelsPage*>();
    QVERIFY(road.reach(labels));
    QVERIFY(road.tap(QStringLiteral("Zones")));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QVERIFY(keypad.sideMenuLocked());
    QCOMPARE(keypad.link.simulator.model().partition(1)->mode, 0);
    road.grab();

    road.step(QStringLiteral("out"));
    if (homeKey) {
        keypad.main->onHomeButton();
        QTRY_VERIFY(keypad.main->isAtHome());
    } else {
        keypad.tapBack();   // the zones' list, back to the label kinds
        QTRY_VERIFY(road.button(QStringLiteral("Zones")));
        QCOMPARE(keypad.top(), labels);
        keypad.tapBack();
        QVERIFY(road.reach(installer));
        QCOMPARE(keypad.link.simulator.model().partition(1)->mode, 0);
        keypad.tapBack();
        QTRY_COMPARE(keypad.topName(), QStringLiteral("OptionsPage"));
    }
    QTRY_COMPARE(keypad.link.simulator.model().partition(1)->mode, -1);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QTRY_COMPARE(leadOuts.count(), 1);
    QCOMPARE(keypad.exits() + keypad.cancels(), 1);
    QVERIFY(!keypad.main->installerMode());
    road.grab();
    noCodeInTheLog(log, {QStringLiteral("1234"), QStringLiteral("5678")});
}

void TestModeExitRoad::accessCodes_data()
{
    QTest::addColumn<bool>("homeKey");

    QTest::newRow("back") << false;
    QTest::newRow("home key") << true;
}

// Access codes: user 2 gets a code. The mode goes on, its flag and the
// locked side menu with it; then BACK to OPTIONS, or the home key, ends it
// once and gives the side menu back.
void TestModeExitRoad::accessCodes()
{
    QFETCH(bool, homeKey);

    LogCapture log(QStringLiteral("*.debug=true\nqt.*.debug=false"));
    KeypadLook look;
    ModeKeypad keypad;
    Road road(keypad, roadName(QStringLiteral("access-codes-")));
    road.step(QStringLiteral("users"));
    QVERIFY(ready(keypad, road));
    QSignalSpy leadOuts(keypad.main->curPartition(), &secpanel::Partition::leadOutChanged);
    QVERIFY(keypad.enterAccessCodes(road));
    auto* users = keypad.main->findChild<SelectUserPage*>();
    QVERIFY(keypad.main->userMode());
    QVERIFY(keypad.sideMenuLocked());
    UserSettingsPage* menu = users->settingsPage();
    menu->delayedCodeTimer()->setInterval(50);

    road.step(QStringLiteral("user-2-code"));
    QVERIFY(keypad.openUser2(road));
    QVERIFY(road.tap(QStringLiteral("Set Access Code")));
    QVERIFY(road.reach(keypad.code()));
    keypad.type(keypad.code(), "2580");
    QVERIFY(road.reach(users));
    QTRY_COMPARE(keypad.link.simulator.model().user(2)->code, QStringLiteral("2580"));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    // The cancel that ended the user's step left the mode on, and its flag;
    // the prompt's flag went with the prompt.
    QCOMPARE(keypad.panelMode(), 1);
    QCOMPARE(leadOuts.count(), 0);
    QVERIFY(keypad.main->userMode());
    QVERIFY(!keypad.main->codePageMode());
    QVERIFY(keypad.sideMenuLocked());
    road.grab();

    road.step(homeKey ? QStringLiteral("home") : QStringLiteral("options"));
    const int ends = keypad.exits() + keypad.cancels();
    if (homeKey) {
        keypad.pressHome();
        QTRY_VERIFY(keypad.main->isAtHome());
    } else {
        keypad.tapBack();
        QTRY_COMPARE(keypad.topName(), QStringLiteral("OptionsPage"));
    }
    QTRY_COMPARE(keypad.panelMode(), -1);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QTRY_COMPARE(leadOuts.count(), 1);
    QCOMPARE(keypad.exits() + keypad.cancels() - ends, 1);
    QVERIFY(keypad.flagsClear());
    QVERIFY(keypad.side("m_btnOptions")->isEnabled());
    QVERIFY(!keypad.main->isInHistory(keypad.code()));
    road.grab();
    if (!homeKey) {
        road.step(QStringLiteral("home"));
        keypad.pressHome();
        QTRY_VERIFY(keypad.main->isAtHome());
    }
    QVERIFY(keypad.sideMenuFree());
    road.grab();
    noCodeInTheLog(log, {QStringLiteral("1234"), QStringLiteral("2580")});
}

void TestModeExitRoad::accessCodeSteps_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("leave");

    QTest::newRow("user attributes unchanged") << "User Attributes" << "back";
    QTest::newRow("partition attributes unchanged") << "Partition Attributes" << "back";
    QTest::newRow("new code prompt, back") << "Set Access Code" << "back";
    QTest::newRow("new code prompt, time-out") << "Set Access Code" << "time-out";
}

// A step of user 2 left without a change: its page's own cancel ends the
// step. BACK on the user's menu then sends nothing and the panel stays in
// access-code programming on the user list; BACK from there ends the mode
// once.
void TestModeExitRoad::accessCodeSteps()
{
    QFETCH(QString, item);
    QFETCH(QString, leave);

    KeypadLook look;
    ModeKeypad keypad;
    Road road(keypad, roadName(QStringLiteral("access-codes-")));
    road.step(QStringLiteral("users"));
    QVERIFY(ready(keypad, road));
    QSignalSpy leadOuts(keypad.main->curPartition(), &secpanel::Partition::leadOutChanged);
    QVERIFY(keypad.enterAccessCodes(road));
    auto* users = keypad.main->findChild<SelectUserPage*>();
    UserSettingsPage* menu = users->settingsPage();
    QVERIFY(keypad.openUser2(road));
    const int exits = keypad.exits();
    const int cancels = keypad.cancels();

    road.step(QStringLiteral("step"));
    const bool prompt = item == QLatin1String("Set Access Code");
    keypad.code()->setTimeout(leave == QLatin1String("time-out") ? 200 : 30000);
    QVERIFY(road.tap(item));
    const Page* stepPage = prompt ? static_cast<Page*>(keypad.code())
                           : item == QLatin1String("User Attributes") ? static_cast<Page*>(menu->attributesPage())
                                                                      : static_cast<Page*>(menu->partPage());
    QVERIFY(road.reach(stepPage));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QVERIFY(keypad.sideMenuLocked());
    road.grab();

    road.step(QStringLiteral("menu"));
    if (leave == QLatin1String("back")) {
        if (prompt)
            QTest::mouseClick(keypad.code()->findChild<QAbstractButton*>("m_btnCancel"), Qt::LeftButton);
        else
            keypad.tapBack();
    }
    QVERIFY(road.reach(menu));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QCOMPARE(keypad.cancels() - cancels, 1);
    QCOMPARE(keypad.panelMode(), 1);
    QVERIFY(keypad.sideMenuLocked());

    leaveTheUserListThenTheMode(keypad, road, users, leadOuts, exits, cancels, 1);
}

void TestModeExitRoad::userLabelLeftUnchanged_data()
{
    QTest::addColumn<QString>("leave");

    QTest::newRow("saved unchanged") << "save";
    QTest::newRow("left by its back") << "back";
}

// The label editor asks the panel nothing until a changed label is saved:
// left unchanged, no step of the panel is open, so leaving the user's menu
// sends no cancel (one would end access-code programming at the panel).
void TestModeExitRoad::userLabelLeftUnchanged()
{
    QFETCH(QString, leave);

    KeypadLook look;
    ModeKeypad keypad;
    Road road(keypad, roadName(QStringLiteral("user-label-")));
    road.step(QStringLiteral("users"));
    QVERIFY(ready(keypad, road));
    QSignalSpy leadOuts(keypad.main->curPartition(), &secpanel::Partition::leadOutChanged);
    QVERIFY(keypad.enterAccessCodes(road));
    auto* users = keypad.main->findChild<SelectUserPage*>();
    UserSettingsPage* menu = users->settingsPage();
    QVERIFY(keypad.openUser2(road));
    const int exits = keypad.exits();
    const int cancels = keypad.cancels();

    road.step(QStringLiteral("label"));
    QVERIFY(road.tap(QStringLiteral("User Label")));
    LabelEditPage* editor = menu->labelEditor();
    QVERIFY(editor);
    QTRY_VERIFY(editor->isVisible());
    road.grab();
    if (leave == QLatin1String("save"))
        QTest::mouseClick(editor->findChild<QAbstractButton*>("m_btnSave"), Qt::LeftButton);
    else
        QTest::mouseClick(editor->findChild<QAbstractButton*>("m_btnBack"), Qt::LeftButton);
    QTRY_VERIFY(!editor->isVisible());
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(menu));

    leaveTheUserListThenTheMode(keypad, road, users, leadOuts, exits, cancels, 0);
}

void TestModeExitRoad::accessCodeStepHomeKey_data()
{
    QTest::addColumn<QString>("item");

    QTest::newRow("user attributes") << "User Attributes";
    QTest::newRow("new code prompt") << "Set Access Code";
}

// The home key inside a step of user 2: the step's cancel, then the one exit
// of the mode, none after the panel's lead-out; home, the side menu free.
void TestModeExitRoad::accessCodeStepHomeKey()
{
    QFETCH(QString, item);

    KeypadLook look;
    ModeKeypad keypad;
    Road road(keypad, roadName(QStringLiteral("access-codes-home-key-")));
    road.step(QStringLiteral("step"));
    QVERIFY(ready(keypad, road));
    QSignalSpy leadOuts(keypad.main->curPartition(), &secpanel::Partition::leadOutChanged);
    QVERIFY(keypad.enterAccessCodes(road));
    UserSettingsPage* menu = keypad.main->findChild<SelectUserPage*>()->settingsPage();
    QVERIFY(keypad.openUser2(road));
    const int exits = keypad.exits();
    const int cancels = keypad.cancels();
    QVERIFY(road.tap(item));
    QVERIFY(road.reach(item == QLatin1String("User Attributes") ? static_cast<Page*>(menu->attributesPage())
                                                                : static_cast<Page*>(keypad.code())));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    road.grab();

    road.step(QStringLiteral("home"));
    keypad.pressHome();
    QTRY_VERIFY(keypad.main->isAtHome());
    QTRY_COMPARE(keypad.panelMode(), -1);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QTRY_COMPARE(leadOuts.count(), 1);
    QCOMPARE(keypad.cancels() - cancels, 1);
    QCOMPARE(keypad.exits() - exits, 1);
    QVERIFY(!keypad.exitAfterLeadOut());
    QCOMPARE(keypad.main->curPartition()->accessCodes()->state, int(secpanel::Activity::Idle));
    QVERIFY(keypad.main->isAtHome());
    QVERIFY(keypad.flagsClear());
    QVERIFY(keypad.sideMenuFree());
    road.grab();
}

void TestModeExitRoad::panelEndsTheModeAsItsMenuIsLeft_data()
{
    QTest::addColumn<bool>("accessCodes");
    QTest::addColumn<bool>("leadOut");

    QTest::newRow("user list, lead-out") << true << true;
    QTest::newRow("user functions menu, status alone") << false << false;
}

// The panel ends the mode on its own just as BACK leaves the mode's menu:
// the keypad's exit crosses the panel's end. Whatever the panel answers it,
// the keypad follows the panel: OPTIONS, no failure shown, the mode over.
void TestModeExitRoad::panelEndsTheModeAsItsMenuIsLeft()
{
    QFETCH(bool, accessCodes);
    QFETCH(bool, leadOut);

    KeypadLook look;
    ModeKeypad keypad;
    Road road(keypad, roadName(QStringLiteral("panel-ends-")));
    road.step(QStringLiteral("menu"));
    QVERIFY(ready(keypad, road));
    secpanel::Activity* activity = nullptr;
    if (accessCodes) {
        activity = keypad.main->curPartition()->accessCodes();
        QVERIFY(keypad.enterAccessCodes(road));
    } else {
        activity = keypad.main->curPartition()->userFunctions();
        QVERIFY(keypad.enterUserFunctions(road));
    }
    const int exits = keypad.exits();

    road.step(QStringLiteral("options"));
    // Both at once: the keypad has not read the panel's end when it asks.
    QVERIFY(keypad.link.simulator.endMode(keypad.main->curPartition()->number(), leadOut));
    keypad.tapBack();
    QTRY_COMPARE(keypad.topName(), QStringLiteral("OptionsPage"));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QCOMPARE(keypad.exits() - exits, 1);
    QCOMPARE(keypad.panelMode(), -1);
    QCOMPARE(activity->state, int(secpanel::Activity::Idle));
    QCOMPARE(keypad.alert(), QString());
    QVERIFY(keypad.flagsClear());
    QVERIFY(keypad.side("m_btnOptions")->isEnabled());
    road.grab();
}

void TestModeExitRoad::userFunctionsEnteredAsAnArmingWaits_data()
{
    QTest::addColumn<bool>("fromOptions");

    QTest::newRow("user functions key") << false;
    QTest::newRow("options menu") << true;
}

// The arm button, then User Functions with the master code before the
// arming's delay is out: the arming queues behind the mode's entry, and its
// status is over the spent code page as the menu comes. The arming's own
// code page over the menu is given up; BACK from the menu then ends the
// mode and the keypad is back where the mode was asked for, with no code
// page left whose request is gone.
void TestModeExitRoad::userFunctionsEnteredAsAnArmingWaits()
{
    QFETCH(bool, fromOptions);

    KeypadLook look;
    ModeKeypad keypad;
    Road road(keypad, roadName(QStringLiteral("arming-waits-")));
    road.step(QStringLiteral("arming-code"));
    QVERIFY(ready(keypad, road));
    QSignalSpy leadOuts(keypad.main->curPartition(), &secpanel::Partition::leadOutChanged);
    // The arming's delay runs out when the road says.
    holdArming(keypad);
    Page* base = keypad.home();
    if (fromOptions) {
        QVERIFY(keypad.promptFromOptions(road, QStringLiteral("User Functions")));
        base = keypad.main->findChild<OptionsPage*>();
    } else {
        keypad.main->doNav(PageManager::NavUserFunctions);
        QVERIFY(road.reach(keypad.code()));
    }
    keypad.type(keypad.code(), "1234");
    QVERIFY(releaseArming(keypad));
    auto* menu = keypad.main->findChild<UserFunctionsPage*>();
    QTRY_COMPARE_WITH_TIMEOUT(keypad.traffic(" Arm seq=\\d+ partition=\\d+ mode=2 code=none").size(), 1,
                              Road::bound(5000));
    QTRY_COMPARE(keypad.top(), keypad.code());
    QCOMPARE(keypad.main->pageUnder(keypad.code()), menu);
    QCOMPARE(keypad.panelMode(), 2);
    road.grab();

    road.step(QStringLiteral("menu"));
    QTest::mouseClick(keypad.code()->findChild<QAbstractButton*>("m_btnCancel"), Qt::LeftButton);
    QVERIFY(road.reach(menu));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QCOMPARE(keypad.panelMode(), 2);
    QVERIFY(!keypad.main->curPartition()->isArmed());
    QVERIFY(!keypad.main->isInHistory(keypad.code()));
    road.grab();

    road.step(QStringLiteral("out"));
    keypad.tapBack();
    QTRY_COMPARE(keypad.top(), base);
    QTRY_COMPARE(keypad.panelMode(), -1);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QTRY_COMPARE(leadOuts.count(), 1);
    QVERIFY(road.settled());
    QCOMPARE(keypad.top(), base);
    QVERIFY(!keypad.main->isInHistory(keypad.code()));
    QVERIFY(keypad.flagsClear());
    QVERIFY(!keypad.link.simulator.record().anyOpen());
    road.grab();
}

void TestModeExitRoad::accessCodesEnteredAsAnArmingAsksItsCode_data()
{
    QTest::addColumn<bool>("codeTyped");   // else the prompt is given up
    // The popup the arming leaves: a code typed meets the mode (busy).
    QTest::addColumn<QString>("alert");

    QTest::newRow("prompt given up") << false << QString();
    QTest::newRow("code typed") << true << QStringLiteral("System is Busy");
}

// The arm button, then Access Codes with the master code before the
// arming's delay is out: the arming queues behind the mode's entry and the
// panel asks it for a code on the one code page before the user selection
// shows (it follows the lead-in after a short delay). That prompt is the
// arming's, not the mode's spent one: it stays, and the user selection
// waits for it. Given up, or answered busy once its code is typed, the
// arming ends once, which the panel takes as the end of the mode too: the
// keypad is back at OPTIONS.
void TestModeExitRoad::accessCodesEnteredAsAnArmingAsksItsCode()
{
    QFETCH(bool, codeTyped);
    QFETCH(QString, alert);

    KeypadLook look;
    ModeKeypad keypad;
    Road road(keypad, roadName(QStringLiteral("access-codes-arming-asks-")));
    road.step(QStringLiteral("arming-code"));
    QVERIFY(ready(keypad, road));
    QSignalSpy leadOuts(keypad.main->curPartition(), &secpanel::Partition::leadOutChanged);
    auto* options = keypad.main->findChild<OptionsPage*>();
    auto* selectTimer = options->findChild<QTimer*>(QStringLiteral("m_selectTimer"));
    // The user selection shows when the road says.
    options->setSelectPageDelay(60000);
    holdArming(keypad);
    QVERIFY(keypad.promptFromOptions(road, QStringLiteral("Access Codes")));
    keypad.type(keypad.code(), "1234");
    QVERIFY(releaseArming(keypad));
    const auto armingWaits = [&] {
        const auto& entries = keypad.link.simulator.record().entries();
        return std::any_of(entries.cbegin(), entries.cend(), [](const panelsim::ActivityRecord::Entry& entry) {
            return entry.kind == panelsim::ActivityRecord::CodeRequest && entry.what == 0x0900;
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(armingWaits(), Road::bound(5000));
    QTRY_VERIFY(selectTimer->isActive());
    QCOMPARE(keypad.panelMode(), 1);
    QTRY_COMPARE(keypad.top(), keypad.code());
    road.grab();

    road.step(QStringLiteral("prompt-stays"));
    auto* users = keypad.main->findChild<SelectUserPage*>();
    // The delay runs out now; the user selection waits for the prompt.
    QVERIFY(QMetaObject::invokeMethod(options, "delayedShowSelectPage"));
    QVERIFY(selectTimer->isActive());
    QVERIFY(road.settled());
    QCOMPARE(keypad.top(), keypad.code());
    QVERIFY(!keypad.main->isInHistory(users));
    QVERIFY(armingWaits());
    road.grab();

    // The arming's end is a cancel on the mode's partition: the panel takes
    // it as the end of access-code programming too (no user's step is open),
    // and the keypad follows its lead-out back to OPTIONS.
    road.step(QStringLiteral("options"));
    const int cancels = keypad.cancels();
    const int exits = keypad.exits();
    if (codeTyped)
        keypad.type(keypad.code(), "1234");
    else
        QTest::mouseClick(keypad.code()->findChild<QAbstractButton*>("m_btnCancel"), Qt::LeftButton);
    QTRY_COMPARE(keypad.topName(), QStringLiteral("OptionsPage"));
    QTRY_COMPARE(keypad.panelMode(), -1);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QTRY_COMPARE(leadOuts.count(), 1);
    QVERIFY(road.settled());
    QCOMPARE(keypad.cancels() - cancels, 1);
    QCOMPARE(keypad.exits() - exits, 0);
    QVERIFY(!keypad.main->curPartition()->isArmed());
    QVERIFY(!keypad.main->isInHistory(keypad.code()));
    // The wait for the prompt runs out: the mode is over, nothing shows.
    QVERIFY(QMetaObject::invokeMethod(options, "delayedShowSelectPage"));
    QVERIFY(!selectTimer->isActive());
    QVERIFY(!keypad.main->isInHistory(users));
    QCOMPARE(keypad.topName(), QStringLiteral("OptionsPage"));
    QCOMPARE(keypad.alert(), alert);
    QVERIFY(keypad.flagsClear());
    QVERIFY(!keypad.link.simulator.record().anyOpen());
    road.grab();

    road.step(QStringLiteral("home"));
    keypad.pressHome();
    QTRY_VERIFY(keypad.main->isAtHome());
    QVERIFY(keypad.sideMenuFree());
    QVERIFY(!keypad.link.simulator.record().anyOpen());
    road.grab();
}

KEYPAD_TEST_MAIN(TestModeExitRoad)
#include "tst_ModeExitRoad.moc"
