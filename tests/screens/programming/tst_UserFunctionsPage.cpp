/*
 * Tests the user functions menu: its thirteen items on three screens of six, which items are
 * enabled under the global keypad rule and the authorize update flag, the panel command each
 * command item sends and the popups, tones and system test counts its answer leads to, the items
 * that open other pages (some only after a read is answered), and the BACK key leaving user mode
 * or staying when the panel refuses the exit. Each test builds its own rig over MenusRig, and
 * cleanup fails leftover commands and flushes deferred deletes so that nothing carries over into
 * the next test.
 */
#include "app/commands/GeneralCmd.h"
#include "app/framework/TitleBar.h"
#include "devices/Buzzer.h"
#include "screens/programming/UserFunctionsPage.h"
#include "secpanel/CurPartition.h"
#include "tests/screens/programming/MenusRig.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

namespace {

// Used in the answer column to mean that the test sends no panel answer; it lies outside the codes
// the rows use (0, 1, 2 and 24).
constexpr int kNoAnswer = -1000;

struct UserFunctionsPageRig : MenusRig
{
    // User mode is switched on before showPage, so the page is shown with the mode already on.
    UserFunctionsPageRig()
        : page(new UserFunctionsPage(&manager, nullptr))
    {
        manager.setUserMode(true);
        manager.showPage(page);
    }

    // Pages to item's screen (six items a screen) and clicks it.
    void click(int item)
    {
        // onEnter comes first so the pageDown count starts from a known screen; for example, item
        // 8 takes 8 / 6 = 1 pageDown and then clicks button 8 % 6 = 2 on the second screen.
        page->onEnter();
        for (int screen = 0; screen < item / 6; ++screen)
            page->pageDown();
        QTest::mouseClick(button(page, item % 6), Qt::LeftButton);
    }
    // Whether each of the 13 items can be pressed, screen by screen.
    QList<bool> enabled()
    {
        QList<bool> states;
        page->onEnter();
        // Items 6 and 12 each trigger a pageDown, so the third screen holds only item 12, as its
        // button 0.
        for (int item = 0; item < 13; ++item) {
            if (item > 0 && item % 6 == 0)
                page->pageDown();
            states << button(page, item % 6)->isEnabled();
        }
        // onEnter is called again so that a later click() or enabled() starts from the same
        // screen.
        page->onEnter();
        return states;
    }
    ModelRequests& requests() { return manager.requests(); }
    QString top() const { return manager.historyNames().last(); }

    UserFunctionsPage* page;
};

} // namespace

class TestUserFunctionsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void itemsOnThreeScreens();
    void globalRuleAndAuthorizeUpdate();
    void commands_data();
    void commands();
    void itemsOpenTheirPages_data();
    void itemsOpenTheirPages();
    void backWithRefusedExitKeepsTheMenu();
    void backLeavesTheModeAndClearsTheFlag();
};

void TestUserFunctionsPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    // Gives commands a 5 s default timeout for the whole test case.
    GeneralCmd::setDefaultTimeout(5000);
}

