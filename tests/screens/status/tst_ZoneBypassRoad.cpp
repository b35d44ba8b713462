#include "screens/status/ZoneStatus.h"
#include "screens/status/ZoneStatusPage.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserBypass.h"
#include "secpanel/Zone.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/Road.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QtTest>

namespace {

struct ZoneBypassRoadKeypad : LiveMainPage
{
    using LiveMainPage::LiveMainPage;
    ZoneStatusPage* zones() const { return main->findChild<ZoneStatusPage*>(); }
    ZoneStatus* row(int n) const { return zones()->rows().at(n); }
    QString rowName(int n) const { return row(n)->findChild<QLabel*>("m_lblName")->text(); }
    int rowIcon(int n) const { return row(n)->findChild<QStackedLayout*>("m_stkIconLayout")->currentIndex(); }
    QWidget* rowBypass(int n) const { return row(n)->findChild<QWidget*>("m_stkBypass"); }
    int rowBypassShown(int n) const { return row(n)->findChild<QStackedLayout*>("m_stkBypassLayout")->currentIndex(); }
    // The home page's zone status button, among the panel's function keys.
    QPushButton* zoneStatusButton() const { return navButton(QStringLiteral("Zone Status")); }
    // What the zone status button shows, and an icon as it would.
    QImage zoneButtonIcon() const { return zoneStatusButton()->icon().pixmap(50, 50).toImage(); }
    static QImage icon(const char* path) { return QIcon(QPixmap(QLatin1String(path))).pixmap(50, 50).toImage(); }
};

} // namespace

// Bypass from the home page with the mouse, against the simulated panel.
class TestZoneBypassRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bypassAZoneAndLeaveTheMode();
    void bypassInTheGarage();
    void zoneButtonWithAnAlarmInMemory();
};

void TestZoneBypassRoad::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QLoggingCategory::setFilterRules(
        QStringLiteral("kivo.debug=false\nsecpanel.debug=false\npanelsim.debug=false\napp.debug=false\nscreens.debug=false"));
}

void TestZoneBypassRoad::bypassAZoneAndLeaveTheMode()
{
    KeypadLook look;
    ZoneBypassRoadKeypad keypad;
    Road road(keypad, QStringLiteral("bypass-a-zone"));
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    QVERIFY(road.started());
    // Whichever partition the keypad stands for, its zones in order.
    secpanel::CurPartition* partition = keypad.main->curPartition();
    const int number = partition->number();
    const panelsim::PanelModel& panel = keypad.link.simulator.model();
    const QList<int> zones = panel.zonesOf(number);
    QCOMPARE(zones.size(), 8);
    auto label = [&panel, &zones](int index) { return panel.zone(zones.at(index))->label; };
    QTRY_COMPARE(partition->zones().size(), 8);
    QTRY_COMPARE(partition->zones().first()->label(), label(0));

    // The home page's zone status button (among the panel's function keys)
    // asks for the master code first.
    road.step(QStringLiteral("zone-button"));
    QTRY_VERIFY(keypad.zoneStatusButton());
    QPushButton* zoneButton = keypad.zoneStatusButton();
    QTest::mouseClick(zoneButton, Qt::LeftButton);
    QVERIFY(road.reach(keypad.code()));
    road.grab();
    road.step(QStringLiteral("master-code"));
    keypad.type(keypad.code(), "1234");

    // The panel enters its bypass mode: the page with the BYPASS buttons,
    // the code page gone.
    QVERIFY(road.reach(keypad.zones()));
    QTRY_VERIFY(!keypad.main->isInHistory(keypad.code()));
    QCOMPARE(keypad.traffic(QStringLiteral(" Enter Mode seq=\\d+ partition=%1 mode=3 code=given").arg(number)).size(), 1);
    QTRY_COMPARE(partition->userBypass()->state, int(secpanel::Activity::Entered));
    for (int row = 0; row < 4; ++row)
        QCOMPARE(keypad.rowName(row), label(row));
    QVERIFY(keypad.rowBypass(0)->isVisible());
    QCOMPARE(keypad.rowBypassShown(0), 0);
    road.grab();

    // BYPASS on the first zone, closed: the panel bypasses it and the row
    // turns to UNBYPASS.
    road.step(QStringLiteral("bypass"));
    QVERIFY(!panel.zone(zones.at(0))->open);
    QTest::mouseClick(keypad.rowBypass(0)->findChild<QPushButton*>("m_btnBypass"), Qt::LeftButton);
    QTRY_COMPARE(keypad.rowBypassShown(0), 1);
    QVERIFY(panel.zone(zones.at(0))->bypassed);
    QCOMPARE(keypad.traffic(QStringLiteral(" Bypass Zone seq=\\d+ partition=%1 zone=%2 bypass=1").arg(number).arg(zones.at(0)))
                 .size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QStringLiteral("Zone Bypass Changed"), testWait(5000));
    road.grab();

    // The panel reports the fifth zone open: it comes first, with the open
    // icon, and the main page's zone button shows zones open.
    road.step(QStringLiteral("zone-open"));
    QVERIFY(keypad.link.simulator.setZoneStatus(zones.at(4), true, false));
    QTRY_COMPARE(keypad.rowName(0), label(4));
    QCOMPARE(keypad.rowIcon(0), 1);
    QCOMPARE(keypad.zoneButtonIcon(), keypad.icon(":/images/zoneStatus-Open.png"));
    road.grab();
    QVERIFY(keypad.link.simulator.setZoneStatus(zones.at(4), false, false));
    QTRY_COMPARE(keypad.rowName(0), label(0));
    QCOMPARE(keypad.rowIcon(0), 2);
    QCOMPARE(keypad.zoneButtonIcon(), keypad.icon(":/images/Icon_ZoneStatus.png"));

    // UNBYPASS, once the bypass was reported, takes it back.
    road.step(QStringLiteral("unbypass"));
    QTest::mouseClick(keypad.rowBypass(0)->findChild<QPushButton*>("m_btnUnbypass"), Qt::LeftButton);
    QTRY_COMPARE(keypad.rowBypassShown(0), 0);
    QTRY_VERIFY(!panel.zone(zones.at(0))->bypassed);
    QCOMPARE(keypad.traffic(QStringLiteral(" Bypass Zone seq=\\d+ partition=%1 zone=%2 bypass=0").arg(number).arg(zones.at(0)))
                 .size(), 1);
    road.grab();

    // BACK leaves the bypass mode at the panel, then the page.
    road.step(QStringLiteral("home"));
    QTest::mouseClick(keypad.zones()->findChild<QPushButton*>("m_btnBack"), Qt::LeftButton);
    QVERIFY(road.reach(keypad.home()));
    QCOMPARE(keypad.traffic(QStringLiteral(" Exit Mode seq=\\d+ partition=%1").arg(number)).size(), 1);
    QTRY_COMPARE(partition->userBypass()->state, int(secpanel::Activity::Idle));
    QVERIFY(panel.partition(number)->mode < 0);
    QCOMPARE(keypad.zoneButtonIcon(), keypad.icon(":/images/Icon_ZoneStatus.png"));
    road.grab();

    // A zone in alarm shows on the main page's zone button (the keypad
    // then shows the alarm on its own page).
    road.step(QStringLiteral("zone-alarm"));
    QVERIFY(keypad.link.simulator.setZoneStatus(zones.at(4), false, true));
    QTRY_COMPARE(keypad.zoneButtonIcon(), keypad.icon(":/images/zoneStatus-Alarm.png"));
    QVERIFY(keypad.link.simulator.setZoneStatus(zones.at(4), false, false));
    QTRY_COMPARE(keypad.zoneButtonIcon(), keypad.icon(":/images/Icon_ZoneStatus.png"));
}

