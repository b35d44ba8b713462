#include "app/commands/GeneralCmd.h"
#include "app/framework/StatusPage.h"
#include "app/MainPage.h"
#include "kivo/ConfigurationSet.h"
#include "kivo/ModuleStatusSet.h"
#include "kivo/NotificationSet.h"
#include "screens/programming/OptionsPage.h"
#include "screens/status/EmergencyPage.h"
#include "screens/status/HomePageA.h"
#include "screens/status/HomePageB.h"
#include "screens/status/PartStatusPage.h"
#include "screens/status/TrbAlrPage.h"
#include "screens/status/ZoneStatusPage.h"
#include "secpanel/CurPartition.h"
#include "secpanel/SecpanelMetaTypes.h"
#include "tests/support/MainPageRig.h"
#include "tests/support/TestRegistry.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QtTest>

namespace {

// Notes, at the main window's first paint, whether the options page (the
// costliest of the pages not on the first frame) was built by then, and
// whether the keypad had written to the panel.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const FakePacketDevice& wire)
        : m_wire(wire)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            optionsBuilt = watched->findChild<OptionsPage*>() != nullptr;
            written = !m_wire.written.isEmpty();
        }
        return false;
    }

    bool painted = false;
    bool optionsBuilt = false;
    bool written = false;

private:
    const FakePacketDevice& m_wire;
};

// The texts of a menu page's shown buttons.
QStringList buttonTexts(const QWidget* page)
{
    QStringList texts;
    for (const QAbstractButton* button : page->findChildren<QButtonGroup*>().first()->buttons()) {
        if (!button->isHidden())
            texts << button->text();
    }
    return texts;
}

// The regions of the paints of the widget it watches.
class PaintRegions : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent*>(event)->region());
        return false;
    }

    QList<QRegion> regions;
};

} // namespace

// The main window builds what its first frame shows (the home page in use,
// the navigation, the link's fault page) and the command popup before it
// first paints, and every other page right after, before the panel's
// session starts; anything that needs one of those pages earlier builds
// them first, and the panel's reports from before then show on them.
class TestFirstFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void otherPagesRightAfterTheFirstPaint();
    void hiddenWindowGetsThemWhenTheLoopTurns();
    void aPageAskedForEarlyIsBuiltAtOnce();
    void reportsBeforeTheBuildShow();
    void pagesJoinTheStackUnseen();
};

void TestFirstFrame::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    secpanel::registerMetaTypes();
}

void TestFirstFrame::otherPagesRightAfterTheFirstPaint()
{
    MainPageRig rig;
    rig.main = std::make_unique<MainPage>(&rig.panel);
    MainPage& main = *rig.main;
    FirstPaint firstPaint(rig.lower);
    main.installEventFilter(&firstPaint);
    // The panel's session would start at once; it waits for the pages.
    rig.panel.setConnectRetry(0);

    QCOMPARE(main.currentPageName(), QStringLiteral("HomePageAClass"));
    QVERIFY(GeneralCmd::statusPage());
    QVERIFY(!main.findChild<HomePageB*>());
    QVERIFY(!main.findChild<OptionsPage*>());
    QVERIFY(!main.findChild<TrbAlrPage*>());
    QVERIFY(!main.findChild<PartStatusPage*>());
    QVERIFY(!main.findChild<ZoneStatusPage*>());
    QVERIFY(!main.findChild<EmergencyPage*>());

    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTRY_VERIFY(firstPaint.painted);
    QVERIFY(!firstPaint.optionsBuilt);
    QVERIFY(!firstPaint.written);
    QTRY_VERIFY(main.findChild<OptionsPage*>());
    QTRY_VERIFY(!rig.lower.written.isEmpty());
    for (QWidget* page : QList<QWidget*>{main.findChild<HomePageB*>(), main.findChild<TrbAlrPage*>(),
                                         main.findChild<PartStatusPage*>(), main.findChild<ZoneStatusPage*>(),
                                         main.findChild<EmergencyPage*>()})
        QVERIFY(page);
    // The first frame's page stays on top.
    QCOMPARE(main.currentPageName(), QStringLiteral("HomePageAClass"));
    QVERIFY(main.isAtHome());
}

