/*
 * Drives the main page's handling of panel blanking, lockout, power save, idle screens and
 * keypad-bus faults, on a MainPageRig built as an enrolled keypad with one partition. BlankRig
 * builds the page, refuses each start-up request until no new one is written, and picks out the
 * two black cover buttons. The tests then feed partition status, panel signals or cover clicks,
 * and check the covers, the page shown, ScreenSaver's enable state, the backlight, the requests
 * written on the lower link and the logged lines. init enables ScreenSaver before every test,
 * because blanking, lockout and power save turn it off and the setting is process-wide.
 * touchOnTheCoverWakes fails any leftover commands at its end, because GeneralCmd's pending list
 * is shared by all tests.
 */
#include "app/commands/GeneralCmd.h"
#include "app/framework/Page.h"
#include "app/framework/Settings.h"
#include "app/framework/StatusPage.h"
#include "app/MainPage.h"
#include "devices/ui/ScreenSaver.h"
#include "kivo/ModuleStatusSet.h"
#include "platform/ScreenSaverBase.h"
#include "platform/WindowServer.h"
#include "secpanel/CurPartition.h"
#include "secpanel/SecpanelMetaTypes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainPageRig.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/TestRegistry.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The command word expected in the written wake request, compared through PanelMessage::commandOf.
constexpr quint16 UserActivityCommand = 0x0912;

// The main page with its home timer in reach, counting the failing of all
// pending commands.
class BlankingMainPage : public MainPage
{
public:
    using MainPage::MainPage;

    // Gives the tests the protected timer, so they can check both its interval and whether it
    // runs.
    QTimer* homeTimer() const { return m_homeTimer; }
    int failAllCalls = 0;

protected:
    // Counts each call, then still runs the base version so the commands really fail;
    // touchOnTheCoverWakes expects one call per touch.
    void failAllPendingCommands() override
    {
        ++failAllCalls;
        MainPage::failAllPendingCommands();
    }
};

// An enrolled keypad with one partition; the black covers are the main
// page's direct QPushButton children.
struct BlankRig : MainPageRig
{
    BlankingMainPage& build()
    {
        // Set before building, so the page starts up as an enrolled keypad.
        panel.m_enrolled = true;
        BlankingMainPage& main = MainPageRig::build<BlankingMainPage>();
        caps(1);
        // The start's status request refused, so the next request goes out
        // at once.
        for (int answered = 0; answered < lower.written.size();) {
            answered = lower.written.size();
            lower.inject(PanelMessage::commandError(PanelMessage::commandOf(lower.lastWritten()), 2));
        }
        // The covers are told apart by child order: the first direct button is the blanking cover,
        // the second the power-save cover. The assert stops the build if the page gains or loses a
        // direct button.
        QList<QPushButton*> covers = main.findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
        Q_ASSERT(covers.size() == 2);
        blankCover = covers.at(0);
        powerSaveCover = covers.at(1);
        return main;
    }

    // Valid only after build(), which made the rig's main page a BlankingMainPage.
    BlankingMainPage& page() const { return static_cast<BlankingMainPage&>(*main); }

    // The panel's status of partition 1 with its blanking flag.
    void partitionBlanking(bool blanking)
    {
        kivo::ModuleStatusSet::PartitionStatus status;
        // Every status sent through here differs only in the blanking flag, so the change the page
        // sees is the blanking one.
        status.armState = 8;
        status.keypadBlanking = blanking;
        partitionStatus(1, status);
    }

    // isHidden is used rather than isVisible, so the check also works in tests that never show the
    // main page.
    bool dark() const { return !blankCover->isHidden(); }

    // The last request written, answered with code.
    void answerLast(quint8 code)
    {
        // Answers by the sequence number of the last write, so it must come right after the
        // request it is meant to answer.
        lower.inject(PanelMessage::commandResponse(lower.lastSequence(), code));
    }

    // Idle screens of that name on screen (the blank one has no parent).
    static int idleScreensShown(const char* name)
    {
        // Searches every widget by object name, because the blank idle screen has no parent to
        // search from; each match adds 0 or 1.
        int shown = 0;
        for (QWidget* widget : QApplication::allWidgets())
            shown += widget->objectName() == QLatin1String(name) && widget->isVisible();
        return shown;
    }

