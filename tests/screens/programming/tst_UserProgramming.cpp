// The user programming pages on a stub page manager: the user selection
// page, the per-user menu, the attribute and partition pages.

#include "app/framework/Settings.h"
#include "app/framework/SliderButton.h"
#include "app/framework/TextFit.h"
#include "screens/programming/SelectUserPage.h"
#include "screens/programming/LabelEditPage.h"
#include "screens/programming/UserAttributesPage.h"
#include "screens/programming/UserPartPage.h"
#include "screens/programming/UserSettingsPage.h"
#include "app/commands/AccessCodeGetCmd.h"
#include "app/commands/ExitModeCmd.h"
#include "app/commands/ProxTagReadCmd.h"
#include "app/commands/UserAttributesGetCmd.h"
#include "app/commands/UserPartsGetCmd.h"
#include "tests/support/CommandPageManager.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LongNames.h"
#include "tests/support/MetaTypeCheck.h"
#include "tests/support/ScreenLook.h"
#include "tests/support/SliderInk.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QStackedLayout>
#include <QSignalSpy>
#include <QTimer>

#include <QAbstractButton>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QtTest>

#include <functional>

// Records what the pages ask of the main page beyond the command manager.
class UserPageManager : public CommandPageManager
{
public:
    // Each text given to a code prompt, in call order, so tests can check masking; e.g. the
    // four-digit "8642" shows as "****".
    QStringList shownCodes;   // the text each code prompt showed
    // Each mask character the pages set, in order; QChar(0) appears when codes are shown unmasked.
    QList<QChar> masks;
    // Counts hideStatus calls, e.g. one when a presented tag ends the "Present Prox Tag" status.
    int statusHides = 0;
    // The answer to each modal alert in turn (the last one repeats); 0:
    // timed out.
    int alertReply = 0;
    // Runs while a modal alert waits for its answer, as the popup's local
    // event loop runs the keypad's other handlers (a Home key, a notice).
    std::function<void()> whileAsked;
    // The cancel command's outcome; null: no command (counts as refused).
    bool cancelSucceeds = true;
    // Counts cancel commands made: tests expect 1 after a step the menu had to end, and 0 when the
    // step had already ended itself.
    int cancels = 0;

    // Records the shown text, then lets the base class queue the prompt that answerPrompt later
    // answers.
    void getCode(QObject* receiver, const char* codeSlot, const char* cancelSlot, const QString& show,
                 const QString& title) override
    {
        shownCodes << show;
        CommandPageManager::getCode(receiver, codeSlot, cancelSlot, show, title);
    }
    void setCodeMaskChar(QChar c) override { masks << c; }
    void hideStatus() override { ++statusHides; }
    // Records the alert as the stub does. Only alerts with buttons are questions, so only they run
    // whileAsked and get alertReply; plain messages return 0.
    int showAlert(const QString& text, int buttons, int timeoutMs, bool second) override
    {
        StubPageManager::showAlert(text, buttons, timeoutMs, second);
        if (buttons && whileAsked)
            whileAsked();
        return buttons ? alertReply : 0;
    }
    // Requests answered while a cancel waits: op -> result.
    QMap<QString, int> autoAnswers;
    // Index of the next request autoAnswer looks at; tests set it to the current request count, so
    // earlier requests are left alone.
    int autoAnswered = 0;

    QObject* createCancelActivityCmd() override;
    void autoAnswer();
};

// A cancel-activity command as the framework runs it: queued behind the
// commands already waiting, so it completes (as told) once they are done.
// Meanwhile it answers the requests the manager's autoAnswers name, as the
// panel would, since the page waits in a local event loop.
class FakeCancelCmd : public QObject
{
    Q_OBJECT

public:
    // Keeps the manager, to reach its autoAnswers, and the outcome to report.
    FakeCancelCmd(UserPageManager* manager, bool succeeds)
        : m_manager(manager)
        , m_succeeds(succeeds)
    {
    }

public slots:
    // Polls every 5 ms instead of completing at once. Each tick answers what autoAnswers names,
    // and the command completes only when no GeneralCmd is pending, as a cancel queued behind the
    // commands already sent would.
    void execute()
    {
        // Parented to the command, so the timer goes when the command is deleted.
        auto* tick = new QTimer(this);
        connect(tick, &QTimer::timeout, this, [this, tick] {
            m_manager->autoAnswer();
            if (!GeneralCmd::pendingList().isEmpty())
                return;
            tick->stop();
            emit complete(m_succeeds);
        });
        tick->start(5);
    }

signals:
    void complete(bool success);

private:
    UserPageManager* const m_manager;
    const bool m_succeeds;
};

inline QObject* UserPageManager::createCancelActivityCmd()
{
    // Every cancel made is counted, whether it will succeed or not.
    ++cancels;
    return new FakeCancelCmd(this, cancelSucceeds);
}

inline void UserPageManager::autoAnswer()
{
    // The cursor moves past every request, answered or not, so an op missing from autoAnswers is
    // skipped for good, even if the map gains it later.
    for (; autoAnswered < requests().requests.size(); ++autoAnswered) {
        const QString op = requests().requests.at(autoAnswered).op;
        // Answered by its index, with no values.
        if (autoAnswers.contains(op))
            requests().answer(autoAnswers.value(op), {}, autoAnswered);
    }
}

// A selection page over the stub manager, given a set of users. Its helpers act as a finger on the
// screen and as the panel answering requests.
struct UserRig
{
    // Users are numbered from 1 up to users; UserRig(0) starts empty, for tests that fill m_users
    // themselves.
    explicit UserRig(int users = 48)
    {
        for (int n = 1; n <= users; ++n)
            manager.model.m_users.append(n);
        // Shown at 688×480 so that child widgets count as visible; item() finds only visible
        // buttons.
        manager.resize(688, 480);
        manager.show();
    }

    // A widget of the selection page.
    template <typename T = QAbstractButton>
    T* child(const QString& name) const
    {
        // qFatal ends the whole test binary, not just the current test, when a name is wrong.
        auto* found = page.findChild<T*>(name);
        if (!found)
            qFatal("no %s", qPrintable(name));
        return found;
    }
    QString lblUC() const { return child<QLabel>(QStringLiteral("m_lblUC"))->text(); }
    QString lbl() const { return child<QLabel>(QStringLiteral("m_lbl"))->text(); }
    void click(const QString& name) { QTest::mouseClick(child(name), Qt::LeftButton); }
    void type(const QString& digits)
    {
        for (const QChar d : digits)
            click(QStringLiteral("m_btn") + d);
    }
    // Types the user's number on the pad.
    void pick(int user)
    {
        // Switches to keypad entry only when it is off, since a second click would toggle it back.
        // It then clears any typed digits before typing the number.
        if (!child(QStringLiteral("m_btnKeypad"))->isChecked())
            click(QStringLiteral("m_btnKeypad"));
        clear();
        type(QString::number(user));
    }
    void clear() { click(QStringLiteral("m_btnClear")); }
    // The visible button with that text on the page on top.
    QAbstractButton* item(const QString& text) const
    {
        // Searches the page currently on top, not the selection page, and returns the first
        // visible button with exactly this text.
        for (QAbstractButton* button : manager.currentPage()->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->text() == text)
                return button;
        return nullptr;
    }
    bool clickItem(const QString& text)
    {
        QAbstractButton* button = item(text);
        if (!button)
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }

    ModelRequests& requests() { return manager.requests(); }
    QStringList ops() const { return manager.model.requests.ops(); }
    const ModelRequests::Request& last() { return requests().requests.last(); }
    // Answers the last request once it was sent.
    bool answerLast(const QString& op, int result, const QVariantList& values = {})
    {
        // Waits up to 2 s for the last request to have this op, then answers it. Returns false on
        // time-out or when the last op differs.
        if (!QTest::qWaitFor([&] { return !requests().requests.isEmpty() && last().op == op; }, testWait(2000)))
            return false;
        return requests().answer(result, values);
    }
    // On the second user's settings: Set Access Code, the panel's code
    // "8642", and "9753" typed as the new one.
    bool typeNewCode()
    {
        // From user 1 to user 2, then into that user's menu.
        page.nextUser();
        page.select();
        // Interval 0, so the code write goes out on the next event-loop pass instead of after the
        // menu's delay.
        page.settingsPage()->delayedCodeTimer()->setInterval(0);
        // Each step runs only when the one before it succeeded; the first failure ends the chain
        // with false.
        return clickItem(QStringLiteral("Set Access Code"))
               && answerLast(QStringLiteral("getAccessCodes"), 0, {QStringList{"8642"}})
               && QTest::qWaitFor([this] { return manager.prompts.size() == 1; }, testWait(5000))
               && manager.answerPrompt(QStringLiteral("9753"));
    }
    // Answers every flag read as it comes: each user's flags from flagsOf.
    void answerFlags(const std::function<QSet<int>(int)>& flagsOf = [](int) { return QSet<int>(); })
    {
        // Number of getProxTags requests answered so far. Batches come one after another, each
        // only after the previous reply.
        int answered = 0;
        for (;;) {
            // 200 ms without a new read ends the loop; that is taken as the page having read its
            // last batch.
            const bool more = QTest::qWaitFor(
                [&] {
                    int reads = 0;
                    for (const auto& r : requests().requests)
                        reads += r.op == QLatin1String("getProxTags");
                    return reads > answered;
                },
                testWait(200));
            if (!more)
                return;
            // Finds the answered-th getProxTags request among all requests, skipping the other ops
            // in between.
            int index = -1;
            int seen = 0;
            for (int i = 0; i < requests().requests.size(); ++i)
                if (requests().requests.at(i).op == QLatin1String("getProxTags") && seen++ == answered)
                    index = i;
            // The arguments are the first user and the count; e.g. (951, 50) gets fifty sets, for
            // users 951 to 1000.
            const int first = requests().requests.at(index).args.at(0).toInt();
            const int count = requests().requests.at(index).args.at(1).toInt();
            QVector<QSet<int> > sets;
            for (int n = first; n < first + count; ++n)
                sets << flagsOf(n);
            // The reply repeats first and gives one set per user of the run, answered by request
            // index.
            requests().answer(0, {first, QVariant::fromValue(sets)}, index);
            ++answered;
        }
    }
    // Shows the selection page above home and reads every user's flags.
    void enter(const std::function<QSet<int>(int)>& flagsOf = [](int) { return QSet<int>(); })
    {
        // Reads every batch before returning, so the page starts with all users loaded.
        manager.showPage(&page);
        answerFlags(flagsOf);
    }

