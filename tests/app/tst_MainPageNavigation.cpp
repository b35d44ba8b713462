/*
 * Tests for how the main page builds, switches and fires its navigation buttons, built through
 * MainPageRig as HistoryMainPage so the page stack can be read. Each test drives the page by
 * emitting panel or module-status signals, calling its slots by name, or injecting panel messages
 * on rig.lower. Results are read from captured debug log lines, the page history, the nav item
 * action ids, the stored settings and the messages the rig recorded as written. cleanup fails
 * every pending GeneralCmd after each test, so commands left waiting in one test cannot answer
 * into the next.
 */
#include "app/commands/GeneralCmd.h"
#include "app/framework/AlertPage.h"
#include "app/framework/AppTiming.h"
#include "app/framework/INavAction.h"
#include "app/framework/Settings.h"
#include "app/MainPage.h"
#include "kivo/ModuleStatusSet.h"
#include "screens/status/CodePad.h"
#include "screens/status/CodePage.h"
#include "screens/status/VirtualKeypadPage.h"
#include "platform/RootPath.h"
#include "secpanel/AlarmMemory.h"
#include "secpanel/CurPartition.h"
#include "secpanel/SecpanelMetaTypes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainPageRig.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/TestRegistry.h"

#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using Ids = QVector<int>;

namespace {

// The main page with its history readable.
class HistoryMainPage : public MainPage
{
public:
    using MainPage::MainPage;

    // Reads m_history in its stored order; tests compare it with stacks such as {"HomePageAClass",
    // "OptionsPage"} after one page was shown over home.
    QStringList historyNames() const
    {
        QStringList names;
        for (const Page* page : m_history)
            names << page->objectName();
        return names;
    }
};

struct MainPageNavigationRig : MainPageRig
{
    HistoryMainPage& build() { return MainPageRig::build<HistoryMainPage>(); }

    Page* page(const char* name) const { return main->findChild<Page*>(QLatin1String(name)); }

    // Presses navigation button position on page, as its button would.
    void press(const char* name, int position) const
    {
        // Goes through Qt's meta-object system, so QVERIFY fails the test when invokeMethod
        // returns false, for example when the object has no invokable nav(int).
        QVERIFY(QMetaObject::invokeMethod(page(name), "nav", Q_ARG(int, position)));
    }

    // The text of the alert popup on screen; empty when none shows.
    QString alertShown() const
    {
        // Hidden AlertPage children left over from earlier popups are skipped; the first visible
        // one gives the text.
        for (AlertPage* alert : main->findChildren<AlertPage*>()) {
            if (alert->isVisible())
                return alert->findChild<QLabel*>(QStringLiteral("m_lblText"))->text();
        }
        // An empty string lets data rows write QString() for "no alert shown".
        return QString();
    }

    Ids itemActions() const
    {
        Ids actions;
        // Gives the action id of each nav item in display order, e.g. {29, 27} for the zone status
        // button followed by the local photo button.
        for (const NavItem& item : main->navItems())
            actions << item.action;
        return actions;
    }

    // Only arm state, delay state and the bypass flag are set, and only for partition 1; every
    // other PartitionStatus field keeps its default.
    void status(int armState, int delayState, bool bypasses)
    {
        kivo::ModuleStatusSet::PartitionStatus status;
        status.armState = armState;
        status.delayState = delayState;
        status.bypasses = bypasses;
        partitionStatus(1, status);
    }
};

// Part of the debug line logged when a navigation button fires, as in "Button id 1 triggered
// navigation action 27"; counting its matches shows which page's buttons are wired.
const QString kPressed = QStringLiteral("triggered navigation action");

} // namespace