    QPushButton* blankCover = nullptr;
    QPushButton* powerSaveCover = nullptr;
};

// The window server's saver as the keypad's own one acts on mains power:
// the main page's idle screen while it runs, none once it ends.
class IdleScreenSaver : public ScreenSaverBase
{
public:
    // Routes the window server's saver to the page's own idle screen; save's result tells whether
    // the screen started.
    bool save(int) override { return PageManager::instance->startScreenSaver(true); }
    void restore() override { PageManager::instance->startScreenSaver(false); }
};

} // namespace

class TestBlankingControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void panelBlankingDarkensAndLights();
    void panelBlankingOverTheBlankIdleScreenStaysDark();
    void touchOnTheCoverWakes_data();
    void touchOnTheCoverWakes();
    void wakeResult_data();
    void wakeResult();
    void delayPageExitReturnsToDark();

    void lockoutShowsLitStatusPageNoKeyLeaves();
    void blankingDuringLockoutStaysLit();

    void powerSave_data();
    void powerSave();
    void powerSaveCoverTouchCancelsTheActivity();

    void idleScreenFollowsSSMode_data();
    void idleScreenFollowsSSMode();
    void screenSaverFollowsHomeNotRequesters();
    void panelActivityHoldsTheHomeTimer_data();
    void panelActivityHoldsTheHomeTimer();

    void lumenFault_data();
    void lumenFault();
    void linkFaultStaysWhileItStands();
    void preBlankingIsKept();
};

void TestBlankingControl::initTestCase()
{
    // Done once for all tests: the page's resources and secpanel's meta types must be in place
    // before any page is built or any signal spied.
    Q_INIT_RESOURCE(resources);
    secpanel::registerMetaTypes();
}

void TestBlankingControl::init()
{
    ScreenSaver::setEnabled(true);
}

void TestBlankingControl::panelBlankingDarkensAndLights()
{
    BlankRig rig;
    BlankingMainPage& main = rig.build();
    // The brightness is set before the spy exists, so the spy only records the changes that
    // blanking makes.
    rig.settings.setBrightness(40);
    QSignalSpy backlight(&rig.settings, &Settings::brightnessChanged);
    LogCapture log(QStringLiteral("app.debug=true"));

    rig.partitionBlanking(true);
    QVERIFY(main.inBlanking());
    QVERIFY(rig.dark());
    QVERIFY(!ScreenSaver::isEnabled());
    QCOMPARE(log.matching(QStringLiteral("XYZblank: blank state changed to 1 Received")).size(), 1);
    QCOMPARE(log.matching(QStringLiteral("XYZblank: ---Blank Mode Is Activated")).size(), 1);
    // In this rig the backlight may never be written, so its value is checked only when a change
    // was signalled.
    if (!backlight.isEmpty())
        QCOMPARE(backlight.last().first().toInt(), 0);

    rig.partitionBlanking(false);
    QVERIFY(!main.inBlanking());
    QVERIFY(!rig.dark());
    // Back home and lit: the idle screen may start again.
    QVERIFY(ScreenSaver::isEnabled());
    if (!backlight.isEmpty())
        QCOMPARE(backlight.last().first().toInt(), 40);
}

