/*
 * Qt Test suite that checks the keypad main page's side menu. It covers which menu items are shown
 * and enabled for each page and mode, and how the indicator stack picks and rotates among its
 * troubles, alarm memory and banner pages. It also checks which pages the buttons open and which
 * pictures each button carries. Every test builds a fresh MenuRig, feeds partition status,
 * notifications and modes through it, then reads widget state by object name. menuLook reduces the
 * five menu items to a five-letter string that the data tables compare against. Timer tests shrink
 * or stretch the SideMenu toggle interval so that rotation is either watched or kept still.
 */
#include "app/framework/Page.h"
#include "app/framework/Settings.h"
#include "app/MainPage.h"
#include "app/SideMenu.h"
#include "devices/ui/ScreenSaver.h"
#include "kivo/ModuleStatusSet.h"
#include "kivo/NotificationSet.h"
#include "secpanel/Banner.h"
#include "secpanel/CurPartition.h"
#include "secpanel/SecpanelMetaTypes.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainPageRig.h"
#include "tests/support/ScreenLook.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QAbstractButton>
#include <QDir>
#include <QStackedWidget>
#include <QtTest>

namespace {

// Object names of the five menu items, in the order menuLook writes their letters; every "look"
// column in the tables follows this order, so reordering here shifts all of them.
const char* const kItems[] = {"m_stkBtns", "m_btnOutputs", "m_btnPartitions", "m_btnOptions", "m_btnFAP"};

// The side menu as one letter per item (indicator, Outputs, Partitions,
// Options, Emergency): E shown and enabled, D shown but disabled, - hidden.
QString menuLook(const MainPageRig& rig)
{
    // Builds one letter per item; no item may be missing, since the pointer from rig.child is used
    // unchecked.
    QString look;
    for (const char* name : kItems) {
        const QWidget* item = rig.child(name);
        // Hiddenness is tested before enabledness, so a hidden item reads '-' whether enabled or
        // not. For example, hidden indicator, disabled Outputs, hidden Partitions, disabled
        // Options and enabled Emergency give "-D-DE".
        look += item->isHidden() ? QLatin1Char('-') : item->isEnabled() ? QLatin1Char('E') : QLatin1Char('D');
    }
    return look;
}

// The three inputs that decide which indicator pages exist. All default to false, and brace
// initialisation such as {true, false, true} fills them in declared order: troubles, alarmMemory,
// banner.
struct Indicator
{
    bool troubles = false;
    bool alarmMemory = false;
    bool banner = false;
};

// An enrolled keypad with one partition (two on a global keypad) and the
// indicator's inputs as given.
struct MenuRig : MainPageRig
{
    // Enrollment and keypad type are set before the base build so the page is built seeing them;
    // caps is called afterwards with one, or two on a global keypad.
    MainPage& build(bool global = false, bool enrolled = true)
    {
        panel.m_enrolled = enrolled;
        emit app.moduleStatusSet->isGlobalKeypad(global);
        MainPage& main = MainPageRig::build();
        caps(global ? 2 : 1);
        return main;
    }

    // armState defaults to 8, the value the indicator table's row names treat as disarmed, while 2
    // is treated as armed.
    void setIndicator(const Indicator& inputs, int armState = 8)
    {
        kivo::ModuleStatusSet::PartitionStatus status;
        status.armState = armState;
        status.troubles = inputs.troubles;
        status.alarmMemory = inputs.alarmMemory;
        // Only partition 1 gets these inputs; tests that need alarm memory elsewhere send their
        // own status for partition 2.
        partitionStatus(1, status);
        // The troubles flag comes with the trouble notification alone.
        emit app.notificationSet->troubleStatus(1, inputs.troubles);
        // Each call either delivers a banner or clears it, so a banner from an earlier call never
        // lingers: every call sets all three inputs.
        if (inputs.banner)
            emit panel.bannerReady(secpanel::Banner());
        else
            emit panel.clearBanner();
        // The indicator is recomputed once, after all three inputs have arrived.
        main->checkTrbIcon();
    }

    // The indicator's stack, whose page index tells which kind of message it shows.
    QStackedWidget* indicator() const { return child<QStackedWidget>("m_stkBtns"); }
    // Assumes the main page holds a SideMenu child; callers use the pointer unchecked.
    SideMenu* sideMenu() const { return main->findChild<SideMenu*>(); }
};

} // namespace

// Each _data slot feeds the test slot of the same name, which QtTest runs once per row.
class TestSideMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void pageOptions_data();
    void pageOptions();
    void screenSaverEnabledExactlyAtHome();
    void enableMenuGivesTheMenuBack();

    void indicator_data();
    void indicator();
    void toggleStack_data();
    void toggleStack();
    void troublesAndBannerAlternateOnTheTimer();

    void troubleOpensTheMenuFromHome_data();
    void troubleOpensTheMenuFromHome();
    void menuButtonsOpenTheirPages();
    void emergencyOptionsHideEmergencyOnEveryPass();

    void troublesPicture();
    void indicatorThatCannotBePressedReadsAsInformation_data();
    void indicatorThatCannotBePressedReadsAsInformation();
    void menuButtonsPictures_data();
    void menuButtonsPictures();
};

