#include "app/SideMenu.h"
#include "platform/SystemClock.h"
#include "screens/programming/DateTimePage.h"
#include "screens/status/AlarmMemoryPage.h"
#include "screens/status/BannerScrolling.h"
#include "screens/status/TrbAlrPage.h"
#include "screens/status/TroubleDevicesPage.h"
#include "screens/status/TroublePage.h"
#include "secpanel/CurPartition.h"
#include "tests/support/EventWait.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/Road.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

struct TroublesRoadKeypad : LiveMainPage
{
    explicit TroublesRoadKeypad(const panelsim::PanelModel& model = panelsim::PanelConfig::builtIn())
        : LiveMainPage(model)
    {
    }

    // Waits until the panel model is read and the home page shows.
    bool ready()
    {
        QSignalSpy spy(panel.get(), &secpanel::Panel::ready);
        if (!link.ok || !spy.wait(testWait(5000)))
            return false;
        return waitUntil([this] { return main->isReady() && top() == home(); }, testWait(5000));
    }
    TrbAlrPage* menu() const { return main->findChild<TrbAlrPage*>(); }
    TroublePage* troubles() const { return main->findChild<TroublePage*>(); }
    // Taps the side menu's indicator on whichever kind it shows now.
    void tapIndicator() const
    {
        auto* indicator = main->findChild<QStackedWidget*>("m_stkBtns");
        QTest::mouseClick(indicator->currentWidget()->findChild<QAbstractButton*>(), Qt::LeftButton);
    }
    // The visible list button with that text on page, or null.
    static QAbstractButton* button(const QWidget* page, const QString& text)
    {
        for (QAbstractButton* button : page->findChildren<QButtonGroup*>().first()->buttons()) {
            if (!button->isHidden() && button->text() == text)
                return button;
        }
        return nullptr;
    }
    static QStringList buttons(const QWidget* page)
    {
        QStringList texts;
        for (const QAbstractButton* button : page->findChildren<QButtonGroup*>().first()->buttons()) {
            if (!button->isHidden())
                texts << (button->isEnabled() ? button->text() : "-" + button->text());
        }
        return texts;
    }
    // Opens the trouble list from the indicator.
    bool openTroubles()
    {
        tapIndicator();
        if (!waitUntil([this] { return top() == menu() || top() == troubles(); }, testWait(5000)))
            return false;
        if (top() == menu())
            QTest::mouseClick(button(menu(), "Troubles"), Qt::LeftButton);
        return waitUntil([this] { return top() == troubles(); }, testWait(5000));
    }
};

} // namespace

class TestTroublesRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void indicatorOpensTheTroublesDownToTheDetail();
    void acknowledgementReachesThePanel();
    void lossOfClockIsClearedByTheTimeWritten();
    void postedBannerIsReadAndClearedByAHold();
    void troubleListGoesHomeAfterItsTime_data();
    void troubleListGoesHomeAfterItsTime();
    void disarmAfterAnAlarmOpensTheAlarmHistory();
    void indicatorStaysAfterAWrongCodeOnTheAlarm();
    void fireAlarmShowsThePanelsFireLabel();
    void troublesAndTheClockThroughTheCodePage();
    void alarmMemoryThroughTheCodePage();
};

void TestTroublesRoad::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QLoggingCategory::setFilterRules(
        QStringLiteral("kivo.debug=false\nsecpanel.debug=false\npanelsim.debug=false\napp.debug=false\nscreens.debug=false"));
}