class TestMainPageNavigation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void navigationPageGetsButtonsAndPresses_data();
    void navigationPageGetsButtonsAndPresses();
    void pressWithoutButtonDoesNothing();
    void panelFunctionKeysBecomeButtons();
    void functionKeyBroadcastIsStoredWhole();
    void chimeAndZoneIconsFollowTheirState();

    void switchingHomePagesLeavesOneConnection();
    void becomingGlobalShowsLockPageAtOnce();
    void unlockNotifications();

    void armPressesWithinDebounceGiveOneCommand_data();
    void armPressesWithinDebounceGiveOneCommand();
    void proxSwiped_data();
    void proxSwiped();
    void bypassWarning_data();
    void bypassWarning();

    void outputActionsActivateExistingOutputs();
    void bypassAfterAlarmMemoryLeavesItFirst_data();
    void bypassAfterAlarmMemoryLeavesItFirst();
    void delayArrivingWhileKeypadModeOpensStaysOnTop_data();
    void delayArrivingWhileKeypadModeOpensStaysOnTop();
};

void TestMainPageNavigation::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    secpanel::registerMetaTypes();
}

void TestMainPageNavigation::cleanup()
{
    // Runs after every test function, so a command still waiting for a panel reply cannot outlive
    // its rig.
    GeneralCmd::failAllPending();
}

void TestMainPageNavigation::navigationPageGetsButtonsAndPresses_data()
{
    QTest::addColumn<bool>("global");
    QTest::addColumn<bool>("altHome");
    QTest::addColumn<QString>("navigator");

    // altHome picks HomePageBClass over HomePageAClass, and a global keypad gives
    // HomePageGlobalClass whatever altHome says.
    QTest::newRow("classic") << false << false << "HomePageAClass";
    QTest::newRow("contemporary") << false << true << "HomePageBClass";
    QTest::newRow("global keypad") << true << false << "HomePageGlobalClass";
}

void TestMainPageNavigation::navigationPageGetsButtonsAndPresses()
{
    QFETCH(bool, global);
    QFETCH(bool, altHome);
    QFETCH(QString, navigator);

    MainPageNavigationRig rig;
    rig.settings.setAltHomePage(altHome);
    rig.settings.setNavButtons({});
    rig.settings.setLocalNavButtons({27});
    // Emitted before build, so the main page is built already in global keypad mode.
    emit rig.app.moduleStatusSet->isGlobalKeypad(global);
    HistoryMainPage& main = rig.build();

    QCOMPARE(main.navigationPage()->objectName(), navigator);
    // With no panel buttons the zone status action 29 comes first, followed by the local button
    // 27; the later tests show 29 placed after the first panel button when any exist.
    QCOMPARE(rig.itemActions(), (Ids{29, 27}));

    // The second button is the local photo button.
    LogCapture log(QStringLiteral("app.debug=true"));
    // Position 1 is the second item, so the log names button id 1 and action 27, and the press
    // must reach DoNav only once.
    rig.press(qPrintable(navigator), 1);
    QCOMPARE(log.matching(kPressed), QStringList{"Button id 1 triggered navigation action 27"});
    QCOMPARE(log.matching(QStringLiteral("DoNav: 27")).size(), 1);
    // Action 27 pushes the photo page on top of the history.
    QCOMPARE(main.historyNames().last(), QStringLiteral("PhotoPageClass"));
}

void TestMainPageNavigation::pressWithoutButtonDoesNothing()
{
    MainPageNavigationRig rig;
    rig.settings.setNavButtons({0});
    HistoryMainPage& main = rig.build();
    QCOMPARE(rig.itemActions(), (Ids{0, 29, 27}));

    LogCapture log(QStringLiteral("app.debug=true"));
    // Neither call reaches DoNav: each logs "has no navigation action" once, and the history stays
    // at home.
    main.doNav(3);   // two panel buttons and the local one
    main.doNav(-1);
    QCOMPARE(log.matching(QStringLiteral("has no navigation action")).size(), 2);
    QCOMPARE(log.matching(QStringLiteral("DoNav")), QStringList());
    QCOMPARE(main.historyNames(), QStringList{"HomePageAClass"});
}

