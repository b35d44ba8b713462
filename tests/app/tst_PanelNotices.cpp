/*
 * Tests how MainPage reacts to panel notices that are not tied to a single page: firmware update
 * status, command errors, alarm and arming notices, system and walk tests, remote reset, user
 * activity lead-out, enrolment and banners. Each test builds a MainPage through MainPageRig, emits
 * signals on rig.panel, and reads the shown page, the first alert popup, the LEDWorker patterns or
 * the pending commands. The LED checks rely on panelLeds() having set the panel's own patterns
 * first. kPanelLeds is what a test expects to get back once an update or a test releases the LEDs.
 */
#include "app/commands/GeneralCmd.h"
#include "app/commands/RemoteResetCmd.h"
#include "app/framework/AlertPage.h"
#include "app/MainPage.h"
#include "app/NavLauncher.h"
#include "app/PanelNotices.h"
#include "devices/LEDWorker.h"
#include "kivo/ModuleStatusSet.h"
#include "screens/programming/RemoteResetPage.h"
#include "secpanel/SecpanelMetaTypes.h"
#include "secpanel/Troubles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainPageRig.h"
#include "tests/support/TestRegistry.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// Sets the order in which statusLeds reads the LEDs and in which kPanelLeds and allFour list them;
// the Home LED is not among them.
const int kStatusLeds[] = {LEDTable::Armed, LEDTable::Ready, LEDTable::AC, LEDTable::Trouble};

// The text of the first popup when it shows, else empty.
QString alertShown(const MainPage& main)
{
    // Only the first AlertPage child is read, so the result is empty both when no popup exists and
    // when it is hidden. Callers that expect no alert compare against an empty string.
    const QList<AlertPage*> alerts = main.findChildren<AlertPage*>();
    if (alerts.isEmpty() || !alerts.first()->isVisible())
        return QString();
    return alerts.first()->findChild<QLabel*>(QStringLiteral("m_lblText"))->text();
}

// Reads the message label of the page on top of the rig's stack; callers use it only after
// checking that a status page is shown.
QString statusText(const MainPageRig& rig)
{
    return rig.pages()->currentWidget()->findChild<QLabel*>(QStringLiteral("m_lblText"))->text();
}

// Returns the patterns in kStatusLeds order, read from the LEDWorker instance.
QList<int> statusLeds()
{
    QList<int> patterns;
    for (const int led : kStatusLeds)
        patterns << LEDWorker::instance()->getLEDPattern(led);
    return patterns;
}

QList<int> allFour(int pattern)
{
    return {pattern, pattern, pattern, pattern};
}

// The panel's own LED state before a test or an update takes them over.
void panelLeds(MainPageRig& rig)
{
    emit rig.panel.ledStatus(LEDTable::PatternOn, LEDTable::Ready);
    emit rig.panel.ledStatus(LEDTable::PatternOn, LEDTable::AC);
    emit rig.panel.ledStatus(LEDTable::PatternBlink, LEDTable::Trouble);
}

// The result statusLeds must give after panelLeds: Armed off because panelLeds never sets it,
// Ready and AC on, and Trouble blinking.
const QList<int> kPanelLeds = {LEDTable::PatternOff, LEDTable::PatternOn, LEDTable::PatternOn,
                               LEDTable::PatternBlink};

} // namespace

class TestPanelNotices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void firmwareUpdateHoldsHomeAndLedsUntilItEnds();
    void firmwareStatusWithoutUpdate_data();
    void firmwareStatusWithoutUpdate();
    void commandErrorTexts_data();
    void commandErrorTexts();
    void alarmCancelledAndFailedToArm();

    void systemTestBlinksLedsInStepWithStatusPage();
    void systemTestByFunctionKeyLeavesTheCodePageOnce();
    void testsWhileBlankedOnlyMarkTheTestRunning();
    void walkTestKeepsTheAcLed();
    void walkTestDuringSystemTestDoesNothing();

    void remoteResetWaitsUntilHome();
    void remoteResetWithdrawnClosesThePage();
    void remoteResetCodeRunsOneCommand();

    void userActivityLeadOut_data();
    void userActivityLeadOut();
    void enrolmentGoesHome();
    void bannerClearLeavesOnlyTheBannerList();
};

void TestPanelNotices::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    secpanel::registerMetaTypes();
}

