#include "app/commands/GeneralCmd.h"
#include "app/framework/StatusPage.h"
#include "app/framework/TitleBar.h"
#include "screens/status/AlarmMemoryPage.h"
#include "screens/status/TrbAlrPage.h"
#include "screens/status/TroublePage.h"
#include "secpanel/CurPartition.h"
#include "tests/screens/status/MessagesRig.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestRegistry.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include <memory>

using secpanel::Activity;

namespace {

// The troubles menu set up on the panel of two partitions, the first
// current.
struct MenuRig
{
    MenuRig()
        : page(std::make_unique<TrbAlrPage>(&manager, nullptr))
    {
        page->setup();
        page->setGlobalDisarmWait(30);
        page->troublePage()->setZoneDetailWait(0);
        manager.resize(688, 480);
    }

    MessagesPanel& panel() { return manager.model; }
    ModelRequests& requests() { return manager.requests(); }
    void setFlags(bool troubles, bool alarmMemory)
    {
        panel().current().statusRecord.troubles = troubles;
        panel().current().statusRecord.alarmMemory = alarmMemory;
    }
    // The current partition went from armed to disarmed.
    void disarmed() { emit panel().current().partitionArmStateChangedToDisarm(); }
    QString title() const { return page->findChild<TitleBar*>("m_title")->title(); }
    QStringList buttons() const
    {
        QStringList texts;
        for (const QAbstractButton* button : page->findChildren<QButtonGroup*>().first()->buttons())
            if (!button->isHidden())
                texts << button->text();
        return texts;
    }
    QAbstractButton* button(const QString& text) const
    {
        for (QAbstractButton* button : page->findChildren<QButtonGroup*>().first()->buttons())
            if (!button->isHidden() && button->text() == text)
                return button;
        return nullptr;
    }
    void answer(int result)
    {
        QVERIFY(requests().answer(result));
        QTest::qWait(20);
    }
    void open()
    {
        page->retranslate();
        manager.showPage(page.get(), true);
    }
    // Uses up the first automatic alarm memory check.
    void firstCheckDone()
    {
        const bool memory = panel().current().statusRecord.alarmMemory;
        panel().current().statusRecord.alarmMemory = false;
        disarmed();
        panel().current().statusRecord.alarmMemory = memory;
        manager.alerts.clear();
    }

    MessagesManager manager;
    std::unique_ptr<TrbAlrPage> page;
};

} // namespace

class TestTrbAlrPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void titleByMask_data();
    void titleByMask();
    void menuListsWhatThereIs_data();
    void menuListsWhatThereIs();
    void oneItemInTheHistoryPressesItselfAndCloses();
    void oneItemRoadLeavesTheOpenedPageItsReturnHome_data();
    void oneItemRoadLeavesTheOpenedPageItsReturnHome();
    void troublesAreReadThenListed();
    void failedTroubleReadLeavesTheMode();
    void navigationActionsOpenOrSayThereIsNone();
    void firstAutomaticCheckIsSwallowed();
    void aTapIsNeverSwallowed_data();
    void aTapIsNeverSwallowed();
    void noAlarmMemoryAfterADisarmNothingAfterAPartitionChange();
    void disarmAlarmStateCancelsOnlyWhatIsOpen();
    void globalDisarmChecksOnceAfterTheWait();
    void troublesModesEndFollowsTheCurrentPartition();
};

void TestTrbAlrPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
}

void TestTrbAlrPage::titleByMask_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("title");

    QTest::newRow("1") << 1 << "Troubles";
    QTest::newRow("2") << 2 << "Alarms";
    QTest::newRow("3") << 3 << "Troubles & Alarms";
    QTest::newRow("4") << 4 << "Banner";
    QTest::newRow("5") << 5 << "Troubles & Banner";
    QTest::newRow("6") << 6 << "Banner & Alarms";
    QTest::newRow("7") << 7 << "Troubles & Alarms & Banner";
}

void TestTrbAlrPage::titleByMask()
{
    QFETCH(int, mask);
    QFETCH(QString, title);

    MenuRig rig;
    rig.manager.modes()->setTrbAlrState(mask);
    rig.page->retranslate();
    QCOMPARE(rig.title(), title);
    // An empty mask keeps the title.
    rig.manager.modes()->setTrbAlrState(0);
    LogCapture log(QStringLiteral("screens.debug=true"));
    rig.page->retranslate();
    QCOMPARE(rig.title(), title);
    QCOMPARE(log.matching(QStringLiteral("No cased defined")).size(), 1);
}