void TestSideMenu::initTestCase()
{
    // Registers the compiled resources so the ":/images/..." paths used by the picture tests
    // resolve.
    Q_INIT_RESOURCE(resources);
    // Registers the secpanel meta types before any rig emits signals carrying those types.
    secpanel::registerMetaTypes();
}

void TestSideMenu::pageOptions_data()
{
    QTest::addColumn<bool>("enrolled");
    QTest::addColumn<bool>("global");
    QTest::addColumn<QString>("top");         // page shown over home, or empty
    QTest::addColumn<QString>("condition");   // what else holds
    QTest::addColumn<QString>("look");        // indicator, Outputs, Partitions, Options, Emergency

    // Without enrollment every item is hidden, even in installer mode.
    QTest::newRow("not enrolled") << false << false << "" << "" << "-----";
    QTest::newRow("not enrolled, installer mode") << false << false << "" << "installer" << "-----";
    QTest::newRow("home") << true << false << "" << "" << "EE-EE";
    QTest::newRow("another page") << true << false << "ZoneStatusPageClass" << "" << "EE-EE";
    // On a global keypad Outputs is hidden; the lock page and the global home page differ in which
    // of indicator and Partitions is enabled.
    QTest::newRow("global: lock page") << true << true << "" << "" << "E-DEE";
    QTest::newRow("global: global home") << true << true << "HomePageGlobalClass" << "" << "D-EEE";
    QTest::newRow("global: another page") << true << true << "ZoneStatusPageClass" << "" << "D-DEE";
    // Installer mode hides the indicator and disables Emergency too, unlike user and code page
    // mode, which leave Emergency enabled.
    QTest::newRow("installer mode") << true << false << "" << "installer" << "-D-DD";
    QTest::newRow("user mode") << true << false << "" << "user" << "-D-DE";
    QTest::newRow("code page mode") << true << false << "" << "code" << "-D-DE";
    QTest::newRow("global, code page mode") << true << true << "HomePageGlobalClass" << "code" << "--DDE";
    QTest::newRow("emergency mode") << true << false << "" << "emergency" << "DD-DD";
    QTest::newRow("delay page mode") << true << false << "" << "delay" << "DD-DE";
    QTest::newRow("arming") << true << false << "" << "arming" << "DD-DE";
    // Exit delay (delayState 1) leaves the menu fully usable, while arming (delayState 4) disables
    // it.
    QTest::newRow("exit delay: usable") << true << false << "" << "exit delay" << "EE-EE";
    QTest::newRow("locked out") << true << false << "" << "locked" << "DD-DE";
    QTest::newRow("blanking") << true << false << "" << "blanking" << "DD-DE";
    QTest::newRow("keypad-bus fault") << true << false << "" << "lumen" << "DD-DD";
    // Raising and then clearing a keypad-bus fault must return the menu to the home look.
    QTest::newRow("bus fault cleared") << true << false << "" << "lumen cleared" << "EE-EE";
    // Emergency options of 0 hide only the Emergency item.
    QTest::newRow("no emergency keys") << true << false << "" << "no emergency" << "EE-E-";
}

void TestSideMenu::pageOptions()
{
    QFETCH(bool, enrolled);
    QFETCH(bool, global);
    QFETCH(QString, top);
    QFETCH(QString, condition);
    QFETCH(QString, look);

    MenuRig rig;
    MainPage& main = rig.build(global, enrolled);
    // Troubles present, so the indicator has something to show.
    Indicator troubles;
    troubles.troubles = true;
    // Troubles are present, so the indicator's letter shows its enabled state rather than being
    // hidden for lack of content.
    rig.setIndicator(troubles);
    // An empty top keeps the page on home.
    if (!top.isEmpty())
        main.showPage(main.findChild<Page*>(top));

    if (condition == "installer")
        main.setInstallerMode(true);
    else if (condition == "user")
        main.setUserMode(true);
    else if (condition == "code")
        main.setCodePageMode(true);
    else if (condition == "emergency")
        main.setEmergencyMode(true);
    else if (condition == "delay")
        main.setDelayPageMode(true);
    else if (condition == "locked")
        main.setSystemLockedout(true);
    else if (condition == "blanking")
        main.blank(true);
    else if (condition == "lumen")
        main.showLumenStatus(1);
    else if (condition == "lumen cleared") {
        // A fault value of 1 followed by 0 checks that the clear undoes the fault's look.
        main.showLumenStatus(1);
        main.showLumenStatus(0);
    } else if (condition == "no emergency")
        rig.settings.setEmergencyOptions(0);
    else if (condition == "arming" || condition == "exit delay") {
        kivo::ModuleStatusSet::PartitionStatus status;
        status.armState = 8;
        status.troubles = true;
        // Arming and exit delay differ only in delayState: 4 for arming, 1 for exit delay.
        status.delayState = condition == "arming" ? 4 : 1;
        rig.partitionStatus(1, status);
        // The delay page takes the screen in code page mode; with it closed
        // the menu follows the delay type alone.
        QCOMPARE(main.currentPage()->objectName(), QStringLiteral("DelayPage"));
        // While the delay page is up, the menu matches the code page mode row, "-D-DE".
        QCOMPARE(menuLook(rig), QStringLiteral("-D-DE"));
        main.closeDelayPage();
    }
    // Page options are recomputed after every condition, so the final look reflects the page and
    // mode together.
    main.setPageOptions();

    QCOMPARE(menuLook(rig), look);
}

