#include "app/commands/GeneralCmd.h"
#include "secpanel/CurPartition.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/Road.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QtTest>

#include <memory>

using secpanel::Partition;

namespace {

struct ArmingRoadKeypad : LiveMainPage
{
    // Up, the road started, the partition ready to arm and the link quiet.
    bool readyToArm(Road& road)
    {
        QSignalSpy ready(panel.get(), &secpanel::Panel::ready);
        return link.ok && ready.wait(Road::bound(5000)) && road.started()
               && QTest::qWaitFor([this] { return label("m_lblArmStatus") == QLatin1String("Ready to Arm"); },
                                  Road::bound(5000))
               && road.settled();
    }
};

} // namespace

class TestArmingRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void armAndDisarmWithTheMouse();
    void alarmWhileAPageIsOpen();
    void exitDelayCancelledWithTheCode();
    void stayArmAsksForTheCode();
    void stayArmCodeGivenUp_data();
    void stayArmCodeGivenUp();
    void refusedArmingIsTold();
    void homeKeyWithAnArmingWaiting_data();
    void homeKeyWithAnArmingWaiting();
    void awayArmWaitingWhenArmedElsewhere();
};

void TestArmingRoad::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QLoggingCategory::setFilterRules(
        QStringLiteral("kivo.debug=false\nsecpanel.debug=false\npanelsim.debug=false\napp.debug=false"));
}

void TestArmingRoad::armAndDisarmWithTheMouse()
{
    KeypadLook look;
    ArmingRoadKeypad keypad;
    Road road(keypad, QStringLiteral("arm-and-disarm"));
    road.step(QStringLiteral("ready"));
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    QVERIFY(road.started());
    QVERIFY(keypad.main->isReady());
    secpanel::CurPartition* partition = keypad.main->curPartition();
    const int number = partition->number();
    QVERIFY(number > 0);

    // The home page shows the simulator's partition ready.
    QTRY_COMPARE(partition->status().armState, int(Partition::ReadyToArm));
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QString("Ready to Arm"));
    QCOMPARE(keypad.label("m_lblArmAction"), QString("Away Arm"));
    QCOMPARE(keypad.label("m_lblArmPart"), partition->label());
    road.grab();
    road.step(QStringLiteral("code"));

    // Tapping the arm button: the panel wants a code, the code page asks.
    keypad.tapArmButton();
    QTRY_COMPARE(keypad.top(), keypad.code());
    QCOMPARE(keypad.code()->findChild<QLabel*>("m_lblTitle")->text(), QString("Enter User Code"));
    road.grab();
    road.step(QStringLiteral("exit-delay"));

    // The code arms; the exit delay takes the screen.
    keypad.type(keypad.code(), "1234");
    QTRY_COMPARE(keypad.top(), keypad.delay());
    QCOMPARE(keypad.delay()->findChild<QLabel*>("m_lblTitle")->text(),
             QString("Exit Delay in Progress"));
    // The arm went out in away mode with the typed code (the simulator's
    // lines never show a code).
    QVERIFY(!keypad.traffic(" Arm seq=\\d+ partition=\\d+ mode=2 code=given").isEmpty());
    road.grab();
    road.step(QStringLiteral("armed"));

    // At its end the home page shows the partition armed.
    QTRY_COMPARE_WITH_TIMEOUT(keypad.top(), keypad.home(), testWait(8000));
    QTRY_VERIFY(partition->isArmed());
    QTRY_COMPARE(keypad.home()->findChild<QStackedLayout*>("m_stateLayout")->currentIndex(), 1);
    QCOMPARE(keypad.label("m_lblDisarmStatus"), QString("Away Armed"));
    QVERIFY(keypad.link.simulator.model().partition(number)->isArmed());
    road.grab();
    road.step(QStringLiteral("invalid-code"));

    // A wrong code is refused and asked for again.
    keypad.tapArmButton();
    QTRY_COMPARE(keypad.top(), keypad.code());
    keypad.type(keypad.code(), "9999");
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QString("Invalid Code"), testWait(5000));
    QCOMPARE(keypad.top(), keypad.code());
    QVERIFY(partition->isArmed());
    road.grab();
    road.step(QStringLiteral("disarmed"));

    // The right code disarms: ready again.
    keypad.type(keypad.code(), "1234");
    QTRY_COMPARE(partition->status().armState, int(Partition::ReadyToArm));
    QTRY_COMPARE(keypad.top(), keypad.home());
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QString("Ready to Arm"));
    QCOMPARE(keypad.home()->findChild<QStackedLayout*>("m_stateLayout")->currentIndex(), 0);
    QVERIFY(!keypad.link.simulator.model().partition(number)->isArmed());
    QVERIFY(!keypad.traffic(" Disarm seq=\\d+ .*code=given").isEmpty());
    road.grab();
}

