#include "screens/status/EmergencyPage.h"
#include "screens/status/HomePageB.h"
#include "screens/status/HomePageGlobal.h"
#include "screens/status/HomePageKeypad.h"
#include "screens/status/PartStatusPage.h"
#include "secpanel/CurPartition.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/Road.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

using secpanel::Partition;

namespace {

struct HomeRoadsKeypad : LiveMainPage
{
    using LiveMainPage::LiveMainPage;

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
        return link.ok && ready.wait(testWait(5000));
    }
};

} // namespace

class TestHomeRoads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keypadStandsOnItsOwnPartitionFromTheStart_data();
    void keypadStandsOnItsOwnPartitionFromTheStart();
    void switchPartitionThenHoldFire();
    void globalKeypadUnlockArmAndLock();
    void globalKeypadOnAPartitionThenBackAndAllPartitions();
};

void TestHomeRoads::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QLoggingCategory::setFilterRules(
        QStringLiteral("kivo.debug=false\nsecpanel.debug=false\npanelsim.debug=false\napp.debug=false"));
}

void TestHomeRoads::keypadStandsOnItsOwnPartitionFromTheStart_data()
{
    QTest::addColumn<int>("own");
    QTest::addColumn<QString>("label");

    QTest::newRow("keypad of the house") << 1 << "House";
    QTest::newRow("keypad of the garage") << 2 << "Garage";
}

// A keypad of a two-partition panel reads each partition's status at the
// start and stands on its own partition all the while, not on the last read.
void TestHomeRoads::keypadStandsOnItsOwnPartitionFromTheStart()
{
    QFETCH(int, own);
    QFETCH(QString, label);

    KeypadLook look;
    const QString name = QStringLiteral("keypad-of-%1").arg(label.toLower());
    HomeRoadsKeypad keypad(Road::panelFile(name, {{QStringLiteral("panel/keypadPartition"), own}}));
    Road road(keypad, name);
    QList<int> stood;
    QObject::connect(keypad.panel.get(), &secpanel::Panel::currentPartitionChanged, keypad.panel.get(),
                     [&stood](Partition* partition) { stood << partition->number(); });
    QVERIFY(keypad.waitReady());

    // Both partitions read and the last read answered.
    road.step(QStringLiteral("started"));
    QVERIFY(road.started());
    QTRY_COMPARE(keypad.label("m_lblArmPart"), label);
    QCOMPARE(keypad.main->curPartition()->number(), own);
    // On no other partition at any time (the first stand may come before
    // the spy does).
    QStringList numbers;
    for (int number : qAsConst(stood))
        numbers << QString::number(number);
    QVERIFY2(stood.count(own) == stood.size() && stood.size() <= 1, qPrintable(numbers.join(QLatin1Char(' '))));
    road.grab();
}

void TestHomeRoads::switchPartitionThenHoldFire()
{
    KeypadLook look;
    HomeRoadsKeypad keypad;
    Road road(keypad, QStringLiteral("switch-partition-and-fire"));
    QVERIFY(keypad.waitReady());
    QVERIFY(road.started());

    // The contemporary home page, on the partition the keypad stands on.
    // The choice shows when the keypad next comes home.
    keypad.main->setAltHomePage(true);
    keypad.main->showPartStatus();
    keypad.main->goHome();
    auto* home = keypad.page<HomePageB>();
    QTRY_COMPARE(keypad.top(), home);
    QCOMPARE(keypad.main->findChild<QStackedWidget*>("m_pages")->currentWidget(), home);
    QTRY_COMPARE(HomeRoadsKeypad::text(home, "m_lblMode"), QString("Ready to Arm"));
    QTRY_COMPARE(HomeRoadsKeypad::text(home, "m_lblPartition"), keypad.main->curPartition()->label());

    // The partition page lists both; House, then Garage, is chosen.
    auto* partitions = keypad.page<PartStatusPage>();
    const struct
    {
        const char* button;
        QString text;
        int number;
    } choices[] = {{"m_btn1", "House", 1}, {"m_btn2", "Garage", 2}};
    for (const auto& choice : choices) {
        road.step(QStringLiteral("partitions"));
        keypad.main->showPartStatus();
        QCOMPARE(keypad.top(), partitions);
        QPushButton* button = keypad.button<QPushButton>(partitions, choice.button);
        QTRY_COMPARE(button->text(), choice.text + "\nReady to Arm");
        road.grab();
        road.step(QStringLiteral("home-") + choice.text.toLower());
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(keypad.top(), home);
        QTRY_COMPARE(HomeRoadsKeypad::text(home, "m_lblPartition"), choice.text);
        QCOMPARE(keypad.main->curPartition()->number(), choice.number);
        QVERIFY(!keypad.traffic(QStringLiteral(" Switch Partition seq=\\d+ partition=%1 code=none").arg(choice.number))
                     .isEmpty());
        road.grab();
    }

    // The emergency key; Fire held until it sends.
    road.step(QStringLiteral("emergency"));
    QTest::mouseClick(keypad.main->findChild<QAbstractButton*>("m_btnFAP"), Qt::LeftButton);
    auto* emergency = keypad.page<EmergencyPage>();
    QTRY_COMPARE(keypad.top(), emergency);
    road.grab();
    road.step(QStringLiteral("fire-raised"));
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
    road.grab();
}