void TestSideMenu::screenSaverEnabledExactlyAtHome()
{
    MenuRig rig;
    MainPage& main = rig.build();
    main.setPageOptions();
    // Screen saver state is read through the static ScreenSaver::isEnabled, so it follows the most
    // recently built page.
    QVERIFY(ScreenSaver::isEnabled());
    // Showing any page over home must turn the screen saver off, and returning home must turn it
    // back on.
    main.showPage(main.findChild<Page*>("ZoneStatusPageClass"));
    QVERIFY(!ScreenSaver::isEnabled());
    main.goHome(false);
    QVERIFY(ScreenSaver::isEnabled());

    // Not enrolled: the menu is gone, the rule holds.
    rig.panel.m_enrolled = false;
    main.showPage(main.findChild<Page*>("ZoneStatusPageClass"));
    QVERIFY(!ScreenSaver::isEnabled());
    main.goHome(false);
    QVERIFY(ScreenSaver::isEnabled());
}

void TestSideMenu::enableMenuGivesTheMenuBack()
{
    MenuRig rig;
    MainPage& main = rig.build();
    Indicator troubles;
    troubles.troubles = true;
    rig.setIndicator(troubles);
    // Emergency mode disables everything but leaves the indicator shown, because troubles are set.
    main.setEmergencyMode(true);
    QCOMPARE(menuLook(rig), QStringLiteral("DD-DD"));
    // enableMenu must restore the same look as plain home, "EE-EE".
    main.enableMenu();
    QCOMPARE(menuLook(rig), QStringLiteral("EE-EE"));
}

void TestSideMenu::indicator_data()
{
    QTest::addColumn<bool>("global");
    QTest::addColumn<bool>("troubles");
    QTest::addColumn<bool>("alarmMemory");
    QTest::addColumn<bool>("banner");
    QTest::addColumn<int>("armState");
    QTest::addColumn<bool>("displayAlarm");
    // state is a bit sum: troubles 1, alarm memory 2, banner 4, as the rows show. For example,
    // troubles with banner is 1 + 4 = 5, and all three is 7.
    QTest::addColumn<int>("state");
    // Page index per kind: 0 troubles, 1 alarm memory, 2 banner.
    QTest::addColumn<int>("page");   // -1: hidden
    QTest::addColumn<bool>("rotating");

    QTest::newRow("nothing") << false << false << false << false << 8 << true << 0 << -1 << false;
    QTest::newRow("troubles") << false << true << false << false << 8 << true << 1 << 0 << false;
    QTest::newRow("alarm memory") << false << false << true << false << 8 << true << 2 << 1 << false;
    QTest::newRow("banner") << false << false << false << true << 8 << true << 4 << 2 << false;
    // With the partition armed (2), alarm memory counts only while the display-alarm option is on;
    // when disarmed (8) it counts either way.
    QTest::newRow("alarm memory, armed, shown") << false << false << true << false << 2 << true << 2 << 1 << false;
    QTest::newRow("alarm memory, armed, not shown") << false << false << true << false << 2 << false << 0 << -1
                                                    << false;
    QTest::newRow("alarm memory, disarmed, not shown") << false << false << true << false << 8 << false << 2 << 1
                                                       << false;
    // On a global keypad, armed alarm memory counts even with the option off.
    QTest::newRow("global: armed alarm memory still shows") << true << false << true << false << 2 << false << 2
                                                            << 1 << false;
    // Two steps per check from page 0: back where it started, or on.
    QTest::newRow("troubles and alarm memory") << false << true << true << false << 8 << true << 3 << 0 << true;
    QTest::newRow("troubles and banner") << false << true << false << true << 8 << true << 5 << 0 << true;
    // With alarm memory and banner, pages 1 and 2 are active, and two steps from page 0 end on 2;
    // with all three, 0 then 1 then 2 also ends on 2.
    QTest::newRow("alarm memory and banner") << false << false << true << true << 8 << true << 6 << 2 << true;
    QTest::newRow("all three") << false << true << true << true << 8 << true << 7 << 2 << true;
}