void TestBlankingControl::panelBlankingOverTheBlankIdleScreenStaysDark()
{
    BlankRig rig;
    // Settings that reach a backlight: the main page's from here on.
    QFile backlightFile(rig.root.file(QLatin1String(Settings::BacklightFile)));
    // The file only has to exist: it is created empty and closed before the Settings over the
    // panel are made.
    QVERIFY(backlightFile.open(QIODevice::WriteOnly));
    backlightFile.close();
    Settings lit(&rig.panel);
    lit.setBrightness(40);
    // SS mode 1 selects the blank idle screen, so the saver brings up BannerBlankPageClass.
    lit.setSSMode(1);
    rig.build();
    // Locals are destroyed in reverse order, so without this the rig, declared first, would
    // destroy the page after lit and the backlight file.
    const auto dropMain = qScopeGuard([&rig] { rig.main.reset(); });
    IdleScreenSaver saver;
    WindowServer::setScreenSaver(&saver);
    QSignalSpy backlight(&lit, &Settings::brightnessChanged);

    // This goes through IdleScreenSaver::save, which starts the page's idle screen; the idle
    // screen turns the backlight to 0.
    WindowServer::screenSaverActivate(true);
    QCOMPARE(BlankRig::idleScreensShown("BannerBlankPageClass"), 1);
    QCOMPARE(backlight.last().first().toInt(), 0);

    // Blanking ends the idle screen, and the backlight stays off.
    rig.partitionBlanking(true);
    QVERIFY(rig.dark());
    QVERIFY(!WindowServer::screenSaverActive());
    QCOMPARE(BlankRig::idleScreensShown("BannerBlankPageClass"), 0);
    QCOMPARE(backlight.last().first().toInt(), 0);

    // Ending blanking brings back lit's brightness of 40, not the idle screen's 0.
    rig.partitionBlanking(false);
    QVERIFY(!rig.dark());
    QCOMPARE(backlight.last().first().toInt(), 40);
}

void TestBlankingControl::touchOnTheCoverWakes_data()
{
    QTest::addColumn<quint8>("answer");
    QTest::addColumn<bool>("alarmOnDelayPage");
    QTest::addColumn<bool>("darkAfter");

    QTest::newRow("accepted: stays lit") << quint8(0) << false << false;
    QTest::newRow("refused: dark again") << quint8(2) << false << true;
    QTest::newRow("refused, alarm seen on the delay page: stays lit") << quint8(2) << true << false;
}

void TestBlankingControl::touchOnTheCoverWakes()
{
    QFETCH(quint8, answer);
    QFETCH(bool, alarmOnDelayPage);
    QFETCH(bool, darkAfter);

    BlankRig rig;
    BlankingMainPage& main = rig.build();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    rig.partitionBlanking(true);
    // Marks an alarm as seen on the delay page; in the third data row this keeps the screen lit
    // after a refused wake.
    if (alarmOnDelayPage)
        main.InAlarmCheckInBlank(true);

    // Counted before the touch, so exactly one new write, the wake request, can be checked.
    const int writtenBefore = rig.lower.written.size();

    QTest::mouseClick(rig.blankCover, Qt::LeftButton, {}, QPoint(400, 240));
    // Every queued command failed first; lit at once, while the request runs.
    QCOMPARE(main.failAllCalls, 1);
    QVERIFY(!rig.dark());
    QCOMPARE(rig.lower.written.size(), writtenBefore + 1);
    QCOMPARE(PanelMessage::commandOf(rig.lower.lastWritten()), UserActivityCommand);
    QCOMPARE(GeneralCmd::pendingList().size(), 1);
    QCOMPARE(QByteArray(GeneralCmd::pendingList().first()->name()), QByteArray("WakeCmd"));

    // Code 2 refuses the wake, and the cover comes back unless the alarm mark holds it off. QTRY
    // waits for the change, and the short wait after it checks that the state does not flip back.
    rig.answerLast(answer);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QTRY_COMPARE(rig.dark(), darkAfter);
    QTest::qWait(10);
    QCOMPARE(rig.dark(), darkAfter);
    // Fails whatever is left, so the next test starts with an empty pending list.
    GeneralCmd::failAllPending();
}

void TestBlankingControl::wakeResult_data()
{
    QTest::addColumn<bool>("blanking");
    QTest::addColumn<bool>("alarmOnDelayPage");
    QTest::addColumn<bool>("codeDone");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("darkAfter");
    QTest::addColumn<QString>("logged");

    QTest::newRow("ok") << true << false << false << true << false
                        << "XYZblank: WakeUp command was successful, Keypad will stay in UnBlank:";
    QTest::newRow("failed, no longer blanking") << false << false << false << false << false << "";
    QTest::newRow("failed: forced dark") << true << false << false << false << true
                                         << "XYZblank: FORCE BLANK ON...OVERRIDING generic alarm filter!";
    QTest::newRow("failed, alarm seen") << true << true << false << false << false
                                        << "XYZblank: BLANK NOT RESTORED...Blank filter active!";
    QTest::newRow("failed, alarm seen after a code")
        << true << true << true << false << false
        << "XYZblank: BLANK NOT RESTORED...ALARM PRESENT prevented to enter in Blank Mode!";
}