void TestPanelNotices::firmwareUpdateHoldsHomeAndLedsUntilItEnds()
{
    MainPageRig rig;
    MainPage& main = rig.build();
    panelLeds(rig);
    QSignalSpy authorize(&main, &MainPage::authorizeUpdateChanged);
    QTimer* homeTimer = main.findChild<QTimer*>(QStringLiteral("m_homeTimer"));
    // Starts on the partition status page so the test can see the update replace it and the end
    // bring it back.
    main.showPage(main.partStatusPage());

    emit rig.panel.firmwareUpdateStatus(1);
    QCOMPARE(rig.currentPageName(), QStringLiteral("StatusPageClass"));
    QCOMPARE(statusText(rig), QStringLiteral("FW Upgrade in Progress..."));
    QCOMPARE(statusLeds(), allFour(LEDTable::PatternBlink));
    // The home timer stays stopped during the update, even after a new timeout is set.
    QVERIFY(!homeTimer->isActive());
    main.setHomeTimeout(30000);
    QVERIFY(!homeTimer->isActive());
    // The panel's LED requests meanwhile wait for the end of the update.
    emit rig.panel.ledStatus(LEDTable::PatternOff, LEDTable::AC);
    // The request to turn AC off is held, so AC keeps blinking until the update ends.
    QCOMPARE(LEDWorker::instance()->getLEDPattern(LEDTable::AC), LEDTable::PatternBlink);

    emit rig.panel.firmwareUpdateStatus(2);
    // The end restarts the home timer with the timeout set during the update and returns to the
    // page shown before it.
    QVERIFY(homeTimer->isActive());
    QCOMPARE(homeTimer->interval(), 30000);
    QCOMPARE(rig.currentPageName(), QStringLiteral("PartStatusPage"));
    QCOMPARE(alertShown(main), QStringLiteral("FW Upgrade completed"));
    // The held AC-off request is applied now, so the expected patterns are the panel's own with
    // AC, at index 2, turned off.
    QList<int> after = kPanelLeds;
    after[2] = LEDTable::PatternOff;
    QCOMPARE(statusLeds(), after);
    QVERIFY(!LEDWorker::instance()->isOverridden());
    // Over the update's start and end, two false values went out.
    QCOMPARE(authorize.size(), 2);
    QCOMPARE(authorize.at(0).at(0).toBool(), false);
    QCOMPARE(authorize.at(1).at(0).toBool(), false);
}

void TestPanelNotices::firmwareStatusWithoutUpdate_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<QVariantList>("authorize");

    // Outside an update, only statuses 3 and 4 are handled. 3 shows a popup and sends false, and 4
    // sends true without a popup. Any other value only logs a debug message, which app.debug=true
    // lets the test count, and changes neither the LEDs nor the authorisation.
    QTest::newRow("cancelled") << 3 << "FW Upgrade cancelled" << QVariantList{false};
    QTest::newRow("authorisation wanted") << 4 << "" << QVariantList{true};
    QTest::newRow("unknown") << 5 << "" << QVariantList{};
    QTest::newRow("zero") << 0 << "" << QVariantList{};
}

void TestPanelNotices::firmwareStatusWithoutUpdate()
{
    QFETCH(int, status);
    QFETCH(QString, alert);
    QFETCH(QVariantList, authorize);

    MainPageRig rig;
    MainPage& main = rig.build();
    panelLeds(rig);
    QSignalSpy authorized(&main, &MainPage::authorizeUpdateChanged);
    LogCapture log(QStringLiteral("app.debug=true"));

    emit rig.panel.firmwareUpdateStatus(status);
    QCOMPARE(alertShown(main), alert);
    QVariantList got;
    for (const QList<QVariant>& args : qAsConst(authorized))
        got << args.at(0);
    QCOMPARE(got, authorize);
    QCOMPARE(statusLeds(), kPanelLeds);
    QCOMPARE(log.matching(QStringLiteral("Not valid firmware status")).isEmpty(), status == 3 || status == 4);
}

void TestPanelNotices::commandErrorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    // Code 9 maps to empty text, so no popup text is seen. Codes outside 1 to 4 and 9 get the
    // generic text.
    QTest::newRow("1") << 1 << "Command length wrong";
    QTest::newRow("2") << 2 << "Unrecognized command";
    QTest::newRow("3") << 3 << "Wrong sequence number";
    QTest::newRow("4") << 4 << "Panel is not reponsive";
    QTest::newRow("9 shows nothing") << 9 << "";
    QTest::newRow("0") << 0 << "Other command error happens";
    QTest::newRow("7") << 7 << "Other command error happens";
    QTest::newRow("negative") << -1 << "Other command error happens";
}

