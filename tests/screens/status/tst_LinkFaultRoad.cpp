#include "screens/status/CodePad.h"
#include "secpanel/CurPartition.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/Road.h"
#include "tests/support/TestRegistry.h"
#include "tools/panelsim/FaultInjector.h"
#include "tests/support/Slowness.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

struct LinkFaultRoadKeypad : LiveMainPage
{
    // The text of the status page on top, or the top page's name.
    QString shown() const
    {
        QLabel* text = top() ? top()->findChild<QLabel*>("m_lblText") : nullptr;
        return text && main->currentPageName() == QLatin1String("StatusPageClass") ? text->text()
                                                                                 : main->currentPageName();
    }

    // The panel stops answering, or answers again.
    void panelSilent(bool silent)
    {
        panelsim::FaultInjector::Rates rates;
        rates.drop = silent ? 1.0 : 0.0;
        link.simulator.setFaults(rates, 1);
    }
};

const QString Fault = QStringLiteral("Lumen Fault detected.");

} // namespace

// The panel falls silent while the user is on the arm button's code page:
// the fault takes the screen and keeps it, whatever the user and the
// pages' timers do, until the panel answers again. A keypad must not show
// the partition's last state with no panel behind it.
class TestLinkFaultRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void faultStaysUntilThePanelIsBack();
    void exitDelayEndsWhileThePanelIsSilent();
    void armingThePanelNeverAnswersIsToldAsSuch();
};

void TestLinkFaultRoad::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QLoggingCategory::setFilterRules(
        QStringLiteral("kivo.debug=false\nsecpanel.debug=false\npanelsim.debug=false\napp.debug=false"));
}

void TestLinkFaultRoad::faultStaysUntilThePanelIsBack()
{
    KeypadLook look;
    LinkFaultRoadKeypad keypad;
    Road road(keypad, QStringLiteral("link-fault"));
    road.step(QStringLiteral("ready"));
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    QVERIFY(road.started());
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QString("Ready to Arm"));
    road.grab();
    road.step(QStringLiteral("fault"));

    // On the code page when the panel falls silent: the fault comes up.
    keypad.tapArmButton();
    QTRY_COMPARE(keypad.top(), keypad.code());
    keypad.panelSilent(true);
    QTRY_COMPARE_WITH_TIMEOUT(keypad.shown(), Fault, 20000 * LiveMainPage::slowness());
    road.grab();
    road.step(QStringLiteral("fault-stays"));

    // The home key.
    QTest::keyClick(keypad.main->windowHandle(), Qt::Key_Home);
    QCOMPARE(keypad.shown(), Fault);

    // The return-home timer runs out.
    QTimer* homeTimer = keypad.main->findChild<QTimer*>("m_homeTimer");
    QVERIFY(homeTimer);
    keypad.main->setHomeTimeout(50);
    QTRY_VERIFY(!homeTimer->isActive());
    QCOMPARE(keypad.shown(), Fault);

    // The code page's own timer runs out: its cancel goes home.
    QVERIFY(keypad.code()->inactivityRunning());
    QSignalSpy cancelled(keypad.code()->pad(), &CodePad::cancelled);
    keypad.code()->setTimeout(50);
    QVERIFY(cancelled.wait(testWait(5000)));
    QCOMPARE(keypad.shown(), Fault);
    road.grab();
    road.step(QStringLiteral("panel-back"));

    // The panel answers again: the fault goes.
    keypad.panelSilent(false);
    QTRY_VERIFY_WITH_TIMEOUT(keypad.shown() != Fault, 20000 * LiveMainPage::slowness());
    QTRY_VERIFY_WITH_TIMEOUT(keypad.main->isAtHome(), 20000 * LiveMainPage::slowness());
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QString("Ready to Arm"));
    road.grab();
}

void TestLinkFaultRoad::exitDelayEndsWhileThePanelIsSilent()
{
    KeypadLook look;
    LinkFaultRoadKeypad keypad;
    Road road(keypad, QStringLiteral("link-fault-exit-delay"));
    road.step(QStringLiteral("exit-delay"));
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    QVERIFY(road.started());
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QString("Ready to Arm"));
    keypad.link.simulator.setExitDelay(3000 * LiveMainPage::slowness());
    keypad.tapArmButton();
    QTRY_COMPARE(keypad.top(), keypad.code());
    keypad.type(keypad.code(), "1234");
    QTRY_COMPARE(keypad.top(), keypad.delay());
    road.grab();
    road.step(QStringLiteral("fault"));

    // The panel falls silent during the exit delay, which ends meanwhile.
    keypad.panelSilent(true);
    QTRY_COMPARE_WITH_TIMEOUT(keypad.shown(), Fault, 20000 * LiveMainPage::slowness());
    const int number = keypad.main->curPartition()->number();
    QTRY_VERIFY_WITH_TIMEOUT(keypad.link.simulator.model().partition(number)->isArmed()
                                 && !keypad.link.simulator.model().partition(number)->exitDelay,
                             20000 * LiveMainPage::slowness());
    road.grab();
    road.step(QStringLiteral("panel-back"));

    // Back: the keypad shows what the panel has, armed, and no delay.
    keypad.panelSilent(false);
    QTRY_VERIFY_WITH_TIMEOUT(keypad.shown() != Fault, 20000 * LiveMainPage::slowness());
    QTRY_VERIFY(keypad.main->curPartition()->isArmed());
    QTRY_COMPARE_WITH_TIMEOUT(keypad.top(), keypad.home(), testWait(5000));
    QTRY_COMPARE(keypad.label("m_lblDisarmStatus"), QString("Away Armed"));
    // The label may already read armed from the exit delay; the delay ends
    // with the panel's next status record.
    QTRY_COMPARE(keypad.main->curPartition()->delayInfo().state, 0);
    QTRY_VERIFY(!keypad.main->isInHistory(keypad.delay()));
    road.grab();
}

// The panel falls silent (a link loss the keypad has not noticed yet) just
// before the code of a stay arm goes out: the person reads that the panel
// is not answering, not that the arming failed.
void TestLinkFaultRoad::armingThePanelNeverAnswersIsToldAsSuch()
{
    KeypadLook look;
    LinkFaultRoadKeypad keypad;
    Road road(keypad, QStringLiteral("link-fault-arming"));
    road.step(QStringLiteral("code"));
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    QVERIFY(road.started());
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QString("Ready to Arm"));
    QTest::mouseClick(keypad.navButton(QStringLiteral("Stay Arm")), Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), keypad.code());
    road.grab();

    road.step(QStringLiteral("no-answer"));
    keypad.panelSilent(true);
    keypad.type(keypad.code(), "1234");
    QTRY_VERIFY_WITH_TIMEOUT(!keypad.alert().isEmpty(), 20000 * LiveMainPage::slowness());
    QCOMPARE(keypad.alert(), QString("Panel is not Responsive"));
    QVERIFY(!keypad.main->curPartition()->isArmed());
    road.grab();
}

KEYPAD_TEST_MAIN(TestLinkFaultRoad)
#include "tst_LinkFaultRoad.moc"