void TestBlankingControl::wakeResult()
{
    QFETCH(bool, blanking);
    QFETCH(bool, alarmOnDelayPage);
    QFETCH(bool, codeDone);
    QFETCH(bool, ok);
    QFETCH(bool, darkAfter);
    QFETCH(QString, logged);

    BlankRig rig;
    BlankingMainPage& main = rig.build();
    // The state is set directly instead of through panel traffic, and the cover is hidden as a
    // touch would hide it, so wakeResult alone decides whether it returns. For example, in the
    // "failed: forced dark" row, blanking is on, no alarm was seen and ok is false, so the cover
    // comes back and the force-blank line is logged.
    main.blank(blanking);
    main.InAlarmCheckInBlank(alarmOnDelayPage);
    if (codeDone)
        main.onCodeDoneAlertBlankingMode();
    // The touch lit the screen.
    rig.blankCover->hide();

    LogCapture log(QStringLiteral("app.debug=true"));
    main.wakeResult(ok);
    QCOMPARE(rig.dark(), darkAfter);
    if (!logged.isEmpty())
        QCOMPARE(log.matching(logged).size(), 1);

    // The alarm seen on the delay page holds the screen lit once only.
    if (alarmOnDelayPage && !ok) {
        // A second failure with the same state goes dark, so the alarm mark is used up by the
        // first failure.
        main.wakeResult(false);
        QVERIFY(rig.dark());
    }
}

void TestBlankingControl::delayPageExitReturnsToDark()
{
    BlankRig rig;
    BlankingMainPage& main = rig.build();
    QWidget* delayPage = main.findChild<QWidget*>("DelayPage");
    // Invoked by name on the delay page; outside blanking this exit must leave the screen lit.
    QMetaObject::invokeMethod(delayPage, "delayPageOnExitCheckInBlank");
    QVERIFY(!rig.dark());

    // With blanking on and the cover hidden, the same exit darkens the screen again.
    main.blank(true);
    rig.blankCover->hide();
    QMetaObject::invokeMethod(delayPage, "delayPageOnExitCheckInBlank");
    QVERIFY(rig.dark());
}

void TestBlankingControl::lockoutShowsLitStatusPageNoKeyLeaves()
{
    BlankRig rig;
    BlankingMainPage& main = rig.build();
    auto* zones = main.findChild<Page*>("ZoneStatusPageClass");
    main.showPage(zones);

    emit rig.panel.systemLockedout(true);
    QVERIFY(main.modes()->locked());
    // Home first, then the lockout page over it.
    QVERIFY(!main.isInHistory(zones));
    QCOMPARE(main.currentPageName(), QStringLiteral("SystemLockedPage"));
    auto* locked = main.findChild<StatusPage*>("SystemLockedPage");
    QCOMPARE(locked->findChild<QLabel*>("m_lblText")->text(), QStringLiteral("Keypad Lockout"));
    QVERIFY(locked->secondsLeft() > 1799000);
    QVERIFY(!ScreenSaver::isEnabled());
    // The options button stays disabled for the whole lockout and is enabled again when it ends.
    QCOMPARE(rig.child("m_btnOptions")->isEnabled(), false);

    // Home and other pages do not leave it.
    main.goHome(false);
    main.onHomeButton();
    main.showPage(main.findChild<Page*>("OutputsPage"));
    QCOMPARE(main.currentPageName(), QStringLiteral("SystemLockedPage"));

    emit rig.panel.systemLockedout(false);
    QVERIFY(!main.modes()->locked());
    QVERIFY(!main.isInHistory(locked));
    // OutputsPage, asked for during the lockout, is the page left on screen once the lockout
    // lifts.
    QCOMPARE(main.currentPageName(), QStringLiteral("OutputsPage"));
    QCOMPARE(rig.child("m_btnOptions")->isEnabled(), true);
}