    UserPageManager manager;
    Settings settings{&manager.model};
    SelectUserPage page{&manager, nullptr};
};

namespace {

using Runs = QList<QPair<int, int>>;
using Flags = std::function<QSet<int>(int)>;

// Alert replies as QMessageBox button codes; these tests use 0 for a question that timed out.
const int Yes = QMessageBox::Yes;
const int No = QMessageBox::No;

// Both ends are included: range(1, 3) gives 1, 2, 3, and first greater than last gives an empty
// vector.
QVector<int> range(int first, int last)
{
    QVector<int> users;
    for (int n = first; n <= last; ++n)
        users << n;
    return users;
}

// The (first, count) of every request op, in order.
QList<QPair<int, int>> runs(const ModelRequests& requests, const QString& op)
{
    // A missing count argument reads as 0 through QVariantList::value.
    QList<QPair<int, int>> found;
    for (const auto& r : requests.requests)
        if (r.op == op)
            found.append({r.args.at(0).toInt(), r.args.value(1).toInt()});
    return found;
}

} // namespace

// Each x_data slot supplies the rows for the slot of the same name, which QtTest runs once per
// row.
class TestUserProgramming : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void batches_data();
    void batches();
    void proxTagReadKeepsItsRuns();
    void arrows();
    void arrowsAbove95WaitForTheLabel_data();
    void arrowsAbove95WaitForTheLabel();
    void digits_data();
    void digits();
    void leavingPopsOnlyTheCodePage_data();
    void leavingPopsOnlyTheCodePage();
    void refusedExitKeepsThePage();
    void leavingWhileReadingStopsTheReads_data();
    void leavingWhileReadingStopsTheReads();
    void stateIcon();
    void checkedKeypadToggleReads();

    void menuItems_data();
    void menuItems();
    void noUserSendsNothing();
    void codeDialogue_data();
    void codeDialogue();
    void abandonedCodePromptLeavesNothingToCancel();
    void codeWriteFailureAsksAgain();
    void codeWriteFailingAsThePageIsLeftAsksNothing();
    void readAnsweredAfterLeavingGoesNoFurther_data();
    void readAnsweredAfterLeavingGoesNoFurther();
    void tagEnrolment_data();
    void tagEnrolment();
    void tagDeletion_data();
    void tagDeletion();
    void deleteUser();
    void deleteAnsweredAfterLeavingGoesNoFurther_data();
    void deleteAnsweredAfterLeavingGoesNoFurther();
    void questionAnsweredAfterLeavingSendsNothing_data();
    void questionAnsweredAfterLeavingSendsNothing();
    void titlesOfAUserWithoutALabel();
    void longestUserLabelKeepsEveryPageWord_data();
    void longestUserLabelKeepsEveryPageWord();
    void titlesReadApart_data();
    void titlesReadApart();
    void namesReadApart_data();
    void namesReadApart();
    void lookAlikeNamesReadApart_data();
    void lookAlikeNamesReadApart();
    void labelEdit_data();
    void labelEdit();

    void attributesWrite_data();
    void attributesWrite();
    void refusedCancelKeepsThePage();
    void partitionTexts();

    void signalsAndSlotNames();
    void codesNeverReachTheLog();
};

void TestUserProgramming::initTestCase()
{
    // The prox-flag reply carries QVector<QSet<int>> in a QVariant; signals and spies need that
    // type registered.
    qRegisterMetaType<QVector<QSet<int> > >("QVector<QSet<int> >");
    // Debug output stays off unless a test captures it with LogCapture.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
}

// ---- user selection ----

void TestUserProgramming::batches_data()
{
    QTest::addColumn<QVector<int>>("users");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<Runs>("reads");
    QTest::addColumn<int>("loaded");

    // Up to 95 users fit one read, so 48 users are one request, (1, 48).
    QTest::newRow("48 users: one batch") << range(1, 48) << false << QList<QPair<int, int>>{{1, 48}} << 48;
    // Exactly 95 users still need one request, with no empty read after it.
    QTest::newRow("95 users: one batch, no empty second")
        << range(1, 95) << false << QList<QPair<int, int>>{{1, 95}} << 95;
    // For 1000 users, ten full runs from (1, 95) to (856, 95) cover 950 users, and (951, 50) reads
    // the last fifty.
    QList<QPair<int, int>> thousand;
    for (int b = 0; b < 10; ++b)
        thousand.append({b * 95 + 1, 95});
    thousand.append({951, 50});
    QTest::newRow("1000 users: ten batches of 95 and one of 50") << range(1, 1000) << false << thousand << 1000;
    // Users 1–31 and 40 make 32 users in one batch, asked as two runs because 32–39 are missing.
    QTest::newRow("1-31 and 40: two runs in one batch")
        << (range(1, 31) << 40) << false << QList<QPair<int, int>>{{1, 31}, {40, 1}} << 32;
    // A refused first batch leaves nothing loaded, and no second batch is asked.
    QTest::newRow("a failed batch loads nothing") << range(1, 48) << true << QList<QPair<int, int>>{{1, 48}} << 0;
}

void TestUserProgramming::batches()
{
    QFETCH(QVector<int>, users);
    QFETCH(bool, fails);
    QFETCH(Runs, reads);
    QFETCH(int, loaded);

    // An empty rig, then exactly the row's user list.
    UserRig rig(0);
    rig.manager.model.m_users = users;
    rig.manager.showPage(&rig.page);
    if (fails) {
        // Result 1 refuses the read; first user -1 with no sets carries no flags.
        QVERIFY(rig.answerLast(QStringLiteral("getProxTags"), 1, {-1, QVariant::fromValue(QVector<QSet<int> >())}));
        QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    } else {
        rig.answerFlags();
    }
    QCOMPARE(runs(rig.requests(), QStringLiteral("getProxTags")), reads);
    QTRY_COMPARE(rig.page.loadedCount(), loaded);
    // The page shows the first listed user even when the read failed.
    QCOMPARE(rig.page.number(), users.first());
}

void TestUserProgramming::proxTagReadKeepsItsRuns()
{
    // Flags of users outside the run asked for are dropped; a short reply
    // leaves the missing users unread.
    UserPageManager manager;
    // Users 1, 2, 3 and 7: a run of three, then a run of one.
    auto* command = new ProxTagReadCmd(&manager, range(1, 3) << 7, &manager);
    QSignalSpy maps(command, &ProxTagReadCmd::proxTag);
    command->execute();
    QCOMPARE(runs(manager.requests(), QStringLiteral("getProxTags")), (QList<QPair<int, int>>{{1, 3}}));
    // The reply starts at 2 with three sets, for users 2, 3 and 4. User 4 is outside the run and
    // dropped; user 1 stays unread.
    QVERIFY(manager.requests().answer(0, {2, QVariant::fromValue(QVector<QSet<int> >{{0}, {0, 1}, {1}})}));
    QTRY_COMPARE(manager.requests().requests.size(), 2);
    // The second run goes out only after the first is answered.
    QCOMPARE(runs(manager.requests(), QStringLiteral("getProxTags")).last(), qMakePair(7, 1));
    // An empty reply for user 7 leaves that user unread.
    QVERIFY(manager.requests().answer(0, {7, QVariant::fromValue(QVector<QSet<int> >())}));
    QTRY_COMPARE(maps.size(), 1);
    const auto flags = maps.at(0).at(0).value<QMap<int, QSet<int> > >();
    // Only users 2 and 3 are keyed, and user 3 gets the reply's second set, {0, 1}.
    QCOMPARE(flags.keys(), (QList<int>{2, 3}));
    QCOMPARE(flags.value(3), (QSet<int>{0, 1}));
    delete command;
}

void TestUserProgramming::arrows()
{
    UserRig rig(48);
    rig.enter();
    QCOMPARE(rig.lblUC(), QStringLiteral("1"));
    // Prev on the first user wraps to the last, 48, and Next wraps back to 1.
    rig.click(QStringLiteral("m_btnPrev"));
    QCOMPARE(rig.lblUC(), QStringLiteral("48"));
    rig.click(QStringLiteral("m_btnNext"));
    QCOMPARE(rig.lblUC(), QStringLiteral("1"));
    rig.click(QStringLiteral("m_btnNext"));
    QCOMPARE(rig.page.number(), 2);
    // With 48 users, stepping asks the panel for no label.
    QVERIFY(rig.manager.model.userLabelRequests.isEmpty());

    // Nothing loaded: the arrows stay on the first user.
    UserRig failed(48);
    // A separate rig whose first batch is refused.
    failed.manager.showPage(&failed.page);
    QVERIFY(failed.answerLast(QStringLiteral("getProxTags"), 1, {-1, QVariant::fromValue(QVector<QSet<int> >())}));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    failed.click(QStringLiteral("m_btnPrev"));
    QCOMPARE(failed.page.number(), 1);
    failed.click(QStringLiteral("m_btnNext"));
    QCOMPARE(failed.page.number(), 1);
}

void TestUserProgramming::arrowsAbove95WaitForTheLabel_data()
{
    QTest::addColumn<bool>("queued");
    QTest::newRow("asked: the arrows wait for the answer") << true;
    // No answer comes for a request that was not sent (the link is down):
    // the arrows stay usable.
    QTest::newRow("refused: nothing to wait for") << false;
}