void TestSideMenu::indicator()
{
    QFETCH(bool, global);
    QFETCH(bool, troubles);
    QFETCH(bool, alarmMemory);
    QFETCH(bool, banner);
    QFETCH(int, armState);
    QFETCH(bool, displayAlarm);
    QFETCH(int, state);
    QFETCH(int, page);
    QFETCH(bool, rotating);

    MenuRig rig;
    // Option 15 is set before the build; the next check confirms that settings read it back as
    // displayAlarm.
    QVERIFY(rig.panel.setOption(15, displayAlarm));
    MainPage& main = rig.build(global);
    QCOMPARE(rig.settings.displayAlarm(), displayAlarm);
    Indicator inputs;
    inputs.troubles = troubles;
    inputs.banner = banner;
    if (global) {
        // Alarm memory on the other partition counts on a global keypad.
        rig.setIndicator(inputs, armState);
        kivo::ModuleStatusSet::PartitionStatus status;
        status.armState = armState;
        status.alarmMemory = alarmMemory;
        rig.partitionStatus(2, status);
        // Partition 2 exists only because a global build passes 2 to caps.
        QVERIFY(main.partition(2)->isValid());
        // Rerun so the indicator sees partition 2's alarm memory as well.
        main.checkTrbIcon();
    } else {
        inputs.alarmMemory = alarmMemory;
        rig.setIndicator(inputs, armState);
    }

    // The state is checked before the rotating rows reset the page, so it does not depend on the
    // page shown.
    QCOMPARE(main.trbAlrState(), state);
    if (rotating) {
        // Each check moves two steps on; from the troubles page:
        rig.indicator()->setCurrentIndex(0);
        main.checkTrbIcon();
    }
    // The indicator is hidden exactly when the expected page is -1.
    QCOMPARE(rig.indicator()->isHidden(), page < 0);
    if (page >= 0)
        QCOMPARE(rig.indicator()->currentIndex(), page);
    // Rotation is on only where two or more kinds are active, as the rotating column shows.
    QCOMPARE(rig.sideMenu()->isRotating(), rotating);
}

void TestSideMenu::toggleStack_data()
{
    QTest::addColumn<bool>("troubles");
    QTest::addColumn<bool>("alarmMemory");
    QTest::addColumn<bool>("banner");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    QTest::newRow("troubles, alarms: 0 -> 1") << true << true << false << 0 << 1;
    QTest::newRow("troubles, alarms: 1 -> 0") << true << true << false << 1 << 0;
    QTest::newRow("troubles, alarms: 2 -> 0") << true << true << false << 2 << 0;
    // From page 3, which the row name calls empty, a toggle lands on the first active page, 0.
    QTest::newRow("troubles, alarms: empty -> 0") << true << true << false << 3 << 0;
    QTest::newRow("troubles, banner: 0 -> 2") << true << false << true << 0 << 2;
    QTest::newRow("troubles, banner: 2 -> 0") << true << false << true << 2 << 0;
    QTest::newRow("troubles, banner: 1 -> 0") << true << false << true << 1 << 0;
    QTest::newRow("alarms, banner: 1 -> 2") << false << true << true << 1 << 2;
    QTest::newRow("alarms, banner: 2 -> 1") << false << true << true << 2 << 1;
    QTest::newRow("alarms, banner: 0 -> 1") << false << true << true << 0 << 1;
    QTest::newRow("all: 0 -> 1") << true << true << true << 0 << 1;
    QTest::newRow("all: 1 -> 2") << true << true << true << 1 << 2;
    QTest::newRow("all: 2 -> 0") << true << true << true << 2 << 0;
    // With a single active kind, the index stays put and toggleStack logs that no toggle is
    // needed.
    QTest::newRow("troubles alone: stays") << true << false << false << 0 << 0;
    QTest::newRow("banner alone: stays") << false << false << true << 2 << 2;
}

void TestSideMenu::toggleStack()
{
    QFETCH(bool, troubles);
    QFETCH(bool, alarmMemory);
    QFETCH(bool, banner);
    QFETCH(int, from);
    QFETCH(int, to);

    MenuRig rig;
    MainPage& main = rig.build();
    // Positional initialisation of Indicator: troubles, alarm memory, banner.
    rig.setIndicator({troubles, alarmMemory, banner});
    // The start page is forced so each row toggles from its own index, whatever setIndicator left.
    rig.indicator()->setCurrentIndex(from);
    // Captures log output under the app.debug rule, so toggleStack's debug message can be counted.
    LogCapture log(QStringLiteral("app.debug=true"));
    main.toggleStack();
    QCOMPARE(rig.indicator()->currentIndex(), to);
    // True for exactly one active input. For example, troubles alone gives 1 + 0 + 0 = 1, and one
    // "No toggle needed" message is expected; two or three inputs expect none.
    const bool single = int(troubles) + int(alarmMemory) + int(banner) == 1;
    QCOMPARE(log.matching(QStringLiteral("No toggle needed ....")).size(), single ? 1 : 0);
}