void TestMainPageNavigation::panelFunctionKeysBecomeButtons()
{
    MainPageNavigationRig rig;
    rig.settings.setLocalNavButtons({28});
    HistoryMainPage& main = rig.build();
    rig.caps(1);

    // Maps key number to panel code; these four keys end up as three stored buttons, and the
    // fourth item's text names partition 4.
    emit rig.panel.functionKeyChanged({{1, 25}, {2, 3}, {3, 100}, {4, 50}});
    // QTRY because the stored list does not change within the emit; it is polled until it matches.
    QTRY_COMPARE(rig.settings.navButtons(), (Ids{0, 1, 35}));
    QCOMPARE(rig.itemActions(), (Ids{0, 29, 1, 35, 28}));
    QCOMPARE(main.navItems().at(3).text, QStringLiteral("Select Partition 4"));

    // No function keys: the zone status and the local button.
    emit rig.panel.functionKeyChanged({});
    // An empty broadcast clears every stored panel button, leaving only zone status and the local
    // button 28.
    QTRY_COMPARE(rig.settings.navButtons(), Ids{});
    QCOMPARE(rig.itemActions(), (Ids{29, 28}));
}

void TestMainPageNavigation::functionKeyBroadcastIsStoredWhole()
{
    MainPageNavigationRig rig;
    rig.settings.setNavButtons({1, 3});
    rig.settings.setLocalNavButtons({27});
    rig.build();
    rig.caps(1);
    // onDisk opens the file with a fresh QSettings, so the check reads what a restart would find
    // rather than the in-memory settings.
    const QString file = RootPath::settingsFile(QStringLiteral("_INS"));
    // The list as the file holds it now, as a restart would read it.
    auto onDisk = [&file] {
        QSettings store(file, QSettings::NativeFormat);
        Ids ids;
        const int size = store.beginReadArray(QStringLiteral("navButtons"));
        for (int i = 0; i < size; ++i) {
            store.setArrayIndex(i);
            ids << store.value(QStringLiteral("button")).toInt();
        }
        store.endArray();
        return ids;
    };

    // One broadcast of five keys: the model reports each record as it
    // folds it in. A power cut at any moment leaves the old list or the new
    // one, never part of it.
    secpanel::Panel::FunctionKeyMap keys;
    const QList<quint8> codes{3, 5, 6, 9, 11};   // stay, no entry, chime, quick, away no entry
    // Each emit adds one more key to the same map, imitating records arriving one by one; after
    // each, the file must still hold the old {1, 3}.
    for (int n = 0; n < codes.size(); ++n) {
        keys.insert(quint8(n + 1), codes.at(n));
        emit rig.panel.functionKeyChanged(keys);
        QCOMPARE(onDisk(), (Ids{1, 3}));
    }
    // Only once the broadcast settles does the whole new list reach the file: five codes give ids
    // 1, 3, 4, 5, 7.
    QTRY_COMPARE(onDisk(), (Ids{1, 3, 4, 5, 7}));
    QCOMPARE(rig.itemActions(), (Ids{1, 29, 3, 4, 5, 7, 27}));
}