void TestTrbAlrPage::menuListsWhatThereIs_data()
{
    QTest::addColumn<bool>("troubles");
    QTest::addColumn<bool>("alarmMemory");
    QTest::addColumn<bool>("banner");
    QTest::addColumn<QStringList>("buttons");

    QTest::newRow("troubles and banner") << true << false << true << QStringList{"Troubles", "Banner"};
    QTest::newRow("alarms and banner") << false << true << true << QStringList{"Alarms", "Banner"};
    QTest::newRow("all three") << true << true << true << QStringList{"Troubles", "Alarms", "Banner"};
}

void TestTrbAlrPage::menuListsWhatThereIs()
{
    QFETCH(bool, troubles);
    QFETCH(bool, alarmMemory);
    QFETCH(bool, banner);
    QFETCH(QStringList, buttons);

    KeypadLook look;
    MenuRig rig;
    rig.setFlags(troubles, alarmMemory);
    rig.manager.modes()->setHasBanner(banner);
    rig.manager.modes()->setTrbAlrState((troubles ? 1 : 0) | (alarmMemory ? 2 : 0) | (banner ? 4 : 0));
    rig.open();
    QCOMPARE(rig.manager.currentPage(), rig.page.get());
    QCOMPARE(rig.buttons(), buttons);
    QCOMPARE(rig.manager.homeTimeout, TrbAlrPage::PageTimeoutMs);
    if (buttons.size() == 3)
        QVERIFY(keypadPicture(&rig.manager).save(QDir::current().filePath("TrbAlrPage-all.png")));

    // The banner button shows the banner list over the menu.
    QTest::mouseClick(rig.button("Banner"), Qt::LeftButton);
    QCOMPARE(rig.manager.bannerPages, 1);
    QVERIFY(rig.manager.isInHistory(rig.page.get()));
    rig.manager.back();
    QCOMPARE(rig.manager.homeTimeout, -1);
}

void TestTrbAlrPage::oneItemInTheHistoryPressesItselfAndCloses()
{
    MenuRig rig;
    rig.manager.modes()->setHasBanner(true);
    // Outside the history the list is only built.
    rig.page->updateTrbAlrPage();
    QCOMPARE(rig.manager.bannerPages, 0);
    QCOMPARE(rig.buttons(), QStringList{"Banner"});

    // Opened with only a banner: the banner list, and the menu is gone.
    rig.open();
    QCOMPARE(rig.manager.bannerPages, 1);
    QVERIFY(!rig.manager.isInHistory(rig.page.get()));

    // The banner cleared while the menu shows troubles and the banner: the
    // troubles open by themselves.
    rig.setFlags(true, false);
    rig.open();
    QCOMPARE(rig.buttons(), (QStringList{"Troubles", "Banner"}));
    rig.manager.modes()->setHasBanner(false);
    rig.page->updateTrbAlrPage();
    QCOMPARE(rig.requests().ops(), QStringList{"troubles.enter"});
    QVERIFY(!rig.manager.isInHistory(rig.page.get()));
}

void TestTrbAlrPage::oneItemRoadLeavesTheOpenedPageItsReturnHome_data()
{
    QTest::addColumn<bool>("troubles");
    QTest::addColumn<bool>("alarmMemory");
    QTest::addColumn<bool>("banner");

    QTest::newRow("banner") << false << false << true;
    QTest::newRow("troubles") << true << false << false;
    QTest::newRow("alarms") << false << true << false;
}

// The menu closes itself when it opens the one kind of message there is;
// the page it opened still goes home after 30 s (and so a troubles list
// still ends the panel's troubles mode on the way).
void TestTrbAlrPage::oneItemRoadLeavesTheOpenedPageItsReturnHome()
{
    QFETCH(bool, troubles);
    QFETCH(bool, alarmMemory);
    QFETCH(bool, banner);

    MenuRig rig;
    rig.setFlags(troubles, alarmMemory);
    rig.manager.modes()->setHasBanner(banner);
    FakeTrouble ac(0x20000084, FakeTrouble::Sub, &rig.requests());
    rig.panel().current().troubleList.troubles = {&ac};
    rig.open();
    if (troubles) {
        QCOMPARE(rig.requests().ops(), QStringList{"troubles.enter"});
        rig.panel().current().troubleList.setState(Activity::Entered);
        rig.answer(0);
        QCOMPARE(rig.manager.currentPage(), rig.page->troublePage());
    } else if (alarmMemory) {
        QCOMPARE(rig.requests().ops(), QStringList{"alarmMemory.enter"});
        rig.answer(0);
        QCOMPARE(rig.manager.currentPage(), rig.page->alarmMemoryPage());
    } else {
        QCOMPARE(rig.manager.bannerPages, 1);
    }
    QVERIFY(!rig.manager.isInHistory(rig.page.get()));
    QCOMPARE(rig.manager.homeTimeout, TrbAlrPage::PageTimeoutMs);
}

