/*
 * Exercises the queue that GeneralCmd keeps across commands. Each test builds ActivityCmd objects
 * on fake activities that share the manager's request recorder. It executes them, answers the
 * recorded requests by hand, and checks the sent operations, the completion signals, the status
 * popup, alerts and tones. The queue's head sends while later commands wait in pendingList until
 * it completes. init builds a fresh manager and three activities for every test. cleanup fails
 * whatever is still pending, flushes deferred deletes and requires an empty queue before freeing
 * them, so no test carries a command into the next.
 */
#include "app/commands/ActivityCmd.h"
#include "app/commands/CancelActivityCmd.h"
#include "app/commands/ExitModeCmd.h"
#include "app/framework/Page.h"
#include "app/framework/PageManager.h"
#include "app/framework/StatusPage.h"
#include "secpanel/CurPartition.h"
#include "tests/support/CommandPageManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/TestRegistry.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Result table shared by every descriptor below, holding only a zero, null row.
const ResultMessage kNoRows[] = {{0, nullptr}};
// Each descriptor holds the status text shown while its command runs and the alert shown when its
// request is refused, as runsTwoCommandsBackToBack and refusedRequestShowsFailureTextWithoutTone
// check.
const CommandDescriptor kFirst = {"First Task", "First failed", kNoRows};
const CommandDescriptor kSecond = {"Second Task", "Second failed", kNoRows};
const CommandDescriptor kThird = {"Third Task", "Third failed", kNoRows};
// Empty status text, for which emptyStatusTextShowsNoStatusPage expects no status page at all.
const CommandDescriptor kSilent = {"", "", kNoRows};
// Status text that gets the entry number appended, so index 2 shows as "#3".
const CommandDescriptor kPhone = {"Retrieving Phone Number", "", kNoRows};

// A command on a fake activity, with its completions recorded.
struct Cmd
{
    // needCode makes the command ask for a code before it sends anything. deleteWhenComplete false
    // keeps the object alive after complete, so later calls on it or a late answer to its request
    // can be tested.
    Cmd(CommandPageManager* manager, FakeActivity* activity, const CommandDescriptor* descriptor,
        bool needCode = false, bool deleteWhenComplete = true)
        : command(new ActivityCmd(manager, needCode, "TestCmd", descriptor, activity, manager))
        , completions(command, &GeneralCmd::complete)
    {
        // Deletion is queued, so complete finishes emitting first; tests see the object gone only
        // after QTRY waits or cleanup flushes DeferredDelete.
        if (deleteWhenComplete)
            QObject::connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    }

    // Turns null once the command is deleted, which lets a test check the deletion with
    // !second.command.
    QPointer<ActivityCmd> command;
    // Each recorded complete carries the success flag as its first argument, read back as
    // at(0).at(0).toBool().
    QSignalSpy completions;
};

} // namespace

class TestGeneralCmd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void runsTwoCommandsBackToBack();
    void reExecutingHeadSendsAgainAndOnlyTheLatestAnswerCounts();
    void reExecutingWaitingCommandDoesNotQueueItTwice();
    void waitingCommandThatEndsLeavesTheQueueAndTheHeadRunning();
    void completesOnceThoughAnsweredTwice();
    void failAllPendingSendsNothingForWaitingCommands();
    void timesOutSilentlyAndIgnoresTheLateAnswer();
    void keyPressesOnTheCodePageKeepTheCommandAlive();
    void needCodeAsksBeforeSending();
    void cancelledCodePageFailsTheCommand();
    void refusedRequestShowsFailureTextWithoutTone();
    void emptyStatusTextShowsNoStatusPage();
    void phoneNumberStatusCarriesTheEntryNumber();
    void proxOutcomesEndOnlyTheRunningCommand();
    void failedActivityCommandLeavesTheActiveActivity();
    void commandsWhoseActivityWentFailWithoutTouchingIt();
    void anEndGoesAheadOfWaitingCommands_data();
    void anEndGoesAheadOfWaitingCommands();
    void exitOfAModeThatHasEnded_data();
    void exitOfAModeThatHasEnded();
    void codeNeverReachesTheLog();
    void deletedHeadLetsTheNextCommandRun();
    void commandStartedFromACompletionRunsWithItsOwnPopup();
    void exitPageActivityWaitsForTheCancelCommand();
    void slotsNamedAsStringsResolve();