void TestTroublesRoad::indicatorOpensTheTroublesDownToTheDetail()
{
    KeypadLook look;
    TroublesRoadKeypad keypad;
    Road road(keypad, QStringLiteral("read-troubles"));
    QVERIFY(keypad.ready());
    QVERIFY(road.started());
    // The panel's AC failure: the indicator shows troubles.
    road.step(QStringLiteral("indicator"));
    QTRY_VERIFY(keypad.main->curPartition()->status().troubles);
    road.grab();

    // Troubles alone: the menu opens the list by itself.
    road.step(QStringLiteral("troubles"));
    QVERIFY(keypad.openTroubles());
    QCOMPARE(TroublesRoadKeypad::buttons(keypad.troubles()), QStringList{"AC Trouble"});
    QVERIFY(!keypad.main->isInHistory(keypad.menu()));
    QVERIFY(!keypad.traffic("Command Request .*0822").isEmpty());
    road.grab();

    // The group's own troubles, read from the panel.
    road.step(QStringLiteral("ac-trouble"));
    QVERIFY(road.tap(QStringLiteral("AC Trouble")));
    QTRY_COMPARE(keypad.troubles()->level(), 1);
    QTRY_COMPARE(keypad.top(), keypad.troubles());
    QCOMPARE(TroublesRoadKeypad::buttons(keypad.troubles()), QStringList{"-AC Trouble\nSystem"});
    road.grab();

    // Back: the main list again, then home, the troubles mode left.
    road.step(QStringLiteral("back"));
    QTest::mouseClick(keypad.troubles()->findChild<QAbstractButton*>("m_btnBack"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(keypad.top(), keypad.troubles(), testWait(20000));
    QTRY_COMPARE(TroublesRoadKeypad::buttons(keypad.troubles()), QStringList{"AC Trouble"});
    QCOMPARE(keypad.troubles()->level(), 0);
    QVERIFY(keypad.traffic("User Activity .* type=3").isEmpty());
    road.grab();
    road.step(QStringLiteral("home"));
    QTest::mouseClick(keypad.troubles()->findChild<QAbstractButton*>("m_btnBack"), Qt::LeftButton);
    QVERIFY(road.reach(keypad.home()));
    QTRY_VERIFY(!keypad.traffic("User Activity .* type=3").isEmpty());
    QCOMPARE(keypad.link.simulator.model().troubles, QList<int>{132});
    road.grab();
}

void TestTroublesRoad::acknowledgementReachesThePanel()
{
    KeypadLook look;
    TroublesRoadKeypad keypad(Road::panelFile(QStringLiteral("acknowledge-troubles"), {{QStringLiteral("panel/ackTroubles"), true}}));
    Road road(keypad, QStringLiteral("acknowledge-troubles"));
    QVERIFY(keypad.ready());
    QVERIFY(road.started());
    road.step(QStringLiteral("troubles"));
    QTRY_VERIFY(keypad.main->curPartition()->status().troubles);
    QVERIFY(keypad.openTroubles());
    QCOMPARE(TroublesRoadKeypad::buttons(keypad.troubles()), (QStringList{"AC Trouble", "Press to acknowledge troubles"}));
    road.grab();
    road.step(QStringLiteral("acknowledged"));
    QVERIFY(road.tap(QStringLiteral("Press to acknowledge troubles")));
    QTRY_COMPARE(keypad.link.simulator.model().troubleAcknowledgements, 1);
    QVERIFY(!keypad.traffic("User Activity .* type=7").isEmpty());
    QVERIFY(road.reach(keypad.troubles()));
    road.grab();
}

void TestTroublesRoad::lossOfClockIsClearedByTheTimeWritten()
{
    KeypadLook look;
    // The panel lost its clock; the keypad's own clock is left alone.
    QList<qint64> clockSet;
    SystemClock::setSetter([&clockSet](qint64 seconds) {
        clockSet << seconds;
        return true;
    });
    const std::unique_ptr<void, void (*)(void*)> restore(&clockSet, [](void*) { SystemClock::setSetter({}); });
    panelsim::PanelModel model = panelsim::PanelConfig::builtIn();
    model.troubles = {0x3F};
    TroublesRoadKeypad keypad(model);
    Road road(keypad, QStringLiteral("loss-of-clock"));
    QVERIFY(keypad.ready());
    QVERIFY(road.started());
    QTRY_VERIFY(keypad.main->curPartition()->status().troubles);

    // Filed under "Service Required", whose own list holds it.
    road.step(QStringLiteral("service-required"));
    QVERIFY(keypad.openTroubles());
    QCOMPARE(TroublesRoadKeypad::buttons(keypad.troubles()), QStringList{"Service Required"});
    QTest::mouseClick(TroublesRoadKeypad::button(keypad.troubles(), "Service Required"), Qt::LeftButton);
    QTRY_COMPARE(keypad.troubles()->level(), 1);
    QTRY_COMPARE(TroublesRoadKeypad::buttons(keypad.troubles()), QStringList{"Service Req.\nLoss of Clock *"});

    // The panel's time is read and set as the keypad's; the date page opens.
    road.step(QStringLiteral("date"));
    QTest::mouseClick(TroublesRoadKeypad::button(keypad.troubles(), "Service Req.\nLoss of Clock *"), Qt::LeftButton);
    auto* datePage = qobject_cast<DateTimePage*>(keypad.troubles()->dateTimePage());
    QVERIFY(datePage);
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(datePage));
    QCOMPARE(keypad.traffic("Read Date/Time").size(), 1);
    QVERIFY(!clockSet.isEmpty());
    road.grab();

    // Saved: the time goes to the panel, which clears the trouble; the
    // troubles mode is over and the keypad home.
    road.step(QStringLiteral("cleared"));
    QTest::mouseClick(datePage->findChild<QAbstractButton*>("m_btnSave"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(keypad.link.simulator.model().troubles.isEmpty(), testWait(20000));
    QTRY_COMPARE_WITH_TIMEOUT(keypad.top(), static_cast<Page*>(keypad.home()), testWait(20000));
    QTRY_VERIFY(!keypad.main->curPartition()->status().troubles);
    QCOMPARE(keypad.traffic("Write Date/Time").size(), 1);
    QVERIFY(!keypad.main->isInHistory(keypad.troubles()));
    road.grab();
}

void TestTroublesRoad::troubleListGoesHomeAfterItsTime_data()
{
    QTest::addColumn<bool>("banner");     // the menu offers the banner too
    QTest::addColumn<bool>("subLevel");   // a group's own troubles are open
    QTest::addColumn<bool>("homeKey");    // the Home key, not the time

    QTest::newRow("from a menu of troubles alone") << false << false << false;
    QTest::newRow("from a menu of troubles and banner") << true << false << false;
    QTest::newRow("from a group's troubles") << false << true << false;
    QTest::newRow("home key from the list") << false << false << true;
    QTest::newRow("home key from a group's troubles") << false << true << true;
}

// Left alone, the trouble list goes home after the troubles menu's time and
// the panel leaves its troubles mode, as on BACK; the Home key goes home at
// once, from any level.
void TestTroublesRoad::troubleListGoesHomeAfterItsTime()
{
    QFETCH(bool, banner);
    QFETCH(bool, subLevel);
    QFETCH(bool, homeKey);

    KeypadLook look;
    QVariantMap changes;
    if (banner)
        changes.insert(QStringLiteral("banner/line1"), QStringLiteral("Service visit on Friday"));
    TroublesRoadKeypad keypad(Road::panelFile(QStringLiteral("troubles-left-alone"), changes));
    Road road(keypad, QStringLiteral("troubles-left-alone"));
    QVERIFY(keypad.ready());
    QVERIFY(road.started());
    QTRY_VERIFY(keypad.main->curPartition()->status().troubles);
    QTRY_COMPARE(keypad.main->hasBanner(), banner);
    QTimer* homeTimer = keypad.main->findChild<QTimer*>(QStringLiteral("m_homeTimer"));
    QVERIFY(homeTimer);

    road.step(QStringLiteral("troubles"));
    QVERIFY(keypad.openTroubles());
    if (subLevel) {
        QVERIFY(road.tap(QStringLiteral("AC Trouble")));
        QTRY_COMPARE(keypad.troubles()->level(), 1);
        QTRY_COMPARE(keypad.top(), keypad.troubles());
    }
    road.grab();
    QVERIFY(homeTimer->isActive());
    QCOMPARE(homeTimer->interval(), TrbAlrPage::PageTimeoutMs);
    QVERIFY(keypad.traffic("User Activity .* type=3").isEmpty());

    // The time runs out (shortened here). From a group's troubles it climbs
    // to the main list first, and the time runs again from there.
    road.step(QStringLiteral("home"));
    if (homeKey) {
        QTest::keyClick(keypad.main->windowHandle(), Qt::Key_Home);
    } else {
        if (subLevel) {
            keypad.main->setHomeTimeout(1);
            QTRY_COMPARE_WITH_TIMEOUT(keypad.troubles()->level(), 0, testWait(20000));
            QTRY_VERIFY(keypad.top() == keypad.troubles() && homeTimer->isActive());
            QCOMPARE(homeTimer->interval(), TrbAlrPage::PageTimeoutMs);
        }
        keypad.main->setHomeTimeout(1);
    }
    QVERIFY(road.reach(keypad.home()));
    QTRY_COMPARE(keypad.traffic("User Activity .* type=3").size(), 1);
    QVERIFY(!keypad.main->isInHistory(keypad.troubles()));
    road.grab();
}

void TestTroublesRoad::postedBannerIsReadAndClearedByAHold()
{
    KeypadLook look;
    // The panel holds a banner of two lines.
    TroublesRoadKeypad keypad(Road::panelFile(QStringLiteral("a-banner"),
                                  {{QStringLiteral("banner/line1"), QStringLiteral("Service visit on Friday")},
                                   {QStringLiteral("banner/time1"), 5},
                                   {QStringLiteral("banner/line2"), QStringLiteral("Call 555 0100")}}));
    Road road(keypad, QStringLiteral("a-banner"));
    QVERIFY(keypad.ready());
    QVERIFY(road.started());
    QTRY_VERIFY(keypad.main->hasBanner());
    QTRY_COMPARE(keypad.main->trbAlrState() & 4, 4);

    // Troubles and the banner: the menu offers both.
    road.step(QStringLiteral("menu"));
    keypad.tapIndicator();
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(keypad.menu()));
    QCOMPARE(TroublesRoadKeypad::buttons(keypad.menu()), (QStringList{"Troubles", "Banner"}));
    road.grab();
    road.step(QStringLiteral("banner"));
    QVERIFY(road.tap(QStringLiteral("Banner")));
    auto* banner = keypad.main->findChild<BannerScrolling*>();
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(banner));
    QCOMPARE(banner->findChild<QLabel*>("m_lblBannerText")->text(), QStringLiteral("Service visit on Friday"));
    QTest::mouseClick(banner->findChild<QAbstractButton*>("m_btnNext"), Qt::LeftButton);
    QCOMPARE(banner->findChild<QLabel*>("m_lblBannerTitle")->text(), QStringLiteral("Banner Message 2"));
    road.grab();

    // Held long enough (the hold shortened for the test): the panel clears
    // the banner, and the keypad is home.
    road.step(QStringLiteral("cleared"));
    banner->holdTimer()->setInterval(100);
    auto* clear = banner->findChild<QAbstractButton*>("m_btnClear");
    QTest::mousePress(clear, Qt::LeftButton);
    QTRY_VERIFY(keypad.link.simulator.model().banner.isEmpty());
    QTest::mouseRelease(clear, Qt::LeftButton);
    QTRY_VERIFY(!keypad.main->hasBanner());
    QVERIFY(road.reach(keypad.home()));
    QCOMPARE(keypad.traffic("User Activity .* type=16").size(), 1);
    QVERIFY(!keypad.traffic("P>K 0245 ").isEmpty());
    QCOMPARE(keypad.main->trbAlrState() & 4, 0);
    road.grab();
}

void TestTroublesRoad::disarmAfterAnAlarmOpensTheAlarmHistory()
{
    KeypadLook look;
    // The keypad's partition, Garage, armed away with its door in alarm.
    panelsim::PanelModel model = panelsim::PanelConfig::builtIn();
    model.keypadPartition = 2;
    model.partitions[1].armBits = panelsim::PanelModel::armBitsFor(2);
    model.partitions[1].armingType = panelsim::PanelModel::armingTypeFor(2);
    model.partitions[1].alarm = true;
    model.zones[8].alarm = true;
    TroublesRoadKeypad keypad(model);
    Road road(keypad, QStringLiteral("alarm-history"));
    QVERIFY(keypad.ready());
    QVERIFY(road.started());
    QTRY_VERIFY(keypad.main->curPartition()->isArmed());
    road.step(QStringLiteral("alarm-history"));

    // In alarm, the alarm page is the screen: the code goes there.
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(keypad.delay()));
    keypad.type(keypad.delay(), "1234");
    // Disarmed with an alarm in memory: the alarm history opens on its own.
    auto* history = keypad.main->findChild<AlarmMemoryPage*>();
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(history));
    QTRY_COMPARE(history->shownText(), QStringLiteral("Garage Door\n"));
    road.grab();
    QTest::mouseClick(history->findChild<QAbstractButton*>("m_btnBack"), Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(keypad.home()));
}