void TestUserProgramming::arrowsAbove95WaitForTheLabel()
{
    QFETCH(bool, queued);
    UserRig rig(100);
    // Whether the model queues the label request. False acts as a link that cannot send it, so no
    // answer will come.
    rig.manager.model.queueUserLabelRequests = queued;
    rig.enter();
    // A known label shows trimmed: "  Night Guard " reads "Night Guard".
    rig.settings.setLabel(Settings::UserLabel, 96, QStringLiteral("  Night Guard "), true);
    // 95 steps from user 1 reach user 96, the first user past the first batch's 95.
    for (int i = 0; i < 95; ++i)
        rig.page.nextUser();
    QCOMPARE(rig.page.number(), 96);
    // Exactly one label request, for user 96 with a count of 1.
    QCOMPARE(rig.manager.model.userLabelRequests, (QList<QPair<int, int>>{{96, 1}}));
    // The arrows are disabled only while an answer is awaited.
    QCOMPARE(rig.child(QStringLiteral("m_btnNext"))->isEnabled(), !queued);
    QCOMPARE(rig.child(QStringLiteral("m_btnPrev"))->isEnabled(), !queued);
    QCOMPARE(rig.lbl(), QStringLiteral("Night Guard"));
    if (!queued) {
        QTest::mouseClick(rig.child(QStringLiteral("m_btnNext")), Qt::LeftButton);
        QCOMPARE(rig.page.number(), 97);
        return;
    }
    // The answer's signal releases the arrows.
    emit rig.manager.model.gotUserLabelFromPanel();
    QVERIFY(rig.child(QStringLiteral("m_btnNext"))->isEnabled());
    QVERIFY(rig.child(QStringLiteral("m_btnPrev"))->isEnabled());

    // The label as the panel reports it shows at once, as plain text.
    rig.settings.setLabel(Settings::UserLabel, 96, QStringLiteral("<img src=x>"), true);
    // Text that looks like markup shows verbatim, and the QLabel is set to plain text so it is
    // never rendered as HTML.
    QCOMPARE(rig.lbl(), QStringLiteral("<img src=x>"));
    QCOMPARE(rig.child<QLabel>(QStringLiteral("m_lbl"))->textFormat(), Qt::PlainText);
}

void TestUserProgramming::digits_data()
{
    QTest::addColumn<int>("users");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("selected");

    // "5" then "0" on 48 users: 50 is past the last user, so 48 shows and nothing is selected.
    QTest::newRow("\"5\",\"0\" on 48 users: 48") << 48 << true << "50" << 48 << "48" << false;
    QTest::newRow("\"0\" on 48 users: 48") << 48 << true << "0" << 48 << "48" << false;
    QTest::newRow("\"1\",\"2\": users 1 and 12") << 48 << true << "12" << 12 << "12" << false;
    // Four digits on 1000 users: 1234 is no user, so the page falls back to the first.
    QTest::newRow("\"123\",\"4\" on 1000: the first user") << 1000 << true << "1234" << 1 << "1" << false;
    // Typing the last user's full number, with all users loaded, opens the settings page at once.
    QTest::newRow("\"1000\" with all loaded selects") << 1000 << true << "1000" << 1000 << "1000" << true;
    QTest::newRow("\"1000\" before all are loaded: the first user") << 1000 << false << "1000" << 1 << "1" << false;
    QTest::newRow("nothing loaded keeps the user") << 48 << false << "7" << 1 << "1" << false;
    // After "1000" opens the settings page, going back and typing "7" starts a new number instead
    // of making "10007".
    QTest::newRow("a digit after \"1000\" starts again") << 1000 << true << "10007" << 7 << "7" << false;
}

void TestUserProgramming::digits()
{
    QFETCH(int, users);
    QFETCH(bool, loaded);
    QFETCH(QString, typed);
    QFETCH(int, current);
    QFETCH(QString, shown);
    QFETCH(bool, selected);

    UserRig rig(users);
    if (loaded) {
        rig.enter();
    } else {
        // The reading stops after its first batch.
        rig.manager.showPage(&rig.page);
        QVERIFY(rig.answerLast(QStringLiteral("getProxTags"), 1, {-1, QVariant::fromValue(QVector<QSet<int> >())}));
        QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    }
    // Entering keypad mode empties the shown number until digits come.
    rig.click(QStringLiteral("m_btnKeypad"));
    QCOMPARE(rig.lblUC(), QString());
    // The only row typed in two parts, with a return to the selection page between them.
    if (typed == QLatin1String("10007")) {
        rig.type(QStringLiteral("1000"));
        rig.manager.backTo(&rig.page);
        rig.type(QStringLiteral("7"));
    } else {
        rig.type(typed);
    }
    QCOMPARE(rig.page.number(), current);
    // Selected means the settings menu is now on top.
    QCOMPARE(rig.manager.currentPage() == rig.page.settingsPage(), selected);
    if (!selected)
        QCOMPARE(rig.lblUC(), shown);
}

void TestUserProgramming::leavingPopsOnlyTheCodePage_data()
{
    QTest::addColumn<QString>("below");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("code page below") << "CodePageClass" << QStringList{"HomePage", "OptionsPage"};
    QTest::newRow("options menu below") << "OptionsPage" << QStringList{"HomePage", "OptionsPage"};
}

void TestUserProgramming::leavingPopsOnlyTheCodePage()
{
    QFETCH(QString, below);
    QFETCH(QStringList, after);

    UserRig rig;
    Page options(&rig.manager, nullptr, true);
    options.setObjectName(QStringLiteral("OptionsPage"));
    Page code(&rig.manager, nullptr, true);
    code.setObjectName(QStringLiteral("CodePageClass"));
    // Home and the options page lie below the selection page; in the first row a code page sits
    // above options.
    QList<Page*> history{rig.manager.home, &options};
    if (below == QLatin1String("CodePageClass"))
        history << &code;
    rig.manager.setHistory(history);
    // enter pushes the selection page on top of that history.
    rig.enter();
    // User mode is on before leaving, so the test can see that back turns it off.
    rig.manager.setUserMode(true);
    rig.click(QStringLiteral("m_btnPrev"));   // wherever the page stands
    // One back removes the selection page and any code page under it, ending on options in both
    // rows.
    rig.manager.back();
    QCOMPARE(rig.manager.historyNames(), after);
    QVERIFY(!rig.manager.userMode());
}

void TestUserProgramming::refusedExitKeepsThePage()
{
    // Access-code programming is left before the page goes; when the panel
    // refuses, the page stays.
    UserRig rig;
    rig.enter();
    // With the codes activity in state 1, back first has to leave access-code programming through
    // exitModeCmd.
    rig.manager.partition().codes.state = 1;
    // A fake exit that reports failure, so back leaves the page on top.
    rig.manager.exitModeCmd = [&](secpanel::Activity*, QObject*) { return new FakeCancelCmd(&rig.manager, false); };
    rig.manager.back();
    QCOMPARE(rig.manager.currentPage(), &rig.page);
    // With a fake that succeeds, the same back goes home.
    rig.manager.exitModeCmd = [&](secpanel::Activity*, QObject*) { return new FakeCancelCmd(&rig.manager, true); };
    rig.manager.back();
    QCOMPARE(rig.manager.historyNames(), QStringList{"HomePage"});
}

void TestUserProgramming::leavingWhileReadingStopsTheReads_data()
{
    QTest::addColumn<int>("exitResult");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QStringList>("ops");

    QTest::newRow("left: no further batch") << 0 << QStringList{"HomePage"}
                                            << QStringList{"getProxTags", "accessCodes.exit"};
    // The page stays in programming: it reads on.
    QTest::newRow("leave refused: the next batch follows")
        << 1 << QStringList{"HomePage", "SelectUserPageClass"}
        << QStringList{"getProxTags", "accessCodes.exit", "getProxTags"};
}

void TestUserProgramming::leavingWhileReadingStopsTheReads()
{
    QFETCH(int, exitResult);
    QFETCH(QStringList, history);
    QFETCH(QStringList, ops);

    // 200 users need more than one batch, so a second read would follow the first.
    UserRig rig(200);
    rig.manager.showPage(&rig.page);
    QTRY_COMPARE(rig.ops(), QStringList{"getProxTags"});

    // Home while the first batch is read: leaving access-code programming
    // waits behind that read, and the panel answers both.
    rig.manager.partition().codes.state = 1;
    // A real ExitModeCmd, whose request queues behind the pending read.
    rig.manager.exitModeCmd = [&](secpanel::Activity* activity, QObject* parent) -> QObject* {
        return new ExitModeCmd(&rig.manager, activity, parent);
    };
    QTimer answers;
    bool read = false;
    bool exited = false;
    // Ticks every 1 ms inside goHome's wait. It answers the read (index 0) with 95 empty sets from
    // user 1, then answers the exit request, at whatever index it got, with the row's result.
    connect(&answers, &QTimer::timeout, [&] {
        if (!read)
            read = rig.requests().answer(0, {1, QVariant::fromValue(QVector<QSet<int> >(95))}, 0);
        const int exit = rig.ops().indexOf(QStringLiteral("accessCodes.exit"));
        if (exit >= 0 && !exited)
            exited = rig.requests().answer(exitResult, {}, exit);
    });
    answers.start(1);
    // Returns only after the exit command completes, which needs both of the timer's answers.
    rig.manager.goHome();
    answers.stop();
    QVERIFY(read);
    QVERIFY(exited);

    // Time for a wrongly queued next batch to show in ops.
    QTest::qWait(50);
    QCOMPARE(rig.manager.historyNames().mid(0, history.size()), history);
    QCOMPARE(rig.ops(), ops);
    // A refused exit keeps the page, and reading goes on with the next run, users 96 to 190, sent
    // as (96, 95).
    if (exitResult == 0)
        QVERIFY(GeneralCmd::pendingList().isEmpty());
    else
        QCOMPARE(rig.requests().requests.last().args, (QVariantList{96, 95}));
}

void TestUserProgramming::stateIcon()
{
    UserRig rig(3);
    // User 1 has flag 0, user 2 flags 0 and 1, user 3 none.
    rig.enter([](int n) { return n == 1 ? QSet<int>{0} : n == 2 ? QSet<int>{0, 1} : QSet<int>(); });
    auto* icon = rig.child<QStackedLayout>(QStringLiteral("m_stkProgLayout"));
    // Flags {0} show icon index 1, {0, 1} show 2 and none show 0; setHasProx and setHasCode lower
    // the index the same way.
    QCOMPARE(icon->currentIndex(), 1);
    rig.page.nextUser();
    QCOMPARE(icon->currentIndex(), 2);
    rig.page.setHasProx(false);
    QCOMPARE(icon->currentIndex(), 1);
    rig.page.setHasCode(false);
    QCOMPARE(icon->currentIndex(), 0);
    rig.page.nextUser();
    QCOMPARE(icon->currentIndex(), 0);
}