private:
    QString statusText() const;

    // Rebuilt by init for every test; the three activities record into the manager's requests(),
    // so ops() lists "name.operation" entries in send order, such as "a.enter".
    CommandPageManager* m_manager = nullptr;
    FakeActivity* m_a = nullptr;
    FakeActivity* m_b = nullptr;
    FakeActivity* m_c = nullptr;
};

void TestGeneralCmd::init()
{
    m_manager = new CommandPageManager;
    // All three activities write to one recorder, which is why a single ops() list shows the order
    // across commands.
    m_a = new FakeActivity(QStringLiteral("a"), &m_manager->requests());
    m_b = new FakeActivity(QStringLiteral("b"), &m_manager->requests());
    m_c = new FakeActivity(QStringLiteral("c"), &m_manager->requests());
}

void TestGeneralCmd::cleanup()
{
    // Fails every queued command so none outlives its activity. The DeferredDelete flush then runs
    // the deleteLater calls that Cmd set up, before the activities and the manager are freed.
    GeneralCmd::failAllPending();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(GeneralCmd::pendingList().isEmpty());
    // m_a and m_b may already be null after commandsWhoseActivityWentFailWithoutTouchingIt, and
    // deleting a null pointer does nothing.
    delete m_a;
    delete m_b;
    delete m_c;
    delete m_manager;
}

QString TestGeneralCmd::statusText() const
{
    // With no page the result is empty, so tests compare against QString() to mean no popup; the
    // label is found by its object name.
    StatusPage* page = GeneralCmd::statusPage();
    if (!page)
        return QString();
    auto* label = page->findChild<QLabel*>(QStringLiteral("m_lblText"));
    return label ? label->text() : QString();
}

void TestGeneralCmd::runsTwoCommandsBackToBack()
{
    // Both commands are executed at once, but only a's enter goes out; b waits until the first
    // answer.
    Cmd first(m_manager, m_a, &kFirst);
    Cmd second(m_manager, m_b, &kSecond);
    first.command->execute();
    second.command->execute();

    QCOMPARE(m_manager->requests().ops(), QStringList{"a.enter"});
    QCOMPARE(statusText(), QStringLiteral("First Task"));
    QCOMPARE(m_manager->currentPage(), GeneralCmd::statusPage());

    // answer(0) completes the head with true. Its successor starts asynchronously, hence the QTRY
    // waits.
    QVERIFY(m_manager->requests().answer(0));
    QTRY_COMPARE(first.completions.size(), 1);
    QCOMPARE(first.completions.at(0).at(0).toBool(), true);
    QTRY_COMPARE(m_manager->requests().ops(), (QStringList{"a.enter", "b.enter"}));
    QCOMPARE(statusText(), QStringLiteral("Second Task"));
    // pendingList includes the running head, so after the first ends it holds only the second.
    QCOMPARE(GeneralCmd::pendingList().size(), 1);

    QVERIFY(m_manager->requests().answer(0));
    QTRY_COMPARE(second.completions.size(), 1);
    QVERIFY(GeneralCmd::pendingList().isEmpty());
    // Once the last command ends, the status page has left the page history.
    QVERIFY(!m_manager->isInHistory(GeneralCmd::statusPage()));
    // Each of the two successful commands adds one tone of the same value.
    QCOMPARE(m_manager->tones, (QList<int>{11, 11}));
}

void TestGeneralCmd::reExecutingHeadSendsAgainAndOnlyTheLatestAnswerCounts()
{
    Cmd first(m_manager, m_a, &kFirst);
    first.command->execute();
    // Re-executing the running head sends its request a second time rather than queueing another
    // entry.
    first.command->execute();
    QCOMPARE(m_manager->requests().ops(), (QStringList{"a.enter", "a.enter"}));

    // The first request's answer is stale: it neither fails nor ends the command.
    QVERIFY(m_manager->requests().answer(2, {}, 0));
    // qWait gives any queued reaction time to surface before checking that nothing happened.
    QTest::qWait(20);
    QCOMPARE(first.completions.size(), 0);
    QVERIFY(m_manager->alerts.isEmpty());

    // Result 0 to the re-sent request is the one that ends the command, with success.
    QVERIFY(m_manager->requests().answer(0, {}, 1));
    QTRY_COMPARE(first.completions.size(), 1);
    QCOMPARE(first.completions.at(0).at(0).toBool(), true);
}

