#include "app/ArmControl.h"
#include "app/commands/CancelActivityCmd.h"
#include "app/commands/GeneralCmd.h"
#include "app/framework/CommandWait.h"
#include "app/framework/Page.h"
#include "app/framework/StatusPage.h"
#include "secpanel/CurPartition.h"
#include "tests/support/CommandPageManager.h"
#include "tests/support/TestRegistry.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QtTest>

namespace {

// How a request ends other than by the panel's answer, in the code column
// of the results table: it is never written (the link refuses it), it is
// never answered and the command's own time-out runs out, or the panel asks
// for a tag and then refuses the tag.
constexpr int NotWritten = -1000;
constexpr int NeverAnswered = -1001;
constexpr int TagRefused = -1002;

// Stands for the code page: left without a code, it cancels the user
// activity and waits for the answer.
class CancellingPage : public Page
{
public:
    explicit CancellingPage(PageManager* manager)
        : Page(manager, manager, true)
    {
    }

    void onExit() override
    {
        ++exits;
        refused = m_manager->exitPageActivity();
    }

    int exits = 0;
    bool refused = false;
};

} // namespace

class TestArmControl : public QObject
{
    Q_OBJECT

private slots:
    void results_data();
    void results();
    void disarmAskedForCodeAgainAfterInvalidCode();
    void acceptedTagEndsTheArmCommand();
    void disarmEndedByTagLetsThePromptItLeavesCancel_data();
    void disarmEndedByTagLetsThePromptItLeavesCancel();
};

void TestArmControl::results_data()
{
    QTest::addColumn<QString>("launch");
    QTest::addColumn<bool>("globalKeypad");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QList<int>>("tones");
    QTest::addColumn<QStringList>("popups");
    QTest::addColumn<int>("homes");
    QTest::addColumn<bool>("armLeft");
    // The model still holds the arm request open when the answer comes (a
    // code was asked for and not given).
    QTest::addColumn<bool>("held");

    const QVariantList noCode{QString()};
    const QVariantList disarmArgs{QString(), false};
    const QVariantList globalArgs{QString(), true};
    // An arming the panel took or refused before asking a code is over: no
    // end follows it.
    QTest::newRow("arm 0") << "arm" << false << 0 << "arm.enter" << noCode << "Please Wait" << QList<int>{11} << QStringList() << 0 << false << false;
    // A refused arming is told on every keypad, then a normal keypad goes
    // home.
    QTest::newRow("arm 1") << "arm" << false << 1 << "arm.enter" << noCode << "Please Wait" << QList<int>{5} << QStringList{"Failed"} << 1 << false << false;
    QTest::newRow("arm 1 global keypad") << "arm" << true << 1 << "arm.enter" << noCode << "Please Wait" << QList<int>{5} << QStringList{"Failed"} << 0 << false << false;
    QTest::newRow("arm 2") << "arm" << false << 2 << "arm.enter" << noCode << "Please Wait" << QList<int>{5} << QStringList{"Invalid Mode"} << 0 << false << false;
    QTest::newRow("disarm 0") << "disarm" << false << 0 << "disarm" << disarmArgs << "Disarming, Please Wait" << QList<int>{11} << QStringList() << 1 << false << false;
    QTest::newRow("disarm 2") << "disarm" << false << 2 << "disarm" << disarmArgs << "Disarming, Please Wait" << QList<int>{5} << QStringList{"Failed to Disarm"} << 1 << false << false;
    QTest::newRow("disarm 0 global keypad") << "disarm" << true << 0 << "disarm" << disarmArgs << "Disarming, Please Wait" << QList<int>{11} << QStringList() << 0 << false << false;
    QTest::newRow("global disarm 0") << "global" << false << 0 << "disarm" << globalArgs << "Disarming, Please Wait" << QList<int>{11} << QStringList() << 1 << false << false;
    QTest::newRow("global disarm 1") << "global" << false << 1 << "disarm" << globalArgs << "Disarming, Please Wait" << QList<int>{5} << QStringList{"Failed to Disarm"} << 1 << false << false;
    // No answer from the panel (no reply in time, the request flushed by a
    // transport reset, or no session to ask in) is told as such; other
    // failures keep the command's own text.
    const QStringList noAnswer{"Panel is not Responsive"};
    QTest::newRow("arm timed out") << "arm" << false << -2 << "arm.enter" << noCode << "Please Wait" << QList<int>{5} << noAnswer << 0 << false << false;
    QTest::newRow("arm transport reset") << "arm" << false << -3 << "arm.enter" << noCode << "Please Wait" << QList<int>{5} << noAnswer << 0 << false << false;
    QTest::newRow("arm no session") << "arm" << false << 260 << "arm.enter" << noCode << "Please Wait" << QList<int>{5} << noAnswer << 0 << false << false;
    QTest::newRow("disarm timed out") << "disarm" << false << -2 << "disarm" << disarmArgs << "Disarming, Please Wait" << QList<int>{5} << noAnswer << 1 << false << false;
    QTest::newRow("disarm transport reset") << "disarm" << false << -3 << "disarm" << disarmArgs << "Disarming, Please Wait" << QList<int>{5} << noAnswer << 1 << false << false;
    QTest::newRow("disarm no session") << "disarm" << false << 260 << "disarm" << disarmArgs << "Disarming, Please Wait" << QList<int>{5} << noAnswer << 1 << false << false;
    // A request the model holds open gets its one end, whatever ended the
    // command.
    QTest::newRow("arm timed out, code asked") << "arm" << false << -2 << "arm.enter" << noCode << "Please Wait" << QList<int>{5} << noAnswer << 0 << true << true;
    QTest::newRow("global disarm timed out") << "global" << false << -2 << "disarm" << globalArgs << "Disarming, Please Wait" << QList<int>{5} << noAnswer << 1 << false << false;
    // A request the link could not write, or one still unanswered when the
    // command's own time-out ends it, got no answer either.
    QTest::newRow("arm not written") << "arm" << false << NotWritten << "arm.enter" << noCode << "Please Wait" << QList<int>{5} << noAnswer << 0 << false << false;
    QTest::newRow("disarm not written") << "disarm" << false << NotWritten << "disarm" << disarmArgs << "Disarming, Please Wait" << QList<int>{5} << noAnswer << 1 << false << false;
    QTest::newRow("arm never answered") << "arm" << false << NeverAnswered << "arm.enter" << noCode << "Please Wait" << QList<int>{5} << noAnswer << 0 << false << false;
    QTest::newRow("arm never answered global keypad") << "arm" << true << NeverAnswered << "arm.enter" << noCode << "Please Wait" << QList<int>{5} << noAnswer << 0 << false << false;
    QTest::newRow("disarm never answered") << "disarm" << false << NeverAnswered << "disarm" << disarmArgs << "Disarming, Please Wait" << QList<int>{5} << noAnswer << 1 << false << false;
    QTest::newRow("global disarm never answered") << "global" << false << NeverAnswered << "disarm" << globalArgs << "Disarming, Please Wait" << QList<int>{5} << noAnswer << 1 << false << false;
    // An arming or disarming the panel refuses on the tag is told like any
    // refusal; a normal keypad goes home (the disarm on its end as well).
    QTest::newRow("arm tag refused") << "arm" << false << TagRefused << "arm.enter" << noCode << "Please Wait" << QList<int>{5} << QStringList{"Failed"} << 1 << true << true;
    QTest::newRow("arm tag refused global keypad") << "arm" << true << TagRefused << "arm.enter" << noCode << "Please Wait" << QList<int>{5} << QStringList{"Failed"} << 0 << false << true;
    QTest::newRow("disarm tag refused") << "disarm" << false << TagRefused << "disarm" << disarmArgs << "Disarming, Please Wait" << QList<int>{5} << QStringList{"Failed to Disarm"} << 2 << false << false;
}