void TestSideMenu::troublesAndBannerAlternateOnTheTimer()
{
    MenuRig rig;
    MainPage& main = rig.build();
    // A 20 ms interval makes several rotations happen well within the wait below.
    rig.sideMenu()->setToggleInterval(20);
    rig.setIndicator({true, false, true});
    QCOMPARE(rig.indicator()->currentIndex(), 0);
    QList<int> seen;
    // The connection's context is main, so the lambda writing to seen is dropped along with the
    // page.
    connect(rig.indicator(), &QStackedWidget::currentChanged, &main, [&](int index) { seen << index; });
    QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= 4, testWait(2000));
    // Starting on troubles (0), the first four changes alternate between banner (2) and troubles
    // (0).
    QCOMPARE(seen.mid(0, 4), (QList<int>{2, 0, 2, 0}));

    // Troubles alone: the rotation stops on the troubles page.
    rig.setIndicator({true, false, false});
    seen.clear();
    // 60 ms covers three 20 ms intervals; no currentChanged in that time means the rotation has
    // stopped.
    QTest::qWait(60);
    QCOMPARE(seen, QList<int>());
    QCOMPARE(rig.indicator()->currentIndex(), 0);
}

void TestSideMenu::troubleOpensTheMenuFromHome_data()
{
    QTest::addColumn<QString>("top");
    QTest::addColumn<bool>("opens");

    QTest::newRow("home") << "" << true;
    QTest::newRow("zone status") << "ZoneStatusPageClass" << true;
    // Over the delay page or a status message, the trouble button must leave the current page in
    // place.
    QTest::newRow("delay page") << "DelayPage" << false;
    QTest::newRow("status page") << "status" << false;
}

void TestSideMenu::troubleOpensTheMenuFromHome()
{
    QFETCH(QString, top);
    QFETCH(bool, opens);

    MenuRig rig;
    MainPage& main = rig.build();
    // Two kinds of message, so the menu stays rather than open the one;
    // the indicator stays on troubles for the test's length.
    rig.sideMenu()->setToggleInterval(3600 * 1000);
    rig.setIndicator({true, false, true});
    main.show();
    // The window must be exposed before mouseClick can deliver the click to a visible button.
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    if (top == "status")
        main.showStatus(QStringLiteral("Please Wait"), 0, 0, false);
    else if (!top.isEmpty())
        main.showPage(main.findChild<Page*>(top));
    // Saved so the no-open rows can check that the click left the same page on top.
    const QString before = main.currentPageName();

    QTest::mouseClick(rig.child<QAbstractButton>("m_btnTrouble"), Qt::LeftButton);
    if (opens) {
        QCOMPARE(main.currentPageName(), QStringLiteral("TrbAlrPage"));
        // The history was cut back to home first.
        main.back();
        QVERIFY(main.isAtHome());
    } else {
        QCOMPARE(main.currentPageName(), before);
    }
}

void TestSideMenu::menuButtonsOpenTheirPages()
{
    MenuRig rig;
    MainPage& main = rig.build();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    QTest::mouseClick(rig.child<QAbstractButton>("m_btnOutputs"), Qt::LeftButton);
    QCOMPARE(main.currentPageName(), QStringLiteral("OutputsPage"));
    // Returns home between clicks so each button is tried from home.
    main.goHome(false);

    QTest::mouseClick(rig.child<QAbstractButton>("m_btnOptions"), Qt::LeftButton);
    QCOMPARE(main.currentPageName(), QStringLiteral("OptionsPage"));
    // Options already open further down: back down to it, not a second copy.
    main.showPage(main.findChild<Page*>("ZoneStatusPageClass"));
    main.showOptionsPage();
    QCOMPARE(main.currentPageName(), QStringLiteral("OptionsPage"));
    // A single back reaches home, showing that the history held only one OptionsPage above home.
    main.back();
    QVERIFY(main.isAtHome());

    // A global keypad's Partitions button asks for the partitions' status
    // and shows the partition status page.
    MenuRig global;
    MainPage& globalMain = global.build(true);
    // The Partitions button is enabled on the global home page, as the pageOptions table shows
    // ("D-EEE").
    globalMain.showPage(globalMain.findChild<Page*>("HomePageGlobalClass"));
    globalMain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&globalMain));
    auto* partitions = global.child<QAbstractButton>("m_btnPartitions");
    QVERIFY(partitions->isVisible() && partitions->isEnabled());
    QTest::mouseClick(partitions, Qt::LeftButton);
    // QTRY_COMPARE keeps polling, so the page may appear after the click has returned.
    QTRY_COMPARE(globalMain.currentPageName(), QStringLiteral("PartStatusPage"));
}