void TestMainPageNavigation::chimeAndZoneIconsFollowTheirState()
{
    MainPageNavigationRig rig;
    rig.settings.setNavButtons({4});
    HistoryMainPage& main = rig.build();
    rig.caps(1);
    // The icon's cache key before any chime change; a different key later shows the item was
    // redrawn.
    const qint64 drawn = main.navItems().first().icon.cacheKey();

    // Flipping first guarantees a real change whatever the start value, and setting true then
    // fixes the state the icon check expects.
    rig.settings.setChimeEnabled(!rig.settings.chimeEnabled());
    rig.settings.setChimeEnabled(true);
    QCOMPARE(main.navAction(4)->icon(), QStringLiteral(":/images/Icon_DoorChime_Enabled.png"));
    QVERIFY(main.navItems().first().icon.cacheKey() != drawn);
    rig.settings.setChimeEnabled(false);
    QCOMPARE(main.navAction(4)->icon(), QStringLiteral(":/images/Icon_DoorChime_Disabled.png"));

    // Zone icon state 2 gives the alarm icon and 0 the plain one; an action with no button, such
    // as 40, has no nav action.
    main.setZoneIcon(2);
    QCOMPARE(main.navAction(29)->icon(), QStringLiteral(":/images/zoneStatus-Alarm.png"));
    main.setZoneIcon(0);
    QCOMPARE(main.navAction(29)->icon(), QStringLiteral(":/images/Icon_ZoneStatus.png"));
    QCOMPARE(main.navAction(40), nullptr);
}

void TestMainPageNavigation::switchingHomePagesLeavesOneConnection()
{
    MainPageNavigationRig rig;
    // The first button does nothing but log.
    rig.settings.setNavButtons({2});
    HistoryMainPage& main = rig.build();
    // OptionsPage goes on the history above home, so each step below checks that home is replaced
    // underneath it.
    main.showPage(rig.page("OptionsPage"));

    // The third step repeats false to check that an unchanged choice rebuilds nothing.
    const struct
    {
        bool alt;
        const char* home;
        const char* other;
    } steps[] = {
        {true, "HomePageBClass", "HomePageAClass"},
        {false, "HomePageAClass", "HomePageBClass"},
        {false, "HomePageAClass", "HomePageBClass"},   // unchanged: nothing happens
        {true, "HomePageBClass", "HomePageAClass"},
    };
    for (const auto& step : steps) {
        main.setAltHomePage(step.alt);
        QCOMPARE(rig.settings.altHomePage(), step.alt);
        QCOMPARE(main.navigationPage()->objectName(), QLatin1String(step.home));
        // Only the bottom entry changes: the new home takes the old one's place and OptionsPage
        // stays above it.
        QCOMPARE(main.historyNames(), (QStringList{step.home, "OptionsPage"}));
        // The menu stays until the user goes home.
        QCOMPARE(rig.currentPageName(), QStringLiteral("OptionsPage"));

        // A fresh capture per step, so each count covers only this step's three presses.
        LogCapture log(QStringLiteral("app.debug=true"));
        // Presses on the previous home page and on the global page log nothing; only the current
        // navigation page is connected, and exactly once.
        rig.press(step.other, 0);
        rig.press("HomePageGlobalClass", 0);
        QCOMPARE(log.matching(kPressed), QStringList());
        rig.press(step.home, 0);
        QCOMPARE(log.matching(kPressed).size(), 1);
    }
    // Home is the last choice made, alt true, so HomePageBClass shows.
    main.goHome();
    QCOMPARE(rig.currentPageName(), QStringLiteral("HomePageBClass"));
    QVERIFY(main.isAtHome());
}