void TestBlankingControl::blankingDuringLockoutStaysLit()
{
    BlankRig rig;
    BlankingMainPage& main = rig.build();

    // Blanked, then locked out: lit for the lockout.
    rig.partitionBlanking(true);
    QVERIFY(rig.dark());
    emit rig.panel.systemLockedout(true);
    // The lockout takes the cover away even though the panel still blanks.
    QVERIFY(!rig.dark());

    // Blanking again while locked out changes nothing to see.
    rig.partitionBlanking(false);
    // Blanking goes off and on again, so the page sees a new start of blanking during the lockout.
    rig.partitionBlanking(true);
    QVERIFY(!rig.dark());
    QCOMPARE(main.currentPageName(), QStringLiteral("SystemLockedPage"));

    // The lockout ends while the panel still blanks: dark.
    emit rig.panel.systemLockedout(false);
    // The last status sent still had blanking on, so ending the lockout darkens the screen.
    QVERIFY(rig.dark());
}

void TestBlankingControl::powerSave_data()
{
    QTest::addColumn<bool>("atHome");
    QTest::addColumn<bool>("saverAfter");

    QTest::newRow("ends at home: idle screen allowed") << true << true;
    QTest::newRow("ends over a menu: idle screen stays off") << false << false;
}

void TestBlankingControl::powerSave()
{
    QFETCH(bool, atHome);
    QFETCH(bool, saverAfter);

    BlankRig rig;
    BlankingMainPage& main = rig.build();
    if (!atHome)
        main.showPage(main.findChild<Page*>("OptionsPage"));

    emit rig.panel.powerSaveStatusChanged(true);
    QVERIFY(!rig.powerSaveCover->isHidden());
    QVERIFY(!ScreenSaver::isEnabled());
    // Power save and panel blanking are independent.
    QVERIFY(rig.blankCover->isHidden());

    emit rig.panel.powerSaveStatusChanged(false);
    QVERIFY(rig.powerSaveCover->isHidden());
    QCOMPARE(ScreenSaver::isEnabled(), saverAfter);
}

void TestBlankingControl::powerSaveCoverTouchCancelsTheActivity()
{
    BlankRig rig;
    BlankingMainPage& main = rig.build();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    emit rig.panel.powerSaveStatusChanged(true);
    LogCapture log(QStringLiteral("app.debug=true"));
    const int writtenBefore = rig.lower.written.size();

    // Touching the power-save cover only sends the wake request and logs it; neither the touch nor
    // an accepted answer hides the cover.
    QTest::mouseClick(rig.powerSaveCover, Qt::LeftButton, {}, QPoint(400, 240));
    QCOMPARE(log.matching(QStringLiteral("Wakeup (from PowerSave Mode) signal send to ST")).size(), 1);
    QCOMPARE(rig.lower.written.size(), writtenBefore + 1);
    QCOMPARE(PanelMessage::commandOf(rig.lower.lastWritten()), UserActivityCommand);
    // The cover stays until the keypad bus ends power save.
    QVERIFY(!rig.powerSaveCover->isHidden());
    rig.answerLast(0);
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QVERIFY(!rig.powerSaveCover->isHidden());
}

void TestBlankingControl::idleScreenFollowsSSMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("shown");

    QTest::newRow("0: banner") << 0 << "BannerPageClass";
    QTest::newRow("1: blank") << 1 << "BannerBlankPageClass";
    QTest::newRow("2: photos") << 2 << "BannerPhotoPageClass";
    QTest::newRow("3: none") << 3 << "";
    // A mode no page offers reads as the default.
    QTest::newRow("5: out of range, the default blank screen") << 5 << "BannerBlankPageClass";
}