// The side menu's trouble indicator stands as long as the troubles do: on
// the alarm page it shows them (and takes no tap) before and after a wrong
// code, and at home once the right code ended the alarm.
void TestTroublesRoad::indicatorStaysAfterAWrongCodeOnTheAlarm()
{
    KeypadLook look;
    // Garage's door in alarm, the panel's AC failure.
    panelsim::PanelModel model = panelsim::PanelConfig::builtIn();
    model.keypadPartition = 2;
    model.partitions[1].alarm = true;
    model.zones[8].alarm = true;
    TroublesRoadKeypad keypad(model);
    Road road(keypad, QStringLiteral("wrong-code-in-alarm"));
    QVERIFY(keypad.ready());
    QVERIFY(road.started());
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(keypad.delay()));
    auto* indicator = keypad.main->findChild<QStackedWidget*>("m_stkBtns");
    const auto showsTroubles = [&keypad, indicator] {
        return indicator->isVisible() && (keypad.main->trbAlrState() & SideMenu::TroublesBit);
    };
    const auto state = [&keypad, indicator] {
        return QStringLiteral("on %1 the indicator is %2, state %3")
            .arg(keypad.top()->objectName(), indicator->isVisible() ? "shown" : "hidden")
            .arg(keypad.main->trbAlrState());
    };
    road.step(QStringLiteral("alarm"));
    QTRY_VERIFY2(showsTroubles(), qPrintable(state()));
    QVERIFY(!indicator->isEnabled());
    road.grab();

    road.step(QStringLiteral("wrong-code"));
    keypad.type(keypad.delay(), "9999");
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QString("Invalid Code"), testWait(5000));
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(keypad.delay()));
    QVERIFY2(showsTroubles(), qPrintable(state()));
    // And it stays while the alarm page waits for the code.
    QTest::qWait(testWait(500));
    QVERIFY2(showsTroubles(), qPrintable(state()));
    QVERIFY(!indicator->isEnabled());
    road.grab();

    road.step(QStringLiteral("home"));
    keypad.type(keypad.delay(), "1234");
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(keypad.home()));
    QTRY_VERIFY2(showsTroubles(), qPrintable(state()));
    QVERIFY(indicator->isEnabled());
    road.grab();
}