void TestMainPageNavigation::becomingGlobalShowsLockPageAtOnce()
{
    MainPageNavigationRig rig;
    rig.settings.setAltHomePage(true);
    rig.settings.setNavButtons({2});
    HistoryMainPage& main = rig.build();
    main.showPage(rig.page("OptionsPage"));

    // Switching to global takes effect at once even from OptionsPage: the lock page becomes home
    // and first in history, while buttons move to HomePageGlobalClass.
    emit rig.app.moduleStatusSet->isGlobalKeypad(true);
    QCOMPARE(rig.currentPageName(), QStringLiteral("HomePageKeypadClass"));
    QCOMPARE(main.historyNames().first(), QStringLiteral("HomePageKeypadClass"));
    QCOMPARE(main.home()->objectName(), QStringLiteral("HomePageKeypadClass"));
    QCOMPARE(main.navigationPage()->objectName(), QStringLiteral("HomePageGlobalClass"));
    LogCapture log(QStringLiteral("app.debug=true"));
    rig.press("HomePageBClass", 0);
    rig.press("HomePageGlobalClass", 0);
    // Only the global page's press counts; the old HomePageBClass is disconnected.
    QCOMPARE(log.matching(kPressed).size(), 1);

    // The alternative page choice waits behind the global keypad.
    main.setAltHomePage(false);
    QCOMPARE(main.home()->objectName(), QStringLiteral("HomePageKeypadClass"));
    QCOMPARE(main.navigationPage()->objectName(), QStringLiteral("HomePageGlobalClass"));

    // Leaving global mode applies the waiting choice, so alt false gives HomePageAClass.
    emit rig.app.moduleStatusSet->isGlobalKeypad(false);
    QCOMPARE(rig.currentPageName(), QStringLiteral("HomePageAClass"));
    QCOMPARE(main.historyNames().first(), QStringLiteral("HomePageAClass"));
    QCOMPARE(main.navigationPage()->objectName(), QStringLiteral("HomePageAClass"));
    rig.press("HomePageGlobalClass", 0);
    rig.press("HomePageAClass", 0);
    // The capture still holds the earlier press, so 2 means only the press on HomePageAClass
    // counted here.
    QCOMPARE(log.matching(kPressed).size(), 2);
}

void TestMainPageNavigation::unlockNotifications()
{
    MainPageNavigationRig rig;
    emit rig.app.moduleStatusSet->isGlobalKeypad(true);
    HistoryMainPage& main = rig.build();
    // Built in global mode, the keypad lands on the lock page, not the global home.
    QVERIFY(!main.onHomePageGlobal());

    // Ignored while the virtual keypad is open.
    main.toggleVKMode(true);
    emit rig.panel.unlockGlobalKeypadNotification(true);
    QCoreApplication::processEvents();
    QCOMPARE(main.historyNames(), QStringList{"HomePageKeypadClass"});
    main.toggleVKMode(false);

    // Handled after the notice's delivery, as a page left on the way home
    // waits for the panel in a local event loop.
    emit rig.panel.unlockGlobalKeypadNotification(true);
    // Right after the emit nothing has changed; the history grows only once queued events run,
    // which the QTRY waits for.
    QCOMPARE(main.historyNames(), QStringList{"HomePageKeypadClass"});
    QTRY_COMPARE(main.historyNames(), (QStringList{"HomePageKeypadClass", "HomePageGlobalClass"}));
    QCOMPARE(rig.currentPageName(), QStringLiteral("HomePageGlobalClass"));
    QVERIFY(main.onHomePageGlobal());

    // Locked again: back to the lock page.
    emit rig.panel.unlockGlobalKeypadNotification(false);
    QTRY_VERIFY(!main.onHomePageGlobal());
    QCOMPARE(main.historyNames(), QStringList{"HomePageKeypadClass"});
    QCOMPARE(rig.currentPageName(), QStringLiteral("HomePageKeypadClass"));
}

void TestMainPageNavigation::armPressesWithinDebounceGiveOneCommand_data()
{
    QTest::addColumn<int>("armState");
    QTest::addColumn<QString>("decision");
    QTest::addColumn<QString>("command");

    // Arm state 8 leads to arming and state 2 to disarming, as the decision log line records.
    QTest::newRow("ready: arm") << 8 << "void MainPage::doArmDelay(): arm" << "ArmCmd command created";
    QTest::newRow("away armed: disarm") << 2 << "void MainPage::doArmDelay(): disarm" << "DisarmCmd command created";
}

