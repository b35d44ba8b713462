/*
 * Tests the keypad enrolment page on a stub settings manager whose fake panel records each enroll
 * request for the test to answer. The Enrolment rig builds that panel, the page and a shown
 * manager. Tests then emit the panel's forceEnroll and enrolled signals, click Enroll or call
 * enroll(), and answer the recorded request with a result code. Checks cover the page's history,
 * alerts, tones, status popups and screen-saver requests, and whether an enrolment is still
 * pending. init turns the screen saver back on and cleanup fails pending commands, so no test
 * starts with the last one's state.
 */
#include "app/commands/EnrollCmd.h"
#include "app/framework/LargeButton.h"
#include "app/framework/TitleBar.h"
#include "devices/ui/ScreenSaver.h"
#include "screens/programming/EnrollPage.h"
#include "tests/app/ShoutingTranslator.h"
#include "tests/screens/programming/SettingsRig.h"
#include "tests/support/FakePanel.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/ModelRequests.h"
#include "tests/support/TestRegistry.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// A panel that records the enrolment requests; a test answers them.
class EnrolPanel : public FakePanel
{
public:
    // Logs the request as op enroll with no arguments and returns whether the log accepted it; the
    // receiver's slot runs only when a test answers.
    bool enroll(QObject* receiver, const char* slot) override
    {
        return requests.add(QStringLiteral("enroll"), {}, receiver, slot);
    }

    ModelRequests requests;
};

// Base classes are built in the order they are listed, so listing this one before SettingsRig
// makes the panel exist before SettingsRig is given its address.
struct EnrolPanelMember
{
    EnrolPanel panel;
};

// The enrolment page on the stub manager, not yet shown.
struct Enrolment : EnrolPanelMember, SettingsRig
{
    Enrolment()
        : SettingsRig(&panel)
        , page(new EnrollPage(&manager, nullptr))
    {
        // form() expects the page to take this same 688 by 480 size.
        manager.resize(688, 480);
        manager.show();
    }

    // Another page on top of the history.
    void push(const char* name)
    {
        // The bare page stands for any other screen; showing it puts it on top of the history.
        auto* other = new Page(&manager, nullptr, true);
        other->setObjectName(QLatin1String(name));
        manager.showPage(other);
    }
    QPushButton* button() const { return page->findChild<QPushButton*>("m_btnEnroll"); }
    QString message() const { return page->findChild<QLabel*>("m_lblMessage")->text(); }
    // Null when the page has no command child, which is how the tests see a command gone.
    EnrollCmd* command() const { return page->findChild<EnrollCmd*>(); }
    bool saverAllowed() const
    {
        // True once the manager has logged the pair (true, page) among its screen-saver requests.
        return manager.screenSaverRequests.contains(qMakePair(true, static_cast<QObject*>(page)));
    }

    EnrollPage* const page;
};

} // namespace

class TestEnrollPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void form();
    void forceEnrolDrivesButtonAndMessage_data();
    void forceEnrolDrivesButtonAndMessage();
    void enteringAndLeaving();
    void reports_data();
    void reports();
    void underWayPlaysSuccessShowsNoPopupThenEnrolling();
    void otherResultsAreTheFrameworks_data();
    void otherResultsAreTheFrameworks();
    void refusedRequestKeepsTheRequestPending();
    void looksLikeTheKeypad();
};

void TestEnrollPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestEnrollPage::init()
{
    // Entering the page turns the saver off, so each test starts with it back on.
    ScreenSaver::setEnabled(true);
}

void TestEnrollPage::cleanup()
{
    GeneralCmd::failAllPending();
}