void TestArmingRoad::alarmWhileAPageIsOpen()
{
    KeypadLook look;
    ArmingRoadKeypad keypad;
    Road road(keypad, QStringLiteral("alarm-on-a-page"));
    road.step(QStringLiteral("armed"));
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    QVERIFY(road.started());
    secpanel::CurPartition* partition = keypad.main->curPartition();
    const int number = partition->number();
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QString("Ready to Arm"));
    keypad.tapArmButton();
    QTRY_COMPARE(keypad.top(), keypad.code());
    keypad.type(keypad.code(), "1234");
    QTRY_COMPARE(keypad.top(), keypad.delay());
    QTRY_COMPARE_WITH_TIMEOUT(keypad.top(), keypad.home(), testWait(8000));
    QTRY_VERIFY(partition->isArmed());
    road.grab();
    road.step(QStringLiteral("alarm"));

    // On the options menu when a zone of the partition goes into alarm.
    QTest::mouseClick(keypad.main->findChild<QAbstractButton*>("m_btnOptions"), Qt::LeftButton);
    QTRY_VERIFY(keypad.top() != keypad.home());
    const int zone = keypad.link.simulator.model().zonesOf(number).value(0);
    QVERIFY(zone > 0);
    QVERIFY(keypad.link.simulator.setZoneStatus(zone, true, true));
    QTRY_COMPARE(keypad.top(), keypad.delay());
    QCOMPARE(keypad.delay()->findChild<QLabel*>("m_lblTitle")->text(), QString("System in Alarm\nEnter Access Code"));
    road.grab();
    road.step(QStringLiteral("disarmed"));

    // The code disarms: the alarm page goes with the alarm.
    keypad.type(keypad.delay(), "1234");
    QTRY_VERIFY(!keypad.link.simulator.model().partition(number)->isArmed());
    QTRY_VERIFY(!partition->status().alarm);
    QTRY_VERIFY(keypad.top() != keypad.delay());
    QVERIFY(!keypad.main->isInHistory(keypad.delay()));
    QTRY_VERIFY(!partition->isArmed());
    road.grab();
}

void TestArmingRoad::exitDelayCancelledWithTheCode()
{
    KeypadLook look;
    ArmingRoadKeypad keypad;
    Road road(keypad, QStringLiteral("exit-delay-cancelled"));
    road.step(QStringLiteral("exit-delay"));
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    QVERIFY(road.started());
    secpanel::CurPartition* partition = keypad.main->curPartition();
    const int number = partition->number();
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QString("Ready to Arm"));
    keypad.link.simulator.setExitDelay(20000);
    keypad.tapArmButton();
    QTRY_COMPARE(keypad.top(), keypad.code());
    keypad.type(keypad.code(), "1234");
    QTRY_COMPARE(keypad.top(), keypad.delay());
    QTRY_COMPARE(partition->delayInfo().state, 1);
    road.grab();
    road.step(QStringLiteral("wrong-code"));

    // A wrong code on the delay page: refused, the delay goes on.
    keypad.type(keypad.delay(), "9999");
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QString("Invalid Code"), testWait(5000));
    QCOMPARE(keypad.top(), keypad.delay());
    QVERIFY(keypad.link.simulator.model().partition(number)->exitDelay);
    road.grab();
    road.step(QStringLiteral("cancelled"));

    // The right code disarms: the delay page goes, home shows ready.
    keypad.type(keypad.delay(), "1234");
    QTRY_VERIFY(!keypad.link.simulator.model().partition(number)->isArmed());
    QTRY_COMPARE(partition->delayInfo().state, 0);
    QTRY_COMPARE(keypad.top(), keypad.home());
    QVERIFY(!keypad.main->isInHistory(keypad.delay()));
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QString("Ready to Arm"));
    QTRY_COMPARE_WITH_TIMEOUT(keypad.home()->findChild<QStackedLayout*>("m_stateLayout")->currentIndex(), 0, testWait(5000));
    road.grab();
}