void TestMainPageNavigation::armPressesWithinDebounceGiveOneCommand()
{
    QFETCH(int, armState);
    QFETCH(QString, decision);
    QFETCH(QString, command);

    MainPageNavigationRig rig;
    HistoryMainPage& main = rig.build();
    rig.caps(1);
    rig.status(armState, 0, false);
    LogCapture log(QStringLiteral("app.debug=true"));

    // Two presses while the debounce runs ...
    main.setHomeArmingDelays(60000, 1500);
    QVERIFY(QMetaObject::invokeMethod(main.navigationPage(), "arm"));
    QVERIFY(QMetaObject::invokeMethod(main.navigationPage(), "arm"));
    QCoreApplication::processEvents();
    QCOMPARE(log.matching(QStringLiteral("command created")), QStringList());

    // ... and it ends once.
    main.setHomeArmingDelays(0, 1500);
    QTRY_COMPARE(log.matching(QStringLiteral("command created")), QStringList{command});
    QCOMPARE(log.matching(QStringLiteral("doArmDelay")), QStringList{decision});
    // The short wait lets a second, late command show before the count is checked.
    QTest::qWait(20);
    QCOMPARE(log.matching(QStringLiteral("command created")).size(), 1);
}

void TestMainPageNavigation::proxSwiped_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("invalids");
    QTest::addColumn<bool>("arms");

    // The title set up before the swipe; rows expecting it unchanged also expect the display to
    // keep its "----".
    const QString kept = QStringLiteral("Enter Code");
    QTest::newRow("0 accepted") << 0 << "(secpanel::ProxStatusAccepted) received" << QString() << kept << 0 << false;
    QTest::newRow("1") << 1 << QString() << QString() << kept << 0 << false;
    QTest::newRow("2 invalid") << 2 << "(secpanel::ProxStatusInvalid) received" << "Invalid Tag" << kept << 1 << false;
    QTest::newRow("3 code required") << 3 << "(secpanel::ProxStatusOKAccessCodeReq) received" << QString()
                                     << "Enter Your Access Code" << 0 << false;
    QTest::newRow("4 tag required") << 4 << "(secpanel::ProxStatusSwipeReq) received" << QString()
                                    << "Present Your Tag" << 0 << false;
    QTest::newRow("5 success") << 5 << "(secpanel::ProxStatusSuccess) received" << QString() << kept << 0 << false;
    QTest::newRow("6 arm or disarm") << 6 << "(secpanel::ProxStatusAcceptedInitArmDisarm) received, doArm will be issued"
                                     << QString() << kept << 0 << true;
    QTest::newRow("7 wake up") << 7
                               << "(secpanel::ProxStatusAcceptedInitBlankWakeUp) received, blank-wakeUp will be issued"
                               << QString() << kept << 0 << false;
    // Statuses 1, 8 and 9 log nothing, show no alert and leave the title alone.
    QTest::newRow("8") << 8 << QString() << QString() << kept << 0 << false;
    QTest::newRow("9 global unlock") << 9 << QString() << QString() << kept << 0 << false;
}

void TestMainPageNavigation::proxSwiped()
{
    QFETCH(int, status);
    QFETCH(QString, logged);
    QFETCH(QString, alert);
    QFETCH(QString, title);
    QFETCH(int, invalids);
    QFETCH(bool, arms);

    MainPageNavigationRig rig;
    HistoryMainPage& main = rig.build();
    rig.caps(1);
    // Arm state 8, as in the ready row above, so the arm-or-disarm status gives an ArmCmd.
    rig.status(8, 0, false);
    // A zero first delay lets the arm from status 6 go out without waiting.
    main.setHomeArmingDelays(0, 1500);
    main.codePage()->setTitle(QStringLiteral("Enter Code"), QStringLiteral("----"));
    QSignalSpy invalid(&main, &MainPage::proxStatusInvalid);
    LogCapture log(QStringLiteral("app.debug=true"));

    emit rig.panel.proxSwiped(status);
    QCOMPARE(log.matching(QStringLiteral("void MainPage::proxSwiped")),
             logged.isEmpty() ? QStringList() : QStringList{"void MainPage::proxSwiped" + logged});
    QCOMPARE(rig.alertShown(), alert);
    QCOMPARE(main.codePage()->findChild<QLabel*>("m_lblTitle")->text(), title);
    QCOMPARE(main.codePage()->pad()->findChild<QLabel*>("m_lblDisp")->text(),
             title == QLatin1String("Enter Code") ? QStringLiteral("----") : QString());
    // Only the invalid status emits proxStatusInvalid, once.
    QCOMPARE(invalid.count(), invalids);
    if (arms)
        QTRY_COMPARE(log.matching(QStringLiteral("command created")), QStringList{"ArmCmd command created"});
    QTest::qWait(20);
    // Status 7 wakes a blanked keypad through its own command.
    QCOMPARE(log.matching(QStringLiteral("ArmCmd command created")).size(), arms ? 1 : 0);
}