void TestUserFunctionsPage::cleanup()
{
    // Fails any command a test left pending and deletes the objects queued for deletion, so the
    // next rig starts with no pending list and no stale pages.
    GeneralCmd::failAllPending();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestUserFunctionsPage::itemsOnThreeScreens()
{
    UserFunctionsPageRig rig;
    QCOMPARE(rig.page->objectName(), QStringLiteral("UserFunctionsPage"));
    QCOMPARE(rig.page->findChild<TitleBar*>("m_title")->title(), QStringLiteral("User Functions"));
    QStringList texts;
    rig.page->onEnter();
    for (int item = 0; item < 13; ++item) {
        if (item > 0 && item % 6 == 0)
            rig.page->pageDown();
        texts << UserFunctionsPageRig::button(rig.page, item % 6)->text();
    }
    // "&&" shows as one ampersand.
    QCOMPARE(texts, (QStringList{"Time && Date", "System Test", "Auto Arm Time", "Auto Arm Control", "Event Buffer",
                                 "Keypad Config", "System Serv/Crane", "User Callup", "SMS Programming", "Walk Test",
                                 "Late to Open", "Late to Open Time", "Authorize Update"}));
    // Once the menu is shown, the last home timeout the manager recorded is 30 s.
    QCOMPARE(rig.manager.homeTimeouts.last(), 30000);
}

void TestUserFunctionsPage::globalRuleAndAuthorizeUpdate()
{
    UserFunctionsPageRig rig;
    const bool y = true;
    const bool n = false;
    // By default only Authorize Update (item 12) is disabled; it is enabled once
    // setAuthorizeUpdateButtonStatus(true) is called.
    QCOMPARE(rig.enabled(), (QList<bool>{y, y, y, y, y, y, y, y, y, y, y, y, n}));

    rig.page->setAuthorizeUpdateButtonStatus(true);
    QCOMPARE(rig.enabled(), (QList<bool>{y, y, y, y, y, y, y, y, y, y, y, y, y}));

    // A global keypad, on entry.
    rig.manager.model.global = true;
    // A global keypad disables items 1 to 3 and 9 to 11, while item 12 still follows its own flag.
    QCOMPARE(rig.enabled(), (QList<bool>{y, n, n, n, y, y, y, y, y, n, n, n, y}));

    rig.page->setAuthorizeUpdateButtonStatus(false);
    QCOMPARE(rig.enabled(), (QList<bool>{y, n, n, n, y, y, y, y, y, n, n, n, n}));

    // The panel's report that it is not a global keypad takes effect from
    // the next refresh; the next entry asks the panel again.
    rig.page->onGlobalKeypadModeButtonStatus(false);
    rig.page->refresh();
    QCOMPARE(UserFunctionsPageRig::button(rig.page, 1)->isEnabled(), true);
}

void TestUserFunctionsPage::commands_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("popups");
    QTest::addColumn<QList<int>>("tones");
    // Columns: the item clicked, whether the command is refused before it is sent, the op expected
    // in the requests, the panel's answer code (or kNoAnswer), the expected alerts and tones, and
    // the count of system tests the manager records.
    QTest::addColumn<int>("systemTests");

    const QList<int> ok{Buzzer::CommandSuccess};
    const QList<int> bad{Buzzer::CommandFailure};
    // System test: answer 0 counts one system test with no popup, while answer 24 gives a failure
    // popup and tone and no system test.
    QTest::newRow("system test 0") << 1 << false << "partitionMode" << 0 << QStringList() << QList<int>() << 1;
    QTest::newRow("system test 24") << 1 << false << "partitionMode" << 24
                                    << QStringList{"Failed to send system test command"} << bad << 0;
    QTest::newRow("auto arm control 2") << 3 << false << "toggleAutoArm" << 2 << QStringList{"Auto Arm Enabled"}
                                        << QList<int>() << 0;
    QTest::newRow("crane 2") << 6 << false << "toggleCrane" << 2 << QStringList{"Crane Enabled"} << QList<int>() << 0;
    QTest::newRow("callup 0") << 7 << false << "userCallup" << 0 << QStringList{"User Callup Initiated"} << ok << 0;
    QTest::newRow("callup 1") << 7 << false << "userCallup" << 1 << QStringList{"User Cannot Initiate User Callup"}
                              << bad << 0;
    QTest::newRow("walk test 0") << 9 << false << "partitionMode" << 0 << QStringList() << QList<int>() << 0;
    QTest::newRow("late to open 2") << 10 << false << "toggleLateToOpen" << 2 << QStringList{"Late to Open Disabled"}
                                    << bad << 0;
    // Queued: no answer is sent, so no popup or tone appears before the pending list empties.
    QTest::newRow("authorize queued") << 12 << false << "authorizeUpdate" << kNoAnswer << QStringList()
                                      << QList<int>() << 0;
    // Refused before anything reached the panel: no tone.
    QTest::newRow("authorize refused") << 12 << true << "authorizeUpdate" << kNoAnswer
                                       << QStringList{"Authorize Update Failed"} << QList<int>() << 0;
}