void TestGeneralCmd::reExecutingWaitingCommandDoesNotQueueItTwice()
{
    Cmd first(m_manager, m_a, &kFirst);
    Cmd second(m_manager, m_b, &kSecond);
    first.command->execute();
    second.command->execute();
    // A second execute of a waiting command must not enter it again, so the size stays 2.
    second.command->execute();
    QCOMPARE(GeneralCmd::pendingList().size(), 2);
    QCOMPARE(m_manager->requests().ops(), QStringList{"a.enter"});

    QVERIFY(m_manager->requests().answer(0));
    QTRY_COMPARE(m_manager->requests().ops(), (QStringList{"a.enter", "b.enter"}));
    QVERIFY(m_manager->requests().answer(0));
    QTRY_COMPARE(second.completions.size(), 1);
    QVERIFY(GeneralCmd::pendingList().isEmpty());
}

void TestGeneralCmd::waitingCommandThatEndsLeavesTheQueueAndTheHeadRunning()
{
    Cmd first(m_manager, m_a, &kFirst);
    Cmd second(m_manager, m_b, &kSecond);
    Cmd third(m_manager, m_c, &kThird);
    first.command->execute();
    second.command->execute();
    third.command->execute();

    // onFail on a waiting command completes it with false synchronously and removes only that
    // entry.
    second.command->onFail();
    QCOMPARE(second.completions.size(), 1);
    QCOMPARE(second.completions.at(0).at(0).toBool(), false);
    QCOMPARE(GeneralCmd::pendingList().size(), 2);
    QCOMPARE(GeneralCmd::pendingList().first(), first.command.data());
    // The head keeps its popup; nothing else was started.
    QCOMPARE(m_manager->currentPage(), GeneralCmd::statusPage());
    QCOMPARE(statusText(), QStringLiteral("First Task"));
    QCOMPARE(m_manager->requests().ops(), QStringList{"a.enter"});
    // Its queued deletion runs once control returns to the event loop.
    QTRY_VERIFY(!second.command);

    QVERIFY(m_manager->requests().answer(0));
    // After the head ends, the third command goes next, not the removed second.
    QTRY_COMPARE(m_manager->requests().ops(), (QStringList{"a.enter", "c.enter"}));
}

void TestGeneralCmd::completesOnceThoughAnsweredTwice()
{
    // Kept alive after completing, so the calls below act on a live object.
    Cmd first(m_manager, m_a, &kFirst, false, false);
    QSignalSpy succeeded(first.command, &GeneralCmd::succeeded);
    first.command->execute();
    QVERIFY(m_manager->requests().answer(0));
    QTRY_COMPARE(first.completions.size(), 1);

    // Every call here comes after completion: none may emit complete or succeeded again, and none
    // may send a new request.
    first.command->onFail();
    first.command->onSuccess();
    first.command->proxSwiped(5);
    first.command->execute();
    QCOMPARE(first.completions.size(), 1);
    QCOMPARE(succeeded.size(), 1);
    QCOMPARE(m_manager->requests().ops(), QStringList{"a.enter"});
}