void TestMainPageNavigation::bypassWarning_data()
{
    QTest::addColumn<bool>("justSwitched");
    QTest::addColumn<int>("armState");
    QTest::addColumn<int>("delayState");
    QTest::addColumn<bool>("warned");

    QTest::newRow("armed, bypass") << false << 2 << 0 << true;
    QTest::newRow("stay armed no delay, bypass") << false << 5 << 0 << true;
    QTest::newRow("entry delay") << false << 2 << 2 << true;
    QTest::newRow("exit delay: expected") << false << 2 << 1 << false;
    QTest::newRow("disarmed") << false << 8 << 0 << false;
    QTest::newRow("right after a partition switch") << true << 2 << 0 << false;
}

void TestMainPageNavigation::bypassWarning()
{
    QFETCH(bool, justSwitched);
    QFETCH(int, armState);
    QFETCH(int, delayState);
    QFETCH(bool, warned);

    MainPageNavigationRig rig;
    HistoryMainPage& main = rig.build();
    rig.caps(1);
    // Set first without bypasses so that the later call turns bypasses on as a change.
    rig.status(armState, delayState, false);
    // The switch to the first partition has settled.
    main.timerCurPartChangedExpired();
    if (justSwitched)
        main.curPartChanged();

    rig.status(armState, delayState, true);
    QCOMPARE(rig.alertShown(), warned ? QStringLiteral("WARNING: Bypass Active") : QString());
}

void TestMainPageNavigation::outputActionsActivateExistingOutputs()
{
    MainPageNavigationRig rig;
    HistoryMainPage& main = rig.build();
    rig.caps(1);
    // Precondition: the partition has outputs, so output action 1 has an output to activate and
    // logs no "out of range".
    QVERIFY(!main.curPartition()->outputs().isEmpty());

    LogCapture log(QStringLiteral("app.debug=true"));
    main.doNav(PageManager::NavCommandOutput1);
    QCOMPARE(log.matching(QStringLiteral("command created")), QStringList{"ActivateOutputCmd command created"});
    QCOMPARE(log.matching(QStringLiteral("out of range")), QStringList());
}

void TestMainPageNavigation::bypassAfterAlarmMemoryLeavesItFirst_data()
{
    QTest::addColumn<bool>("alarmMemory");
    QTest::addColumn<bool>("listOpen");   // the keypad holds the alarm memory list open at the panel
    QTest::addColumn<QStringList>("commands");

    QTest::newRow("alarm memory, its list open")
        << true << true << QStringList{"CancelActivityCmd command created", "EnterUserBypassCmd command created"};
    // Nothing open at the panel: nothing to end.
    QTest::newRow("alarm memory, nothing open") << true << false << QStringList{"EnterUserBypassCmd command created"};
    QTest::newRow("none") << false << false << QStringList{"EnterUserBypassCmd command created"};
}