void TestPanelNotices::commandErrorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);

    QCOMPARE(PanelNotices::commandErrorText(code), text);
    MainPageRig rig;
    MainPage& main = rig.build();
    // The same code sent by the panel shows the same text in a popup.
    emit rig.panel.commandError(code);
    QCOMPARE(alertShown(main), text);
}

void TestPanelNotices::alarmCancelledAndFailedToArm()
{
    MainPageRig rig;
    MainPage& main = rig.build();
    emit rig.panel.communicationsCancelled();
    QCOMPARE(alertShown(main), QStringLiteral("ALARM CANCELLED !"));
    emit rig.panel.partFailedToArm();
    QCOMPARE(alertShown(main), QStringLiteral("Failed To Arm"));
    // Neither notice changes the page; each only shows a popup.
    QCOMPARE(rig.currentPageName(), QStringLiteral("HomePageAClass"));
}

void TestPanelNotices::systemTestBlinksLedsInStepWithStatusPage()
{
    MainPageRig rig;
    MainPage& main = rig.build();
    rig.caps(1);
    panelLeds(rig);
    LEDWorker* leds = LEDWorker::instance();
    // Exactly one syncPattern is expected when the test starts.
    QSignalSpy inStep(leds, &LEDWorker::syncPattern);

    emit rig.panel.systemTest(true);
    QCOMPARE(rig.currentPageName(), QStringLiteral("StatusPageClass"));
    QCOMPARE(statusText(rig), QStringLiteral("System test in progress"));
    // The system test gives all four status LEDs the test pattern and shows the status page.
    QCOMPARE(statusLeds(), allFour(LEDTable::PatternTest));
    QCOMPARE(inStep.size(), 1);
    // The home LED is not part of it.
    QCOMPARE(leds->getLEDPattern(LEDTable::Home), LEDTable::PatternOn);

    emit rig.panel.systemTest(false);
    // At the end, the panel's own patterns come back and the page returns home.
    QCOMPARE(statusLeds(), kPanelLeds);
    QVERIFY(main.isAtHome());
}

void TestPanelNotices::systemTestByFunctionKeyLeavesTheCodePageOnce()
{
    MainPageRig rig;
    MainPage& main = rig.build();
    rig.caps(1);
    QSignalSpy exitCodePage(&main, &MainPage::FuncKeyExitCodePage);

    // Pressing the key marks the next system test as started from the keypad, and its end emits
    // FuncKeyExitCodePage exactly once.
    emit main.findChild<NavLauncher*>()->systemTestKey();
    emit rig.panel.systemTest(true);
    emit rig.panel.systemTest(false);
    QCOMPARE(exitCodePage.size(), 1);

    // A system test the panel starts on its own leaves the code page alone.
    emit rig.panel.systemTest(true);
    emit rig.panel.systemTest(false);
    QCOMPARE(exitCodePage.size(), 1);
}

void TestPanelNotices::testsWhileBlankedOnlyMarkTheTestRunning()
{
    MainPageRig rig;
    MainPage& main = rig.build();
    rig.caps(1);
    panelLeds(rig);
    // While the screen is blanked, a system test only sets its running flag: no LED changes and
    // the page stays at home.
    main.blank(true);
    QVERIFY(main.isBlanked());

    emit rig.panel.systemTest(true);
    QCOMPARE(statusLeds(), kPanelLeds);
    QVERIFY(main.isAtHome());
    // The test runs, so the panel's walk test does not start another.
    emit rig.panel.installerWalkTest(true);
    QCOMPARE(statusLeds(), kPanelLeds);
    QVERIFY(!LEDWorker::instance()->isOverridden());

    emit rig.panel.systemTest(false);
    main.blank(false);
    // After the test ends and the screen is unblanked, the walk test takes the LEDs again, and
    // ending it restores the panel's patterns.
    emit rig.panel.installerWalkTest(true);
    QCOMPARE(LEDWorker::instance()->getLEDPattern(LEDTable::Ready), LEDTable::PatternTest);
    emit rig.panel.installerWalkTest(false);
    QCOMPARE(statusLeds(), kPanelLeds);
}

void TestPanelNotices::walkTestKeepsTheAcLed()
{
    MainPageRig rig;
    MainPage& main = rig.build();
    rig.caps(1);
    panelLeds(rig);

    // The walk test gives Armed, Ready and Trouble the test pattern, while AC keeps the panel's
    // on.
    emit rig.panel.installerWalkTest(true);
    QCOMPARE(statusLeds(), (QList<int>{LEDTable::PatternTest, LEDTable::PatternTest, LEDTable::PatternOn,
                                       LEDTable::PatternTest}));
    // No status page for a walk test.
    QVERIFY(main.isAtHome());

    // Ending a user walk test also ends this installer walk test and restores the panel's
    // patterns.
    emit rig.panel.userWalkTest(false);
    QCOMPARE(statusLeds(), kPanelLeds);
}