void TestArmingRoad::stayArmAsksForTheCode()
{
    KeypadLook look;
    ArmingRoadKeypad keypad;
    // The panel wants a code for the stay arm of a function key, refuses a
    // wrong one, and arms with the right one.
    Road road(keypad, QStringLiteral("stay-arm-code"));
    road.step(QStringLiteral("code"));
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    QVERIFY(road.started());
    secpanel::CurPartition* partition = keypad.main->curPartition();
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QString("Ready to Arm"));
    QPushButton* stay = keypad.navButton(QStringLiteral("Stay Arm"));
    QVERIFY(stay);
    QTest::mouseClick(stay, Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), keypad.code());
    QCOMPARE(keypad.code()->findChild<QLabel*>("m_lblTitle")->text(), QString("Enter User Code"));
    QCOMPARE(keypad.traffic(" Arm seq=\\d+ partition=\\d+ mode=1 code=none").size(), 1);
    road.grab();
    road.step(QStringLiteral("wrong"));
    keypad.type(keypad.code(), "9999");
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QString("Invalid Code"), testWait(5000));
    QTRY_COMPARE(keypad.top(), keypad.code());
    QVERIFY(!partition->isArmed());
    road.grab();
    road.step(QStringLiteral("armed"));
    keypad.type(keypad.code(), "1234");
    QTRY_COMPARE(keypad.top(), keypad.delay());
    QTRY_COMPARE_WITH_TIMEOUT(keypad.top(), keypad.home(), testWait(8000));
    QTRY_VERIFY(partition->isArmed());
    QTRY_COMPARE(keypad.label("m_lblDisarmStatus"), QString("Stay Armed"));
    // Sent again with each code: the wrong one, then the right one.
    QCOMPARE(keypad.traffic(" Arm seq=\\d+ partition=\\d+ mode=1 code=given").size(), 2);
    road.grab();
}

void TestArmingRoad::stayArmCodeGivenUp_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<bool>("timeOut");

    QTest::newRow("back") << "" << false;
    QTest::newRow("back, two digits typed") << "12" << false;
    QTest::newRow("time-out") << "" << true;
}

// The panel asked for a code for a stay arm and the user gives up on the
// code page, by its BACK or its time-out: home again, nothing armed, and the
// panel's user activity ended once.
void TestArmingRoad::stayArmCodeGivenUp()
{
    QFETCH(QString, digits);
    QFETCH(bool, timeOut);

    KeypadLook look;
    ArmingRoadKeypad keypad;
    Road road(keypad, QStringLiteral("stay-arm-given-up-")
                          + QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^a-z]+"), "-"));
    road.step(QStringLiteral("code"));
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(Road::bound(5000)));
    QVERIFY(road.started());
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QString("Ready to Arm"));
    keypad.code()->setTimeout(timeOut ? 200 : 30000);
    QTest::mouseClick(keypad.navButton(QStringLiteral("Stay Arm")), Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), keypad.code());
    QTRY_COMPARE(keypad.traffic(" Arm seq=\\d+ partition=\\d+ mode=1 code=none").size(), 1);
    keypad.type(keypad.code(), digits);
    road.grab();

    road.step(QStringLiteral("home"));
    if (!timeOut)
        QTest::mouseClick(keypad.code()->findChild<QAbstractButton*>("m_btnCancel"), Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), keypad.home());
    // Whatever might still come late.
    QVERIFY(road.settled());
    QCOMPARE(keypad.traffic("K>P 0912 User Activity seq=\\d+ partition=\\d+ type=3 ").size(), 1);
    QCOMPARE(keypad.traffic("K>P 0701 ").size(), 0);
    QCOMPARE(keypad.traffic(" Arm seq=").size(), 1);
    QVERIFY(!keypad.main->curPartition()->isArmed());
    QVERIFY(!keypad.main->isInHistory(keypad.code()));
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QString("Ready to Arm"));
    road.grab();
}