void TestGeneralCmd::failAllPendingSendsNothingForWaitingCommands()
{
    Cmd first(m_manager, m_a, &kFirst);
    Cmd second(m_manager, m_b, &kSecond);
    Cmd third(m_manager, m_c, &kThird);
    // Busy activities: a waiting command must not try to leave them either.
    m_b->state = secpanel::Activity::Entered;
    m_c->state = secpanel::Activity::Entered;
    first.command->execute();
    second.command->execute();
    third.command->execute();

    // failAllPending completes every queued command with false synchronously, the running head
    // included.
    GeneralCmd::failAllPending();
    QCOMPARE(first.completions.size(), 1);
    QCOMPARE(second.completions.size(), 1);
    QCOMPARE(third.completions.size(), 1);
    for (QSignalSpy* spy : {&first.completions, &second.completions, &third.completions})
        QCOMPARE(spy->at(0).at(0).toBool(), false);
    QVERIFY(GeneralCmd::pendingList().isEmpty());

    // The head's answer arrives late and changes nothing.
    QVERIFY(m_manager->requests().answer(0));
    QTest::qWait(20);
    QCOMPARE(m_manager->requests().ops(), QStringList{"a.enter"});
    QCOMPARE(first.completions.size(), 1);
    // No tone, alert or lingering popup follows the late answer.
    QVERIFY(m_manager->tones.isEmpty());
    QVERIFY(m_manager->alerts.isEmpty());
    QVERIFY(!m_manager->isInHistory(GeneralCmd::statusPage()));
}

void TestGeneralCmd::timesOutSilentlyAndIgnoresTheLateAnswer()
{
    // Kept after completing, so its request's receiver is still there.
    Cmd first(m_manager, m_a, &kFirst, false, false);
    Cmd second(m_manager, m_b, &kSecond);
    // A 20 ms timeout makes the head end quickly, and the second then takes its place.
    first.command->setTimeout(20);
    first.command->execute();
    second.command->execute();

    // A timeout ends the command with false, and with neither a tone nor an alert.
    QTRY_COMPARE(first.completions.size(), 1);
    QCOMPARE(first.completions.at(0).at(0).toBool(), false);
    QVERIFY(m_manager->tones.isEmpty());
    QVERIFY(m_manager->alerts.isEmpty());
    QTRY_COMPARE(m_manager->requests().ops(), (QStringList{"a.enter", "b.enter"}));

    // The first command's late answer must not end the second.
    QVERIFY(m_manager->requests().answer(0, {}, 0));
    QTest::qWait(20);
    QCOMPARE(second.completions.size(), 0);
    // The second is still the running head, so it is still queued.
    QCOMPARE(GeneralCmd::pendingList().size(), 1);
}

void TestGeneralCmd::keyPressesOnTheCodePageKeepTheCommandAlive()
{
    Cmd first(m_manager, m_a, &kFirst);
    // A 150 ms timeout against 300 ms of keepAlive signals every 30 ms: the command must survive
    // while they keep coming and fail once they stop.
    first.command->setTimeout(150);
    first.command->execute();
    // The prompt count shows that this answer brings up the code page.
    QVERIFY(m_manager->requests().answer(18));
    QTRY_COMPARE(m_manager->prompts.size(), 1);

    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300) {
        emit first.command->keepAlive();
        QTest::qWait(30);
    }
    QCOMPARE(first.completions.size(), 0);
    // Once keepAlive stops, the timeout runs out and fails the command.
    QTRY_COMPARE(first.completions.size(), 1);
    QCOMPARE(first.completions.at(0).at(0).toBool(), false);
}

void TestGeneralCmd::needCodeAsksBeforeSending()
{
    Cmd first(m_manager, m_a, &kFirst, true);
    first.command->execute();
    // Nothing is sent before a code is entered, and the prompt's title is checked word for word.
    QVERIFY(m_manager->requests().requests.isEmpty());
    QCOMPARE(m_manager->prompts.size(), 1);
    QCOMPARE(m_manager->prompts.at(0).title, QStringLiteral("Enter User Code"));

    QVERIFY(m_manager->answerPrompt(QStringLiteral("1234")));
    QCOMPARE(m_manager->requests().ops(), QStringList{"a.enter"});
    // The entered code travels as the request's single argument.
    QCOMPARE(m_manager->requests().requests.at(0).args, QVariantList{QStringLiteral("1234")});
}

void TestGeneralCmd::cancelledCodePageFailsTheCommand()
{
    Cmd first(m_manager, m_a, &kFirst, false, false);
    Cmd second(m_manager, m_b, &kSecond);
    first.command->execute();
    second.command->execute();
    QVERIFY(m_manager->requests().answer(18));
    QTRY_COMPARE(m_manager->prompts.size(), 1);

    // An empty answer cancels the prompt, which fails the command synchronously and lets the
    // second one start.
    QVERIFY(m_manager->answerPrompt(QString()));
    QCOMPARE(first.completions.size(), 1);
    QCOMPARE(first.completions.at(0).at(0).toBool(), false);
    QTRY_COMPARE(m_manager->requests().ops(), (QStringList{"a.enter", "b.enter"}));

    // A code entered on a page left behind by the failed command is not sent.
    QVERIFY(m_manager->answerPrompt(QStringLiteral("1234")));
    QCOMPARE(m_manager->requests().ops(), (QStringList{"a.enter", "b.enter"}));
}

