/*
 * Tests how ActivityCmd turns the panel's result code for a panel function into tones, popups,
 * prompts and completion. A CommandPageManager stands in for the pages and records tones, alerts,
 * prompts and invalid-code counts. FakeActivity routes the command's requests into the manager's
 * request list, and the test answers them with a code. Each row chooses whether a tag prompt comes
 * first, the code, and whether the descriptor has result rows, then checks the recorded effects
 * and whether the command is still pending. GeneralCmd keeps a process-wide pending list, so
 * results() empties it after each row.
 */
#include "app/commands/ActivityCmd.h"
#include "tests/support/CommandPageManager.h"
#include "tests/support/TestRegistry.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The result rows map a code to popup text and end at the entry with null text. Codes 0 and 2 have
// texts, and code 3 has an empty one, which the data rows show produces no popup at all.
const ResultMessage kPanelFunctionRows[] = {
    {0, "All Done"},
    {2, "Two Message"},
    {3, ""},
    {0, nullptr},
};
// The second string, Failed Test, is the popup for failures that no row covers, as the -2, 99 and
// without-row cases show.
const CommandDescriptor kWithRows = {"Working", "Failed Test", kPanelFunctionRows};
const CommandDescriptor kWithoutRows = {"Working", "Failed Test", NoResultMessages};

// The state expected after the answer: still pending, or completed with true or with false.
enum PanelFunctionOutcome { PanelFunctionRunning, PanelFunctionSucceeded, PanelFunctionFailed };

} // namespace

class TestPanelFunction : public QObject
{
    Q_OBJECT

private slots:
    void results_data();
    void results();
    void invalidCodeAfterTagPromptAsksForOwnCodeUntilSuccess();
};

void TestPanelFunction::results_data()
{
    // tones lists what must sound after the answer: 11 on success, 5 on each failure or invalid
    // code, and nothing when the code only asks for input. prompt is the title of the single
    // prompt that must open, or empty when none may open.
    QTest::addColumn<bool>("tagPromptFirst");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("withRows");
    QTest::addColumn<QList<int>>("tones");
    QTest::addColumn<QStringList>("popups");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("prompt");

    const QList<int> none;
    const QList<int> success{11};
    const QList<int> failure{5};
    QTest::newRow("0 without a row") << false << 0 << false << success << QStringList() << int(PanelFunctionSucceeded) << QString();
    QTest::newRow("0 with a row") << false << 0 << true << success << QStringList{"All Done"} << int(PanelFunctionSucceeded) << QString();
    QTest::newRow("2 with a row") << false << 2 << true << failure << QStringList{"Two Message"} << int(PanelFunctionFailed) << QString();
    QTest::newRow("2 without a row") << false << 2 << false << failure << QStringList{"Failed Test"} << int(PanelFunctionFailed) << QString();
    QTest::newRow("3 with an empty row") << false << 3 << true << failure << QStringList() << int(PanelFunctionFailed) << QString();
    // Code 17 counts as an invalid code and reopens entry. The prompt title depends on whether a
    // tag prompt came first.
    QTest::newRow("17 in prompt mode none") << false << 17 << true << failure << QStringList{"Invalid Code"} << int(PanelFunctionRunning) << "Enter User Code";
    QTest::newRow("17 in prompt mode tag") << true << 17 << true << failure << QStringList{"Invalid Code"} << int(PanelFunctionRunning) << "Enter Your Access Code";
    // Codes 18, 30 and 31 leave the command running without a tone. 18 and 30 each open a prompt,
    // while 31 opens nothing and only waits.
    QTest::newRow("18") << false << 18 << true << none << QStringList() << int(PanelFunctionRunning) << "Enter User Code";
    QTest::newRow("19") << false << 19 << true << failure << QStringList{"System is Busy"} << int(PanelFunctionFailed) << QString();
    QTest::newRow("21") << false << 21 << true << failure << QStringList{"Invalid mode"} << int(PanelFunctionFailed) << QString();
    QTest::newRow("25") << false << 25 << true << failure << QStringList{"command Timeout"} << int(PanelFunctionFailed) << QString();
    QTest::newRow("30") << false << 30 << true << none << QStringList() << int(PanelFunctionRunning) << "Present Tag or Enter Code";
    QTest::newRow("31") << false << 31 << true << none << QStringList() << int(PanelFunctionRunning) << QString();
    // Code 260 has its own text, while 265 fails without any popup.
    QTest::newRow("260") << false << 260 << true << failure << QStringList{"Panel is not Responsive"} << int(PanelFunctionFailed) << QString();
    QTest::newRow("265") << false << 265 << true << failure << QStringList() << int(PanelFunctionFailed) << QString();
    QTest::newRow("-2") << false << -2 << true << failure << QStringList{"Failed Test"} << int(PanelFunctionFailed) << QString();
    QTest::newRow("unknown 99") << false << 99 << true << failure << QStringList{"Failed Test"} << int(PanelFunctionFailed) << QString();
}