// A stay arm of a partition with a zone open: the panel takes the code and
// refuses the arming. The person reads that it failed over the home page,
// which still shows the partition not ready, not armed.
void TestArmingRoad::refusedArmingIsTold()
{
    KeypadLook look;
    ArmingRoadKeypad keypad;
    Road road(keypad, QStringLiteral("refused-arming"));
    road.step(QStringLiteral("code"));
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(Road::bound(5000)));
    QVERIFY(road.started());
    secpanel::CurPartition* partition = keypad.main->curPartition();
    const int zone = keypad.link.simulator.model().zonesOf(partition->number()).first();
    QVERIFY(keypad.link.simulator.setZoneStatus(zone, true, false));
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QString("Not Ready"));
    QTest::mouseClick(keypad.navButton(QStringLiteral("Stay Arm")), Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), keypad.code());
    road.grab();

    road.step(QStringLiteral("refused"));
    keypad.type(keypad.code(), "1234");
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QString("Failed"), Road::bound(5000));
    QTRY_COMPARE(keypad.top(), keypad.home());
    QVERIFY(!partition->isArmed());
    QCOMPARE(keypad.label("m_lblArmStatus"), QString("Not Ready"));
    road.grab();
}

void TestArmingRoad::homeKeyWithAnArmingWaiting_data()
{
    QTest::addColumn<bool>("stayFirst");

    QTest::newRow("arm button within its delay") << false;
    QTest::newRow("arm button behind a stay arm's prompt") << true;
}

// An away arm of the arm button is asked for and waits: out its delay, or
// behind the stay arm whose code page shows. The Home key leaves what
// shows; the away arm then goes out and asks for its own code. A second
// Home key goes home: nothing armed, each prompt ended once, nothing open.
void TestArmingRoad::homeKeyWithAnArmingWaiting()
{
    QFETCH(bool, stayFirst);

    KeypadLook look;
    ArmingRoadKeypad keypad;
    Road road(keypad, QStringLiteral("home-key-arming-waiting-%1").arg(stayFirst ? "stay" : "delay"));
    road.step(QStringLiteral("waiting"));
    QVERIFY(keypad.readyToArm(road));
    panelsim::PanelSimulator& panel = keypad.link.simulator;
    // Long enough for the key to come within it on the slowest build.
    keypad.main->setHomeArmingDelays(Road::bound(1000), 1500);
    QPushButton* stay = keypad.navButton(QStringLiteral("Stay Arm"));
    QVERIFY(stay);
    keypad.tapArmButton();
    if (stayFirst) {
        QTest::mouseClick(stay, Qt::LeftButton);
        QTRY_COMPARE(keypad.top(), keypad.code());
        QTRY_COMPARE(keypad.traffic(" Arm seq=\\d+ partition=\\d+ mode=1 code=none").size(), 1);
        // The away arm waits behind it once its delay is out.
        QTRY_COMPARE_WITH_TIMEOUT(GeneralCmd::pendingList().size(), 2, Road::bound(5000));
        keypad.type(keypad.code(), "12");
    }
    road.grab();

    road.step(QStringLiteral("away-code"));
    keypad.main->onHomeButton();
    QTRY_COMPARE_WITH_TIMEOUT(keypad.traffic(" Arm seq=\\d+ partition=\\d+ mode=2 code=none").size(), 1,
                              Road::bound(5000));
    QTRY_COMPARE(keypad.top(), keypad.code());
    QTRY_COMPARE(panel.record().entries().size(), 1);
    QCOMPARE(panel.record().entries().first().what, 0x0900);
    road.grab();

    road.step(QStringLiteral("home"));
    keypad.main->onHomeButton();
    QTRY_COMPARE(keypad.top(), keypad.home());
    QVERIFY(road.settled());
    QCOMPARE(keypad.top(), keypad.home());
    QVERIFY(GeneralCmd::pendingList().isEmpty());
    QVERIFY(!panel.record().anyOpen());
    QVERIFY2(panel.record().breaches().isEmpty(), qPrintable(panel.record().breaches().join(QLatin1Char('\n'))));
    QCOMPARE(keypad.traffic("K>P 0912 User Activity seq=\\d+ partition=\\d+ type=3 ").size(), stayFirst ? 2 : 1);
    QCOMPARE(keypad.traffic(" Arm seq=").size(), stayFirst ? 2 : 1);
    QVERIFY(!keypad.main->curPartition()->isArmed());
    road.grab();
}