void TestSideMenu::emergencyOptionsHideEmergencyOnEveryPass()
{
    MenuRig rig;
    MainPage& main = rig.build();
    LogCapture log(QStringLiteral("app.debug=true"));
    rig.settings.setEmergencyOptions(0);
    // Exactly one "FAP option set to" message is logged for the one setEmergencyOptions call.
    QCOMPARE(log.matching(QStringLiteral("FAP option set to: 0x0")).size(), 1);
    // Page changes recompute the menu, so hiding must hold both on each page and after returning
    // home.
    for (const char* page : {"ZoneStatusPageClass", "OutputsPage"}) {
        main.showPage(main.findChild<Page*>(page));
        QVERIFY2(rig.child("m_btnFAP")->isHidden(), page);
        main.goHome(false);
        QVERIFY(rig.child("m_btnFAP")->isHidden());
    }
    // A non-zero value, here 2, brings the Emergency item back at once, without a page change.
    rig.settings.setEmergencyOptions(2);
    QVERIFY(!rig.child("m_btnFAP")->isHidden());
}

void TestSideMenu::troublesPicture()
{
    MenuRig rig;
    KeypadLook look;
    MainPage& main = rig.build();
    rig.setIndicator({true, false, false});
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    // The trouble key must be both visible and enabled when the page shows troubles alone.
    QVERIFY(rig.child<QAbstractButton>("m_btnTrouble")->isVisible());
    QVERIFY(rig.child<QAbstractButton>("m_btnTrouble")->isEnabled());
    QCOMPARE(rig.indicator()->currentIndex(), int(SideMenu::TroublesPage));
    // Writes a screenshot to the working directory; a failed save fails the test.
    QVERIFY(main.grab().save(QDir::current().filePath("mainpage-troubles.png")));
}

void TestSideMenu::indicatorThatCannotBePressedReadsAsInformation_data()
{
    QTest::addColumn<bool>("global");
    QTest::addColumn<QString>("top");       // page shown over home, or empty
    QTest::addColumn<QString>("condition"); // what holds the indicator
    QTest::addColumn<int>("shows");         // the indicator's page
    QTest::addColumn<QString>("picture");   // the picture it then shows

    // Integer copy of the enum so it can be streamed into an int column.
    const int troubles = SideMenu::TroublesPage;
    // The delay condition sets delay page mode, which disables the indicator while it still shows
    // its page.
    QTest::newRow("alarm page") << false << "" << "delay" << troubles << "Sidebar_Trouble_disabled";
    QTest::newRow("alarm page, alarm memory") << false << "" << "delay" << int(SideMenu::AlarmsPage)
                                              << "Sidebar_Alarm_disabled";
    QTest::newRow("alarm page, banner") << false << "" << "delay" << int(SideMenu::BannerPage)
                                        << "Osprey_BannerMsg_disabled";
    QTest::newRow("arming") << false << "" << "arming" << troubles << "Sidebar_Trouble_disabled";
    QTest::newRow("emergency mode") << false << "" << "emergency" << troubles << "Sidebar_Trouble_disabled";
    QTest::newRow("locked out") << false << "" << "locked" << troubles << "Sidebar_Trouble_disabled";
    QTest::newRow("keypad-bus fault") << false << "" << "lumen" << troubles << "Sidebar_Trouble_disabled";
    // On a global keypad the indicator is disabled on both the global home page and other pages,
    // matching the "D" in the pageOptions table.
    QTest::newRow("global: global home") << true << "HomePageGlobalClass" << "" << troubles
                                         << "Sidebar_Trouble_disabled";
    QTest::newRow("global: another page") << true << "ZoneStatusPageClass" << "" << troubles
                                          << "Sidebar_Trouble_disabled";
}

