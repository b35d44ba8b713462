/*
 * Runs the live main page against the panel simulator over its link, starting from a panel file in
 * which the keypad is not enrolled. Road names each step of a scenario and grabs its screen. Tests
 * click the Enroll button and wait on the top page, alerts, labels and the link's traffic log
 * matched by regular expression. The fault injector drops every message to make the panel fall
 * silent, then stops dropping to bring it back. Waits are stretched by the slowness factors so the
 * scenarios also pass under emulation.
 */
#include "app/commands/GeneralCmd.h"
#include "app/framework/StatusPage.h"
#include "screens/programming/EnrollPage.h"
#include "secpanel/CurPartition.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/Road.h"
#include "tests/support/TestRegistry.h"
#include "tools/panelsim/FaultInjector.h"
#include "tests/support/Slowness.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The keypad against a panel that has not enrolled it, the panel file
// Road-enrol.ini.
struct EnrolmentRoadKeypad : LiveMainPage
{
    // The panel file overrides panel/enrolled to false, so the enrolment page comes up on start.
    EnrolmentRoadKeypad()
        : LiveMainPage(Road::panelFile(QStringLiteral("enrol"), {{QStringLiteral("panel/enrolled"), false}}))
    {
        // Long enough to see the popup under emulation too.
        link.simulator.setEnrolDelay(1000);
    }

    EnrollPage* enrolment() const { return main->findChild<EnrollPage*>(); }
    QString message() const { return enrolment()->findChild<QLabel*>("m_lblMessage")->text(); }
    QPushButton* enrollButton() const { return enrolment()->findChild<QPushButton*>("m_btnEnroll"); }
    // The panel stops answering, or answers again.
    void panelSilent(bool silent)
    {
        panelsim::FaultInjector::Rates rates;
        // A drop rate of 1.0 loses every message, 0.0 none.
        rates.drop = silent ? 1.0 : 0.0;
        link.simulator.setFaults(rates, 1);
    }
    // The page's own "Enrolling" popup is on top (the command has ended and
    // closed its popup of the same text).
    bool enrolling() const
    {
        auto* page = qobject_cast<StatusPage*>(top());
        return page && page != GeneralCmd::statusPage()
               && page->findChild<QLabel*>("m_lblText")->text() == QLatin1String("Enrolling");
    }
};

} // namespace

class TestEnrolmentRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void enrolWithTheMouse();
    void refusedEnrolmentShowsThePageAgain();
    void linkLostAndBackOnTheEnrolmentPage();
    void linkLostWhileEnrolling();
};

void TestEnrolmentRoad::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    // Turns off debug output for the listed categories so the scenarios run quietly.
    QLoggingCategory::setFilterRules(QStringLiteral(
        "kivo.debug=false\nsecpanel.debug=false\npanelsim.debug=false\napp.debug=false\nscreens.debug=false"));
}

void TestEnrolmentRoad::enrolWithTheMouse()
{
    KeypadLook look;
    EnrolmentRoadKeypad keypad;
    Road road(keypad, QStringLiteral("enrol"));
    // Each scenario first needs the link to the simulator up.
    QVERIFY(keypad.link.ok);

    // The panel has not enrolled the keypad but lets it ask.
    road.step(QStringLiteral("not-enrolled"));
    // The page comes on top by itself once the panel reports the keypad not enrolled.
    QTRY_COMPARE_WITH_TIMEOUT(keypad.top(), static_cast<Page*>(keypad.enrolment()), testWait(8000));
    QTRY_COMPARE(keypad.message(), QStringLiteral("Press to Enroll"));
    QVERIFY(keypad.enrollButton()->isEnabled());
    QVERIFY(!keypad.panel->m_enrolled);
    road.grab();

    // Enroll: the panel takes it, the keypad waits for the outcome.
    road.step(QStringLiteral("enrolling"));
    QTest::mouseClick(keypad.enrollButton(), Qt::LeftButton);
    // The panel's response with code 2, the result that keeps the enrolment under way, must arrive
    // before the keypad's own Enrolling popup is looked for.
    QTRY_VERIFY(!keypad.traffic("P>K 0502 Command Response seq=\\d+ code=2$").isEmpty());
    QVERIFY(!keypad.traffic("K>P 0615 Enrolment seq=\\d+ type=32").isEmpty());
    QTRY_VERIFY(keypad.enrolling());
    road.grab();

    // Enrolled: home, with the simulator's partition.
    road.step(QStringLiteral("enrolled"));
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QStringLiteral("Enrollment Successful"), testWait(5000));
    QVERIFY(road.reach(keypad.home()));
    // Both sides now agree: the keypad's panel flag, the traffic's status report of 1 and the
    // simulator's own model.
    QVERIFY(keypad.panel->m_enrolled);
    QVERIFY(!keypad.traffic("P>K 0234 Enrolment Status value=1$").isEmpty());
    QVERIFY(keypad.link.simulator.model().enrolled);
    secpanel::CurPartition* partition = keypad.main->curPartition();
    // The arm page shows the simulator's label for the keypad's current partition.
    QTRY_COMPARE(keypad.label("m_lblArmPart"), partition->label());
    QCOMPARE(partition->label(), keypad.link.simulator.model().partition(partition->number())->label);
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QStringLiteral("Ready to Arm"));
    road.grab();
}