void TestUserFunctionsPage::commands()
{
    QFETCH(int, item);
    QFETCH(bool, refused);
    QFETCH(QString, op);
    QFETCH(int, answer);
    QFETCH(QStringList, popups);
    QFETCH(QList<int>, tones);
    QFETCH(int, systemTests);

    UserFunctionsPageRig rig;
    rig.page->setAuthorizeUpdateButtonStatus(true);
    // accept = false makes the requests refuse the command before the panel sees it, which gives
    // the "refused" row.
    rig.requests().accept = !refused;
    rig.manager.tones.clear();
    rig.click(item);
    QTRY_VERIFY(rig.manager.lastIndexOf(op) >= 0);
    // The partitionMode command's second argument tells the two items apart: 1 for System Test
    // (item 1) and 3 for Walk Test (item 9).
    if (op == "partitionMode")
        QCOMPARE(rig.requests().requests.last().args.at(1).toInt(), item == 1 ? 1 : 3);
    if (answer != kNoAnswer)
        QVERIFY(rig.requests().answer(answer));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QCOMPARE(rig.manager.alerts, popups);
    QCOMPARE(rig.manager.tones, tones);
    QCOMPARE(rig.manager.systemTests, systemTests);
    // Authorize Update ends the way a home key press does: one home button, and the home timeout
    // set to -1.
    if (item == 12) {
        // Then as if the home key were pressed, without a return home.
        QCOMPARE(rig.manager.homeButtons, 1);
        QCOMPARE(rig.manager.homeTimeouts.last(), -1);
    }
}

void TestUserFunctionsPage::itemsOpenTheirPages_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("page");

    QTest::newRow("time and date") << 0 << "getDateTime" << QVariantList{QDateTime(QDate(2026, 3, 1), QTime(8, 0))}
                                   << "DateTimePageClass";
    QTest::newRow("auto arm time") << 2 << "getAutoArmTimes"
                                   << QVariantList{QVariant::fromValue(QVector<QTime>(7, QTime(22, 0)))}
                                   << "AutoArmTimePageClass";
    // Rows with an empty op open their page at once, with no read to answer first.
    QTest::newRow("event buffer") << 4 << QString() << QVariantList() << "EventPageClass";
    QTest::newRow("keypad config") << 5 << QString() << QVariantList() << "KeypadConfigPage";
    QTest::newRow("sms") << 8 << QString() << QVariantList() << "SmsProgPage";
    QTest::newRow("late to open time") << 11 << "getLateToOpenTimes"
                                       << QVariantList{QVariant::fromValue(QVector<QTime>(7, QTime(8, 30)))}
                                       << "AutoArmTimePageClass";
}

void TestUserFunctionsPage::itemsOpenTheirPages()
{
    QFETCH(int, item);
    QFETCH(QString, op);
    QFETCH(QVariantList, values);
    QFETCH(QString, page);

    UserFunctionsPageRig rig;
    rig.click(item);
    if (!op.isEmpty()) {
        QTRY_VERIFY(rig.manager.lastIndexOf(op) >= 0);
        // Shown once the panel has answered.
        QVERIFY(!rig.manager.historyNames().contains(page));
        QVERIFY(rig.requests().answer(0, values, rig.manager.lastIndexOf(op)));
    }
    QTRY_VERIFY(rig.manager.historyNames().contains(page));
}

void TestUserFunctionsPage::backWithRefusedExitKeepsTheMenu()
{
    UserFunctionsPageRig rig;
    // With the functions activity marked Entered, BACK sends userFunctions.exit, and the panel is
    // set to answer it with 24.
    rig.manager.partition().functions.state = secpanel::Activity::Entered;
    rig.manager.answerWhenMade("userFunctions.exit", 24);
    QTest::mouseClick(rig.page->findChild<TitleBar*>("m_title")->findChild<QAbstractButton*>(), Qt::LeftButton);
    QTRY_VERIFY(rig.manager.lastIndexOf("userFunctions.exit") >= 0);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    // A refused exit leaves the menu on top with user mode still on.
    QCOMPARE(rig.top(), QStringLiteral("UserFunctionsPage"));
    QVERIFY(rig.manager.userMode());
}

void TestUserFunctionsPage::backLeavesTheModeAndClearsTheFlag()
{
    UserFunctionsPageRig rig;
    rig.manager.partition().functions.state = secpanel::Activity::Entered;
    rig.manager.answerWhenMade("userFunctions.exit", 0);
    QTest::mouseClick(rig.page->findChild<TitleBar*>("m_title")->findChild<QAbstractButton*>(), Qt::LeftButton);
    // An exit answered with 0 leads home, switches user mode off, and sets the home timeout to -1.
    QTRY_COMPARE(rig.top(), QStringLiteral("HomePage"));
    QVERIFY(!rig.manager.userMode());
    QCOMPARE(rig.manager.homeTimeouts.last(), -1);
}

KEYPAD_TEST_MAIN(TestUserFunctionsPage)
#include "tst_UserFunctionsPage.moc"