// Checked, the "Keypad" toggle wears the pressed face: its caption still
// reads at 4.5:1 on it.
void TestUserProgramming::checkedKeypadToggleReads()
{
    Q_INIT_RESOURCE(resources);
    KeypadLook look;
    UserRig rig;
    rig.enter();
    rig.click(QStringLiteral("m_btnKeypad"));
    QAbstractButton* toggle = rig.child(QStringLiteral("m_btnKeypad"));
    QVERIFY(toggle->isChecked());
    // Pixels as drawn on screen, in RGB32 for the contrast reading; the file is kept in the
    // working directory for inspection.
    const QImage picture = keypadPicture(&rig.manager).toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(picture.save(QDir::current().filePath(QStringLiteral("SelectUserPage-keypad.png"))));
    // Exactly one text on the toggle, drawn, with contrast against its background of at least
    // MinTextContrast; a failure names both colours and the ratio.
    const QVector<screenlook::Text> texts = screenlook::texts(toggle, &rig.manager, picture);
    QCOMPARE(texts.size(), 1);
    QVERIFY(texts.first().drawn);
    QVERIFY2(texts.first().contrast >= screenlook::MinTextContrast,
             qPrintable(QStringLiteral("%1 on %2: %3:1")
                            .arg(QColor(texts.first().ink).name(), QColor(texts.first().background).name())
                            .arg(texts.first().contrast, 0, 'f', 2)));
}

// ---- user settings menu ----

void TestUserProgramming::menuItems_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("tags");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("enabled");

    // User 2, with tag support, sees all six items, all enabled.
    QTest::newRow("user 2 with tags")
        << 2 << 8
        << QStringList{"Set Access Code", "Prox Tag Prog", "User Attributes", "Partition Attributes", "User Label",
                       "Delete User"}
        << QStringList{"Set Access Code", "Prox Tag Prog", "User Attributes", "Partition Attributes", "User Label",
                       "Delete User"};
    // User 1 gets no Delete User item. Without tags Prox Tag Prog goes too, and only the code and
    // label items are enabled.
    QTest::newRow("user 1 without tags")
        << 1 << 0 << QStringList{"Set Access Code", "User Attributes", "Partition Attributes", "User Label"}
        << QStringList{"Set Access Code", "User Label"};
    QTest::newRow("user 1 with tags")
        << 1 << 8 << QStringList{"Set Access Code", "Prox Tag Prog", "User Attributes", "Partition Attributes", "User Label"}
        << QStringList{"Set Access Code", "User Label"};
}

void TestUserProgramming::menuItems()
{
    QFETCH(int, user);
    QFETCH(int, tags);
    QFETCH(QStringList, items);
    QFETCH(QStringList, enabled);

    UserRig rig;
    rig.manager.model.m_proxCount = tags;
    // The trailing blank of "Ann " does not reach the title, which reads "Ann Settings".
    rig.settings.setLabel(Settings::UserLabel, user, QStringLiteral("Ann "), true);
    rig.enter();
    rig.pick(user);
    rig.click(QStringLiteral("m_btnSelect"));
    QCOMPARE(rig.manager.currentPage(), rig.page.settingsPage());
    QStringList shown;
    QStringList active;
    // Built in this fixed order, so the comparison checks order and absence as well.
    for (const char* text : {"Set Access Code", "Prox Tag Prog", "User Attributes", "Partition Attributes",
                                "User Label", "Delete User"}) {
        if (QAbstractButton* button = rig.item(text)) {
            shown << text;
            if (button->isEnabled())
                active << text;
        }
    }
    QCOMPARE(shown, items);
    QCOMPARE(active, enabled);
    QCOMPARE(rig.page.settingsPage()
                 ->findChild<QWidget*>(QStringLiteral("m_title"))
                 ->property("title")
                 .toString(),
             QStringLiteral("Ann Settings"));
}

void TestUserProgramming::noUserSendsNothing()
{
    UserRig rig(0);
    UserSettingsPage menu(&rig.manager, nullptr, nullptr);
    // A menu with no user: each item is clicked, and none sends a request or opens the label
    // editor.
    menu.setUser(nullptr);
    menu.setup();
    rig.manager.showPage(&menu);
    // Yes, so a Delete User question would go ahead if the menu let it.
    rig.manager.alertReply = Yes;
    for (const char* text : {"Set Access Code", "User Attributes", "Partition Attributes", "User Label",
                                "Delete User"})
        QVERIFY2(rig.clickItem(text), qPrintable(text));
    // Time for a request to go out before the check.
    QTest::qWait(20);
    QCOMPARE(rig.ops(), QStringList());
    QVERIFY(!menu.labelEditor());
}

void TestUserProgramming::codeDialogue_data()
{
    QTest::addColumn<bool>("displayCode");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QList<QChar>>("masks");

    // With option 28 off, the current code shows as one '*' per digit, four or six, and no mask
    // character is set.
    QTest::newRow("option 28 off, 4 digits") << false << "8642" << "****" << QList<QChar>();
    QTest::newRow("option 28 off, 6 digits") << false << "864200" << "******" << QList<QChar>();
    // With option 28 on, the code shows in upper case ("86ab" as "86AB"), and the prompt's mask is
    // turned off with QChar(0).
    QTest::newRow("option 28 on: the code in upper case, unmasked")
        << true << "86ab" << "86AB" << QList<QChar>{QChar(0)};
}

void TestUserProgramming::codeDialogue()
{
    QFETCH(bool, displayCode);
    QFETCH(QString, current);
    QFETCH(QString, shown);
    QFETCH(QList<QChar>, masks);

    UserRig rig;
    // Option 28 is set in the simulated panel's options.
    rig.manager.model.options.insert(28, displayCode);
    rig.enter([](int) { return QSet<int>(); });
    rig.page.nextUser();
    rig.page.select();
    auto* menu = rig.page.settingsPage();
    // A 30 ms delay before the new code is written, long enough that the 10 ms wait below sees
    // nothing sent yet.
    menu->delayedCodeTimer()->setInterval(30);
    QVERIFY(rig.clickItem(QStringLiteral("Set Access Code")));
    // Reads one code, for user 2.
    QCOMPARE(rig.last().args, (QVariantList{2, 1}));
    QVERIFY(rig.answerLast(QStringLiteral("getAccessCodes"), 0, {QStringList{current}}));
    QTRY_COMPARE(rig.manager.shownCodes, QStringList{shown});
    QCOMPARE(rig.manager.masks, masks);
    QCOMPARE(rig.manager.prompts.last().title, QStringLiteral("Enter New Code"));

    QVERIFY(rig.manager.answerPrompt(QStringLiteral("9753")));
    QTest::qWait(10);
    QCOMPARE(rig.ops().last(), QStringLiteral("getAccessCodes"));   // not at once
    // The write is held back by the menu's timer.
    QVERIFY(menu->delayedCodeTimer()->isActive());
    QVERIFY(rig.answerLast(QStringLiteral("setAccessCodes"), 0));
    // The write carries user 2 and the typed "9753".
    QCOMPARE(rig.last().args, (QVariantList{2, QStringList{"9753"}}));

    // Success: back on the selection page through the menu's own Back,
    // which ends the panel's sub-function.
    QTRY_COMPARE(rig.manager.currentPage(), &rig.page);
    QCOMPARE(rig.manager.cancels, 1);
    QVERIFY(rig.page.hasCode());
    // With a code now, the icon shows index 1.
    QCOMPARE(rig.child<QStackedLayout>(QStringLiteral("m_stkProgLayout"))->currentIndex(), 1);
    // Leaving puts the '*' mask back for the next prompt.
    QCOMPARE(rig.manager.masks.last(), QChar('*'));
}

// The new-code prompt left without a code cancels the user's step itself
// (the code page's exit does): leaving the menu then sends nothing more.
void TestUserProgramming::abandonedCodePromptLeavesNothingToCancel()
{
    UserRig rig;
    rig.enter();
    rig.page.nextUser();
    rig.page.select();
    auto* menu = rig.page.settingsPage();
    QVERIFY(rig.clickItem(QStringLiteral("Set Access Code")));
    QVERIFY(rig.answerLast(QStringLiteral("getAccessCodes"), 0, {QStringList{"8642"}}));
    QTRY_COMPARE(rig.manager.prompts.size(), 1);
    // While the prompt is open, leaving the menu would send a cancel.
    QVERIFY(menu->leaveCancels());
    // An empty answer ends the prompt without a code, and with it the need to cancel.
    QVERIFY(rig.manager.answerPrompt(QString()));
    QVERIFY(!menu->leaveCancels());
    rig.manager.back();
    QCOMPARE(rig.manager.currentPage(), &rig.page);
    QCOMPARE(rig.manager.cancels, 0);
}

void TestUserProgramming::codeWriteFailureAsksAgain()
{
    UserRig rig;
    rig.enter();
    QVERIFY(rig.typeNewCode());
    // Result 2 refuses the new code.
    QVERIFY(rig.answerLast(QStringLiteral("setAccessCodes"), 2));
    // The panel's sub-function is cancelled, then the code is read anew.
    QVERIFY(rig.answerLast(QStringLiteral("cancel.enter"), 0));
    // Once the cancel is answered, the page reads the code again and asks for a new one once more.
    QTRY_COMPARE(rig.ops().last(), QStringLiteral("getAccessCodes"));
    QVERIFY(rig.manager.isInHistory(rig.page.settingsPage()));
    QVERIFY(rig.answerLast(QStringLiteral("getAccessCodes"), 0, {QStringList{"8642"}}));
    QTRY_COMPARE(rig.manager.prompts.size(), 2);
    // The refusal is reported as "Invalid Access Code", and the user is left without the code
    // flag.
    QCOMPARE(rig.manager.alerts.contains(QStringLiteral("Invalid Access Code")), true);
    QVERIFY(!rig.page.hasCode());
}