void TestHomeRoads::globalKeypadUnlockArmAndLock()
{
    KeypadLook look;
    HomeRoadsKeypad keypad(Road::panelFile(QStringLiteral("a-global-keypad"), {{QStringLiteral("panel/globalKeypad"), true}}));
    Road road(keypad, QStringLiteral("a-global-keypad"));
    QVERIFY(keypad.waitReady());

    // Declared global and locked: the lock page is home.
    road.step(QStringLiteral("locked"));
    auto* lock = keypad.page<HomePageKeypad>();
    QTRY_VERIFY(keypad.panel->isGlobalKeypad());
    QTRY_COMPARE(keypad.top(), lock);
    road.grab();

    // A touch unlocks it: the global page with both partitions ready.
    road.step(QStringLiteral("unlocked"));
    QTest::mouseClick(keypad.button(lock, "btn_gkpd"), Qt::LeftButton);
    auto* global = keypad.page<HomePageGlobal>();
    QTRY_COMPARE(keypad.top(), global);
    QPushButton* house = keypad.button<QPushButton>(global, "m_btnNav1");
    QTRY_VERIFY(house->isEnabled());
    QCOMPARE(HomeRoadsKeypad::text(global, "m_lblNav1"), QString("House"));
    QCOMPARE(HomeRoadsKeypad::text(global, "m_lblNav2"), QString("Garage"));
    QVERIFY(!keypad.button(global, "m_btnNav3")->isEnabled());
    QVERIFY(!keypad.traffic(" User Activity seq=\\d+ partition=\\d type=24").isEmpty());
    QVERIFY(keypad.link.simulator.model().keypadUnlocked);
    road.grab();

    // House is armed from it, with the code the panel asks for.
    road.step(QStringLiteral("house-armed"));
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
    QTRY_VERIFY_WITH_TIMEOUT(looks(HomePageGlobal::Armed), testWait(8000));
    QCOMPARE(keypad.main->partition(1)->delayInfo().state, 0);
    QVERIFY(keypad.main->partition(1)->isArmed());
    QVERIFY(!keypad.link.simulator.model().partition(2)->isArmed());
    road.grab();

    // The panel locks it again: back to the lock page.
    road.step(QStringLiteral("locked-again"));
    keypad.link.simulator.lockGlobalKeypad();
    QTRY_COMPARE(keypad.top(), lock);
    QCOMPARE(keypad.button(lock, "btn_gkpd")->text(),
             QString("Global Keypad\n\nPresent Tag or\nTouch to Unlock"));
    road.grab();
}