void TestGeneralCmd::refusedRequestShowsFailureTextWithoutTone()
{
    Cmd first(m_manager, m_a, &kFirst);
    // With accept false the recorder refuses the request at send time. The command fails inside
    // execute, shows its descriptor's failure alert and plays no tone.
    m_manager->requests().accept = false;
    first.command->execute();
    QCOMPARE(first.completions.size(), 1);
    QCOMPARE(first.completions.at(0).at(0).toBool(), false);
    QCOMPARE(m_manager->alerts, QStringList{"First failed"});
    QVERIFY(m_manager->tones.isEmpty());
    QVERIFY(GeneralCmd::pendingList().isEmpty());
}

void TestGeneralCmd::emptyStatusTextShowsNoStatusPage()
{
    Cmd first(m_manager, m_a, &kFirst);
    first.command->execute();
    QVERIFY(m_manager->requests().answer(0));
    QTRY_COMPARE(first.completions.size(), 1);

    // Runs after the first command has finished, so any status page left would come from the
    // silent command.
    Cmd silent(m_manager, m_b, &kSilent);
    silent.command->execute();
    QCOMPARE(statusText(), QString());
    QVERIFY(!m_manager->isInHistory(GeneralCmd::statusPage()));
}

void TestGeneralCmd::phoneNumberStatusCarriesTheEntryNumber()
{
    Cmd phone(m_manager, m_a, &kPhone);
    // Index 2 shows as #3, so the displayed number is one more than the index.
    phone.command->setIndex(2);
    phone.command->execute();
    QCOMPARE(statusText(), QStringLiteral("Retrieving Phone Number #3"));
}

void TestGeneralCmd::proxOutcomesEndOnlyTheRunningCommand()
{
    Cmd first(m_manager, m_a, &kFirst);
    Cmd second(m_manager, m_b, &kSecond);
    // Both commands listen to the panel's proxSwiped, yet each emission must end only the command
    // that is running.
    connect(m_manager->panel(), &secpanel::Panel::proxSwiped, first.command, &GeneralCmd::proxSwiped);
    connect(m_manager->panel(), &secpanel::Panel::proxSwiped, second.command, &GeneralCmd::proxSwiped);
    first.command->execute();
    second.command->execute();

    // One tag outcome ends one command: not the one that follows.
    emit m_manager->panel()->proxSwiped(5);
    QCOMPARE(first.completions.size(), 1);
    QCOMPARE(first.completions.at(0).at(0).toBool(), true);
    QTRY_COMPARE(m_manager->requests().ops(), (QStringList{"a.enter", "b.enter"}));
    QCOMPARE(second.completions.size(), 0);

    // The failing outcome must add exactly one call to go home.
    const int homes = m_manager->goHomeCalls;
    emit m_manager->panel()->proxSwiped(8);
    QCOMPARE(second.completions.size(), 1);
    QCOMPARE(second.completions.at(0).at(0).toBool(), false);
    QCOMPARE(m_manager->goHomeCalls, homes + 1);

    // With a delay, an accepted tag ends the command only after it.
    Cmd third(m_manager, m_c, &kThird);
    // With a 30 ms prox delay, the accepted swipe completes the command only after the delay has
    // passed.
    third.command->setProxDelay(30);
    third.command->execute();
    third.command->proxSwipedwithDelay(5);
    QCOMPARE(third.completions.size(), 0);
    QTRY_COMPARE(third.completions.size(), 1);
    QCOMPARE(third.completions.at(0).at(0).toBool(), true);
}