void TestFirstFrame::hiddenWindowGetsThemWhenTheLoopTurns()
{
    MainPageRig rig;
    rig.main = std::make_unique<MainPage>(&rig.panel);
    MainPage& main = *rig.main;
    QVERIFY(!main.findChild<OptionsPage*>());
    QCoreApplication::processEvents();
    QVERIFY(main.findChild<OptionsPage*>());
    QVERIFY(main.findChild<TrbAlrPage*>());
}

void TestFirstFrame::aPageAskedForEarlyIsBuiltAtOnce()
{
    MainPageRig rig;
    rig.main = std::make_unique<MainPage>(&rig.panel);
    MainPage& main = *rig.main;
    main.show();
    // Before the event loop turns: the side menu's Options button.
    main.showOptionsPage();
    QCOMPARE(main.currentPageName(), QStringLiteral("OptionsPage"));
    main.goHome();
    QVERIFY(main.codePage());
    main.showPartStatus();
    QCOMPARE(main.currentPageName(), QStringLiteral("PartStatusPage"));
}

void TestFirstFrame::reportsBeforeTheBuildShow()
{
    MainPageRig rig;
    rig.main = std::make_unique<MainPage>(&rig.panel);
    MainPage& main = *rig.main;
    main.show();
    // The panel's partitions, the keypad's being the second, their states
    // and troubles and alarm memory, all before the event loop turns.
    emit rig.app.configurationSet->configBroadcast(33, 84, {QByteArray(1, 2)});
    rig.caps(2, false);
    kivo::ModuleStatusSet::PartitionStatus armed;
    armed.armState = 1;
    kivo::ModuleStatusSet::PartitionStatus ready;
    ready.armState = 8;
    ready.alarmMemory = true;
    emit rig.app.moduleStatusSet->partitionStatus({{1, armed}, {2, ready}});
    // The troubles flag comes with the trouble notification alone.
    emit rig.app.notificationSet->troubleStatus(2, true);

    main.showPartStatus();
    QCOMPARE(main.currentPageName(), QStringLiteral("PartStatusPage"));
    const QStringList states = buttonTexts(main.findChild<PartStatusPage*>());
    QCOMPARE(states.size(), 2);
    QVERIFY2(states.at(0).endsWith(HomePageA::stateText(1, "PartStatusPage")), qPrintable(states.at(0)));
    QVERIFY2(states.at(1).endsWith(HomePageA::stateText(8, "PartStatusPage")), qPrintable(states.at(1)));
    main.goHome();

    QCOMPARE(main.curPartition()->number(), 2);
    main.trouble();
    QCOMPARE(main.currentPageName(), QStringLiteral("TrbAlrPage"));
    QCOMPARE(buttonTexts(main.findChild<TrbAlrPage*>()), (QStringList{"Troubles", "Alarms"}));
}

void TestFirstFrame::pagesJoinTheStackUnseen()
{
    // The pages built after the first frame join the page stack below the
    // home page: nothing of the home page is painted again for them (Qt
    // marks the stack's area where a lowered page lies, hidden or not), and
    // each page shows where the stack puts its pages when it comes up.
    MainPageRig rig;
    rig.main = std::make_unique<MainPage>(&rig.panel);
    MainPage& main = *rig.main;
    rig.panel.setConnectRetry(0);
    auto* home = main.findChild<HomePageA*>();
    QVERIFY(home);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTRY_VERIFY(main.findChild<OptionsPage*>());
    PaintRegions paints;
    home->installEventFilter(&paints);
    QCoreApplication::processEvents();
    paints.regions.clear();
    // A page built while the home page shows, as the window builds its pages
    // after its first paint (the frame after it painted the whole page area).
    auto* added = new Page(&main, nullptr, true);
    added->resize(320, 240);
    QCOMPARE(added->parentWidget(), home->parentWidget());
    QCoreApplication::processEvents();
    for (const QRegion& painted : paints.regions)
        QVERIFY2(!painted.contains(QPoint(1, 1)), "the home page painted again for a page out of sight");

    for (Page* page : {static_cast<Page*>(main.findChild<OptionsPage*>()), added}) {
        main.showPage(page);
        QCOMPARE(page->geometry(), home->geometry());
        QVERIFY(page->isVisible());
        main.goHome();
    }
}

KEYPAD_TEST_MAIN(TestFirstFrame)
#include "tst_FirstFrame.moc"