void TestHomeRoads::globalKeypadOnAPartitionThenBackAndAllPartitions()
{
    KeypadLook look;
    const QString name = QStringLiteral("a-global-keypad-partition");
    // The garage is not ready: its side door is open.
    HomeRoadsKeypad keypad(Road::panelFile(
        name, {{QStringLiteral("panel/globalKeypad"), true}, {QStringLiteral("zone10/open"), true}}));
    Road road(keypad, name);
    QVERIFY(keypad.waitReady());
    const panelsim::PanelModel& panel = keypad.link.simulator.model();

    road.step(QStringLiteral("unlocked"));
    auto* lock = keypad.page<HomePageKeypad>();
    QTRY_COMPARE(keypad.top(), lock);
    QTest::mouseClick(keypad.button(lock, "btn_gkpd"), Qt::LeftButton);
    auto* global = keypad.page<HomePageGlobal>();
    QTRY_COMPARE(keypad.top(), global);
    QPushButton* garage = keypad.button<QPushButton>(global, "m_btnNav2");
    QTRY_VERIFY(garage->isEnabled());
    QTRY_COMPARE(keypad.main->partition(2)->status().armState, int(Partition::NotReady));
    road.grab();

    // A tap on the garage, not ready: the keypad works as the garage's
    // keypad, on its home page, until the panel makes it a global keypad
    // again.
    road.step(QStringLiteral("garage"));
    QTest::mouseClick(garage, Qt::LeftButton);
    QTRY_VERIFY(!keypad.traffic(" Switch Partition seq=\\d+ partition=2").isEmpty());
    QTRY_VERIFY(!keypad.panel->isGlobalKeypad());
    QTRY_COMPARE(keypad.top(), keypad.home());
    QTRY_COMPARE(keypad.main->curPartition()->number(), 2);
    QCOMPARE(panel.keypadOnPartition, 2);
    QVERIFY(!panel.keypadUnlocked);
    road.grab();

    // OPTIONS, Partition Status: the keypad asks to be unlocked as a global
    // keypad and for every partition's status; the partition page shows
    // over the global page, and the keypad stays global throughout.
    road.step(QStringLiteral("partition-status"));
    QTest::mouseClick(keypad.main->findChild<QAbstractButton*>("m_btnOptions"), Qt::LeftButton);
    QTRY_COMPARE(keypad.top()->objectName(), QStringLiteral("OptionsPage"));
    QSignalSpy globalMode(keypad.panel.get(), SIGNAL(isGlobalKeypad(bool)));
    QVERIFY(road.tap(QStringLiteral("Partition Status")));
    auto* partitions = keypad.page<PartStatusPage>();
    QTRY_COMPARE(keypad.top(), partitions);
    QVERIFY(!keypad.traffic(" Command Request seq=\\d+: 0812 Partition Status").isEmpty());
    QVERIFY(keypad.panel->isGlobalKeypad());
    QVERIFY(panel.keypadUnlocked);
    QTRY_COMPARE(keypad.button<QPushButton>(partitions, "m_btn2")->text(), QString("Garage\nNot Ready"));
    road.grab();

    // BACK switches to partition 0, all of them: the global page again.
    road.step(QStringLiteral("global-by-back"));
    QVERIFY(road.tap(QStringLiteral("BACK")));
    QTRY_VERIFY(!keypad.traffic(" Switch Partition seq=\\d+ partition=0").isEmpty());
    QTRY_COMPARE(keypad.top(), global);
    QVERIFY(keypad.panel->isGlobalKeypad());
    QTRY_VERIFY(garage->isEnabled());
    QCOMPARE(panel.keypadOnPartition, 0);
    QVERIFY(panel.keypadUnlocked);
    // Global from the unlock on, never left on the way.
    QCOMPARE(globalMode.count(), 1);
    QCOMPARE(globalMode.first().first().toBool(), true);
    road.grab();

    // The garage once more, then the panel locks it as a global keypad
    // again: the lock page, and a touch unlocks it onto the global page.
    road.step(QStringLiteral("global-again"));
    QTest::mouseClick(garage, Qt::LeftButton);
    QTRY_VERIFY(!keypad.panel->isGlobalKeypad());
    QTRY_COMPARE(keypad.top(), keypad.home());
    keypad.link.simulator.lockGlobalKeypad();
    QTRY_VERIFY(keypad.panel->isGlobalKeypad());
    QTRY_COMPARE(keypad.top(), lock);
    QCOMPARE(panel.keypadOnPartition, 0);
    QTest::mouseClick(keypad.button(lock, "btn_gkpd"), Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), global);
    QTRY_VERIFY(garage->isEnabled());
    QVERIFY(panel.keypadUnlocked);
    road.grab();

    // Arm All with the side door open: the panel refuses, and the keypad
    // says so and leaves the code page for the global page.
    road.step(QStringLiteral("arm-all-refused"));
    auto* armAll = keypad.button(global, "m_btnArmAll");
    QTRY_VERIFY(armAll->isEnabled());
    QTest::mouseClick(armAll, Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), keypad.code());
    keypad.type(keypad.code(), "1234");
    QTRY_VERIFY(!keypad.traffic(" Arm seq=\\d+ partition=\\d mode=12 code=given").isEmpty());
    QTRY_COMPARE(keypad.alert(), QStringLiteral("Failed"));
    QTRY_COMPARE(keypad.top(), global);
    road.grab();
    QVERIFY(!keypad.main->isInHistory(keypad.code()));
    QVERIFY(!panel.partition(1)->isArmed() && !panel.partition(2)->isArmed());

    // The side door shut, Arm All with the master code: the code page goes
    // once the panel took it, both partitions count down on the global page.
    road.step(QStringLiteral("arm-all"));
    QVERIFY(keypad.link.simulator.setZoneStatus(10, false, false));
    QTRY_VERIFY(armAll->isEnabled());
    QTest::mouseClick(armAll, Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), keypad.code());
    keypad.type(keypad.code(), "1234");
    QTRY_VERIFY(panel.partition(1)->isArmed() && panel.partition(2)->isArmed());
    QCOMPARE(keypad.traffic(" Arm seq=\\d+ partition=\\d mode=12 code=given").size(), 2);
    QTRY_COMPARE(keypad.top(), global);
    QTRY_VERIFY(keypad.main->partition(1)->isArmed() && keypad.main->partition(2)->isArmed());
    road.grab();

    // Disarm All: the code page goes again, and 500 ms after the last
    // partition disarmed the alarm memory check finds none.
    road.step(QStringLiteral("disarm-all"));
    auto* disarmAll = keypad.button(global, "m_btnDisarmAll");
    QTRY_VERIFY(disarmAll->isEnabled());
    QTest::mouseClick(disarmAll, Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), keypad.code());
    keypad.type(keypad.code(), "1234");
    QTRY_VERIFY(!panel.partition(1)->isArmed() && !panel.partition(2)->isArmed());
    QTRY_COMPARE(keypad.top(), global);
    QTRY_COMPARE(keypad.alert(), QStringLiteral("No Alarm Memory"));
    QVERIFY(!disarmAll->isEnabled());
    road.grab();
}

KEYPAD_TEST_MAIN(TestHomeRoads)
#include "tst_HomeRoads.moc"