void TestEnrollPage::form()
{
    Enrolment enrolment;
    EnrollPage* page = enrolment.page;
    QCOMPARE(page->objectName(), QStringLiteral("EnrollPageClass"));
    QCOMPARE(page->windowTitle(), QStringLiteral("Form"));
    QCOMPARE(page->size(), QSize(688, 480));
    QVERIFY(enrolment.manager.stack->indexOf(page) >= 0);
    auto* title = page->findChild<TitleBar*>("m_title");
    QCOMPARE(title->title(), QStringLiteral("Keypad Enrollment"));
    // The title's back button exists and is translated but stays hidden on this page.
    QVERIFY(!title->findChild<QPushButton*>("m_btnBack")->isVisibleTo(page));
    QCOMPARE(title->findChild<QPushButton*>("m_btnBack")->text(), QStringLiteral("BACK"));
    QVERIFY(qobject_cast<LargeButton*>(enrolment.button()));
    QCOMPARE(enrolment.button()->text(), QStringLiteral("Enroll"));
    auto* message = page->findChild<QLabel*>("m_lblMessage");
    QCOMPARE(message->metaObject()->className(), "FloatLabel");
    QCOMPARE(message->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    QVERIFY(message->wordWrap());
    QCOMPARE(message->textFormat(), Qt::PlainText);
    // The panel has not reported the keypad enrolled.
    QCOMPARE(enrolment.message(), QStringLiteral("Keypad Not Enrolled"));

    // The translator is installed only around retranslate, and texts in its contexts come back
    // with a trailing !, so the checks below show which strings were retranslated.
    ShoutingTranslator shouting({"EnrollPageClass", "EnrollPage", "TitleBarClass"});
    QCoreApplication::installTranslator(&shouting);
    enrolment.panel.m_enrolled = true;
    page->retranslate();
    QCoreApplication::removeTranslator(&shouting);
    QCOMPARE(title->title(), QStringLiteral("Keypad Enrollment!"));
    QCOMPARE(title->findChild<QPushButton*>("m_btnBack")->text(), QStringLiteral("BACK!"));
    QCOMPARE(enrolment.button()->text(), QStringLiteral("Enroll!"));
    // After a language change the message follows the enrolled flag.
    QCOMPARE(enrolment.message(), QStringLiteral("Press to Enroll!"));
}

void TestEnrollPage::forceEnrolDrivesButtonAndMessage_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("message");

    QTest::newRow("off") << false << "Keypad Not Enrolled";
    QTest::newRow("on") << true << "Press to Enroll";
}

void TestEnrollPage::forceEnrolDrivesButtonAndMessage()
{
    QFETCH(bool, allowed);
    QFETCH(QString, message);

    Enrolment enrolment;
    // Emitting the opposite value first makes the second emission a change from whatever the page
    // started with, e.g. allowed true sends false then true.
    emit enrolment.panel.forceEnroll(!allowed);
    emit enrolment.panel.forceEnroll(allowed);
    QCOMPARE(enrolment.button()->isEnabled(), allowed);
    QCOMPARE(enrolment.message(), message);
}

void TestEnrollPage::enteringAndLeaving()
{
    Enrolment enrolment;
    QSignalSpy exits(enrolment.page, &EnrollPage::enrollPageExit);
    enrolment.manager.modes()->setInstallerMode(true);
    // Entry clears the installer mode, sets one home time-out and switches the saver off; leaving
    // adds a second time-out and emits the exit signal once.
    enrolment.manager.showPage(enrolment.page);
    QVERIFY(!enrolment.manager.installerMode());
    QCOMPARE(enrolment.manager.homeTimeouts, QList<int>{-1});
    QVERIFY(!ScreenSaver::isEnabled());
    QCOMPARE(exits.count(), 0);

    enrolment.manager.goHome();
    QCOMPARE(enrolment.manager.homeTimeouts, (QList<int>{-1, 30000}));
    QCOMPARE(exits.count(), 1);
}

void TestEnrollPage::reports_data()
{
    QTest::addColumn<bool>("enrolled");
    QTest::addColumn<bool>("asked");          // Enroll was pressed, no report since
    QTest::addColumn<QStringList>("before");   // the history above home when the report comes
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<bool>("saverAllowed");   // asked the main page to allow the saver (at home)
    QTest::addColumn<bool>("saverOff");       // switched the saver off

    const QString success = QStringLiteral("Enrollment Successful");
    const QString failure = QStringLiteral("Enrollment Failure");
    // The command's status popup stands over the page while it waits.
    const QStringList waiting{"EnrollPageClass", "StatusPageClass"};
    QTest::newRow("enrolled, asked, page shown") << true << true << waiting << QStringList{} << success << true
                                                 << false;
    QTest::newRow("enrolled, asked, page gone") << true << true << QStringList{"StatusPageClass"} << QStringList{}
                                                << success << true << false;
    // An unasked report that the keypad is enrolled closes the page without any alert, wherever it
    // sits in the history.
    QTest::newRow("enrolled, not asked, page shown: closed") << true << false << QStringList{"EnrollPageClass"}
                                                             << QStringList{} << "" << false << false;
    QTest::newRow("enrolled, not asked, page under another") << true << false
                                                             << QStringList{"EnrollPageClass", "OtherPage"}
                                                             << QStringList{"OtherPage"} << "" << false << false;
    QTest::newRow("enrolled, not asked, page gone") << true << false << QStringList{"OtherPage"}
                                                    << QStringList{"OtherPage"} << "" << false << false;
    // A refused enrolment that was asked for shows the failure alert; the popup closes and the
    // page stays if it was under it, otherwise the history goes back to home.
    QTest::newRow("not enrolled, asked, page under the popup")
        << false << true << waiting << QStringList{"EnrollPageClass"} << failure << false << false;
    QTest::newRow("not enrolled, asked, page gone: home first")
        << false << true << QStringList{"OtherPage", "StatusPageClass"} << QStringList{} << failure << false << false;
    // An unasked not-enrolled report puts the page alone over home and turns the saver off, even
    // from another page.
    QTest::newRow("not enrolled, not asked: shown over home")
        << false << false << QStringList{"OtherPage"} << QStringList{"EnrollPageClass"} << "" << false << true;
    QTest::newRow("not enrolled, not asked, page shown") << false << false << QStringList{"EnrollPageClass"}
                                                         << QStringList{"EnrollPageClass"} << "" << false << true;
}