void TestGeneralCmd::failedActivityCommandLeavesTheActiveActivity()
{
    Cmd first(m_manager, m_a, &kFirst);
    Cmd second(m_manager, m_b, &kSecond);
    first.command->execute();
    second.command->execute();
    // With a in Pending, the failing answer queues an ExitModeCmd for a behind b rather than ahead
    // of it.
    m_a->state = secpanel::Activity::Pending;

    QVERIFY(m_manager->requests().answer(19));
    QTRY_COMPARE(first.completions.size(), 1);
    QCOMPARE(first.completions.at(0).at(0).toBool(), false);
    // The exit queues behind the command that was already waiting.
    QTRY_COMPARE(m_manager->requests().ops(), (QStringList{"a.enter", "b.enter"}));
    QCOMPARE(GeneralCmd::pendingList().size(), 2);
    QCOMPARE(GeneralCmd::pendingList().at(1)->name(), "ExitModeCmd");
    QVERIFY(m_manager->requests().answer(0));
    QTRY_COMPARE(m_manager->requests().ops(), (QStringList{"a.enter", "b.enter", "a.exit"}));
    // While the exit runs, its status popup reads "Exiting".
    QCOMPARE(statusText(), QStringLiteral("Exiting"));
}

void TestGeneralCmd::anEndGoesAheadOfWaitingCommands_data()
{
    QTest::addColumn<bool>("exit");           // a mode's exit, else a cancel
    QTest::addColumn<bool>("fromCompletion"); // run as the head completes, the next one's start on its way
    QTest::addColumn<QString>("endOp");

    // endOp is the end command's own operation: the cancel shows as c.enter and the exit as
    // c.exit.
    QTest::newRow("cancel, behind the running head") << false << false << QStringLiteral("c.enter");
    QTest::newRow("cancel, as the head completes") << false << true << QStringLiteral("c.enter");
    QTest::newRow("exit, behind the running head") << true << false << QStringLiteral("c.exit");
    QTest::newRow("exit, as the head completes") << true << true << QStringLiteral("c.exit");
}

void TestGeneralCmd::anEndGoesAheadOfWaitingCommands()
{
    // A page's end of what the panel holds open (the code page's cancel as
    // the Home key leaves it) does not wait behind a command that has not
    // started: that one opens a request of its own, which the end would
    // end, and may wait for a code meanwhile.
    QFETCH(bool, exit);
    QFETCH(bool, fromCompletion);
    QFETCH(QString, endOp);

    Cmd first(m_manager, m_a, &kFirst);
    Cmd second(m_manager, m_b, &kSecond);
    first.command->execute();
    second.command->execute();
    m_c->state = secpanel::Activity::Entered;
    // Either end command is made on c, which is marked Entered so that there is something to end.
    GeneralCmd* end = exit ? static_cast<GeneralCmd*>(new ExitModeCmd(m_manager, m_c, m_manager))
                           : new CancelActivityCmd(m_manager, m_c, m_manager);
    QSignalSpy ended(end, &GeneralCmd::complete);
    QObject::connect(end, &GeneralCmd::complete, end, &QObject::deleteLater);
    // In the fromCompletion rows the end starts from first's complete, while the second's start is
    // already under way.
    if (fromCompletion)
        QObject::connect(first.command, &GeneralCmd::complete, end, &GeneralCmd::execute);
    else
        end->execute();

    QVERIFY(m_manager->requests().answer(0));
    QTRY_COMPARE(first.completions.size(), 1);
    // In every row the end is sent right after a, ahead of b.
    QTRY_COMPARE(m_manager->requests().ops(), (QStringList{"a.enter", endOp}));
    // The queue holds the running end and the waiting second.
    QCOMPARE(GeneralCmd::pendingList().size(), 2);
    QVERIFY(m_manager->requests().answer(0));
    QTRY_COMPARE(ended.size(), 1);
    QCOMPARE(ended.at(0).at(0).toBool(), true);
    QTRY_COMPARE(m_manager->requests().ops(), (QStringList{"a.enter", endOp, "b.enter"}));
    // The second starts only after the end completes, and it has not completed yet.
    QCOMPARE(second.completions.size(), 0);
}