void TestTroublesRoad::fireAlarmShowsThePanelsFireLabel()
{
    KeypadLook look;
    // The keypad's partition, Garage, armed away, its door and a fire in
    // alarm.
    panelsim::PanelModel model = panelsim::PanelConfig::builtIn();
    model.keypadPartition = 2;
    model.partitions[1].armBits = panelsim::PanelModel::armBitsFor(2);
    model.partitions[1].armingType = panelsim::PanelModel::armingTypeFor(2);
    model.partitions[1].alarm = true;
    model.partitions[1].fireAlarm = true;
    model.zones[8].alarm = true;
    TroublesRoadKeypad keypad(model);
    Road road(keypad, QStringLiteral("fire-in-the-history"));
    QVERIFY(keypad.ready());
    QVERIFY(road.started());
    QTRY_VERIFY(keypad.main->curPartition()->isArmed());
    // The panel's fire label came with the other labels.
    QTRY_COMPARE(keypad.panel->fireLabel(), QStringLiteral("Fire Alarm"));
    road.step(QStringLiteral("fire"));

    // In alarm, the alarm page is the screen: the code goes there.
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(keypad.delay()));
    // The partition's status carries the fire alarm: the alarm page's alarm
    // list names it by the panel's fire label, then the door.
    QVERIFY(keypad.main->curPartition()->status().fireAlarm);
    auto* alarms = keypad.delay()->findChild<QLabel*>("m_lblLine1");
    QTRY_COMPARE(alarms->text(), QStringLiteral("Fire Alarm\n"));
    road.grab();
    QTRY_COMPARE(alarms->text(), QStringLiteral("Garage Door\n"));
    keypad.type(keypad.delay(), "1234");
    // The history opens on the fire, under the panel's fire label.
    auto* history = keypad.main->findChild<AlarmMemoryPage*>();
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(history));
    QTRY_COMPARE(history->shownText(), QStringLiteral("Fire Alarm\n"));
    QVERIFY(!keypad.traffic(QStringLiteral("P>K 0815 Alarm Memory partition=2 fire=1 co=0 zones=\\[9\\]")).isEmpty());
    road.grab();

    // Then the door.
    road.step(QStringLiteral("zone"));
    auto* right = history->findChild<QAbstractButton*>("m_btnRight");
    QVERIFY(right->isEnabled());
    QTest::mouseClick(right, Qt::LeftButton);
    QTRY_COMPARE(history->shownText(), QStringLiteral("Garage Door\n"));
    QVERIFY(!right->isEnabled());
    road.grab();
    QTest::mouseClick(history->findChild<QAbstractButton*>("m_btnBack"), Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(keypad.home()));
}