void TestTrbAlrPage::troublesAreReadThenListed()
{
    MenuRig rig;
    rig.setFlags(true, true);
    rig.manager.modes()->setHasBanner(true);
    FakeTrouble ac(0x20000084, FakeTrouble::Sub, &rig.requests());
    rig.open();
    QTest::mouseClick(rig.button("Troubles"), Qt::LeftButton);
    // "Retrieving Troubles" while the panel enters its troubles mode.
    QCOMPARE(rig.requests().ops(), QStringList{"troubles.enter"});
    QCOMPARE(rig.manager.currentPageName(), QStringLiteral("StatusPageClass"));
    QCOMPARE(GeneralCmd::statusPage()->findChild<QLabel*>("m_lblText")->text(), QStringLiteral("Retrieving Troubles"));
    rig.panel().current().troubleList.troubles = {&ac};
    rig.panel().current().troubleList.setState(Activity::Entered);
    rig.answer(0);
    // The list; Back from it leaves the menu behind too.
    QCOMPARE(rig.manager.currentPage(), rig.page->troublePage());
    QVERIFY(!rig.manager.isInHistory(rig.page.get()));
    QVERIFY(rig.manager.tones.isEmpty());
    rig.manager.back();
    QCOMPARE(rig.manager.currentPageName(), QStringLiteral("HomePage"));
}

void TestTrbAlrPage::failedTroubleReadLeavesTheMode()
{
    MenuRig rig;
    rig.setFlags(true, true);
    rig.open();
    QTest::mouseClick(rig.button("Troubles"), Qt::LeftButton);
    rig.answer(24);
    QCOMPARE(rig.requests().ops(), (QStringList{"troubles.enter", "troubles.exit"}));
    QCOMPARE(rig.manager.alerts, QStringList{"Failed to Get Troubles"});
    QCOMPARE(rig.manager.currentPage(), rig.page.get());
}

void TestTrbAlrPage::navigationActionsOpenOrSayThereIsNone()
{
    MenuRig rig;
    rig.page->openTroubles();
    rig.page->openAlarmMemory(0);
    QCOMPARE(rig.manager.alerts, (QStringList{"No Troubles", "No Alarm Memory"}));
    QVERIFY(rig.requests().ops().isEmpty());

    rig.setFlags(true, true);
    rig.page->openAlarmMemory(0);
    QCOMPARE(rig.requests().ops(), QStringList{"alarmMemory.enter"});
    rig.answer(0);
    QCOMPARE(rig.manager.currentPage(), rig.page->alarmMemoryPage());
    rig.manager.goHome();
    rig.page->openTroubles();
    QCOMPARE(rig.requests().ops().last(), QStringLiteral("troubles.enter"));
}

void TestTrbAlrPage::firstAutomaticCheckIsSwallowed()
{
    MenuRig rig;
    rig.setFlags(false, true);
    // The first disarm with alarm memory only clears the flag.
    rig.disarmed();
    QCOMPARE(rig.manager.currentPageName(), QStringLiteral("HomePage"));
    // The next one shows the alarm memory the panel delivered.
    rig.disarmed();
    QCOMPARE(rig.manager.currentPage(), rig.page->alarmMemoryPage());
    QVERIFY(rig.requests().ops().isEmpty());
    QVERIFY(rig.manager.alerts.isEmpty());
}

void TestTrbAlrPage::aTapIsNeverSwallowed_data()
{
    QTest::addColumn<bool>("button");
    QTest::newRow("the Alarms button") << true;
    QTest::newRow("navigation action 26") << false;
}

void TestTrbAlrPage::aTapIsNeverSwallowed()
{
    QFETCH(bool, button);

    MenuRig rig;
    rig.setFlags(true, true);
    if (button) {
        rig.open();
        QTest::mouseClick(rig.button("Alarms"), Qt::LeftButton);
    } else {
        rig.page->openAlarmMemory(0);
    }
    // Read from the panel at once, silently.
    QCOMPARE(rig.requests().ops(), QStringList{"alarmMemory.enter"});
    rig.answer(0);
    QCOMPARE(rig.manager.currentPage(), rig.page->alarmMemoryPage());
    QVERIFY(!rig.manager.isInHistory(rig.page.get()));
    QVERIFY(rig.manager.tones.isEmpty());
    rig.manager.goHome();

    // The first automatic check is still swallowed.
    rig.disarmed();
    QCOMPARE(rig.manager.currentPageName(), QStringLiteral("HomePage"));
    rig.disarmed();
    QCOMPARE(rig.manager.currentPage(), rig.page->alarmMemoryPage());
}