void TestArmControl::results()
{
    QFETCH(QString, launch);
    QFETCH(bool, globalKeypad);
    QFETCH(int, code);
    QFETCH(QString, request);
    QFETCH(QVariantList, args);
    QFETCH(QString, status);
    QFETCH(QList<int>, tones);
    QFETCH(QStringList, popups);
    QFETCH(int, homes);
    QFETCH(bool, armLeft);
    QFETCH(bool, held);

    CommandPageManager manager;
    manager.model.global = globalKeypad;
    manager.requests().accept = code != NotWritten;
    ArmControl control(&manager, &manager);
    if (launch == QLatin1String("arm"))
        control.arm(2, 0);
    else if (launch == QLatin1String("disarm"))
        control.disarm();
    else
        control.globalDisarm();

    QCOMPARE(manager.requests().ops(), QStringList{request});
    QCOMPARE(manager.requests().requests.at(0).args, args);
    QCOMPARE(GeneralCmd::statusPage()->findChild<QLabel*>(QStringLiteral("m_lblText"))->text(), status);
    if (launch == QLatin1String("arm"))
        QCOMPARE(manager.partition().armCalls.first(), qMakePair(2, 0));

    if (held)
        manager.partition().armActivity.state = secpanel::Activity::Pending;
    if (code == NeverAnswered) {
        control.findChild<GeneralCmd*>()->setTimeout(20);
    } else if (code == TagRefused) {
        QVERIFY(manager.requests().answer(31));
        QTest::qWait(20);
        QCOMPARE(GeneralCmd::pendingList().size(), 1);
        emit manager.panel()->proxSwiped(8);
    } else if (code != NotWritten) {
        QVERIFY(manager.requests().answer(code));
    }
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QCOMPARE(manager.tones, tones);
    QCOMPARE(manager.alerts, popups);
    QCOMPARE(manager.goHomeCalls, homes);
    QCOMPARE(manager.requests().ops().contains(QStringLiteral("arm.exit")), armLeft);
    // The command deletes itself.
    QTRY_VERIFY(control.children().isEmpty());
}