void TestUserProgramming::codeWriteFailingAsThePageIsLeftAsksNothing()
{
    UserRig rig;
    rig.enter();
    QVERIFY(rig.typeNewCode());
    QTRY_COMPARE(rig.ops().last(), QStringLiteral("setAccessCodes"));

    // Home while the code is written: the panel refuses the code while the
    // page ends its sub-function, and answers whatever else comes.
    int answered = rig.ops().size() - 1;
    QTimer panel;
    // Answers each new request once, in order, starting at the code write: setAccessCodes is
    // refused with 2, cancel.enter and getAccessCodes succeed.
    connect(&panel, &QTimer::timeout, [&] {
        const QStringList ops = rig.ops();
        for (int i = answered; i < ops.size(); ++i) {
            if (ops.at(i) == QLatin1String("setAccessCodes"))
                rig.requests().answer(2, {}, i);
            else if (ops.at(i) == QLatin1String("cancel.enter"))
                rig.requests().answer(0, {}, i);
            else if (ops.at(i) == QLatin1String("getAccessCodes"))
                rig.requests().answer(0, {QStringList{"8642"}}, i);
            answered = i + 1;
        }
    });
    panel.start(1);
    // goHome waits for its own exit while the timer answers.
    rig.manager.goHome();
    QTest::qWait(50);
    panel.stop();

    // Gone, and no new code is asked for over the pages that follow.
    QVERIFY(!rig.manager.isInHistory(rig.page.settingsPage()));
    // Only the first prompt and the first code read happened; the refusal started no second round.
    QCOMPARE(rig.manager.prompts.size(), 1);
    QCOMPARE(rig.ops().count(QStringLiteral("getAccessCodes")), 1);
    QVERIFY(GeneralCmd::pendingList().isEmpty());
}

void TestUserProgramming::readAnsweredAfterLeavingGoesNoFurther_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QVariantList>("answer");

    const QVariant sets = QVariant::fromValue(QVector<QSet<int> >{{1}});
    // Each row opens an item, then answers its first request only after going home.
    QTest::newRow("code read: no prompt") << "Set Access Code" << "getAccessCodes"
                                          << QVariantList{QStringList{"8642"}};
    QTest::newRow("attributes read: no page") << "User Attributes" << "getUserAttributes" << QVariantList{sets};
    QTest::newRow("partitions read: no page") << "Partition Attributes" << "getUserPartitions"
                                              << QVariantList{sets};
    // Enrolment sends enrollProxTag first; its answer would otherwise start the wait for a tag.
    QTest::newRow("tag enrolment: no tag awaited") << "Prox Tag Prog" << "enrollProxTag" << QVariantList{};
}

void TestUserProgramming::readAnsweredAfterLeavingGoesNoFurther()
{
    QFETCH(QString, item);
    QFETCH(QString, op);
    QFETCH(QVariantList, answer);

    UserRig rig;
    rig.manager.model.m_proxCount = 8;
    rig.enter();
    rig.page.nextUser();
    rig.page.select();
    auto* menu = rig.page.settingsPage();
    QVERIFY(rig.clickItem(item));
    // Waits until the item's request is the last one sent.
    QTRY_COMPARE(rig.ops().last(), op);

    // Home (the return-home time-out, the home key) before the panel answers.
    rig.manager.goHome();
    QCOMPARE(rig.manager.historyNames(), QStringList{"HomePage"});
    // The request left open by going home still takes its answer.
    QVERIFY(rig.requests().answer(0, answer));
    QTest::qWait(50);

    QCOMPARE(rig.manager.historyNames(), QStringList{"HomePage"});
    QVERIFY(rig.manager.prompts.isEmpty());
    QVERIFY(!rig.manager.statuses.contains(QStringLiteral("Present Prox Tag")));
    // No prompt, no page, no tag status, and nothing left on the menu to cancel.
    QVERIFY(!menu->proxAwaited());
    QVERIFY(!menu->leaveCancels());
}

void TestUserProgramming::tagEnrolment_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("secondResult");
    QTest::addColumn<QString>("popup");
    QTest::addColumn<bool>("hasTag");

    // User numbers in the message are zero-padded to two digits: 5 reads "05", 12 reads "12".
    QTest::newRow("accepted") << 5 << 0 << 0 << "Prox Tag for User 05 Programmed" << true;
    QTest::newRow("accepted, user 12") << 12 << 0 << 0 << "Prox Tag for User 12 Programmed" << true;
    // After status 3 from the swipe no second write follows (secondResult -1), and the failure
    // message shows.
    QTest::newRow("refused presentation") << 5 << 3 << -1 << "Failed to Assign Prox Tag" << false;
    QTest::newRow("second write fails") << 5 << 0 << 1 << "Failed To Set Prox Tag" << false;
}

void TestUserProgramming::tagEnrolment()
{
    QFETCH(int, user);
    QFETCH(int, status);
    QFETCH(int, secondResult);
    QFETCH(QString, popup);
    QFETCH(bool, hasTag);

    UserRig rig;
    rig.manager.model.m_proxCount = 8;
    // Every user starts with flag 0 and without the tag flag, so Prox Tag Prog enrols instead of
    // asking to delete.
    rig.enter([](int) { return QSet<int>{0}; });
    rig.pick(user);
    rig.page.select();
    auto* menu = rig.page.settingsPage();

    // A presentation nobody waits for is ignored.
    emit rig.manager.model.proxSwiped(0);
    // A swipe before anyone waits sends nothing beyond the flag read.
    QCOMPARE(rig.ops(), QStringList{"getProxTags"});

    QVERIFY(rig.clickItem(QStringLiteral("Prox Tag Prog")));
    QVERIFY(rig.answerLast(QStringLiteral("enrollProxTag"), 0));
    // Enrolment starts with the user's number.
    QCOMPARE(rig.last().args, QVariantList{user});
    QTRY_VERIFY(menu->proxAwaited());
    QCOMPARE(rig.manager.statuses.last(), QStringLiteral("Present Prox Tag"));
    QVERIFY(menu->leaveCancels());

    emit rig.manager.model.proxSwiped(status);
    // Any swipe ends the wait and hides the status exactly once.
    QVERIFY(!menu->proxAwaited());
    QCOMPARE(rig.manager.statusHides, 1);
    // An accepted swipe is confirmed by a second enrollProxTag whose argument is -1.
    if (secondResult >= 0) {
        QCOMPARE(rig.last().op, QStringLiteral("enrollProxTag"));
        QCOMPARE(rig.last().args, QVariantList{-1});
        QVERIFY(rig.answerLast(QStringLiteral("enrollProxTag"), secondResult));
    }
    QTRY_VERIFY(rig.manager.alerts.contains(popup));
    QCOMPARE(rig.page.hasProx(), hasTag);
    // A failed second write also ends the step with cancel.enter.
    if (secondResult > 0)
        QTRY_COMPARE(rig.ops().last(), QStringLiteral("cancel.enter"));
}

void TestUserProgramming::tagDeletion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("deleted");

    QTest::newRow("Yes") << Yes << true;
    QTest::newRow("No") << No << false;
    // 0 is the question timing out, which keeps the tag, as No does.
    QTest::newRow("time-out") << 0 << false;
}

void TestUserProgramming::tagDeletion()
{
    QFETCH(int, answer);
    QFETCH(bool, deleted);

    UserRig rig;
    rig.manager.model.m_proxCount = 8;
    // User 5 has flags 0 and 1, so Prox Tag Prog asks to delete instead of enrolling.
    rig.enter([](int n) { return n == 5 ? QSet<int>{0, 1} : QSet<int>{0}; });
    rig.pick(5);
    rig.page.select();
    // Requests so far, to check that No and the time-out send nothing.
    const int before = rig.ops().size();
    rig.manager.alertReply = answer;
    QVERIFY(rig.clickItem(QStringLiteral("Prox Tag Prog")));
    QCOMPARE(rig.manager.alerts.last(), QStringLiteral("Delete Existing Prox Tag?"));
    if (!deleted) {
        QTest::qWait(20);
        QCOMPARE(rig.ops().size(), before);
        QVERIFY(rig.page.hasProx());
        return;
    }
    QVERIFY(rig.answerLast(QStringLiteral("deleteProxTag"), 0));
    QCOMPARE(rig.last().args, QVariantList{5});
    QTRY_VERIFY(rig.manager.alerts.contains(QStringLiteral("Prox Tag for User 05 Deleted")));
    // After the message the step ends with cancel.enter; the code flag stays and only the tag flag
    // goes.
    QTRY_COMPARE(rig.ops().last(), QStringLiteral("cancel.enter"));
    QVERIFY(!rig.page.hasProx());
    QVERIFY(rig.page.hasCode());
}

void TestUserProgramming::deleteUser()
{
    UserRig rig;
    // Code length 4 makes the deleting write "aaaa", one 'a' per digit.
    rig.manager.model.m_codeLength = 4;
    rig.enter([](int) { return QSet<int>{0, 1}; });
    rig.pick(12);
    rig.page.select();
    rig.manager.alertReply = Yes;
    QVERIFY(rig.clickItem(QStringLiteral("Delete User")));
    QCOMPARE(rig.manager.alerts.last(), QStringLiteral("Are You Sure You Want to Delete User 12?"));
    QVERIFY(rig.answerLast(QStringLiteral("setAccessCodes"), 0));
    // The delete is a code write of four 'a's for user 12.
    QCOMPARE(rig.last().args, (QVariantList{12, QStringList{"aaaa"}}));
    QTRY_COMPARE(rig.manager.currentPage(), &rig.page);
    // Then one cancel and the selection page, with neither flag left.
    QCOMPARE(rig.manager.cancels, 1);
    QVERIFY(!rig.page.hasCode());
    QVERIFY(!rig.page.hasProx());
}