void TestTrbAlrPage::noAlarmMemoryAfterADisarmNothingAfterAPartitionChange()
{
    MenuRig rig;
    rig.disarmed();
    QVERIFY(rig.manager.alerts.isEmpty());
    rig.disarmed();
    QCOMPARE(rig.manager.alerts, QStringList{"No Alarm Memory"});

    // The new partition announces itself disarmed: nothing.
    rig.panel().switchTo(2);
    QCOMPARE(rig.manager.alerts.size(), 1);
    rig.disarmed();
    QCOMPARE(rig.manager.alerts.size(), 2);
}

// The alarm's end on a disarmed partition ends what the model still holds
// open at the panel, once; with nothing open nothing goes out.
void TestTrbAlrPage::disarmAlarmStateCancelsOnlyWhatIsOpen()
{
    MenuRig rig;
    auto changed = [&rig] { emit rig.panel().current().partitionDisArmAlarmStateChanged(); };
    changed();
    QVERIFY(rig.requests().ops().isEmpty());
    changed();
    QVERIFY(rig.requests().ops().isEmpty());
    rig.panel().open = &rig.panel().current();
    changed();
    QCOMPARE(rig.requests().ops(), QStringList{"cancel.enter"});
    rig.answer(0);

    // A change of partition re-announces the state: no cancel for it.
    rig.panel().switchTo(2);
    QCOMPARE(rig.requests().ops().size(), 1);
    changed();
    QCOMPARE(rig.requests().ops(), (QStringList{"cancel.enter", "cancel.enter"}));
    rig.answer(0);
}

void TestTrbAlrPage::globalDisarmChecksOnceAfterTheWait()
{
    MenuRig rig;
    rig.panel().global = true;
    rig.panel().second.statusRecord.alarmMemory = true;
    rig.panel().current().memory.setEntries({256});
    // Partition disarms meanwhile are not checked.
    auto globalDisarm = [&rig] {
        rig.page->globalDisarmInProgress(true);
        QTimer::singleShot(5, rig.page.get(), [&rig] { rig.page->checkAlarmMemWithIndex(1); });
        QElapsedTimer clock;
        clock.start();
        rig.page->globalDisarmInProgress(false);
        QVERIFY(clock.elapsed() >= 25);
        // A partition's report that comes with the status ending the
        // global disarm is let go too; the check follows it.
        rig.page->checkAlarmMemWithIndex(1);
        QCoreApplication::sendPostedEvents(rig.page.get());
    };

    // Alarm memory the panel reported: the first check is the automatic
    // one swallowed after start-up; the second shows it.
    emit rig.panel().alarmMemoryUpdated();
    globalDisarm();
    QCOMPARE(rig.manager.currentPageName(), QStringLiteral("HomePage"));
    globalDisarm();
    QCOMPARE(rig.manager.currentPage(), rig.page->alarmMemoryPage());
    QVERIFY(rig.manager.alerts.isEmpty());
    rig.manager.goHome();
    // Nothing new since the page was opened: nothing.
    globalDisarm();
    QCOMPARE(rig.manager.currentPageName(), QStringLiteral("HomePage"));
    // The end of a global disarm without one running does nothing.
    rig.page->globalDisarmInProgress(false);

    // No partition with alarm memory: one notice.
    rig.panel().second.statusRecord.alarmMemory = false;
    globalDisarm();
    QCOMPARE(rig.manager.alerts, QStringList{"No Alarm Memory"});
}

void TestTrbAlrPage::troublesModesEndFollowsTheCurrentPartition()
{
    MenuRig rig;
    FakeTroubles& first = rig.panel().first.troubleList;
    FakeTroubles& second = rig.panel().second.troubleList;
    first.setState(Activity::Entered);
    first.setState(Activity::Idle);
    QCOMPARE(rig.manager.goHomeCalls, 1);

    rig.panel().switchTo(2);
    first.setState(Activity::Entered);
    second.setState(Activity::Entered);
    first.setState(Activity::Idle);
    QCOMPARE(rig.manager.goHomeCalls, 1);
    second.setState(Activity::Idle);
    QCOMPARE(rig.manager.goHomeCalls, 2);
}

KEYPAD_TEST_MAIN(TestTrbAlrPage)
#include "tst_TrbAlrPage.moc"