void TestZoneBypassRoad::bypassInTheGarage()
{
    KeypadLook look;
    ZoneBypassRoadKeypad keypad;
    Road road(keypad, QStringLiteral("bypass-in-the-garage"));
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    QVERIFY(road.started());
    secpanel::CurPartition* partition = keypad.main->curPartition();
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QStringLiteral("Ready to Arm"));
    const panelsim::PanelModel& panel = keypad.link.simulator.model();
    const QList<int> garage = panel.zonesOf(2);
    QVERIFY(!garage.isEmpty());

    // OPTIONS, Partition Status: both partitions, ready. The keypad goes to
    // the house first, so that choosing the garage moves it.
    for (const QString& name : {QStringLiteral("House"), QStringLiteral("Garage")}) {
        road.step(QStringLiteral("options"));
        QTest::mouseClick(keypad.main->findChild<QAbstractButton*>("m_btnOptions"), Qt::LeftButton);
        QTRY_VERIFY(road.button(QStringLiteral("Partition Status")));
        road.step(QStringLiteral("partitions"));
        QVERIFY(road.tap(QStringLiteral("Partition Status")));
        QTRY_VERIFY(road.button(QStringLiteral("Garage\nReady to Arm")));
        QVERIFY(road.button(QStringLiteral("House\nReady to Arm")));
        road.grab();

        // The panel switches the keypad to it, home shows it.
        road.step(name.toLower());
        QVERIFY(road.tap(name + QStringLiteral("\nReady to Arm")));
        QVERIFY(road.reach(keypad.home()));
        QTRY_COMPARE(keypad.label("m_lblArmPart"), name);
        QCOMPARE(partition->label(), name);
        QVERIFY(!keypad.traffic(QStringLiteral(" Switch Partition seq=\\d+ partition=%1 ").arg(name == "House" ? 1 : 2))
                     .isEmpty());
        road.grab();
    }
    QCOMPARE(partition->number(), 2);

    // The zone button enters the garage's bypass mode, not the house's.
    road.step(QStringLiteral("garage-zones"));
    QTRY_VERIFY(keypad.zoneStatusButton());
    QTest::mouseClick(keypad.zoneStatusButton(), Qt::LeftButton);
    QVERIFY(road.reach(keypad.code()));
    keypad.type(keypad.code(), "1234");
    QVERIFY(road.reach(keypad.zones()));
    QCOMPARE(keypad.traffic(" Enter Mode seq=\\d+ partition=2 mode=3 code=given").size(), 1);
    QVERIFY(keypad.traffic(" Enter Mode seq=\\d+ partition=1 ").isEmpty());
    QStringList garageLabels;
    for (int zone : garage)
        garageLabels << panel.zone(zone)->label;
    for (int row = 0; row < keypad.zones()->rows().size(); ++row) {
        if (keypad.row(row)->isVisible())
            QVERIFY2(garageLabels.contains(keypad.rowName(row)), qPrintable(keypad.rowName(row)));
    }
    QTRY_COMPARE(partition->userBypass()->state, int(secpanel::Activity::Entered));
    QCOMPARE(keypad.main->partition(1)->userBypass()->state, int(secpanel::Activity::Idle));
    QCOMPARE(panel.partition(2)->mode, 3);
    QCOMPARE(keypad.rowName(0), panel.zone(garage.first())->label);
    QTRY_VERIFY(keypad.rowBypass(0)->isVisible());
    QCOMPARE(keypad.rowBypassShown(0), 0);
    road.grab();

    // BYPASS on the garage's first zone.
    road.step(QStringLiteral("bypassed"));
    QTest::mouseClick(keypad.rowBypass(0)->findChild<QPushButton*>("m_btnBypass"), Qt::LeftButton);
    QTRY_COMPARE(keypad.rowBypassShown(0), 1);
    QVERIFY(panel.zone(garage.first())->bypassed);
    QCOMPARE(keypad.traffic(QStringLiteral(" Bypass Zone seq=\\d+ partition=2 zone=%1 bypass=1").arg(garage.first())).size(), 1);
    road.grab();

    // BACK: the garage's bypass mode ends; the bypass stays.
    road.step(QStringLiteral("home"));
    QTest::mouseClick(keypad.zones()->findChild<QPushButton*>("m_btnBack"), Qt::LeftButton);
    QVERIFY(road.reach(keypad.home()));
    QTRY_COMPARE(partition->userBypass()->state, int(secpanel::Activity::Idle));
    QVERIFY(!keypad.traffic(" Exit Mode seq=\\d+ partition=2").isEmpty());
    QVERIFY(panel.partition(2)->mode < 0);
    QVERIFY(panel.zone(garage.first())->bypassed);
    QCOMPARE(keypad.label("m_lblArmPart"), QStringLiteral("Garage"));
    road.grab();
}

