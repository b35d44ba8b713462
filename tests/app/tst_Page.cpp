/*
 * Checks Page: whether a page joins the manager's stack at construction, how connectBeeps wires
 * buttons to the manager's beep, and how exitActivity behaves for each activity state. Exit
 * commands are FakeExitCmd objects made through StubPageManager's exitModeCmd hook. Each one
 * answers on the next event-loop pass and records Page::exitActivityBusy at that moment, which
 * shows the page waits in an event loop while a command is out. A nested exitActivity started from
 * that loop must return failure at once.
 */
#include "app/framework/CommandWait.h"
#include "app/framework/Page.h"
#include "secpanel/Activity.h"
#include "tests/app/LoggingPage.h"
#include "tests/support/StubPageManager.h"
#include "tests/support/TestRegistry.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// An activity whose state the test sets; its requests are never made here.
class PageActivity : public secpanel::Activity
{
public:
    // Every request is refused and keepAlive does nothing; tests set the state field directly
    // instead.
    bool enter(const QString&, QObject*, const char*) override { return false; }
    bool exit(QObject*, const char*) override { return false; }
    void keepAlive() override {}
};

} // namespace

// An exit command that answers later, through the event loop, as the
// command framework does.
class FakeExitCmd : public QObject
{
    Q_OBJECT

public:
    FakeExitCmd(secpanel::Activity* activity, QObject* parent, bool success)
        : QObject(parent)
        , activity(activity)
        , m_success(success)
    {
    }

    // Recorded so the test can check which activity the page passed to the command factory.
    secpanel::Activity* const activity;
    // What the page reports while the command is out.
    bool busyWhileRunning = false;

public slots:
    void execute()
    {
        // A zero-delay single shot runs only when control returns to the event loop, so the page
        // must be waiting in one for complete to arrive.
        QTimer::singleShot(0, this, [this] {
            busyWhileRunning = Page::exitActivityBusy;
            emit complete(m_success);
        });
    }

signals:
    void complete(bool success);

private:
    bool m_success;
};

class TestPage : public QObject
{
    Q_OBJECT

private slots:
    void pageJoinsTheStackWhenAsked();
    void everyButtonBeepsOnce();
    void exitActivity_data();
    void exitActivity();
    void exitActivityWhileAnotherWaitsReturnsAtOnce();
};

void TestPage::pageJoinsTheStackWhenAsked()
{
    StubPageManager manager;
    QStringList log;
    LoggingPage stacked(&manager, "A", &log);
    // The third argument false keeps the page out of the manager's stack, as the index of -1 below
    // shows.
    Page loose(&manager, nullptr, false);
    QCOMPARE(manager.stack->indexOf(&stacked), 0);
    QCOMPARE(manager.stack->indexOf(&loose), -1);
    QVERIFY(stacked.windowFlags() & Qt::CustomizeWindowHint);
}

void TestPage::everyButtonBeepsOnce()
{
    StubPageManager manager;
    Page page(&manager, nullptr, true);
    auto* direct = new QPushButton(&page);
    auto* nested = new QPushButton(new QWidget(&page));
    page.connectBeeps();
    page.connectBeeps();   // buttons already connected stay connected once
    // Created after the last connectBeeps, so its click is expected to leave the beep count
    // unchanged.
    auto* late = new QPushButton(&page);

    direct->click();
    QCOMPARE(manager.beeps, 1);
    nested->click();
    QCOMPARE(manager.beeps, 2);
    late->click();
    QCOMPARE(manager.beeps, 2);
}

void TestPage::exitActivity_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("hasCommand");
    QTest::addColumn<bool>("success");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("commandBuilt");

    // State 0 needs no command and succeeds; states 1 and 2 build one. A refused command or a
    // missing factory both make exitActivity report failure.
    QTest::newRow("idle: nothing to leave") << 0 << true << true << false << false;
    QTest::newRow("entered, left") << 2 << true << true << false << true;
    QTest::newRow("pending, left") << 1 << true << true << false << true;
    QTest::newRow("entered, refused") << 2 << true << false << true << true;
    QTest::newRow("entered, no command to run") << 2 << false << true << true << false;
}

void TestPage::exitActivity()
{
    QFETCH(int, state);
    QFETCH(bool, hasCommand);
    QFETCH(bool, success);
    QFETCH(bool, failed);
    QFETCH(bool, commandBuilt);

    StubPageManager manager;
    Page page(&manager, nullptr, true);
    PageActivity activity;
    activity.state = state;
    // QPointer turns null once the command is deleted, which shows whether it was built and
    // whether it was cleaned up.
    QPointer<FakeExitCmd> command;
    if (hasCommand) {
        manager.exitModeCmd = [&](secpanel::Activity* a, QObject* parent) {
            command = new FakeExitCmd(a, parent, success);
            return command.data();
        };
    }

    QCOMPARE(page.exitActivity(&activity), failed);
    QCOMPARE(!command.isNull(), commandBuilt);
    // The busy flag is set only while a command is out, as busyWhileRunning confirms, and is clear
    // again once exitActivity returns.
    QVERIFY(!Page::exitActivityBusy);
    if (commandBuilt) {
        QCOMPARE(command->activity, &activity);
        QCOMPARE(command->parent(), &page);
        QVERIFY(command->busyWhileRunning);
        // The command is expected to be deleted after it completes; QTRY spins the event loop
        // until that happens.
        QTRY_VERIFY(command.isNull());
    }
}

void TestPage::exitActivityWhileAnotherWaitsReturnsAtOnce()
{
    StubPageManager manager;
    Page page(&manager, nullptr, true);
    PageActivity first;
    PageActivity second;
    first.state = second.state = secpanel::Activity::Entered;
    int built = 0;
    manager.exitModeCmd = [&](secpanel::Activity* a, QObject* parent) {
        ++built;
        return new FakeExitCmd(a, parent, true);
    };

    bool nestedFailed = false;
    // The timer fires while the first call waits in its event loop; the nested call for second
    // must fail immediately without building a command, so built stays at 1.
    QTimer::singleShot(0, [&] { nestedFailed = page.exitActivity(&second); });
    QCOMPARE(page.exitActivity(&first), false);
    QVERIFY(nestedFailed);
    QCOMPARE(built, 1);
}

KEYPAD_TEST_MAIN(TestPage)
#include "tst_Page.moc"
