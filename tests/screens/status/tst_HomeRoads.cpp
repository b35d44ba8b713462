#include "screens/status/EmergencyPage.h"
#include "screens/status/HomePageB.h"
#include "screens/status/HomePageGlobal.h"
#include "screens/status/HomePageKeypad.h"
#include "screens/status/PartStatusPage.h"
#include "secpanel/CurPartition.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LiveMainPage.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

using secpanel::Partition;

namespace {

// The roads' pictures are HomeRoads-<step>.png.
struct Keypad : LiveMainPage
{
    using LiveMainPage::LiveMainPage;

    void grab(const QString& name) const { LiveMainPage::grab("HomeRoads-" + name); }
    template <typename T>
    T* page() const
    {
        return main->findChild<T*>();
    }
    static QString text(const QWidget* page, const char* name)
    {
        return page->findChild<QLabel*>(QLatin1String(name))->text();
    }
    template <typename T = QAbstractButton>
    T* button(const QWidget* parent, const char* name) const
    {
        return parent->findChild<T*>(QLatin1String(name));
    }
    bool waitReady() const
    {
        QSignalSpy ready(panel.get(), &secpanel::Panel::ready);
        return link.ok && ready.wait(5000);
    }
};

} // namespace

class TestHomeRoads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void switchPartitionThenHoldFire();
    void globalKeypadUnlockArmAndLock();
};

void TestHomeRoads::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QLoggingCategory::setFilterRules(
        QStringLiteral("kivo.debug=false\nsecpanel.debug=false\npanelsim.debug=false\napp.debug=false"));
}

void TestHomeRoads::switchPartitionThenHoldFire()
{
    KeypadLook look;
    Keypad keypad;
    QVERIFY(keypad.waitReady());

    // The contemporary home page, on the partition the keypad stands on.
    // The choice shows when the keypad next comes home.
    keypad.main->setAltHomePage(true);
    keypad.main->showPartStatus();
    keypad.main->goHome();
    auto* home = keypad.page<HomePageB>();
    QTRY_COMPARE(keypad.top(), home);
    QCOMPARE(keypad.main->findChild<QStackedWidget*>("m_pages")->currentWidget(), home);
    QTRY_COMPARE(Keypad::text(home, "m_lblMode"), QString("Ready to Arm"));
    QTRY_COMPARE(Keypad::text(home, "m_lblPartition"), keypad.main->curPartition()->label());

    // The partition page lists both; House, then Garage, is chosen.
    auto* partitions = keypad.page<PartStatusPage>();
    const struct
    {
        const char* button;
        QString text;
        int number;
    } choices[] = {{"m_btn1", "House", 1}, {"m_btn2", "Garage", 2}};
    int step = 1;
    for (const auto& choice : choices) {
        keypad.main->showPartStatus();
        QCOMPARE(keypad.top(), partitions);
        QPushButton* button = keypad.button<QPushButton>(partitions, choice.button);
        QTRY_COMPARE(button->text(), choice.text + "\nReady to Arm");
        keypad.grab(QStringLiteral("%1-partitions").arg(step++));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(keypad.top(), home);
        QTRY_COMPARE(Keypad::text(home, "m_lblPartition"), choice.text);
        QCOMPARE(keypad.main->curPartition()->number(), choice.number);
        QVERIFY(!keypad.traffic(QStringLiteral(" Switch Partition seq=\\d+ partition=%1 code=none").arg(choice.number))
                     .isEmpty());
        keypad.grab(QStringLiteral("%1-home-%2").arg(step++).arg(choice.text.toLower()));
    }

    // The emergency key; Fire held until it sends.
    QTest::mouseClick(keypad.main->findChild<QAbstractButton*>("m_btnFAP"), Qt::LeftButton);
    auto* emergency = keypad.page<EmergencyPage>();
    QTRY_COMPARE(keypad.top(), emergency);
    keypad.grab("5-emergency");
    emergency->setHoldInterval(200);
    QAbstractButton* fire = keypad.button(emergency, "m_btnF");
    QTest::mousePress(fire, Qt::LeftButton);
    QTRY_VERIFY(!keypad.traffic(" Fire/Aux/Panic seq=\\d+ partition=2 kind=1").isEmpty());
    QTest::mouseRelease(fire, Qt::LeftButton);
    QTRY_VERIFY(keypad.top() != emergency);
    // The panel raised it: Garage is in alarm, and nothing says otherwise.
    QTRY_VERIFY(keypad.main->curPartition()->status().alarm);
    QVERIFY(keypad.link.simulator.model().partition(2)->alarm);
    QVERIFY(!keypad.link.simulator.model().partition(1)->alarm);
    QVERIFY(keypad.alert() != QString("Alarm Not Sent"));
    QTRY_COMPARE(keypad.top(), keypad.delay());
    QCOMPARE(keypad.delay()->findChild<QLabel*>("m_lblTitle")->text(), QString("System in Alarm\nEnter Access Code"));
    keypad.grab("6-fire-raised");
}