void TestPanelNotices::walkTestDuringSystemTestDoesNothing()
{
    MainPageRig rig;
    rig.build();
    rig.caps(1);
    panelLeds(rig);

    emit rig.panel.systemTest(true);
    // The walk test start is ignored while the system test holds the LEDs.
    emit rig.panel.installerWalkTest(true);
    QCOMPARE(statusLeds(), allFour(LEDTable::PatternTest));
    QCOMPARE(rig.currentPageName(), QStringLiteral("StatusPageClass"));

    // Stopping the walk test gives back what the panel had asked for, not
    // the system test's blinking.
    emit rig.panel.installerWalkTest(false);
    QCOMPARE(statusLeds(), kPanelLeds);
    QVERIFY(!LEDWorker::instance()->isOverridden());

    emit rig.panel.systemTest(false);
    // Ending the system test afterwards keeps the panel's patterns and returns home.
    QCOMPARE(statusLeds(), kPanelLeds);
    QCOMPARE(rig.currentPageName(), QStringLiteral("HomePageAClass"));
}

void TestPanelNotices::remoteResetWaitsUntilHome()
{
    MainPageRig rig;
    MainPage& main = rig.build();
    auto* resetPage = main.findChild<RemoteResetPage*>();
    main.showPage(main.partStatusPage());

    // State 1 makes the reset pending with its code. Because the page is not home, the reset page
    // waits.
    emit rig.panel.remoteResetNotification(1, QStringLiteral("123456"));
    QCOMPARE(rig.currentPageName(), QStringLiteral("PartStatusPage"));

    main.goHome();
    QCOMPARE(rig.currentPageName(), QStringLiteral("RemoteResetPage"));
    QCOMPARE(resetPage->resetCode(), QStringLiteral("123456"));

    // While it is pending, every return home shows it again.
    main.showPage(main.partStatusPage());
    main.goHome();
    QCOMPARE(rig.currentPageName(), QStringLiteral("RemoteResetPage"));
}

void TestPanelNotices::remoteResetWithdrawnClosesThePage()
{
    MainPageRig rig;
    MainPage& main = rig.build();

    // At home the page shows at once.
    emit rig.panel.remoteResetNotification(1, QStringLiteral("42"));
    QCOMPARE(rig.currentPageName(), QStringLiteral("RemoteResetPage"));

    // State 2 withdraws the reset: the page closes to home, and later returns home show home.
    emit rig.panel.remoteResetNotification(2, QString());
    QCOMPARE(rig.currentPageName(), QStringLiteral("HomePageAClass"));
    main.showPage(main.partStatusPage());
    main.goHome();
    QCOMPARE(rig.currentPageName(), QStringLiteral("HomePageAClass"));

    // An unknown state changes nothing.
    LogCapture log(QStringLiteral("app.debug=true"));
    // Any state other than 1 or 2 only logs, which debug output makes countable, and keeps the
    // withdrawn state.
    emit rig.panel.remoteResetNotification(7, QStringLiteral("42"));
    QCOMPARE(log.matching(QStringLiteral("It should not happen")).size(), 1);
    main.showPage(main.partStatusPage());
    main.goHome();
    QCOMPARE(rig.currentPageName(), QStringLiteral("HomePageAClass"));
}

void TestPanelNotices::remoteResetCodeRunsOneCommand()
{
    MainPageRig rig;
    MainPage& main = rig.build();
    rig.caps(1);
    auto* resetPage = main.findChild<RemoteResetPage*>();
    emit rig.panel.remoteResetNotification(1, QStringLiteral("1234"));

    QString digits = QStringLiteral("9876");
    // Entering a code on the reset page starts exactly one RemoteResetCmd. The command is
    // registered as pending and is found among the main page's children.
    emit resetPage->codeDigitComplete(digits);
    QCOMPARE(GeneralCmd::pendingList().size(), 1);
    QCOMPARE(GeneralCmd::pendingList().first()->name(), "RemoteResetCmd");
    QCOMPARE(main.findChildren<RemoteResetCmd*>().size(), 1);

    QCOMPARE(rig.currentPageName(), QStringLiteral("StatusPageClass"));

    // Its end deletes it and closes the page; while the panel keeps the
    // reset pending, home offers the page again.
    GeneralCmd::failAllPending();
    // (The delay page's disarm reporter, never run, stays.)
    QTRY_VERIFY(main.findChildren<RemoteResetCmd*>().isEmpty());
    // The command is gone but the reset is still pending, so the reset page shows again.
    QCOMPARE(rig.currentPageName(), QStringLiteral("RemoteResetPage"));
    emit rig.panel.remoteResetNotification(2, QString());
    QVERIFY(main.isAtHome());
    QCOMPARE(rig.currentPageName(), QStringLiteral("HomePageAClass"));
}