void TestGeneralCmd::commandsWhoseActivityWentFailWithoutTouchingIt()
{
    // The system partition's activities go when the panel's capabilities
    // arrive, while a command on one may wait for its code and an exit for
    // its turn.
    Cmd first(m_manager, m_a, &kFirst);
    first.command->execute();
    // An exit on b, queued behind the running first command.
    QPointer<ExitModeCmd> exit = new ExitModeCmd(m_manager, m_b, m_manager);
    QSignalSpy exitCompletions(exit.data(), &GeneralCmd::complete);
    QObject::connect(exit.data(), &GeneralCmd::complete, exit.data(), &QObject::deleteLater);
    exit->execute();
    QVERIFY(m_manager->requests().answer(18));
    QTRY_COMPARE(m_manager->prompts.size(), 1);
    // Setting the members to null after deleting the activities keeps cleanup's deletes harmless.
    delete m_a;
    m_a = nullptr;
    delete m_b;
    m_b = nullptr;

    // The entered code is not sent: ops stays at a.enter, and both commands fail with their
    // alerts.
    QVERIFY(m_manager->answerPrompt(QStringLiteral("1234")));
    QTRY_COMPARE(first.completions.size(), 1);
    QCOMPARE(first.completions.at(0).at(0).toBool(), false);
    QTRY_COMPARE(exitCompletions.size(), 1);
    QCOMPARE(exitCompletions.at(0).at(0).toBool(), false);
    QCOMPARE(m_manager->requests().ops(), QStringList{"a.enter"});
    QCOMPARE(m_manager->alerts, (QStringList{"First failed", "Failed to Exit Mode"}));
    QVERIFY(GeneralCmd::pendingList().isEmpty());
}

void TestGeneralCmd::exitOfAModeThatHasEnded_data()
{
    QTest::addColumn<bool>("endedFirst");   // the panel's end of the mode reached the keypad first
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("success");

    // Each row pairs a result with whether the exit must count as done; result 19 counts as
    // success only in the row where the mode has already ended.
    QTest::newRow("taken") << false << 0 << true;
    QTest::newRow("refused, the mode on") << false << 19 << false;
    QTest::newRow("refused after the panel ended the mode") << true << 19 << true;
    QTest::newRow("not in the mode") << false << 21 << true;
}

// An exit the panel refuses because the mode has ended already leaves
// nothing to do: it counts as done, without the failure popup, and the mode
// is over on the keypad's side too. Any other refusal is a failure.
void TestGeneralCmd::exitOfAModeThatHasEnded()
{
    QFETCH(bool, endedFirst);
    QFETCH(int, result);
    QFETCH(bool, success);

    m_a->state = secpanel::Activity::Entered;
    auto* exit = new ExitModeCmd(m_manager, m_a, m_manager);
    QSignalSpy completions(exit, &GeneralCmd::complete);
    QObject::connect(exit, &GeneralCmd::complete, exit, &QObject::deleteLater);
    exit->execute();
    QCOMPARE(m_manager->requests().ops(), QStringList{"a.exit"});
    if (endedFirst)
        m_a->setState(secpanel::Activity::Idle);
    QVERIFY(m_manager->requests().answer(result));
    QTRY_COMPARE(completions.size(), 1);
    QCOMPARE(completions.at(0).at(0).toBool(), success);
    // A refusal shows its popup; an exit that counts as done shows none.
    QCOMPARE(m_manager->alerts.isEmpty(), success);
    // For a non-zero result, the activity ends Idle when the exit counts as done and stays Entered
    // when it fails.
    if (result != 0)
        QCOMPARE(m_a->state, int(success ? secpanel::Activity::Idle : secpanel::Activity::Entered));
}

void TestGeneralCmd::codeNeverReachesTheLog()
{
    // Captures the log with debug output on, so a leaked code would show up in it.
    LogCapture log(QStringLiteral("app.debug=true"));
    Cmd first(m_manager, m_a, &kFirst);
    first.command->execute();
    QVERIFY(m_manager->requests().answer(18));
    QTRY_COMPARE(m_manager->prompts.size(), 1);
    // The same code is entered twice, and a later answer brings up a second prompt for it.
    QVERIFY(m_manager->answerPrompt(QStringLiteral("918273")));
    QVERIFY(m_manager->requests().answer(17));
    QTRY_COMPARE(m_manager->prompts.size(), 2);
    QVERIFY(m_manager->answerPrompt(QStringLiteral("918273")));

    // The log records that a code was given, yet the digits themselves never appear.
    QVERIFY(!log.matching(QStringLiteral("code: given")).isEmpty());
    QVERIFY(log.matching(QStringLiteral("918273")).isEmpty());
}