void TestUserProgramming::deleteAnsweredAfterLeavingGoesNoFurther_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("hasTag");

    QTest::newRow("user deleted: no back") << "Delete User" << "setAccessCodes" << 0 << false;
    QTest::newRow("user delete failed: no cancel") << "Delete User" << "setAccessCodes" << 1 << true;
    // A tag deletion answered after leaving brings no cancel and no "Deleted" message.
    QTest::newRow("tag deleted: no cancel, no notice") << "Prox Tag Prog" << "deleteProxTag" << 0 << false;
    // The tag presented, the panel writes it.
    QTest::newRow("tag written: no notice") << "Prox Tag Prog" << "enrollProxTag" << 0 << true;
    QTest::newRow("tag write failed: no cancel") << "Prox Tag Prog" << "enrollProxTag" << 1 << false;
}

void TestUserProgramming::deleteAnsweredAfterLeavingGoesNoFurther()
{
    QFETCH(QString, item);
    QFETCH(QString, op);
    QFETCH(int, result);
    QFETCH(bool, hasTag);

    // The write rows start without a tag and present one; the other rows start with both flags.
    const bool write = op == QLatin1String("enrollProxTag");
    UserRig rig;
    rig.manager.model.m_codeLength = 4;
    rig.manager.model.m_proxCount = 8;
    rig.enter([write](int) { return write ? QSet<int>{0} : QSet<int>{0, 1}; });
    rig.pick(12);
    rig.page.select();
    rig.manager.alertReply = Yes;
    QVERIFY(rig.clickItem(item));
    // For the write rows the tag is presented first, so the pending request is the confirming
    // enrollProxTag with -1.
    if (write) {
        QVERIFY(rig.answerLast(op, 0));
        QTRY_VERIFY(rig.page.settingsPage()->proxAwaited());
        emit rig.manager.model.proxSwiped(0);
        QCOMPARE(rig.last().args, QVariantList{-1});
    }
    QTRY_COMPARE(rig.ops().last(), op);
    const QStringList ops = rig.ops();

    // Home before the panel answers, and on to another page.
    int answered = ops.size() - 1;
    QTimer panel;
    // Answers each new request in order. The one pending when home was pressed gets the row's
    // result; every later one gets 0.
    connect(&panel, &QTimer::timeout, [&] {
        const QStringList made = rig.ops();
        for (; answered < made.size(); ++answered)
            rig.requests().answer(answered == ops.size() - 1 ? result : 0, {}, answered);
    });
    panel.start(1);
    rig.manager.goHome();
    Page other(&rig.manager, nullptr, true);
    other.setObjectName(QStringLiteral("OtherPage"));
    rig.manager.showPage(&other);
    // Every command has had its answer before anything is judged, however
    // slow the host; then a moment for a wrong follow-up to show itself.
    QTRY_COMPARE(answered, int(rig.ops().size()));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QTest::qWait(50);
    panel.stop();

    // The other page stays, nothing more is asked of the panel, and the
    // page's own notice does not come up; the user's flags follow the panel.
    QCOMPARE(rig.manager.historyNames(), (QStringList{"HomePage", "OtherPage"}));
    // No request follows the one that was pending at home.
    QCOMPARE(rig.ops(), ops);
    for (const char* notice : {"Prox Tag for User 12 Deleted", "Prox Tag for User 12 Programmed"})
        QVERIFY(!rig.manager.alerts.contains(QLatin1String(notice)));
    // The flag follows the panel's answer even though no page reacted: kept on a failed delete or
    // a successful write.
    QCOMPARE(rig.page.hasProx(), hasTag);
    QVERIFY(GeneralCmd::pendingList().isEmpty());
}

void TestUserProgramming::questionAnsweredAfterLeavingSendsNothing_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("question");

    QTest::newRow("delete user") << "Delete User" << "Are You Sure You Want to Delete User 12?";
    QTest::newRow("delete tag") << "Prox Tag Prog" << "Delete Existing Prox Tag?";
}

void TestUserProgramming::questionAnsweredAfterLeavingSendsNothing()
{
    QFETCH(QString, item);
    QFETCH(QString, question);

    UserRig rig;
    rig.manager.model.m_codeLength = 4;
    rig.manager.model.m_proxCount = 8;
    rig.enter([](int) { return QSet<int>{0, 1}; });
    rig.pick(12);
    rig.page.select();
    // Access-code programming is active, so going home runs a real exit command.
    rig.manager.partition().codes.state = 1;
    rig.manager.exitModeCmd = [&](secpanel::Activity* activity, QObject* parent) -> QObject* {
        return new ExitModeCmd(&rig.manager, activity, parent);
    };

    // While the question is open the keypad goes home (the Home key, the
    // panel's lead-out), leaving access-code programming; then Yes.
    QTimer panel;
    // Answers every request from here on with 0.
    int answered = rig.ops().size();
    connect(&panel, &QTimer::timeout, [&] {
        for (; answered < rig.ops().size(); ++answered)
            rig.requests().answer(0, {}, answered);
    });
    panel.start(1);
    QStringList ops;
    rig.manager.alertReply = Yes;
    // Runs while the question is open: goes home, then records the requests up to that moment,
    // exit included.
    rig.manager.whileAsked = [&] {
        rig.manager.goHome();
        ops = rig.ops();
    };
    // The Yes returned after whileAsked must send nothing.
    QVERIFY(rig.clickItem(item));
    QCOMPARE(rig.manager.alerts.last(), question);
    QTest::qWait(50);
    panel.stop();

    // Nothing goes to the panel for a menu that was left.
    QCOMPARE(rig.manager.historyNames(), QStringList{"HomePage"});
    QVERIFY(ops.contains(QStringLiteral("accessCodes.exit")));
    // The request list after Yes equals the one taken at home.
    QCOMPARE(rig.ops(), ops);
    QVERIFY(rig.page.hasCode());
    QVERIFY(rig.page.hasProx());
    QVERIFY(GeneralCmd::pendingList().isEmpty());
}

void TestUserProgramming::titlesOfAUserWithoutALabel()
{
    UserRig rig;
    // A label made only of blanks counts as no label.
    rig.settings.setLabel(Settings::UserLabel, 2, QStringLiteral("  "), true);
    rig.enter();
    rig.pick(2);
    rig.click(QStringLiteral("m_btnSelect"));
    UserSettingsPage* menu = rig.page.settingsPage();
    QCOMPARE(rig.manager.currentPage(), menu);
    auto title = [](const QWidget* page) {
        return page->findChild<QWidget*>(QStringLiteral("m_title"))->property("title").toString();
    };
    // The user's number stands for the missing name: no lone blank first.
    QCOMPARE(title(menu), QStringLiteral("2 Settings"));
    // Each page uses the user's number in place of the name, e.g. "2 Attributes".
    QCOMPARE(title(menu->attributesPage()), QStringLiteral("2 Attributes"));
    QCOMPARE(title(menu->partPage()), QStringLiteral("2 Partitions"));
}

void TestUserProgramming::longestUserLabelKeepsEveryPageWord_data()
{
    // Rows of labels of the longest length, supplied by longnames.
    longnames::rows(longnames::LabelLength);
}

// A user's label of the longest length: each title of the user's pages
// shows its page word whole after the name, the name whole or shortened
// with an ellipsis, all within the title.
void TestUserProgramming::longestUserLabelKeepsEveryPageWord()
{
    QFETCH(QString, name);
    KeypadLook look;
    UserRig rig;
    // User 2, so every title starts with this label.
    rig.settings.setLabel(Settings::UserLabel, 2, name, true);
    rig.enter();
    rig.pick(2);
    rig.click(QStringLiteral("m_btnSelect"));
    UserSettingsPage* menu = rig.page.settingsPage();
    QCOMPARE(rig.manager.currentPage(), menu);
    const QList<QPair<QWidget*, QString>> pages = {
        {menu, QStringLiteral(" Settings")},
        {menu->attributesPage(), QStringLiteral(" Attributes")},
        {menu->partPage(), QStringLiteral(" Partitions")}};
    for (const auto& page : pages) {
        // The title widget's own QLabel holds the text as drawn.
        const auto* label = page.first->findChild<QWidget*>(QStringLiteral("m_title"))->findChild<QLabel*>(
            QStringLiteral("m_lblTitle"));
        // The pages under the menu are out of sight: drawn as they show.
        page.first->grab();
        const QString shown = label->text();
        QVERIFY2(shown.endsWith(page.second), qPrintable(shown));
        // All text before the page word must be the name or its shortened form, and the whole text
        // must fit the label's contents rect.
        const QString fault = longnames::notTheName(name, shown.chopped(page.second.size()))
                              + longnames::overflow(shown, label->fontMetrics(), label->contentsRect().size(), false);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    QVERIFY(keypadPicture(menu).save(QDir::current().filePath(QStringLiteral("UserSettingsPage-%1.png").arg(tag))));
}

void TestUserProgramming::titlesReadApart_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("shownStem");
    // 27 'W's, a wide letter, to fill the title's width.
    const QString wide(27, QLatin1Char('W'));
    for (const char* word : {"Settings", "Attributes", "Partitions"}) {
        // One line: the label's text, no blank put between its display lines.
        QTest::addRow("%s W", word) << word << wide << wide;
        // The stem shows unchanged: no blank is inserted where its display lines meet.
        QTest::addRow("%s two lines", word)
            << word << QStringLiteral("North BuildingLoading Bay 0") << QStringLiteral("North BuildingLoading Bay 0");
    }
}