void TestArmControl::disarmAskedForCodeAgainAfterInvalidCode()
{
    CommandPageManager manager;
    ArmControl control(&manager, &manager);
    control.disarm();

    QVERIFY(manager.requests().answer(18));
    QTRY_COMPARE(manager.prompts.size(), 1);
    QVERIFY(manager.answerPrompt(QStringLiteral("1111")));
    QVERIFY(manager.requests().answer(17));
    QTRY_COMPARE(manager.prompts.size(), 2);
    QCOMPARE(manager.prompts.at(1).title, QStringLiteral("Enter User Code"));
    QCOMPARE(manager.alerts, QStringList{"Invalid Code"});
    QCOMPARE(manager.tones, QList<int>{5});
    QCOMPARE(manager.goHomeCalls, 0);

    QVERIFY(manager.answerPrompt(QStringLiteral("2222")));
    QCOMPARE(manager.requests().requests.last().args, (QVariantList{QStringLiteral("2222"), false}));
    QVERIFY(manager.requests().answer(0));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QCOMPARE(manager.tones, (QList<int>{5, 11}));
    QCOMPARE(manager.goHomeCalls, 1);
}

void TestArmControl::acceptedTagEndsTheArmCommand()
{
    CommandPageManager manager;
    ArmControl control(&manager, &manager);
    control.arm(2, 0);
    // The model holds the request open while the panel waits for the tag.
    manager.partition().armActivity.state = secpanel::Activity::Pending;
    QVERIFY(manager.requests().answer(31));
    QTest::qWait(20);
    QCOMPARE(GeneralCmd::pendingList().size(), 1);

    emit manager.panel()->proxSwiped(5);
    QVERIFY(GeneralCmd::pendingList().isEmpty());
    QCOMPARE(manager.requests().ops(), (QStringList{"arm.enter", "arm.exit"}));
}

void TestArmControl::disarmEndedByTagLetsThePromptItLeavesCancel_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("success");

    QTest::newRow("tag accepted") << 5 << true;
    QTest::newRow("tag refused") << 8 << false;
}

void TestArmControl::disarmEndedByTagLetsThePromptItLeavesCancel()
{
    QFETCH(int, tag);
    QFETCH(bool, success);

    // The disarm goes home when it ends, which leaves the tag-or-code
    // prompt; the prompt's cancel is a command of its own, waited for there.
    const int guard = CommandWait::guard();
    CommandWait::setGuard(3000);
    CommandPageManager manager;
    manager.cancelActivityCmd = [&manager] {
        return new CancelActivityCmd(&manager, manager.curPartition()->cancelUserActivity(), &manager);
    };
    ArmControl control(&manager, &manager);
    control.disarm();
    QVERIFY(manager.requests().answer(30));
    QTRY_COMPARE(manager.prompts.size(), 1);
    CancellingPage prompt(&manager);
    manager.showPage(&prompt);

    // The panel's answer to the cancel, once it is asked.
    QTimer answerCancel;
    connect(&answerCancel, &QTimer::timeout, &manager, [&manager, &answerCancel] {
        if (manager.requests().ops().endsWith(QStringLiteral("cancel.enter"))) {
            answerCancel.stop();
            manager.requests().answer(0);
        }
    });
    answerCancel.start(5);

    QSignalSpy completions(control.findChild<GeneralCmd*>(), &GeneralCmd::complete);
    QElapsedTimer clock;
    clock.start();
    emit manager.panel()->proxSwiped(tag);
    const qint64 waited = clock.elapsed();
    CommandWait::setGuard(guard);

    QCOMPARE(completions.size(), 1);
    QCOMPARE(completions.at(0).at(0).toBool(), success);
    QCOMPARE(prompt.exits, 1);
    QCOMPARE(manager.requests().ops(), (QStringList{"disarm", "cancel.enter"}));
    QVERIFY2(!prompt.refused, qPrintable(QStringLiteral("the cancel ran only after %1 ms").arg(waited)));
    QVERIFY(waited < 1000);
    QVERIFY(!manager.isInHistory(GeneralCmd::statusPage()));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
}

KEYPAD_TEST_MAIN(TestArmControl)
#include "tst_ArmControl.moc"