void TestBlankingControl::idleScreenFollowsSSMode()
{
    QFETCH(int, mode);
    QFETCH(QString, shown);

    BlankRig rig;
    BlankingMainPage& main = rig.build();
    rig.settings.setSSMode(mode);
    // The array index matches the SS mode, 0 to 2; mode 3 shows none of these screens.
    const char* const names[] = {"BannerPageClass", "BannerBlankPageClass", "BannerPhotoPageClass"};

    LogCapture log(QStringLiteral("app.debug=true"));
    QVERIFY(main.startScreenSaver(true));
    for (const char* name : names)
        QCOMPARE(BlankRig::idleScreensShown(name), shown == QLatin1String(name) ? 1 : 0);
    // Even mode 5 logs no range complaint, because it is quietly taken as the default.
    QCOMPARE(log.matching(QStringLiteral("SSMOde should be between 0 to 3")).size(), 0);

    QVERIFY(main.startScreenSaver(false));
    for (const char* name : names)
        QCOMPARE(BlankRig::idleScreensShown(name), 0);
}

void TestBlankingControl::screenSaverFollowsHomeNotRequesters()
{
    BlankRig rig;
    BlankingMainPage& main = rig.build();
    QObject popup;

    // The same requester is used in every call; whether the page is at home decides: the saver is
    // off on the zone status page even when requested, and back on after goHome.
    main.screenSaverRequest(false, &popup);
    QVERIFY(ScreenSaver::isEnabled());
    main.showPage(main.findChild<Page*>("ZoneStatusPageClass"));
    main.screenSaverRequest(true, &popup);
    QVERIFY(!ScreenSaver::isEnabled());
    main.goHome(false);
    main.screenSaverRequest(false, &popup);
    QVERIFY(ScreenSaver::isEnabled());
}

void TestBlankingControl::panelActivityHoldsTheHomeTimer_data()
{
    QTest::addColumn<bool>("atHome");
    QTest::addColumn<bool>("runningAfter");

    QTest::newRow("ends away from home: 30 s to home") << false << true;
    QTest::newRow("ends at home: no timer") << true << false;
}

void TestBlankingControl::panelActivityHoldsTheHomeTimer()
{
    QFETCH(bool, atHome);
    QFETCH(bool, runningAfter);

    BlankRig rig;
    BlankingMainPage& main = rig.build();
    if (!atHome)
        main.showPage(main.findChild<Page*>("ZoneStatusPageClass"));
    // A long 120000 ms home time-out is set first, so a later 30000 ms interval can only come from
    // the activity ending.
    main.setHomeTimeout(120000);
    secpanel::Activity* activity = main.curPartition()->wake();
    QVERIFY(activity);

    // While the panel reports an activity, the home timer is stopped.
    emit rig.panel.currentActivity(activity);
    QTRY_VERIFY(!main.homeTimer()->isActive());

    // Clearing the activity starts a 30000 ms timer away from home and starts none at home.
    emit rig.panel.currentActivity(nullptr);
    QTRY_COMPARE(main.homeTimer()->isActive(), runningAfter);
    if (runningAfter)
        QCOMPARE(main.homeTimer()->interval(), 30000);
}

void TestBlankingControl::lumenFault_data()
{
    QTest::addColumn<bool>("update");

    QTest::newRow("fault and restore") << false;
    QTest::newRow("restore during a firmware update") << true;
}