void TestEnrolmentRoad::refusedEnrolmentShowsThePageAgain()
{
    KeypadLook look;
    EnrolmentRoadKeypad keypad;
    Road road(keypad, QStringLiteral("enrol-refused"));
    QVERIFY(keypad.link.ok);
    QTRY_COMPARE_WITH_TIMEOUT(keypad.top(), static_cast<Page*>(keypad.enrolment()), testWait(8000));
    QTRY_VERIFY(keypad.enrollButton()->isEnabled());
    road.step(QStringLiteral("refused"));

    // Only the next enrolment is refused, so the second click below succeeds.
    keypad.link.simulator.refuseNextEnrolment();
    QTest::mouseClick(keypad.enrollButton(), Qt::LeftButton);
    QTRY_VERIFY(keypad.enrolling());
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QStringLiteral("Enrollment Failure"), testWait(5000));
    // After the failure the enrolment page is back on top, not home.
    QCOMPARE(keypad.top(), static_cast<Page*>(keypad.enrolment()));
    QVERIFY(!keypad.panel->m_enrolled);
    QVERIFY(!keypad.traffic("P>K 0234 Enrolment Status value=0$").isEmpty());
    road.grab();

    // A second try enrols.
    road.step(QStringLiteral("enrolled"));
    QTest::mouseClick(keypad.enrollButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QStringLiteral("Enrollment Successful"), testWait(5000));
    // The second try lands on home, as in enrolWithTheMouse.
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(keypad.home()));
}

void TestEnrolmentRoad::linkLostAndBackOnTheEnrolmentPage()
{
    KeypadLook look;
    EnrolmentRoadKeypad keypad;
    Road road(keypad, QStringLiteral("enrol-link-lost"));
    QVERIFY(keypad.link.ok);
    QTRY_COMPARE_WITH_TIMEOUT(keypad.top(), static_cast<Page*>(keypad.enrolment()), testWait(8000));
    QTRY_VERIFY(keypad.enrollButton()->isEnabled());
    road.step(QStringLiteral("fault"));

    keypad.panelSilent(true);
    // With the panel silent the main page ends up on a status page.
    QTRY_COMPARE_WITH_TIMEOUT(keypad.main->currentPageName(), QStringLiteral("StatusPageClass"),
                              20000 * LiveMainPage::slowness());
    road.grab();
    road.step(QStringLiteral("back"));

    keypad.panelSilent(false);
    // Once the panel answers again the enrolment page returns on top.
    QTRY_COMPARE_WITH_TIMEOUT(keypad.top(), static_cast<Page*>(keypad.enrolment()), 20000 * LiveMainPage::slowness());
    QTRY_COMPARE(keypad.message(), QStringLiteral("Press to Enroll"));
    QTRY_VERIFY(keypad.enrollButton()->isEnabled());
    road.grab();
    // Enrolment works once the session stands again (a tap before that
    // fails at once, and is never sent later), after the panel is back (the
    // panel's notice that the bus is back may close the popup at any time:
    // not looked at here).
    QTRY_VERIFY_WITH_TIMEOUT(keypad.link.connected(), 20000 * LiveMainPage::slowness());
    QTest::mouseClick(keypad.enrollButton(), Qt::LeftButton);
    QTRY_VERIFY(keypad.panel->m_enrolled);
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(keypad.home()));
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QStringLiteral("Ready to Arm"));
    road.grab();
}

void TestEnrolmentRoad::linkLostWhileEnrolling()
{
    KeypadLook look;
    EnrolmentRoadKeypad keypad;
    Road road(keypad, QStringLiteral("enrol-link-lost-enrolling"));
    QVERIFY(keypad.link.ok);
    // A longer, slowness-scaled delay keeps the enrolment open until the panel falls silent.
    keypad.link.simulator.setEnrolDelay(3000 * LiveMainPage::slowness());
    QTRY_COMPARE_WITH_TIMEOUT(keypad.top(), static_cast<Page*>(keypad.enrolment()), testWait(8000));
    QTRY_VERIFY(keypad.enrollButton()->isEnabled());
    road.step(QStringLiteral("enrolling"));
    QTest::mouseClick(keypad.enrollButton(), Qt::LeftButton);
    QTRY_VERIFY(keypad.enrolling());
    road.grab();
    road.step(QStringLiteral("fault"));

    // The panel falls silent and enrols the keypad meanwhile.
    keypad.panelSilent(true);
    // Guards against a top page with no text label by comparing an empty string instead.
    QTRY_COMPARE_WITH_TIMEOUT(keypad.top()->findChild<QLabel*>("m_lblText")
                                  ? keypad.top()->findChild<QLabel*>("m_lblText")->text() : QString(),
                              QStringLiteral("Lumen Fault detected."), 20000 * LiveMainPage::slowness());
    // The simulator completes the enrolment while no messages get through.
    QTRY_VERIFY_WITH_TIMEOUT(keypad.link.simulator.model().enrolled, 20000 * LiveMainPage::slowness());
    road.grab();
    road.step(QStringLiteral("back"));

    keypad.panelSilent(false);
    // When messages flow again the keypad learns it is enrolled and goes home.
    QTRY_COMPARE_WITH_TIMEOUT(keypad.top(), static_cast<Page*>(keypad.home()), 20000 * LiveMainPage::slowness());
    QTRY_VERIFY(keypad.panel->m_enrolled);
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QStringLiteral("Ready to Arm"));
    // Waits half a second and checks again, so a late Enrolling popup over home would be caught.
    QTest::qWait(500);
    QCOMPARE(keypad.top(), static_cast<Page*>(keypad.home()));
    QVERIFY(!keypad.enrolling());
    road.grab();
}

KEYPAD_TEST_MAIN(TestEnrolmentRoad)
#include "tst_EnrolmentRoad.moc"