void TestMainPageNavigation::bypassAfterAlarmMemoryLeavesItFirst()
{
    QFETCH(bool, alarmMemory);
    QFETCH(bool, listOpen);
    QFETCH(QStringList, commands);

    MainPageNavigationRig rig;
    HistoryMainPage& main = rig.build();
    rig.caps(1);
    kivo::ModuleStatusSet::PartitionStatus status;
    status.armState = 8;
    status.alarmMemory = alarmMemory;
    rig.partitionStatus(1, status);
    if (listOpen) {
        // The start-up reads, never answered here, go first.
        rig.app.resetProtocol();
        secpanel::Activity* list = main.curPartition()->alarmMemory();
        QVERIFY(list->enter(QString(), nullptr, nullptr));
        // The injected panel message moves the list to Entered, which the QTRY waits for.
        rig.lower.inject(PanelMessage::command(0x0815, "0101 00 04"));
        QTRY_COMPARE(list->state, int(secpanel::Activity::Entered));
    }
    // The panel never answers here: the wait for the cancel ends by its time-out.
    GeneralCmd::setDefaultTimeout(50);
    LogCapture log(QStringLiteral("app.debug=true"));
    main.doNav(PageManager::NavBypassRecall);
    GeneralCmd::setDefaultTimeout(CommandTimeoutMs);
    QCOMPARE(log.matching(QStringLiteral("command created")), commands);
}

void TestMainPageNavigation::delayArrivingWhileKeypadModeOpensStaysOnTop_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("keypadRequests");   // 0F00 sent in all

    // Granted: the panel's keypad, never shown, is switched off again.
    QTest::newRow("keypad mode granted") << 0 << 2;
    QTest::newRow("keypad mode refused") << 23 << 1;
}

// The panel's entry delay comes while it is asked for keypad mode: the delay
// page shows and stays on top whatever the panel answers then.
void TestMainPageNavigation::delayArrivingWhileKeypadModeOpensStaysOnTop()
{
    QFETCH(int, answer);
    QFETCH(int, keypadRequests);
    // Command code of the virtual keypad request, counted among the written messages.
    constexpr quint16 VirtualKeypadEnable = 0x0F00;

    MainPageNavigationRig rig;
    HistoryMainPage& main = rig.build();
    rig.caps(1);
    rig.status(8, 0, false);
    // The start's own requests refused, so the next one goes out at once.
    for (int answered = 0; answered < rig.lower.written.size();) {
        answered = rig.lower.written.size();
        rig.lower.inject(PanelMessage::commandError(PanelMessage::commandOf(rig.lower.lastWritten()), 2));
    }
    auto keypadSent = [&rig] {
        int sent = 0;
        for (const QByteArray& message : rig.lower.written)
            sent += PanelMessage::commandOf(message) == VirtualKeypadEnable;
        return sent;
    };

    main.doNav(PageManager::NavVirtualKeypad);
    QTRY_COMPARE(keypadSent(), 1);
    // Sequence number of the keypad request, answered only after the delay page shows.
    const quint8 request = rig.lower.lastSequence();
    // Entry delay of partition 1, 15 s.
    rig.lower.inject(PanelMessage::command(0x0231, "0101 01 010F"));
    QTRY_COMPARE(rig.currentPageName(), QStringLiteral("DelayPage"));

    // Answer 0 grants keypad mode, which leads to a second 0F00 request; answer 23 refuses it,
    // leaving one.
    rig.lower.inject(PanelMessage::commandResponse(request, quint8(answer)));
    QTRY_COMPARE(keypadSent(), keypadRequests);
    if (keypadRequests > 1)
        rig.lower.inject(PanelMessage::commandResponse(rig.lower.lastSequence(), 0));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QCoreApplication::processEvents();
    // Whatever the answer, the delay page stays current, the virtual keypad page never enters the
    // history and keypad mode is off.
    QCOMPARE(rig.currentPageName(), QStringLiteral("DelayPage"));
    QVERIFY(!main.isInHistory(main.findChild<VirtualKeypadPage*>()));
    QVERIFY(!main.vkMode());
}

KEYPAD_TEST_MAIN(TestMainPageNavigation)
#include "tst_MainPageNavigation.moc"