// Where the indicator stands but cannot be pressed, it tells that troubles,
// alarm memory or a banner stand: it reads as the trouble lists' keys that
// only inform do, a flat information plate and a white caption, never as a
// dimmed key whose troubles seem gone.
void TestSideMenu::indicatorThatCannotBePressedReadsAsInformation()
{
    QFETCH(bool, global);
    QFETCH(QString, top);
    QFETCH(QString, condition);
    QFETCH(int, shows);
    QFETCH(QString, picture);

    KeypadLook look;
    MenuRig rig;
    MainPage& main = rig.build(global);
    // An hour's interval keeps rotation from moving off the page under test.
    rig.sideMenu()->setToggleInterval(3600 * 1000);
    Indicator inputs;
    // Exactly one input is set, chosen from the expected page, so the indicator has a single page
    // to show.
    inputs.troubles = shows == SideMenu::TroublesPage;
    inputs.alarmMemory = shows == SideMenu::AlarmsPage;
    inputs.banner = shows == SideMenu::BannerPage;
    rig.setIndicator(inputs);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    if (!top.isEmpty())
        main.showPage(main.findChild<Page*>(top));
    if (condition == "delay")
        main.setDelayPageMode(true);
    else if (condition == "emergency")
        main.setEmergencyMode(true);
    else if (condition == "locked")
        main.setSystemLockedout(true);
    else if (condition == "lumen")
        main.showLumenStatus(1);
    else if (condition == "arming") {
        kivo::ModuleStatusSet::PartitionStatus status;
        status.armState = 8;
        status.troubles = true;
        status.delayState = 4;
        rig.partitionStatus(1, status);
        main.closeDelayPage();
    }
    main.setPageOptions();

    QCOMPARE(rig.indicator()->currentIndex(), shows);
    // The first button inside the indicator's current page is the key under test.
    auto* key = qobject_cast<QAbstractButton*>(rig.indicator()->currentWidget()->findChild<QAbstractButton*>());
    QVERIFY(key && key->isVisible());
    // The key is shown but not enabled, which is the case this test is about.
    QVERIFY(!key->isEnabled());
    // On vnc the screen as the board composes it.
    const QImage screen = QGuiApplication::platformName() == QLatin1String("vnc")
                              ? screenlook::composedScreen().copy(main.geometry())
                              : main.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The file name comes from the data tag with spaces turned into '-' and commas and colons
    // dropped. For example, "global: global home" becomes
    // "sidemenu-information-global-global-home.png".
    QVERIFY(screen.save(QDir::current().filePath(
        QStringLiteral("sidemenu-information-%1.png").arg(QTest::currentDataTag()).replace(' ', '-').remove(',').remove(':'))));

    // Its picture is an information plate: the face of the trouble lists'
    // plate, not a dimmed key's, with the kind's sign in its own colour.
    const QImage tile = QImage(QStringLiteral(":/images/%1.png").arg(picture)).convertToFormat(QImage::Format_ARGB32);
    const QImage plate = QImage(QStringLiteral(":/images/StandardBtn-InfoOnly.png")).convertToFormat(QImage::Format_ARGB32);
    const QImage dimmedKey = QImage(QStringLiteral(":/images/StandardBtn-Disabled.png")).convertToFormat(QImage::Format_ARGB32);
    // A fixed point on the tile's face, used again on screen at the same offset from the icon's
    // corner.
    const QPoint tileFace(28, 8);   // inside the tile, above its sign
    // The plate is sampled 5 px above its centre.
    const QPoint plateFace(plate.width() / 2, plate.height() / 2 - 5);
    QVERIFY2(tile.pixel(tileFace) == plate.pixel(plateFace),
             qPrintable(QStringLiteral("%1 against the plate's %2")
                            .arg(QColor::fromRgba(tile.pixel(tileFace)).name(QColor::HexArgb),
                                 QColor::fromRgba(plate.pixel(plateFace)).name(QColor::HexArgb))));
    // The tile's face must also differ from the dimmed key's face, sampled at the same relative
    // point.
    QVERIFY(tile.pixel(tileFace) != dimmedKey.pixel(dimmedKey.width() / 2, dimmedKey.height() / 2 - 5));
    // Compared premultiplied, as a pixmap holds it: taking the
    // premultiplication back out rounds differently on the board.
    QCOMPARE(key->icon().pixmap(key->iconSize(), QIcon::Disabled, QIcon::Off).toImage().convertToFormat(
                 QImage::Format_ARGB32_Premultiplied),
             tile.convertToFormat(QImage::Format_ARGB32_Premultiplied));

    // On the screen: that picture over the menu, and the caption drawn white
    // (its strokes, the pixels farthest from the menu behind them).
    const QRect place(key->mapTo(&main, QPoint(0, 0)), key->size());
    // The icon is assumed centred horizontally and flush with the key's top edge.
    const QPoint iconAt = place.topLeft() + QPoint((place.width() - key->iconSize().width()) / 2, 0);
    // A pixel 2 px inside the key's corner is taken as the menu background behind the tile.
    const QRgb menu = screen.pixel(place.topLeft() + QPoint(2, 2));
    const QRgb face = screen.pixel(iconAt + tileFace);
    const QRgb shown = tile.pixel(tileFace);
    const int a = qAlpha(shown);
    // Blends the tile's face over the menu by its alpha, using integer division. For example,
    // alpha 128 with tile red 200 and menu red 0 gives 200 * 128 / 255 = 100.
    const QRgb expected = qRgb((qRed(shown) * a + qRed(menu) * (255 - a)) / 255,
                               (qGreen(shown) * a + qGreen(menu) * (255 - a)) / 255,
                               (qBlue(shown) * a + qBlue(menu) * (255 - a)) / 255);
    // Allows up to 12 in screenlook distance for scaling and rounding on screen.
    QVERIFY2(screenlook::distance(face, expected) <= 12,
             qPrintable(QStringLiteral("%1, the plate over the menu is %2").arg(QColor(face).name(), QColor(expected).name())));
    // The caption area starts 14 px above the icon's bottom edge and runs to the key's bottom.
    const QRect caption(place.left(), place.top() + key->iconSize().height() - 14, place.width(),
                        place.height() - key->iconSize().height() + 14);
    // Keeps the caption pixel farthest from the menu colour, taken as the text's ink; if every
    // pixel equals the menu, ink stays the menu colour.
    QRgb ink = menu;
    for (int y = caption.top(); y <= caption.bottom(); ++y) {
        for (int x = caption.left(); x <= caption.right(); ++x) {
            if (screenlook::distance(screen.pixel(x, y), menu) > screenlook::distance(ink, menu))
                ink = screen.pixel(x, y);
        }
    }
    // The ink must be within 24 of pure white, and must contrast with the menu at least as much as
    // the screenlook threshold requires.
    QVERIFY2(screenlook::distance(ink, qRgb(255, 255, 255)) <= 24, qPrintable(QColor(ink).name()));
    QVERIFY(screenlook::contrast(ink, menu) >= screenlook::MinTextContrast);

    // And a tap does nothing.
    const QString before = main.currentPageName();
    // A click on a disabled button must not change the page.
    QTest::mouseClick(key, Qt::LeftButton);
    QCOMPARE(main.currentPageName(), before);
}