// The arm button's away arm waits behind a stay arm's code page; the
// partition is armed elsewhere and its exit delay runs: the stay prompt
// ends, the away arm goes out on the arming partition and asks for its
// own code. Once the panel
// takes that code nothing waits for one, and the code page goes with it.
void TestArmingRoad::awayArmWaitingWhenArmedElsewhere()
{
    KeypadLook look;
    ArmingRoadKeypad keypad;
    Road road(keypad, QStringLiteral("away-arm-armed-elsewhere"));
    road.step(QStringLiteral("stay-code"));
    QVERIFY(keypad.readyToArm(road));
    panelsim::PanelSimulator& panel = keypad.link.simulator;
    panel.setExitDelay(20000);
    keypad.main->setHomeArmingDelays(Road::bound(1000), 1500);
    QPushButton* stay = keypad.navButton(QStringLiteral("Stay Arm"));
    QVERIFY(stay);
    keypad.tapArmButton();
    QTest::mouseClick(stay, Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), keypad.code());
    QTRY_COMPARE_WITH_TIMEOUT(GeneralCmd::pendingList().size(), 2, Road::bound(5000));
    road.grab();

    road.step(QStringLiteral("away-code"));
    QVERIFY(panel.armElsewhere(keypad.main->curPartition()->number(), 2));
    QTRY_COMPARE_WITH_TIMEOUT(keypad.traffic(" Arm seq=\\d+ partition=\\d+ mode=2 code=none").size(), 1,
                              Road::bound(5000));
    QTRY_COMPARE(keypad.top(), keypad.code());
    QTRY_COMPARE(panel.record().entries().size(), 1);
    road.grab();

    road.step(QStringLiteral("code-taken"));
    keypad.type(keypad.code(), "1234");
    QTRY_COMPARE_WITH_TIMEOUT(keypad.traffic(" Arm seq=\\d+ partition=\\d+ mode=2 code=given").size(), 1,
                              Road::bound(5000));
    QTRY_VERIFY(!panel.record().anyOpen());
    QTRY_VERIFY_WITH_TIMEOUT(!keypad.main->isInHistory(keypad.code()), Road::bound(3000));
    QVERIFY(road.settled());
    QVERIFY(!keypad.main->isInHistory(keypad.code()));
    QVERIFY(GeneralCmd::pendingList().isEmpty());
    QVERIFY(panel.exitDelayRunning(keypad.main->curPartition()->number()));
    QVERIFY2(panel.record().breaches().isEmpty(), qPrintable(panel.record().breaches().join(QLatin1Char('\n'))));
    QCOMPARE(keypad.traffic("K>P 0912 User Activity seq=\\d+ partition=\\d+ type=3 ").size(), 1);
    road.grab();
}

KEYPAD_TEST_MAIN(TestArmingRoad)
#include "tst_ArmingRoad.moc"