void TestEnrollPage::reports()
{
    QFETCH(bool, enrolled);
    QFETCH(bool, asked);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QString, alert);
    QFETCH(bool, saverAllowed);
    QFETCH(bool, saverOff);

    Enrolment enrolment;
    // Builds the history in the row's order; StatusPageClass is not pushed here but comes from the
    // command that enroll() starts.
    for (const QString& name : before) {
        if (name == QLatin1String("EnrollPageClass"))
            enrolment.manager.showPage(enrolment.page);
        else if (name == QLatin1String("OtherPage"))
            enrolment.push("OtherPage");
    }
    if (asked) {
        enrolment.page->enroll();
        QCOMPARE(enrolment.panel.requests.ops(), QStringList{"enroll"});
        QVERIFY(enrolment.page->enrolmentPending());
    }
    // Confirms the setup reached the row's before list, popup included.
    QCOMPARE(enrolment.manager.historyNames(), QStringList{"HomePage"} + before);
    // Showing the page switched the saver off; turning it on again leaves saverOff to the report
    // alone.
    ScreenSaver::setEnabled(true);

    emit enrolment.panel.enrolled(enrolled);
    QCOMPARE(enrolment.manager.historyNames(), QStringList{"HomePage"} + after);
    QCOMPARE(enrolment.manager.alerts, alert.isEmpty() ? QStringList{} : QStringList{alert});
    QCOMPARE(enrolment.saverAllowed(), saverAllowed);
    QCOMPARE(!ScreenSaver::isEnabled(), saverOff);
    // In every row the report ends any pending enrolment.
    QVERIFY(!enrolment.page->enrolmentPending());
    // A report never sends anything.
    QCOMPARE(enrolment.panel.requests.requests.size(), asked ? 1 : 0);
}

void TestEnrollPage::underWayPlaysSuccessShowsNoPopupThenEnrolling()
{
    Enrolment enrolment;
    enrolment.manager.showPage(enrolment.page);
    QTest::mouseClick(enrolment.button(), Qt::LeftButton);
    QCOMPARE(enrolment.panel.requests.ops(), QStringList{"enroll"});
    EnrollCmd* command = enrolment.command();
    QVERIFY(command);
    QSignalSpy completes(command, &GeneralCmd::complete);
    QSignalSpy underWay(command, &EnrollCmd::inProgress);
    // The page's popup comes after the command has ended and closed its own.
    int statusesAtEnd = -1;
    // Records the status-popup count at the moment complete fires.
    connect(command, &GeneralCmd::complete, this, [&] { statusesAtEnd = enrolment.manager.statuses.size(); });

    // Result 2 ends the command unsuccessfully but emits inProgress, with the same tone a result
    // of 0 gets in otherResultsAreTheFrameworks and no alert.
    QVERIFY(enrolment.panel.requests.answer(2));
    QTRY_COMPARE(completes.count(), 1);
    QCOMPARE(completes.first().first().toBool(), false);
    QCOMPARE(underWay.count(), 1);
    QCOMPARE(enrolment.manager.tones, QList<int>{11});
    QVERIFY(enrolment.manager.alerts.isEmpty());
    QCOMPARE(statusesAtEnd, 0);
    // Then the page's own Enrolling popup appears, the page stays under it and the enrolment stays
    // pending.
    QTRY_COMPARE(enrolment.manager.statuses, QStringList{"Enrolling"});
    QCOMPARE(enrolment.manager.historyNames(), (QStringList{"HomePage", "EnrollPageClass"}));
    QVERIFY(enrolment.page->enrolmentPending());
    // The finished command goes later, so QTRY waits for it.
    QTRY_VERIFY(!enrolment.command());

    // The report: home, the success popup, the saver allowed again.
    emit enrolment.panel.enrolled(true);
    QCOMPARE(enrolment.manager.historyNames(), QStringList{"HomePage"});
    QCOMPARE(enrolment.manager.alerts, QStringList{"Enrollment Successful"});
    QVERIFY(enrolment.saverAllowed());
}