// An alarm in the partition's memory, no list of it open: the zone button
// enters the bypass mode with nothing to end first.
void TestZoneBypassRoad::zoneButtonWithAnAlarmInMemory()
{
    KeypadLook look;
    const QString name = QStringLiteral("bypass-with-an-alarm-in-memory");
    ZoneBypassRoadKeypad keypad(Road::panelFile(name, {{QStringLiteral("partition1/alarmMemory"), 2}}));
    Road road(keypad, name);
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    QVERIFY(road.started());
    secpanel::CurPartition* partition = keypad.main->curPartition();
    QTRY_VERIFY(partition->status().alarmMemory);
    QCOMPARE(partition->number(), 1);

    road.step(QStringLiteral("zones"));
    QTRY_VERIFY(keypad.zoneStatusButton());
    QTest::mouseClick(keypad.zoneStatusButton(), Qt::LeftButton);
    QVERIFY(road.reach(keypad.code()));
    keypad.type(keypad.code(), "1234");
    QVERIFY(road.reach(keypad.zones()));
    QTRY_COMPARE(partition->userBypass()->state, int(secpanel::Activity::Entered));
    QCOMPARE(keypad.traffic(" Enter Mode seq=\\d+ partition=1 mode=3 code=given").size(), 1);
    QVERIFY(keypad.traffic(" User Activity .* type=3").isEmpty());
    QCOMPARE(keypad.link.simulator.record().breaches(), QStringList());
    road.grab();

    // BACK ends the mode, once.
    road.step(QStringLiteral("home"));
    QTest::mouseClick(keypad.zones()->findChild<QPushButton*>("m_btnBack"), Qt::LeftButton);
    QVERIFY(road.reach(keypad.home()));
    QTRY_VERIFY(keypad.link.simulator.model().partition(1)->mode < 0);
    QCOMPARE(keypad.link.simulator.record().ends(), QStringList{QStringLiteral("0701 partition=1")});
    QCOMPARE(keypad.link.simulator.record().breaches(), QStringList());
    road.grab();
}

KEYPAD_TEST_MAIN(TestZoneBypassRoad)
#include "tst_ZoneBypassRoad.moc"