// A panel whose views take a code (viewCode): the troubles, and then the
// loss-of-clock trouble's read of the time, each ask for it on the code page.
void TestTroublesRoad::troublesAndTheClockThroughTheCodePage()
{
    KeypadLook look;
    // The keypad's own clock is left alone.
    int clockSet = 0;
    SystemClock::setSetter([&clockSet](qint64) { return ++clockSet > 0; });
    const std::unique_ptr<void, void (*)(void*)> restore(&clockSet, [](void*) { SystemClock::setSetter({}); });
    TroublesRoadKeypad keypad(Road::panelFile(QStringLiteral("view-code"),
                                              {{QStringLiteral("panel/viewCode"), true},
                                               {QStringLiteral("panel/troubles"), QStringLiteral("63")}}));
    Road road(keypad, QStringLiteral("troubles-code"));
    QVERIFY(keypad.ready());
    QVERIFY(road.started());
    QTRY_VERIFY(keypad.main->curPartition()->status().troubles);

    road.step(QStringLiteral("code-page"));
    keypad.tapIndicator();
    QTRY_COMPARE(keypad.top(), keypad.code());
    QTRY_VERIFY(!keypad.traffic("P>K 0502 .* code=18").isEmpty());
    road.grab();
    road.step(QStringLiteral("service-required"));
    keypad.type(keypad.code(), "1234");
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(keypad.troubles()));
    QTRY_COMPARE(TroublesRoadKeypad::buttons(keypad.troubles()), QStringList{"Service Required"});
    // The group's troubles are read inside the view without the code.
    QTest::mouseClick(TroublesRoadKeypad::button(keypad.troubles(), "Service Required"), Qt::LeftButton);
    QTRY_COMPARE(TroublesRoadKeypad::buttons(keypad.troubles()), QStringList{"Service Req.\nLoss of Clock *"});
    road.grab();

    // The time is read with the user's code: asked for again.
    road.step(QStringLiteral("clock-code"));
    const int refusals = keypad.traffic("P>K 0502 .* code=18").size();
    QTest::mouseClick(TroublesRoadKeypad::button(keypad.troubles(), "Service Req.\nLoss of Clock *"), Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), keypad.code());
    QCOMPARE(keypad.traffic("P>K 0502 .* code=18").size(), refusals + 1);
    road.grab();
    road.step(QStringLiteral("date"));
    keypad.type(keypad.code(), "1234");
    auto* datePage = qobject_cast<DateTimePage*>(keypad.troubles()->dateTimePage());
    QVERIFY(datePage);
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(datePage));
    QCOMPARE(keypad.traffic("K>P 0731 .*code-record=given").size(), 2);
    road.grab();
}

