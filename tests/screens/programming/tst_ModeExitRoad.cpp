#include "app/commands/GeneralCmd.h"
#include "screens/programming/DateTimePage.h"
#include "screens/programming/InstallerProgPage.h"
#include "screens/programming/LabelsPage.h"
#include "screens/programming/OptionsPage.h"
#include "screens/programming/SelectUserPage.h"
#include "screens/programming/UserFunctionsPage.h"
#include "screens/programming/UserSettingsPage.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserFunctions.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Road.h"
#include "tests/support/TestRegistry.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// The built-in panel with an installer code of the test's own.
panelsim::PanelModel modesPanel()
{
    panelsim::PanelModel model = panelsim::PanelConfig::builtIn();
    model.installerCode = QStringLiteral("5678");
    return model;
}

struct ModeKeypad : LiveMainPage
{
    ModeKeypad()
        : LiveMainPage(modesPanel())
    {
        link.simulator.setSystemTestDuration(300);
        main->findChild<OptionsPage*>()->setSelectPageDelay(50);
    }

    QString topName() const { return top() ? top()->objectName() : QString(); }
    int panelMode() { return link.simulator.model().partition(main->curPartition()->number())->mode; }
    QAbstractButton* side(const char* name) const { return main->findChild<QAbstractButton*>(name); }
    // OPTIONS, then one of its items, up to the code prompt it asks.
    bool promptFromOptions(const Road& road, const QString& item) const
    {
        QTest::mouseClick(side("m_btnOptions"), Qt::LeftButton);
        return road.tap(item) && road.reach(code());
    }
    // The side menu gives no way out of a mode: Options and Outputs
    // disabled, the troubles indicator hidden.
    bool sideMenuLocked() const
    {
        return !side("m_btnOptions")->isEnabled() && !side("m_btnOutputs")->isEnabled()
               && !main->findChild<QWidget*>("m_stkBtns")->isVisible();
    }
    void tapBack() const
    {
        QTest::mouseClick(top()->findChild<QWidget*>("m_title")->findChild<QAbstractButton*>(), Qt::LeftButton);
    }
    // The requests that end a mode: the exit (0x0701) and the cancel of the
    // user activity (0x0912 type 3).
    int exits() const { return traffic("K>P 0701 ").size(); }
    int cancels() const { return traffic("K>P 0912 User Activity seq=\\d+ partition=\\d+ type=3 ").size(); }
};

// The keypad is ready: panel model, enrolment status and the partitions'
// status taken.
bool ready(ModeKeypad& keypad, const Road& road)
{
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QSignalSpy enrolled(keypad.panel.get(), &secpanel::Panel::enrolled);
    return keypad.link.ok && QTest::qWaitFor([&] { return !ready.isEmpty() && !enrolled.isEmpty(); }, Road::bound(5000))
           && road.started()
           && QTest::qWaitFor([&] { return keypad.label("m_lblArmStatus") == QLatin1String("Ready to Arm"); },
                              Road::bound(5000));
}

// No line of the log shows a code the road typed.
void noCodeInTheLog(const LogCapture& log, const QStringList& codes)
{
    QVERIFY(!log.lines().isEmpty());
    for (const QString& code : codes)
        QVERIFY2(log.matching(code).isEmpty(), qPrintable(log.matching(code).value(0)));
}

} // namespace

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
    void functionKeys_data();
    void functionKeys();
    void installerMenu_data();
    void installerMenu();
    void accessCodes();
};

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
    QVERIFY(keypad.promptFromOptions(road, QStringLiteral("User Functions")));
    keypad.type(keypad.code(), "1234");
    auto* menu = keypad.main->findChild<UserFunctionsPage*>();
    QVERIFY(road.reach(menu));
    for (int n = 0; n < 3 && !road.button(item); ++n)
        QTest::mouseClick(menu->findChild<QAbstractButton*>("m_btnDown"), Qt::LeftButton);
    QVERIFY(road.tap(item));
    QTRY_COMPARE(keypad.top() ? keypad.top()->metaObject()->className() : "", qPrintable(page));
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
    QTRY_COMPARE(keypad.alert(), QStringLiteral("Invalid Code"));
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

// Access codes: user 2 gets a code, then BACK to OPTIONS ends the mode once.
void TestModeExitRoad::accessCodes()
{
    LogCapture log(QStringLiteral("*.debug=true\nqt.*.debug=false"));
    KeypadLook look;
    ModeKeypad keypad;
    Road road(keypad, QStringLiteral("access-codes-back"));
    road.step(QStringLiteral("users"));
    QVERIFY(ready(keypad, road));
    QSignalSpy leadOuts(keypad.main->curPartition(), &secpanel::Partition::leadOutChanged);
    QVERIFY(keypad.promptFromOptions(road, QStringLiteral("Access Codes")));
    keypad.type(keypad.code(), "1234");
    auto* users = keypad.main->findChild<SelectUserPage*>();
    QVERIFY(road.reach(users));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QVERIFY(keypad.main->userMode());
    QVERIFY(keypad.sideMenuLocked());
    UserSettingsPage* menu = users->settingsPage();
    menu->delayedCodeTimer()->setInterval(50);

    road.step(QStringLiteral("user-2-code"));
    QTest::mouseClick(users->findChild<QAbstractButton*>("m_btnNext"), Qt::LeftButton);
    QCOMPARE(users->number(), 2);
    QTest::mouseClick(users->findChild<QAbstractButton*>("m_btnSelect"), Qt::LeftButton);
    QVERIFY(road.reach(menu));
    QVERIFY(road.tap(QStringLiteral("Set Access Code")));
    QVERIFY(road.reach(keypad.code()));
    keypad.type(keypad.code(), "2580");
    QVERIFY(road.reach(users));
    QTRY_COMPARE(keypad.link.simulator.model().user(2)->code, QStringLiteral("2580"));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    // The cancel that ended the user's step left the mode on.
    QCOMPARE(keypad.panelMode(), 1);
    QCOMPARE(leadOuts.count(), 0);
    QVERIFY(keypad.sideMenuLocked());
    road.grab();

    road.step(QStringLiteral("options"));
    const int cancels = keypad.cancels();
    keypad.tapBack();
    QTRY_COMPARE(keypad.topName(), QStringLiteral("OptionsPage"));
    QTRY_COMPARE(keypad.panelMode(), -1);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QTRY_COMPARE(leadOuts.count(), 1);
    QCOMPARE(keypad.exits() + keypad.cancels() - cancels, 1);
    QVERIFY(!keypad.main->userMode());
    QVERIFY(!keypad.main->isInHistory(keypad.code()));
    road.grab();
    noCodeInTheLog(log, {QStringLiteral("1234"), QStringLiteral("2580")});
}

KEYPAD_TEST_MAIN(TestModeExitRoad)
#include "tst_ModeExitRoad.moc"