void TestBlankingControl::lumenFault()
{
    QFETCH(bool, update);

    BlankRig rig;
    BlankingMainPage& main = rig.build();
    main.showPage(main.findChild<Page*>("ZoneStatusPageClass"));
    // The firmware update shows its own status page first; the fault and its restore must leave
    // that page in place.
    if (update) {
        main.modes()->setFirmwareUpdate(true);
        main.showStatus(QStringLiteral("FW Upgrade in Progress..."), 0, 0, false);
    }
    // Reads the text of the page on top, which must have a label named m_lblText.
    auto shownText = [&main] { return main.currentPage()->findChild<QLabel*>("m_lblText")->text(); };

    emit rig.panel.busLumenStatus(1);
    QCOMPARE(main.currentPageName(), QStringLiteral("StatusPageClass"));
    QCOMPARE(shownText(), QStringLiteral("Lumen Fault detected."));
    QVERIFY(!main.homeTimer()->isActive());
    QVERIFY(!rig.child("m_btnOptions")->isEnabled());
    QVERIFY(!rig.child("m_btnFAP")->isEnabled());

    emit rig.panel.busLumenStatus(0);
    // The fault is gone either way; an update keeps its status page and
    // its timer.
    if (update) {
        QCOMPARE(shownText(), QStringLiteral("FW Upgrade in Progress..."));
    } else {
        QCOMPARE(main.currentPageName(), QStringLiteral("ZoneStatusPageClass"));
        QCOMPARE(main.homeTimer()->interval(), 30000);
    }
    QCOMPARE(main.homeTimer()->isActive(), !update);

    LogCapture log(QStringLiteral("app.debug=true"));
    // A value other than 0 and 1, here 7, is only logged as unrecognized.
    emit rig.panel.busLumenStatus(7);
    QCOMPARE(log.matching(QStringLiteral("unrecognized command")).size(), 1);

    // The restored poll closes the first alert popup.
    main.showAlertNoWait(QStringLiteral("Keypad bus fault"), 0, 60000);
    // The cast makes the emit use the signal declared on secpanel::Panel. Every alert popup is
    // then checked at once, with no event loop run in between.
    emit static_cast<secpanel::Panel&>(rig.panel).lumenPollRestored();
    for (QDialog* alert : main.findChildren<QDialog*>("AlertPageClass"))
        QVERIFY(!alert->isVisible());
}

void TestBlankingControl::linkFaultStaysWhileItStands()
{
    BlankRig rig;
    BlankingMainPage& main = rig.build();
    QVERIFY(main.isAtHome());
    // Gives the status text only while a StatusPageClass page is on top, and the page name
    // otherwise, so a fault left under another page shows up as a mismatch.
    auto shownText = [&main] {
        Page* top = main.currentPage();
        QLabel* text = top ? top->findChild<QLabel*>("m_lblText") : nullptr;
        return text && main.currentPageName() == QLatin1String("StatusPageClass") ? text->text() : main.currentPageName();
    };
    const QString fault = QStringLiteral("Lumen Fault detected.");

    // A command's status is up when the link fails.
    main.showStatus(QStringLiteral("Please wait..."), 0, 0, false);
    emit rig.panel.busLumenStatus(1);
    QCOMPARE(shownText(), fault);

    // The command ends; a page's timer goes home or back; the home key.
    main.hideStatus();
    QCOMPARE(shownText(), fault);
    main.goHome(false);
    QCOMPARE(shownText(), fault);
    main.back();
    QCOMPARE(shownText(), fault);
    main.onHomeButton();
    QCOMPARE(shownText(), fault);
    // The fault reported again changes nothing.
    emit rig.panel.busLumenStatus(1);
    QCOMPARE(shownText(), fault);

    // Another command's status comes and goes above the fault.
    main.showStatus(QStringLiteral("Please wait..."), 0, 0, false);
    QCOMPARE(shownText(), QStringLiteral("Please wait..."));
    main.hideStatus();
    QCOMPARE(shownText(), fault);
    // The fault keeps the page away from home even after every status shown above it is gone.
    QVERIFY(!main.isAtHome());

    // The link is back: so is the home page, and nothing of the fault is
    // left in the history.
    emit rig.panel.busLumenStatus(0);
    QVERIFY(main.isAtHome());
    main.back();
    QVERIFY(main.isAtHome());
}

void TestBlankingControl::preBlankingIsKept()
{
    BlankRig rig;
    BlankingMainPage& main = rig.build();
    kivo::ModuleStatusSet::PartitionStatus status;
    status.armState = 8;
    status.keypadPreBlanking = true;
    rig.partitionStatus(1, status);
    // preUnblank reports the pre-blanking flag from the partition status.
    QVERIFY(main.preUnblank());
    // Pre-blanking alone does not darken.
    QVERIFY(!rig.dark());
}

KEYPAD_TEST_MAIN(TestBlankingControl)
#include "tst_BlankingControl.moc"