void TestPanelFunction::results()
{
    QFETCH(bool, tagPromptFirst);
    QFETCH(int, code);
    QFETCH(bool, withRows);
    QFETCH(QList<int>, tones);
    QFETCH(QStringList, popups);
    QFETCH(int, outcome);
    QFETCH(QString, prompt);

    CommandPageManager manager;
    FakeActivity activity(QStringLiteral("a"), &manager.requests());
    // The command's parent is the manager. The QPointer becomes null if the command is deleted, so
    // command.data() is only compared in the running case.
    QPointer<ActivityCmd> command = new ActivityCmd(&manager, false, "TestCmd",
                                                    withRows ? &kWithRows : &kWithoutRows, &activity, &manager);
    QSignalSpy completions(command, &GeneralCmd::complete);
    command->execute();

    // Answering 30 first puts the command into tag-or-code prompt mode, and entering a code lets
    // the next answer be read in that mode. The prompt list is then cleared so only prompts caused
    // by code are counted.
    if (tagPromptFirst) {
        QVERIFY(manager.requests().answer(30));
        QTRY_COMPARE(manager.prompts.size(), 1);
        QCOMPARE(command->promptMode(), int(PanelFunction::PromptTagOrCode));
        QVERIFY(manager.answerPrompt(QStringLiteral("1234")));
        manager.prompts.clear();
    }
    // Remembers the request count so that answering a later prompt can be shown to add exactly one
    // request.
    const int sent = manager.requests().requests.size();
    QVERIFY(manager.requests().answer(code));
    // Processes events for 20 ms so that queued reactions to the answer run before anything is
    // checked.
    QTest::qWait(20);

    QCOMPARE(manager.tones, tones);
    QCOMPARE(manager.alerts, popups);
    switch (outcome) {
    case PanelFunctionRunning:
        QCOMPARE(completions.size(), 0);
        QCOMPARE(GeneralCmd::pendingList(), QList<GeneralCmd*>{command.data()});
        break;
    case PanelFunctionSucceeded:
    case PanelFunctionFailed:
        QCOMPARE(completions.size(), 1);
        QCOMPARE(completions.at(0).at(0).toBool(), outcome == PanelFunctionSucceeded);
        QVERIFY(GeneralCmd::pendingList().isEmpty());
        // Finishing either way also resets the prompt mode to none.
        QCOMPARE(command->promptMode(), int(PanelFunction::PromptNone));
        break;
    }
    // Only code 17 is reported to the manager as an invalid code.
    QCOMPARE(manager.invalidCodes, code == 17 ? 1 : 0);
    if (prompt.isEmpty()) {
        QVERIFY(manager.prompts.isEmpty());
    } else {
        QCOMPARE(manager.prompts.size(), 1);
        QCOMPARE(manager.prompts.at(0).title, prompt);
        // The code entered goes out with a second request.
        QVERIFY(manager.answerPrompt(QStringLiteral("5678")));
        QCOMPARE(manager.requests().requests.size(), sent + 1);
        QCOMPARE(manager.requests().requests.last().args, QVariantList{QStringLiteral("5678")});
    }
    // Fails whatever is still pending, so the next data row starts with an empty pending list.
    GeneralCmd::failAllPending();
}

void TestPanelFunction::invalidCodeAfterTagPromptAsksForOwnCodeUntilSuccess()
{
    CommandPageManager manager;
    FakeActivity activity(QStringLiteral("a"), &manager.requests());
    auto* command = new ActivityCmd(&manager, false, "TestCmd", &kWithRows, &activity, &manager);
    QSignalSpy completions(command, &GeneralCmd::complete);
    command->execute();

    // In tag prompt mode, each code 17 reopens the same Enter Your Access Code prompt and sounds
    // tone 5. Code 0 then completes with success and tone 11, and the prompt mode returns to none.
    QVERIFY(manager.requests().answer(30));
    QTRY_COMPARE(manager.prompts.size(), 1);
    QVERIFY(manager.answerPrompt(QStringLiteral("1111")));
    QVERIFY(manager.requests().answer(17));
    QTRY_COMPARE(manager.prompts.size(), 2);
    QVERIFY(manager.answerPrompt(QStringLiteral("2222")));
    QVERIFY(manager.requests().answer(17));
    QTRY_COMPARE(manager.prompts.size(), 3);
    QCOMPARE(manager.prompts.at(2).title, QStringLiteral("Enter Your Access Code"));
    QVERIFY(manager.answerPrompt(QStringLiteral("3333")));
    QVERIFY(manager.requests().answer(0));
    QTRY_COMPARE(completions.size(), 1);
    QCOMPARE(completions.at(0).at(0).toBool(), true);
    QCOMPARE(manager.tones, (QList<int>{5, 5, 11}));
    QCOMPARE(command->promptMode(), int(PanelFunction::PromptNone));
}

KEYPAD_TEST_MAIN(TestPanelFunction)
#include "tst_PanelFunction.moc"
