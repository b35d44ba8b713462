#include "screens/status/ZoneStatus.h"
#include "screens/status/ZoneStatusPage.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserBypass.h"
#include "secpanel/Zone.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LiveMainPage.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

namespace {

// The road's pictures are ZoneBypassRoad-<step>.png.
struct Keypad : LiveMainPage
{
    void grab(const QString& name) const { LiveMainPage::grab("ZoneBypassRoad-" + name); }

    ZoneStatusPage* zones() const { return main->findChild<ZoneStatusPage*>(); }
    ZoneStatus* row(int n) const { return zones()->rows().at(n); }
    QString rowName(int n) const { return row(n)->findChild<QLabel*>("m_lblName")->text(); }
    int rowIcon(int n) const { return row(n)->findChild<QStackedWidget*>("m_stkIcon")->currentIndex(); }
    QStackedWidget* rowBypass(int n) const { return row(n)->findChild<QStackedWidget*>("m_stkBypass"); }
    // The home page's zone status button, among the panel's function keys.
    QPushButton* zoneStatusButton() const
    {
        for (int n = 1; n <= 6; ++n) {
            auto* label = home()->findChild<QLabel*>(QStringLiteral("m_lblNav%1").arg(n));
            if (label->isVisibleTo(home()) && label->text() == QLatin1String("Zone Status"))
                return home()->findChild<QPushButton*>(QStringLiteral("m_btnNav%1").arg(n));
        }
        return nullptr;
    }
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
    Keypad keypad;
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(5000));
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
    QTRY_VERIFY(keypad.zoneStatusButton());
    QPushButton* zoneButton = keypad.zoneStatusButton();
    QTest::mouseClick(zoneButton, Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), keypad.code());
    keypad.type(keypad.code(), "1234");

    // The panel enters its bypass mode: the page with the BYPASS buttons,
    // the code page gone.
    QTRY_COMPARE(keypad.top(), keypad.zones());
    QTRY_VERIFY(!keypad.main->isInHistory(keypad.code()));
    QCOMPARE(keypad.traffic(QStringLiteral(" Enter Mode seq=\\d+ partition=%1 mode=3 code=given").arg(number)).size(), 1);
    QTRY_COMPARE(partition->userBypass()->state, int(secpanel::Activity::Entered));
    for (int row = 0; row < 4; ++row)
        QCOMPARE(keypad.rowName(row), label(row));
    QVERIFY(keypad.rowBypass(0)->isVisible());
    QCOMPARE(keypad.rowBypass(0)->currentIndex(), 0);
    keypad.grab("1-bypass-mode");

    // BYPASS on the first zone: the panel bypasses it and the row turns to
    // UNBYPASS.
    QTest::mouseClick(keypad.rowBypass(0)->findChild<QPushButton*>("m_btnBypass"), Qt::LeftButton);
    QTRY_COMPARE(keypad.rowBypass(0)->currentIndex(), 1);
    QVERIFY(panel.zone(zones.at(0))->bypassed);
    QCOMPARE(keypad.traffic(QStringLiteral(" Bypass Zone seq=\\d+ partition=%1 zone=%2 bypass=1").arg(number).arg(zones.at(0)))
                 .size(), 1);
    QTRY_COMPARE(keypad.alert(), QStringLiteral("Zone Bypass Changed"));
    keypad.grab("2-bypassed");

    // The panel reports the fifth zone open: it comes first, with the open
    // icon, and the main page's zone button shows zones open.
    QVERIFY(keypad.link.simulator.setZoneStatus(zones.at(4), true, false));
    QTRY_COMPARE(keypad.rowName(0), label(4));
    QCOMPARE(keypad.rowIcon(0), 1);
    QCOMPARE(keypad.zoneButtonIcon(), keypad.icon(":/images/zoneStatus-Open.png"));
    keypad.grab("3-zone-open");
    QVERIFY(keypad.link.simulator.setZoneStatus(zones.at(4), false, false));
    QTRY_COMPARE(keypad.rowName(0), label(0));
    QCOMPARE(keypad.rowIcon(0), 2);
    QCOMPARE(keypad.zoneButtonIcon(), keypad.icon(":/images/Icon_ZoneStatus.png"));

    // UNBYPASS takes it back.
    QTest::mouseClick(keypad.rowBypass(0)->findChild<QPushButton*>("m_btnUnbypass"), Qt::LeftButton);
    QTRY_COMPARE(keypad.rowBypass(0)->currentIndex(), 0);
    QTRY_VERIFY(!panel.zone(zones.at(0))->bypassed);

    // BACK leaves the bypass mode at the panel, then the page.
    QTest::mouseClick(keypad.zones()->findChild<QPushButton*>("m_btnBack"), Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), keypad.home());
    QCOMPARE(keypad.traffic(QStringLiteral(" Exit Mode seq=\\d+ partition=%1").arg(number)).size(), 1);
    QTRY_COMPARE(partition->userBypass()->state, int(secpanel::Activity::Idle));
    QVERIFY(panel.partition(number)->mode < 0);
    keypad.grab("4-home");

    // A zone in alarm shows on the main page's zone button (the keypad
    // then shows the alarm on its own page).
    QVERIFY(keypad.link.simulator.setZoneStatus(zones.at(4), false, true));
    QTRY_COMPARE(keypad.zoneButtonIcon(), keypad.icon(":/images/zoneStatus-Alarm.png"));
    QVERIFY(keypad.link.simulator.setZoneStatus(zones.at(4), false, false));
    QTRY_COMPARE(keypad.zoneButtonIcon(), keypad.icon(":/images/Icon_ZoneStatus.png"));
}

QTEST_MAIN(TestZoneBypassRoad)
#include "tst_ZoneBypassRoad.moc"