// With viewCode the alarm memory of the keypad's partition (Garage, its
// door in memory) is shown after the code page.
void TestTroublesRoad::alarmMemoryThroughTheCodePage()
{
    KeypadLook look;
    TroublesRoadKeypad keypad(Road::panelFile(QStringLiteral("view-code-alarms"),
                                              {{QStringLiteral("panel/viewCode"), true},
                                               {QStringLiteral("panel/troubles"), QString()},
                                               {QStringLiteral("panel/keypadPartition"), 2},
                                               {QStringLiteral("partition2/alarmMemory"), 9}}));
    Road road(keypad, QStringLiteral("alarms-code"));
    QVERIFY(keypad.ready());
    QVERIFY(road.started());
    QTRY_VERIFY(keypad.main->curPartition()->status().alarmMemory);

    road.step(QStringLiteral("code-page"));
    keypad.tapIndicator();
    QTRY_VERIFY(keypad.top() == keypad.code() || keypad.top() == keypad.menu());
    if (keypad.top() == keypad.menu())
        QVERIFY(road.tap(QStringLiteral("Alarms")));
    QTRY_COMPARE(keypad.top(), keypad.code());
    road.grab();
    road.step(QStringLiteral("alarm-memory"));
    keypad.type(keypad.code(), "1234");
    auto* history = keypad.main->findChild<AlarmMemoryPage*>();
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(history));
    QTRY_COMPARE(history->shownText(), QStringLiteral("Garage Door\n"));
    QVERIFY(!keypad.traffic("P>K 0502 .* code=18").isEmpty());
    road.grab();
}

KEYPAD_TEST_MAIN(TestTroublesRoad)
#include "tst_TroublesRoad.moc"