void TestEnrollPage::otherResultsAreTheFrameworks_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("success");
    QTest::addColumn<int>("tone");
    QTest::addColumn<QString>("alert");

    // Only result 0 succeeds; every failure row has the same tone, and 19 has its own alert text
    // where 1 and no reply share one.
    QTest::newRow("0") << 0 << true << 11 << "";
    QTest::newRow("1: the failure text") << 1 << false << 5 << "Enroll Failed";
    QTest::newRow("19 busy") << 19 << false << 5 << "System is Busy";
    QTest::newRow("no reply") << -2 << false << 5 << "Enroll Failed";
}

void TestEnrollPage::otherResultsAreTheFrameworks()
{
    QFETCH(int, result);
    QFETCH(bool, success);
    QFETCH(int, tone);
    QFETCH(QString, alert);

    Enrolment enrolment;
    enrolment.manager.showPage(enrolment.page);
    QTest::mouseClick(enrolment.button(), Qt::LeftButton);
    // The spies attach to the command the click created.
    QSignalSpy completes(enrolment.command(), &GeneralCmd::complete);
    QSignalSpy underWay(enrolment.command(), &EnrollCmd::inProgress);
    QVERIFY(enrolment.panel.requests.answer(result));
    QTRY_COMPARE(completes.count(), 1);
    QCOMPARE(completes.first().first().toBool(), success);
    // None of these results emits inProgress, unlike result 2 above.
    QCOMPARE(underWay.count(), 0);
    QCOMPARE(enrolment.manager.tones, QList<int>{tone});
    QCOMPARE(enrolment.manager.alerts, alert.isEmpty() ? QStringList{} : QStringList{alert});
    // Lets any queued popup show before checking that none did.
    QCoreApplication::processEvents();
    QVERIFY(enrolment.manager.statuses.isEmpty());
    QCOMPARE(enrolment.manager.historyNames(), (QStringList{"HomePage", "EnrollPageClass"}));
}

void TestEnrollPage::refusedRequestKeepsTheRequestPending()
{
    Enrolment enrolment;
    enrolment.manager.showPage(enrolment.page);
    // Refused at send: the failure alert comes at once, no tone plays and no popup follows, yet
    // the page still counts the enrolment as pending.
    enrolment.panel.requests.accept = false;
    QTest::mouseClick(enrolment.button(), Qt::LeftButton);
    QCOMPARE(enrolment.manager.alerts, QStringList{"Enroll Failed"});
    QCOMPARE(enrolment.manager.tones, QList<int>{});
    QVERIFY(enrolment.page->enrolmentPending());
    QCoreApplication::processEvents();
    QVERIFY(enrolment.manager.statuses.isEmpty());

    // Until the next report, which counts as its outcome.
    emit enrolment.panel.enrolled(false);
    QCOMPARE(enrolment.manager.alerts, (QStringList{"Enroll Failed", "Enrollment Failure"}));
    QVERIFY(!enrolment.page->enrolmentPending());
}

void TestEnrollPage::looksLikeTheKeypad()
{
    KeypadLook look;
    Enrolment enrolment;
    emit enrolment.panel.forceEnroll(true);
    enrolment.manager.showPage(enrolment.page);
    // Saves a picture of each forceEnroll state in the working directory.
    QVERIFY(keypadPicture(enrolment.page).save(QDir::current().filePath("EnrollPage-force-on.png")));
    emit enrolment.panel.forceEnroll(false);
    QVERIFY(keypadPicture(enrolment.page).save(QDir::current().filePath("EnrollPage-force-off.png")));
}

KEYPAD_TEST_MAIN(TestEnrollPage)
#include "tst_EnrollPage.moc"