// Users 1 and 3, whose labels differ only in their last letter: each title
// of the user's pages shows the whole name on one line as its text reads
// (no blank put between its display lines), at a legible size before the
// page word, and the two users' titles differ.
// The pages show the name nowhere else.
void TestUserProgramming::titlesReadApart()
{
    QFETCH(QString, word);
    QFETCH(QString, stem);
    QFETCH(QString, shownStem);
    KeypadLook look;
    UserRig rig;
    rig.settings.setLabel(Settings::UserLabel, 1, stem + QLatin1Char('1'), true);
    rig.settings.setLabel(Settings::UserLabel, 3, stem + QLatin1Char('3'), true);
    rig.enter();
    QSet<QString> titles;
    for (int user : {1, 3}) {
        // Each user starts again from the selection page.
        rig.manager.backTo(&rig.page);
        rig.pick(user);
        rig.click(QStringLiteral("m_btnSelect"));
        UserSettingsPage* menu = rig.page.settingsPage();
        QCOMPARE(rig.manager.currentPage(), menu);
        // Picks the page by the row's word. The menu is already on top; the other two must be
        // shown.
        Page* page = word == QLatin1String("Attributes") ? static_cast<Page*>(menu->attributesPage())
                     : word == QLatin1String("Partitions") ? static_cast<Page*>(menu->partPage())
                                                           : menu;
        if (page != menu)
            rig.manager.showPage(page);
        const auto* label =
            page->findChild<QWidget*>(QStringLiteral("m_title"))->findChild<QLabel*>(QStringLiteral("m_lblTitle"));
        const QString shown = label->text();
        // The name ends in the user's digit, then a blank and the word, e.g. "North
        // BuildingLoading Bay 01 Settings".
        QCOMPARE(shown, shownStem + QString::number(user) + QLatin1Char(' ') + word);
        const QString fault = longnames::overflow(shown, label->fontMetrics(), label->contentsRect().size(), false);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(QFontInfo(label->font()).pixelSize() >= TextFit::LegiblePx, qPrintable(shown));
        titles.insert(shown);
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        QVERIFY(keypadPicture(page).save(QDir::current().filePath(
            QStringLiteral("UserTitle-%1-%2-%3.png").arg(QGuiApplication::platformName(), tag).arg(user))));
    }
    // Users 1 and 3 must get two different titles.
    QCOMPARE(titles.size(), 2);
}

void TestUserProgramming::namesReadApart_data()
{
    QTest::addColumn<bool>("partitions");
    QTest::addColumn<QStringList>("names");
    for (bool partitions : {false, true}) {
        for (const auto& set : longnames::eightNameSets(longnames::LabelLength))
            QTest::addRow("%s %s", partitions ? "partition switches" : "users", set.first) << partitions << set.second;
    }
}

// Names that differ only in their last letter, of users picked on the
// selection page or of partitions on a user's partition switches: each
// shows its name whole, in its two lines where it has them, at a legible
// size within its box (the switch's above its state text).
void TestUserProgramming::namesReadApart()
{
    QFETCH(bool, partitions);
    QFETCH(QStringList, names);
    KeypadLook look;
    UserRig rig;
    // Labels 1 to 8, set for users or for partitions by row.
    for (int n = 1; n <= 8; ++n)
        rig.settings.setLabel(partitions ? Settings::PartitionLabel : Settings::UserLabel, n, names.at(n - 1), true);
    rig.enter();
    QWidget* page = &rig.page;
    if (partitions) {
        rig.pick(2);
        rig.click(QStringLiteral("m_btnSelect"));
        page = rig.page.settingsPage()->partPage();
    }
    auto* label = rig.child<QLabel>(QStringLiteral("m_lbl"));
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    QSet<QString> shown;
    for (int n = 1; n <= 8; ++n) {
        QString text;
        QFont font;
        QSize room;
        if (partitions) {
            // Partition switches m_opt1 to m_opt8 on user 2's partition page.
            auto* row = page->findChild<SliderButton*>(QStringLiteral("m_opt%1").arg(n));
            QVERIFY(row);
            const TextFit::Fitted caption = row->caption();
            text = caption.text;
            font = caption.font;
            room = row->captionRoom();
            // The name's two lines and the state stand on the switch's
            // face, 3 rows clear of its outlines; a line of a display
            // line's 14 letters, the widest, at the caption's 15 px.
            const SliderInk ink = sliderInk(*row);
            QVERIFY2(ink.clearAbove() >= 3 && ink.clearBelow() >= 3,
                     qPrintable(QStringLiteral("%1 and %2 rows of face above and below %3")
                                    .arg(ink.clearAbove())
                                    .arg(ink.clearBelow())
                                    .arg(text)));
            // The caption is held at 15 px.
            QCOMPARE(QFontInfo(font).pixelSize(), 15);
        } else {
            rig.pick(n);
            text = label->text();
            font = label->font();
            room = TextFit::box(label);
        }
        const QString fault =
            longnames::notReadApart(names.at(n - 1), text) + longnames::overflow(text, QFontMetrics(font), room, false);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(QFontInfo(font).pixelSize() >= TextFit::LegiblePx, qPrintable(text));
        // For the sets starting with "North", "North" stands on its own line, and the rest, ending
        // in the user's or partition's digit, is on the second.
        if (names.first().startsWith(QLatin1String("North")))
            QCOMPARE(text, "North\nBuildingLoading Bay 0" + QString::number(n));
        shown.insert(text);
        if (n == 1 && !partitions)
            QVERIFY(keypadPicture(page).save(QDir::current().filePath(QStringLiteral("SelectUserPage-%1.png").arg(tag))));
    }
    // All eight texts must differ.
    QCOMPARE(shown.size(), 8);
    if (partitions)
        QVERIFY(keypadPicture(page).save(QDir::current().filePath(QStringLiteral("UserPartPage-%1.png").arg(tag))));
}

void TestUserProgramming::lookAlikeNamesReadApart_data()
{
    longnames::lookAlike();
}

// Users and partitions whose names look alike, whether the panel holds them
// laid out or as written: on the selection page each user reads as its own
// name and as no other, so do a user's partition switches, and each
// user's title reads as the name on one line.
void TestUserProgramming::lookAlikeNamesReadApart()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, asWritten);
    KeypadLook look;
    UserRig rig;
    // The same eight names serve both users and partitions.
    for (int n = 1; n <= 8; ++n) {
        rig.settings.setLabel(Settings::UserLabel, n, names.at(n - 1), true);
        rig.settings.setLabel(Settings::PartitionLabel, n, names.at(n - 1), true);
    }
    rig.enter();
    auto* label = rig.child<QLabel>(QStringLiteral("m_lbl"));
    QStringList users;
    for (int n = 1; n <= 8; ++n) {
        rig.pick(n);
        const QString over = longnames::overflow(label->text(), label->fontMetrics(), TextFit::box(label), false);
        QVERIFY2(over.isEmpty(), qPrintable(over));
        users << label->text();
    }
    // Checked against the names as written, so each look-alike name must read as its own.
    QString fault = longnames::notApart(asWritten, users);
    QVERIFY2(fault.isEmpty(), qPrintable("user selection: " + fault));

    QStringList titles;
    for (int user : {1, 2}) {
        rig.manager.backTo(&rig.page);
        rig.pick(user);
        rig.click(QStringLiteral("m_btnSelect"));
        const auto* title = rig.page.settingsPage()->partPage()->findChild<QWidget*>(QStringLiteral("m_title"))
                                ->findChild<QLabel*>(QStringLiteral("m_lblTitle"));
        QVERIFY2(title->text().endsWith(QLatin1String(" Partitions")), qPrintable(title->text()));
        // Drops " Partitions" (qstrlen gives 11) to keep only the name.
        titles << title->text().chopped(int(qstrlen(" Partitions")));
    }
    fault = longnames::notApart(asWritten.mid(0, 2), titles);
    QVERIFY2(fault.isEmpty(), qPrintable("title: " + fault));

    QWidget* page = rig.page.settingsPage()->partPage();
    QStringList switches;
    for (int n = 1; n <= 8; ++n) {
        const auto* row = page->findChild<SliderButton*>(QStringLiteral("m_opt%1").arg(n));
        QVERIFY(row);
        const TextFit::Fitted caption = row->caption();
        const QString over = longnames::overflow(caption.text, QFontMetrics(caption.font), row->captionRoom(), false);
        QVERIFY2(over.isEmpty(), qPrintable(over));
        switches << caption.text;
    }
    fault = longnames::notApart(asWritten, switches);
    QVERIFY2(fault.isEmpty(), qPrintable("partition switches: " + fault));
}

void TestUserProgramming::labelEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("result");   // -1: nothing sent
    QTest::addColumn<QString>("label");

    // Saving the same text sends no request.
    QTest::newRow("unchanged sends nothing") << "Ann" << -1 << "Ann";
    // A refused write keeps "Ann".
    QTest::newRow("refused keeps the old label") << "Bob" << 1 << "Ann";
    QTest::newRow("accepted") << "Bob" << 0 << "Bob";
}

void TestUserProgramming::labelEdit()
{
    QFETCH(QString, typed);
    QFETCH(int, result);
    QFETCH(QString, label);

    UserRig rig;
    rig.settings.setLabel(Settings::UserLabel, 2, QStringLiteral("Ann"), true);
    rig.enter();
    rig.page.nextUser();
    rig.page.select();
    auto* menu = rig.page.settingsPage();
    const int before = rig.ops().size();
    QVERIFY(rig.clickItem(QStringLiteral("User Label")));
    LabelEditPage* editor = menu->labelEditor();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->text(), QStringLiteral("Ann"));
    editor->findChild<QLineEdit*>(QStringLiteral("m_txtLabel"))->setText(typed);
    QTest::mouseClick(editor->findChild<QAbstractButton*>(QStringLiteral("m_btnSave")), Qt::LeftButton);
    // For the -1 row nothing goes out.
    if (result < 0) {
        QTest::qWait(20);
        QCOMPARE(rig.ops().size(), before);
    } else {
        QVERIFY(rig.answerLast(QStringLiteral("setUserLabel"), result));
        QCOMPARE(rig.last().args, (QVariantList{2, typed}));
        // Until the panel answers, the keypad shows the old label.
        QCOMPARE(rig.settings.label(Settings::UserLabel, 2), QStringLiteral("Ann"));
        QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
        // Lets the answered label reach the widgets.
        QTest::qWait(10);
    }
    QCOMPARE(rig.settings.label(Settings::UserLabel, 2), label);
    QCOMPARE(rig.lbl(), label);
    QCOMPARE(menu->findChild<QWidget*>(QStringLiteral("m_title"))->property("title").toString(),
             label + QStringLiteral(" Settings"));
    QCOMPARE(menu->attributesPage()->findChild<QWidget*>(QStringLiteral("m_title"))->property("title").toString(),
             label + QStringLiteral(" Attributes"));

    // Leaving the menu deletes the editor.
    QPointer<LabelEditPage> gone = editor;
    // Leaving the menu; the QPointer going null shows the editor was deleted.
    rig.manager.back();
    QVERIFY(gone.isNull());
}