void TestHomeRoads::globalKeypadUnlockArmAndLock()
{
    KeypadLook look;
    panelsim::PanelModel model = panelsim::PanelConfig::builtIn();
    model.globalKeypad = true;
    Keypad keypad(model);
    QVERIFY(keypad.waitReady());

    // Declared global and locked: the lock page is home.
    auto* lock = keypad.page<HomePageKeypad>();
    QTRY_VERIFY(keypad.panel->isGlobalKeypad());
    QTRY_COMPARE(keypad.top(), lock);
    keypad.grab("global-1-locked");

    // A touch unlocks it: the global page with both partitions ready.
    QTest::mouseClick(keypad.button(lock, "btn_gkpd"), Qt::LeftButton);
    auto* global = keypad.page<HomePageGlobal>();
    QTRY_COMPARE(keypad.top(), global);
    QPushButton* house = keypad.button<QPushButton>(global, "m_btnNav1");
    QTRY_VERIFY(house->isEnabled());
    QCOMPARE(Keypad::text(global, "m_lblNav1"), QString("House"));
    QCOMPARE(Keypad::text(global, "m_lblNav2"), QString("Garage"));
    QVERIFY(!keypad.button(global, "m_btnNav3")->isEnabled());
    QVERIFY(!keypad.traffic(" User Activity seq=\\d+ partition=\\d type=24").isEmpty());
    keypad.grab("global-2-unlocked");

    // House is armed from it, with the code the panel asks for.
    QTest::mouseClick(house, Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), keypad.code());
    keypad.type(keypad.code(), "1234");
    QTRY_VERIFY(keypad.link.simulator.model().partition(1)->isArmed());
    QVERIFY(!keypad.traffic(" Arm seq=\\d+ partition=1 mode=2 code=given").isEmpty());
    // The global page shows the exit delay, then the armed look.
    const auto looks = [house](HomePageGlobal::Look look) {
        return house->styleSheet().contains(HomePageGlobal::lookImage(look))
               && house->icon().pixmap(96, 96).toImage()
                      == QIcon(HomePageGlobal::lookIcon(look)).pixmap(96, 96).toImage();
    };
    QTRY_VERIFY(looks(HomePageGlobal::ExitDelay));
    // The simulated panel does not close its code entry: the user goes back
    // from the code page to the global page.
    QAbstractButton* back = keypad.button(keypad.code(), "m_btnCancel");
    QTRY_VERIFY(back->isVisible());
    QTest::mouseClick(back, Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), global);
    QTRY_VERIFY_WITH_TIMEOUT(looks(HomePageGlobal::Armed), 8000);
    QCOMPARE(keypad.main->partition(1)->delayInfo().state, 0);
    QVERIFY(keypad.main->partition(1)->isArmed());
    QVERIFY(!keypad.link.simulator.model().partition(2)->isArmed());
    keypad.grab("global-3-house-armed");

    // The panel locks it again: back to the lock page.
    keypad.link.simulator.lockGlobalKeypad();
    QTRY_COMPARE(keypad.top(), lock);
    QCOMPARE(keypad.button(lock, "btn_gkpd")->text(),
             QString("Global Keypad\n\nPresent Tag or\nTouch to Unlock"));
    keypad.grab("global-4-locked-again");
}

QTEST_MAIN(TestHomeRoads)
#include "tst_HomeRoads.moc"