void TestSideMenu::menuButtonsPictures_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("released");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<QString>("disabled");
    QTest::newRow("trouble") << "m_btnTrouble" << "Sidebar_Trouble" << "Sidebar_trouble-down"
                             << "Sidebar_Trouble_disabled";
    QTest::newRow("alarm") << "m_btnAlarm" << "Sidebar_Alarm" << "Sidebar_Alarm-down" << "Sidebar_Alarm_disabled";
    // One picture and its information plate: the pressed one made from it.
    QTest::newRow("banner") << "m_btnBanner" << "Osprey_BannerMsg" << QString() << "Osprey_BannerMsg_disabled";
    QTest::newRow("outputs") << "m_btnOutputs" << "Sidebar_Outputs" << "Sidebar_Outputs-down"
                             << "Sidebar_Outputs_disabled";
    // The Partitions row expects the same picture files as Outputs.
    QTest::newRow("partitions") << "m_btnPartitions" << "Sidebar_Outputs" << "Sidebar_Outputs-down"
                                << "Sidebar_Outputs_disabled";
    QTest::newRow("options") << "m_btnOptions" << "Sidebar_Settings" << "Sidebar_Settings-down"
                             << "Sidebar_Settings_disabled";
    QTest::newRow("emergency") << "m_btnFAP" << "Sidebar_Emergency" << "Sidebar_Emergency-down"
                               << "Sidebar_Emergency_disabled";
}

void TestSideMenu::menuButtonsPictures()
{
    QFETCH(QString, button);
    QFETCH(QString, released);
    QFETCH(QString, pressed);
    QFETCH(QString, disabled);
    MenuRig rig;
    rig.build();
    const auto* item = rig.child<QAbstractButton>(button.toLatin1().constData());
    QIcon expected;
    // Empty names are skipped, so the banner row adds no pressed file and the expected icon
    // derives that pixmap the way QIcon does for a missing state.
    const auto add = [&expected](const QString& name, QIcon::Mode mode, QIcon::State state) {
        if (!name.isEmpty())
            expected.addFile(QStringLiteral(":/images/%1.png").arg(name), QSize(), mode, state);
    };
    add(released, QIcon::Normal, QIcon::Off);
    add(pressed, QIcon::Normal, QIcon::On);
    add(disabled, QIcon::Disabled, QIcon::Off);
    const QSize size = item->iconSize();
    // All four mode and state pairs are compared, including Disabled with On, for which no file is
    // added.
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        for (QIcon::State state : {QIcon::Off, QIcon::On}) {
            const QImage shown = item->icon().pixmap(size, mode, state).toImage();
            // Rejecting a null pixmap keeps two null images from passing as equal.
            QVERIFY(!shown.isNull());
            QVERIFY2(shown == expected.pixmap(size, mode, state).toImage(),
                     qPrintable(QStringLiteral("mode %1, state %2").arg(mode).arg(state)));
        }
    }
}

KEYPAD_TEST_MAIN(TestSideMenu)
#include "tst_SideMenu.moc"