// ---- attributes and partitions ----

void TestUserProgramming::attributesWrite_data()
{
    QTest::addColumn<bool>("partitions");
    QTest::addColumn<QList<int>>("start");
    QTest::addColumn<QList<int>>("clicked");   // option ids
    QTest::addColumn<bool>("leadOut");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QVariantList>("written");

    // Button ids are 0-based and attribute numbers 1-based: from {1}, clicking id 6 adds attribute
    // 7, writing {1, 7}.
    QTest::newRow("{1} + SQUAWK writes {1, 7}") << false << QList<int>{1} << QList<int>{6} << false
                                                << QStringList{"setUserAttributes"} << QVariantList{1, 7};
    // Ids 4 and 5 write attributes 5 and 6.
    QTest::newRow("both FOR FUTURE USE are their own")
        << false << QList<int>{} << QList<int>{4, 5} << false << QStringList{"setUserAttributes"}
        << QVariantList{5, 6};
    // Starting from {1, 3} with nothing clicked, no write is sent.
    QTest::newRow("unchanged sends only the cancel")
        << false << QList<int>{1, 3} << QList<int>{} << false << QStringList() << QVariantList();
    // Id 0 clicked twice turns attribute 1 off and on again, so no write is sent.
    QTest::newRow("changed back sends only the cancel")
        << false << QList<int>{1} << QList<int>{0, 0} << false << QStringList() << QVariantList();
    // With a lead-out set before leaving, there is no write and no cancel.
    QTest::newRow("after a lead-out nothing") << false << QList<int>{1} << QList<int>{6} << true << QStringList()
                                              << QVariantList();
    // Partitions from {2}: id 1 clears 2 and id 7 sets 8, so {8} is written.
    QTest::newRow("partitions {2} - 2 + 8") << true << QList<int>{2} << QList<int>{1, 7} << false
                                            << QStringList{"setUserPartitions"} << QVariantList{8};
}

void TestUserProgramming::attributesWrite()
{
    QFETCH(bool, partitions);
    QFETCH(QList<int>, start);
    QFETCH(QList<int>, clicked);
    QFETCH(bool, leadOut);
    QFETCH(QStringList, sent);
    QFETCH(QVariantList, written);

    UserRig rig;
    rig.enter();
    rig.pick(7);
    rig.page.select();
    auto* menu = rig.page.settingsPage();
    const QString read = partitions ? QStringLiteral("getUserPartitions") : QStringLiteral("getUserAttributes");
    QVERIFY(rig.clickItem(partitions ? QStringLiteral("Partition Attributes") : QStringLiteral("User Attributes")));
    // Reads one set, for user 7.
    QCOMPARE(rig.last().args, (QVariantList{7, 1}));
    QVERIFY(rig.answerLast(read, 0, {QVariant::fromValue(QVector<QSet<int> >{QSet<int>(start.begin(), start.end())})}));
    UserSetPage* page = partitions ? static_cast<UserSetPage*>(menu->partPage()) : menu->attributesPage();
    QTRY_COMPARE(rig.manager.currentPage(), page);
    QVERIFY(menu->leaveCancels());
    auto* group = page->findChild<QButtonGroup*>();
    // Button id is checked exactly when attribute id+1 is in the start set.
    for (int id = 0; id < 8; ++id)
        QCOMPARE(group->button(id)->isChecked(), start.contains(id + 1));
    for (const int id : clicked)
        QTest::mouseClick(group->button(id), Qt::LeftButton);

    rig.manager.partition().leadOut = leadOut;
    const int before = rig.ops().size();
    // Only requests made from here on are auto-answered.
    rig.manager.autoAnswered = before;
    rig.manager.autoAnswers = {{QStringLiteral("setUserAttributes"), 0}, {QStringLiteral("setUserPartitions"), 0}};
    rig.manager.back();
    QVERIFY(!rig.manager.isInHistory(page));
    // One cancel, unless a lead-out came first.
    QCOMPARE(rig.manager.cancels, leadOut ? 0 : 1);
    QCOMPARE(rig.ops().mid(before), sent);
    if (!sent.isEmpty())
        QCOMPARE(rig.last().args, (QVariantList{7, QVariantList{QVariant(written)}}));
    // The page's cancel has ended the user's step (a successful write or
    // none): leaving the menu sends no second one, which would end
    // access-code programming at the panel.
    QCOMPARE(menu->leaveCancels(), leadOut);
    // Back lands on the menu.
    QTRY_COMPARE(rig.manager.currentPage(), menu);
    // Nothing more goes out.
    QTest::qWait(20);
    // Nothing goes out beyond the write.
    QCOMPARE(rig.ops().size(), before + sent.size());
}

void TestUserProgramming::refusedCancelKeepsThePage()
{
    UserRig rig;
    rig.enter();
    rig.pick(7);
    rig.page.select();
    QVERIFY(rig.clickItem(QStringLiteral("User Attributes")));
    QVERIFY(rig.answerLast(QStringLiteral("getUserAttributes"), 0, {QVariant::fromValue(QVector<QSet<int> >{{1}})}));
    auto* page = rig.page.settingsPage()->attributesPage();
    QTRY_COMPARE(rig.manager.currentPage(), page);
    // Id 6 is the SQUAWK switch, attribute 7.
    QTest::mouseClick(page->findChild<QButtonGroup*>()->button(6), Qt::LeftButton);
    // The cancel fails, and the write is refused.
    rig.manager.cancelSucceeds = false;
    rig.manager.autoAnswered = rig.ops().size();
    rig.manager.autoAnswers = {{QStringLiteral("setUserAttributes"), 1}};
    rig.manager.back();
    // The page stays, and the menu still has to cancel.
    QCOMPARE(rig.manager.currentPage(), page);
    QVERIFY(rig.page.settingsPage()->leaveCancels());
    rig.manager.cancelSucceeds = true;
    rig.manager.back();
    QVERIFY(!rig.manager.isInHistory(page));
    // The second back writes again: two writes in all.
    QCOMPARE(runs(rig.requests(), QStringLiteral("setUserAttributes")).size(), 2);
}

void TestUserProgramming::partitionTexts()
{
    UserRig rig;
    rig.settings.setPartitionLabel(1, QStringLiteral("Shop"), true);
    // The partition page is used without being shown; label changes update its buttons at once.
    auto* page = rig.page.settingsPage()->partPage();
    auto* group = page->findChild<QButtonGroup*>();
    QCOMPARE(group->button(0)->text(), QStringLiteral("Shop"));
    // A partition without a label shows "Partition" and its number.
    QCOMPARE(group->button(2)->text(), QStringLiteral("Partition 3"));
    rig.settings.setPartitionLabel(3, QStringLiteral("Office"), true);
    QCOMPARE(group->button(2)->text(), QStringLiteral("Office"));
    // The padding of a label's first display line shows as one blank.
    rig.settings.setPartitionLabel(3, QStringLiteral("Main   House"), true);
    // A run of blanks shows as one.
    QCOMPARE(group->button(2)->text(), QStringLiteral("Main House"));
    // A label is the panel's plain text, never markup; one longer than a
    // display line shows in its two lines.
    rig.settings.setPartitionLabel(2, QStringLiteral("<b>Stock</b> & Co"), true);
    // Markup shows as is, broken after "&" into two lines.
    QCOMPARE(group->button(1)->text(), QStringLiteral("<b>Stock</b> &\nCo"));
    QCOMPARE(rig.page.settingsPage()->attributesPage()->findChild<QButtonGroup*>()->button(6)->text(),
             QStringLiteral("SQUAWK"));
}

// ---- wiring and secrets ----

void TestUserProgramming::signalsAndSlotNames()
{
    UserRig rig;
    // setCode(QString) resolves as a slot; the code prompt reaches it through a slot-name string.
    QVERIFY(slotResolves(rig.page.settingsPage(), SLOT(setCode(QString))));
    // Every signal argument type of these commands is registered.
    QCOMPARE(unregisteredSignalArguments(&ProxTagReadCmd::staticMetaObject), QStringList());
    QCOMPARE(unregisteredSignalArguments(&UserAttributesGetCmd::staticMetaObject), QStringList());
    QCOMPARE(unregisteredSignalArguments(&UserPartsGetCmd::staticMetaObject), QStringList());
    QCOMPARE(unregisteredSignalArguments(&AccessCodeGetCmd::staticMetaObject), QStringList());
}

void TestUserProgramming::codesNeverReachTheLog()
{
    // Captures every debug category except Qt's own.
    LogCapture log(QStringLiteral("*.debug=true\nqt.*.debug=false"));
    {
        UserRig rig;
        // Option 28 on, so codes are displayed unmasked.
        rig.manager.model.options.insert(28, true);
        rig.enter();
        QVERIFY(rig.typeNewCode());
        QVERIFY(rig.answerLast(QStringLiteral("setAccessCodes"), 2));
        QVERIFY(rig.answerLast(QStringLiteral("cancel.enter"), 0));
        QVERIFY(rig.answerLast(QStringLiteral("getAccessCodes"), 0, {QStringList{"8642"}}));
        QTRY_COMPARE(rig.manager.prompts.size(), 2);
        QVERIFY(rig.manager.answerPrompt(QStringLiteral("3197")));
        QVERIFY(rig.answerLast(QStringLiteral("setAccessCodes"), 0));
        QTRY_COMPARE(rig.manager.currentPage(), &rig.page);
    }
    // More than 20 lines shows logging was on, and none of them may hold any of the three codes.
    QVERIFY(log.lines().size() > 20);
    for (const char* code : {"8642", "9753", "3197"})
        QVERIFY2(log.matching(code).isEmpty(), qPrintable(log.matching(code).join('\n')));
}

KEYPAD_TEST_MAIN(TestUserProgramming)
#include "tst_UserProgramming.moc"