void TestGeneralCmd::deletedHeadLetsTheNextCommandRun()
{
    Cmd first(m_manager, m_a, &kFirst);
    Cmd second(m_manager, m_b, &kSecond);
    first.command->execute();
    second.command->execute();
    // Deleting the head directly, outside any completion, still lets b go next.
    delete first.command.data();
    QTRY_COMPARE(m_manager->requests().ops(), (QStringList{"a.enter", "b.enter"}));
    QCOMPARE(GeneralCmd::pendingList().size(), 1);
}

void TestGeneralCmd::commandStartedFromACompletionRunsWithItsOwnPopup()
{
    // The first command has left the queue when it reports its end: the
    // second, started from that report, is sent at once, and the first's
    // end leaves the popup to it.
    Cmd first(m_manager, m_a, &kFirst);
    Cmd second(m_manager, m_b, &kSecond);
    QStringList sentAtCompletion;
    // Starts second from inside first's complete and records what had been sent at that moment.
    connect(first.command, &GeneralCmd::complete, this, [&] {
        second.command->execute();
        sentAtCompletion = m_manager->requests().ops();
    });
    first.command->execute();
    QVERIFY(m_manager->requests().answer(0));
    QTRY_COMPARE(first.completions.size(), 1);

    // b.enter was already sent inside the completion, so first had left the queue by then.
    QCOMPARE(sentAtCompletion, (QStringList{"a.enter", "b.enter"}));
    QCOMPARE(GeneralCmd::pendingList(), QList<GeneralCmd*>{second.command.data()});
    // The status page stays up, now showing the second's text.
    QCOMPARE(m_manager->currentPage(), GeneralCmd::statusPage());
    QCOMPARE(statusText(), QStringLiteral("Second Task"));

    QVERIFY(m_manager->requests().answer(0));
    QTRY_COMPARE(second.completions.size(), 1);
    QVERIFY(!m_manager->isInHistory(GeneralCmd::statusPage()));
}

void TestGeneralCmd::exitPageActivityWaitsForTheCancelCommand()
{
    // The manager calls this factory to build its cancel; here it targets the current partition's
    // cancel activity.
    m_manager->cancelActivityCmd = [this] {
        return new CancelActivityCmd(m_manager, m_manager->curPartition()->cancelUserActivity(), m_manager);
    };
    // The answer is scheduled before exitPageActivity runs, so that call must spin the event loop
    // while it waits for the cancel command.
    QTimer::singleShot(10, this, [this] { m_manager->requests().answer(0); });
    // With answer 0 the call returns false and sends only the cancel's enter.
    QCOMPARE(m_manager->exitPageActivity(), false);
    QCOMPARE(m_manager->requests().ops(), QStringList{"cancel.enter"});

    QTimer::singleShot(10, this, [this] { m_manager->requests().answer(23); });
    // With answer 23 the call returns true and shows the "Function not Available" alert.
    QCOMPARE(m_manager->exitPageActivity(), true);
    QCOMPARE(m_manager->alerts.last(), QStringLiteral("Function not Available"));
}

void TestGeneralCmd::slotsNamedAsStringsResolve()
{
    Cmd first(m_manager, m_a, &kFirst);
    // The code page's connections and the queue's own queued calls.
    QVERIFY(slotResolves(first.command, SLOT(doFn(const QString &))));
    QVERIFY(slotResolves(first.command, SLOT(onFail())));
    QVERIFY(slotResolves(first.command, SLOT(startWaiting())));
    QVERIFY(slotResolves(first.command, SLOT(execute())));
    // keepAlive must exist as a signal for the code page's connection to it to work.
    QVERIFY(first.command->metaObject()->indexOfSignal("keepAlive()") >= 0);
}

KEYPAD_TEST_MAIN(TestGeneralCmd)
#include "tst_GeneralCmd.moc"