void TestPanelNotices::userActivityLeadOut_data()
{
    // global and vkMode set the kind of keypad and the virtual keypad mode. troublesActive puts
    // the partition's troubles activity into Entered before the lead-out. troublesFinished and
    // home are the expected results.
    QTest::addColumn<bool>("global");
    QTest::addColumn<bool>("vkMode");
    QTest::addColumn<bool>("troublesActive");
    QTest::addColumn<bool>("troublesFinished");
    QTest::addColumn<bool>("home");

    QTest::newRow("keypad of a partition") << false << false << true << true << true;
    QTest::newRow("keypad of a partition, no troubles mode") << false << false << false << false << true;
    QTest::newRow("global keypad stays on the page") << true << false << false << false << false;
    // The end of the troubles mode sends any keypad home.
    QTest::newRow("global keypad, troubles mode ended") << true << false << true << true << true;
    QTest::newRow("virtual keypad open") << false << true << true << false << false;
}

void TestPanelNotices::userActivityLeadOut()
{
    QFETCH(bool, global);
    QFETCH(bool, vkMode);
    QFETCH(bool, troublesActive);
    QFETCH(bool, troublesFinished);
    QFETCH(bool, home);

    MainPageRig rig;
    // The keypad kind is emitted before build(), so the MainPage is built after the module status
    // already reports it.
    emit rig.app.moduleStatusSet->isGlobalKeypad(global);
    MainPage& main = rig.build();
    rig.caps(1);
    main.toggleVKMode(vkMode);
    main.showPage(main.partStatusPage());
    secpanel::Troubles* troubles = rig.panel.currentPartition()->troubles();
    if (troublesActive)
        troubles->setState(secpanel::Activity::Entered);

    emit rig.panel.userActivityLeadout();
    // Per the rows, troubles must end Idle exactly when it was entered and the virtual keypad is
    // closed.
    QCOMPARE(troublesActive && troubles->state == secpanel::Activity::Idle, troublesFinished);
    // home means the page must have left PartStatusPage.
    QCOMPARE(rig.currentPageName() == QLatin1String("PartStatusPage"), !home);
}

void TestPanelNotices::enrolmentGoesHome()
{
    MainPageRig rig;
    MainPage& main = rig.build();
    main.showPage(main.partStatusPage());
    // Not enrolled: the enrolment page takes the screen.
    emit rig.panel.enrolled(false);
    // The enrolment page appears through queued work, so the compare polls.
    QTRY_COMPARE(rig.currentPageName(), QStringLiteral("EnrollPageClass"));
    // Enrolled: home, from whatever page shows; not within the delivery of
    // the notice, where leaving the page's activity could not read the
    // panel's answer.
    main.showPage(main.partStatusPage());
    emit rig.panel.enrolled(true);
    // Right after the notice the page has not changed yet; going home happens later in the event
    // loop.
    QVERIFY(!main.isAtHome());
    QTRY_VERIFY(main.isAtHome());
}

void TestPanelNotices::bannerClearLeavesOnlyTheBannerList()
{
    MainPageRig rig;
    MainPage& main = rig.build();
    // A default-constructed Banner is enough to make hasBanner true.
    secpanel::Banner banner;
    emit rig.panel.bannerReady(banner);
    QVERIFY(main.hasBanner());

    main.showPage(main.partStatusPage());
    // Away from the banner page, clearing only drops the banner and leaves the current page.
    emit rig.panel.clearBanner();
    QVERIFY(!main.hasBanner());
    QCOMPARE(rig.currentPageName(), QStringLiteral("PartStatusPage"));

    emit rig.panel.bannerReady(banner);
    main.showBannerScrollingPage();
    QCOMPARE(rig.currentPageName(), QStringLiteral("BannerScrolling"));
    // On the banner page, clearing also leaves that page and returns home.
    emit rig.panel.clearBanner();
    QVERIFY(main.isAtHome());
}

KEYPAD_TEST_MAIN(TestPanelNotices)
#include "tst_PanelNotices.moc"
