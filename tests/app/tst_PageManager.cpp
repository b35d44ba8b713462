/*
 * Checks PageManager through StubPageManager, using LoggingPage objects that log "enter X" and
 * "exit X" lines and can refuse to close. A table-driven history test applies show, back, home,
 * close and backTo under locked, emergency and global-keypad modes. For each row it compares the
 * resulting history from bottom to top, the logged events in order and the page made current.
 * Further tests cover close visibility, the home timer and its restarts, exitPageActivity with
 * commands that answer at once, later or never under CommandWait's guard. The rest cover partition
 * lookup, LED overrides, buzzer tones, alarm texts and the instance pointer.
 */
#include "app/framework/AppTiming.h"
#include "app/framework/CommandWait.h"
#include "app/framework/PageManager.h"
#include "devices/BuzzerWorker.h"
#include "devices/LEDWorker.h"
#include "kivo/ConnectionSet.h"
#include "kivo/ModuleStatusSet.h"
#include "secpanel/Partition.h"
#include "tests/app/LoggingPage.h"
#include "tests/support/StubPageManager.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QTimer>
#include <QtTest>

#include <map>
#include <memory>

// A panel command that completes at once, later, or never.
class FakeCommand : public QObject
{
    Q_OBJECT

public:
    // AtOnce emits complete inside execute, Queued emits it on the next event-loop pass, and Never
    // does not emit it at all.
    enum Mode { AtOnce, Queued, Never };

    FakeCommand(Mode mode, bool success)
        : m_mode(mode)
        , m_success(success)
    {
    }

    // Counts execute calls so tests can check the command ran exactly once.
    int executed = 0;

public slots:
    void execute()
    {
        ++executed;
        if (m_mode == AtOnce)
            emit complete(m_success);
        else if (m_mode == Queued)
            QTimer::singleShot(0, this, [this] { emit complete(m_success); });
    }

signals:
    void complete(bool success);

private:
    Mode m_mode;
    bool m_success;
};

class TestPageManager : public QObject
{
    Q_OBJECT

private slots:
    void history_data();
    void history();
    void closeIsRefusedWhileThePageStaysOnTop_data();
    void closeIsRefusedWhileThePageStaysOnTop();
    void backOnHomeAloneAllowsScreenSaver();
    void homeTimer();
    void homeTimerExpiryGoesHome();
    void exitPageActivity_data();
    void exitPageActivity();
    void exitPageActivityDoesNotWaitForAnAnsweredCommand();
    void partitionByNumber();
    void panelLEDRequestsWaitForAnOverride();
    void keyPressesAndPanelTonesReachTheBuzzer();
    void alarmText_data();
    void alarmText();
    void instancePointerFollowsLifetime();
};

void TestPageManager::history_data()
{
    // The history is listed bottom first; modes is a comma list of locked, emergency, global and
    // globalKeypad; refusing names pages whose close is refused; action is a verb, an optional
    // page and an optional "clear".
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("modes");
    QTest::addColumn<QString>("refusing");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("current");   // last page made current; "" none

    // Pages with these names behave as the locked and emergency overlays in the rows below,
    // staying above pages shown beneath them.
    const QString L = "SystemLockedPage";
    const QString E = "EmergencyPageClass";
    using S = QStringList;

    // Showing.
    QTest::newRow("show on empty history") << S{} << "" << "" << "show H" << S{"H"} << S{"enter H"} << "H";
    QTest::newRow("show") << S{"H"} << "" << "" << "show A" << S{"H", "A"} << S{"enter A"} << "A";
    QTest::newRow("show the top again does nothing")
        << S{"H", "A"} << "" << "" << "show A" << S{"H", "A"} << S{} << "";
    QTest::newRow("show a lower page appends it again")
        << S{"H", "A", "B"} << "" << "" << "show A" << S{"H", "A", "B", "A"} << S{"enter A"} << "A";
    QTest::newRow("show clearing to home")
        << S{"H", "A", "B"} << "" << "" << "show P clear" << S{"H", "P"}
        << S{"exit B", "exit A", "enter P"} << "P";
    // Clearing removes A and B even though both refuse, so it does not ask pages whether they may
    // close.
    QTest::newRow("clearing asks no page")
        << S{"H", "A", "B"} << "" << "A,B" << "show P clear" << S{"H", "P"}
        << S{"exit B", "exit A", "enter P"} << "P";
    // "global" turns on both the global keypad and the on-global-home-page flag, and only then
    // does clearing keep the pages below.
    QTest::newRow("global home page keeps the pages below")
        << S{"H", "A"} << "global" << "" << "show P clear" << S{"H", "A", "P"} << S{"enter P"} << "P";
    QTest::newRow("global keypad off the global home clears")
        << S{"H", "A"} << "globalKeypad" << "" << "show P clear" << S{"H", "P"}
        << S{"exit A", "enter P"} << "P";

    // Locked and emergency mode: new pages wait under the overlay.
    QTest::newRow("locked: show goes under the locked page")
        << S{"H", L} << "locked" << "" << "show P" << S{"H", "P", L} << S{"enter P"} << L;
    QTest::newRow("locked: clearing keeps the overlay")
        << S{"H", "A", L} << "locked" << "" << "show P clear" << S{"H", "P", L}
        << S{"exit A", "enter P"} << L;
    // With the home page alone, the new page goes beneath it, so H stays on top and current.
    QTest::newRow("locked: show on the home page alone goes to the bottom")
        << S{"H"} << "locked" << "" << "show P" << S{"P", "H"} << S{"enter P"} << "H";
    QTest::newRow("locked: the emergency page goes on top")
        << S{"H", L} << "locked" << "" << "show " + E << S{"H", L, E} << S{"enter " + E} << E;
    QTest::newRow("locked and emergency: show goes under both")
        << S{"H", L, E} << "locked,emergency" << "" << "show P" << S{"H", "P", L, E} << S{"enter P"} << E;
    QTest::newRow("locked and emergency: clearing keeps both")
        << S{"H", "A", "B", L, E} << "locked,emergency" << "" << "show P clear" << S{"H", "P", L, E}
        << S{"exit B", "exit A", "enter P"} << E;

    // Back.
    QTest::newRow("back") << S{"H", "A", "B"} << "" << "" << "back" << S{"H", "A"} << S{"exit B"} << "A";
    QTest::newRow("back on the home page alone") << S{"H"} << "" << "" << "back" << S{"H"} << S{} << "";
    QTest::newRow("back refused") << S{"H", "A", "B"} << "" << "B" << "back" << S{"H", "A", "B"} << S{} << "";
    QTest::newRow("emergency: back from a page removes the page under the top")
        << S{"H", "A", E} << "emergency" << "" << "back A" << S{"H", E} << S{"exit A"} << E;
    QTest::newRow("emergency: back from the emergency page removes it")
        << S{"H", "A", E} << "emergency" << "" << "back " + E << S{"H", "A"} << S{"exit " + E} << "A";
    QTest::newRow("locked: back removes the page under the overlay")
        << S{"H", "A", L} << "locked" << "" << "back" << S{"H", L} << S{"exit A"} << L;
    QTest::newRow("locked: back never removes the home page")
        << S{"H", L} << "locked" << "" << "back" << S{"H", L} << S{} << "";
    QTest::newRow("locked and emergency: back removes the page under both")
        << S{"H", "A", L, E} << "locked,emergency" << "" << "back" << S{"H", L, E} << S{"exit A"} << E;

    // Home.
    QTest::newRow("home") << S{"H", "A", "B"} << "" << "" << "home" << S{"H"} << S{"exit B", "exit A"} << "H";
    QTest::newRow("home stops at a refusing page")
        << S{"H", "A", "B"} << "" << "A" << "home" << S{"H", "A"} << S{"exit B"} << "A";
    QTest::newRow("home with the home page alone") << S{"H"} << "" << "" << "home" << S{"H"} << S{} << "";
    QTest::newRow("locked: no way home") << S{"H", "A", L} << "locked" << "" << "home" << S{"H", "A", L} << S{} << "";

    // A page closes itself.
    QTest::newRow("close the top") << S{"H", "A", "B"} << "" << "" << "close B" << S{"H", "A"} << S{"exit B"} << "A";
    // Removing a page that is not on top changes no current page, so current stays empty.
    QTest::newRow("close a lower page keeps the page on screen")
        << S{"H", "A", "B"} << "" << "" << "close A" << S{"H", "B"} << S{"exit A"} << "";
    QTest::newRow("close removes every entry of the page")
        << S{"H", "A", "B", "A", "C"} << "" << "" << "close A" << S{"H", "B", "C"} << S{"exit A"} << "";
    QTest::newRow("close the bottom page") << S{"H", "A"} << "" << "" << "close H" << S{"A"} << S{"exit H"} << "";
    QTest::newRow("close a refusing lower page")
        << S{"H", "A", "B"} << "" << "A" << "close A" << S{"H", "A", "B"} << S{} << "";
    QTest::newRow("close a page outside the history")
        << S{"H", "A"} << "" << "" << "close P" << S{"H", "A"} << S{} << "";
    QTest::newRow("emergency: closing the top removes the page under it")
        << S{"H", "A", E} << "emergency" << "" << "close " + E << S{"H", E} << S{"exit A"} << E;

    // Back to a page.
    QTest::newRow("back to") << S{"H", "A", "B", "C"} << "" << "" << "backTo A" << S{"H", "A"}
                             << S{"exit C", "exit B"} << "A";
    QTest::newRow("back to stops at a refusing page")
        << S{"H", "A", "B", "C"} << "" << "B" << "backTo A" << S{"H", "A", "B"} << S{"exit C"} << "B";
    QTest::newRow("back to a page outside the history")
        << S{"H", "A"} << "" << "" << "backTo P" << S{"H", "A"} << S{} << "";
    // backTo A removes B and then A itself, because under the locked overlay the target cannot
    // become the top.
    QTest::newRow("locked: back to stops once the page has gone")
        << S{"H", "A", "B", L} << "locked" << "" << "backTo A" << S{"H", L} << S{"exit B", "exit A"} << L;
    QTest::newRow("locked: back to stops when nothing can go")
        << S{"H", L} << "locked" << "" << "backTo H" << S{"H", L} << S{} << "";
}

void TestPageManager::history()
{
    QFETCH(QStringList, history);
    QFETCH(QString, modes);
    QFETCH(QString, refusing);
    QFETCH(QString, action);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, events);
    QFETCH(QString, current);

    StubPageManager manager;
    QStringList log;
    std::map<QString, std::unique_ptr<LoggingPage>> pages;
    // All seven pages are built up front so any row can name them; pages not in the history stay
    // off the stack.
    for (const char* name : {"H", "A", "B", "C", "P", "SystemLockedPage", "EmergencyPageClass"})
        pages[name] = std::make_unique<LoggingPage>(&manager, name, &log);
    QList<Page*> start;
    for (const QString& name : history)
        start << pages[name].get();
    manager.setHistory(start);

    const QStringList modeList = modes.split(',', Qt::SkipEmptyParts);
    // Modes are applied after setHistory, so the starting history is taken as given rather than
    // rearranged by them.
    manager.modes()->setLocked(modeList.contains("locked"));
    manager.modes()->setEmergencyMode(modeList.contains("emergency"));
    if (modeList.contains("global") || modeList.contains("globalKeypad"))
        emit manager.rig.app.moduleStatusSet->isGlobalKeypad(true);
    manager.modes()->setOnHomePageGlobal(modeList.contains("global"));
    for (const QString& name : refusing.split(',', Qt::SkipEmptyParts))
        pages[name]->refuse = true;

    const QStringList words = action.split(' ');
    // Actions without a page name pass nullptr, which back() and the other verbs receive as is.
    Page* page = words.size() > 1 ? pages[words.at(1)].get() : nullptr;
    if (words.at(0) == "show")
        manager.showPage(page, words.size() > 2 && words.at(2) == "clear");
    else if (words.at(0) == "back")
        QVERIFY(manager.back(page));
    else if (words.at(0) == "home")
        manager.goHome(true);
    else if (words.at(0) == "close")
        page->close();
    else if (words.at(0) == "backTo")
        manager.backTo(page);
    else
        QFAIL("unknown action");

    QCOMPARE(manager.historyNames(), expected);
    QCOMPARE(log, events);
    // current records the page the stub last made current during the action, and an empty string
    // means none was.
    QCOMPARE(manager.current ? manager.current->objectName() : QString(), current);
    // currentPageName is expected to be the top of the history, or empty when the history is
    // empty.
    QCOMPARE(manager.currentPageName(), expected.isEmpty() ? QString() : expected.last());
}

void TestPageManager::closeIsRefusedWhileThePageStaysOnTop_data()
{
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("closing");
    QTest::addColumn<bool>("refuses");
    QTest::addColumn<bool>("emergency");
    QTest::addColumn<bool>("closed");

    QTest::newRow("top page goes") << QStringList{"H", "A"} << "A" << false << false << true;
    QTest::newRow("lower page goes") << QStringList{"H", "A", "B"} << "A" << false << false << true;
    QTest::newRow("top page refuses") << QStringList{"H", "A"} << "A" << true << false << false;
    QTest::newRow("home page alone") << QStringList{"H"} << "H" << false << false << false;
    // Closing the emergency page in emergency mode removes A beneath it instead, so the emergency
    // page stays and close reports false.
    QTest::newRow("emergency page stays over the page it removed")
        << QStringList{"H", "A", "EmergencyPageClass"} << "EmergencyPageClass" << false << true << false;
}

void TestPageManager::closeIsRefusedWhileThePageStaysOnTop()
{
    QFETCH(QStringList, history);
    QFETCH(QString, closing);
    QFETCH(bool, refuses);
    QFETCH(bool, emergency);
    QFETCH(bool, closed);

    StubPageManager manager;
    QStringList log;
    std::map<QString, std::unique_ptr<LoggingPage>> pages;
    QList<Page*> start;
    for (const QString& name : history) {
        pages[name] = std::make_unique<LoggingPage>(&manager, name, &log);
        start << pages[name].get();
    }
    manager.setHistory(start);
    manager.modes()->setEmergencyMode(emergency);
    // The window is shown and exposed so that isVisible reflects what is on screen.
    manager.setCurrentPage(start.last());
    manager.show();
    QVERIFY(QTest::qWaitForWindowExposed(&manager));

    LoggingPage* page = pages[closing].get();
    page->refuse = refuses;
    QCOMPARE(page->close(), closed);
    // A closed page must be hidden, while a page that stays open keeps its visibility only if it
    // is still the current one.
    QCOMPARE(page->isVisible(), !closed && page == manager.currentPage());
    // Whatever page ends up current must still be visible after the close.
    QVERIFY(manager.stack->currentWidget()->isVisible());
}

void TestPageManager::backOnHomeAloneAllowsScreenSaver()
{
    StubPageManager manager;
    QStringList log;
    LoggingPage home(&manager, "H", &log);
    manager.showPage(&home);

    // Back with nothing to leave warns, then asks for the screen saver once, passing true and the
    // manager itself.
    QTest::ignoreMessage(QtWarningMsg, "Back issued when page history stack is empty");
    manager.back();
    QCOMPARE(manager.screenSaverRequests.size(), 1);
    QCOMPARE(manager.screenSaverRequests.at(0).first, true);
    QCOMPARE(manager.screenSaverRequests.at(0).second, &manager);
}

void TestPageManager::homeTimer()
{
    StubPageManager manager;
    // The timer is found by its object name; it starts single-shot, at 60000 ms and stopped.
    auto* timer = manager.findChild<QTimer*>("m_homeTimer");
    QVERIFY(timer);
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), 60000);
    QVERIFY(!timer->isActive());

    // keepAlive restarts a running timer only.
    manager.keepAlive();
    QVERIFY(!timer->isActive());
    manager.setHomeTimeout(30000);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 30000);
    // A precise timer keeps remainingTime close enough for the 40 ms margin used below.
    timer->setTimerType(Qt::PreciseTimer);   // so the remaining time can be compared
    manager.setHomeTimeout(30000);
    QTest::qWait(50);
    QVERIFY(timer->remainingTime() <= 29960);
    manager.btnBeep();
    // btnBeep restarts the running timer, so its remaining time climbs back above the value
    // measured after the wait.
    QVERIFY(timer->remainingTime() > 29960);
    QCOMPARE(timer->interval(), 30000);

    // A negative timeout stops the timer, and btnBeep then cannot restart it.
    manager.setHomeTimeout(-1);
    QVERIFY(!timer->isActive());
    manager.btnBeep();
    QVERIFY(!timer->isActive());

    manager.setHomeTimeout(0);
    QVERIFY(!timer->isActive());

    // While a firmware update is running, a new timeout does not start the timer even though the
    // previous one was running.
    manager.setHomeTimeout(120000);
    manager.modes()->setFirmwareUpdate(true);
    manager.setHomeTimeout(30000);
    QVERIFY(!timer->isActive());
}

void TestPageManager::homeTimerExpiryGoesHome()
{
    StubPageManager manager;
    QStringList log;
    LoggingPage home(&manager, "H", &log);
    LoggingPage menu(&manager, "A", &log);
    manager.showPage(&home);
    manager.showPage(&menu);

    // A 10 ms timeout expires almost at once, after which goHome must run once and leave only the
    // home page, with H current.
    manager.setHomeTimeout(10);
    QTRY_COMPARE_WITH_TIMEOUT(manager.goHomeCalls, 1, testWait(2000));
    QCOMPARE(manager.historyNames(), QStringList{"H"});
    QCOMPARE(manager.current, &home);
}

void TestPageManager::exitPageActivity_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("success");
    QTest::addColumn<bool>("failed");

    QTest::newRow("cancelled at once") << int(FakeCommand::AtOnce) << true << false;
    QTest::newRow("cancelled later") << int(FakeCommand::Queued) << true << false;
    QTest::newRow("refused later") << int(FakeCommand::Queued) << false << true;
    // With Never, only the 50 ms guard ends the wait, and the result counts as a failure.
    QTest::newRow("never answered: the guard ends the wait") << int(FakeCommand::Never) << true << true;
}

void TestPageManager::exitPageActivity()
{
    QFETCH(int, mode);
    QFETCH(bool, success);
    QFETCH(bool, failed);

    StubPageManager manager;
    QPointer<FakeCommand> command = new FakeCommand(FakeCommand::Mode(mode), success);
    manager.cancelActivityCmd = [&] { return command.data(); };
    // The guard is shortened so the Never row finishes quickly, and it is restored right after the
    // call.
    CommandWait::setGuard(50);

    if (mode == FakeCommand::Never)
        QTest::ignoreMessage(QtWarningMsg, "CommandWait: FakeCommand did not complete within 50 ms");
    QCOMPARE(manager.exitPageActivity(), failed);
    CommandWait::setGuard(CommandWaitGuardMs);
    QCOMPARE(command->executed, 1);

    // A completed command deletes itself once its result was read.
    if (mode == FakeCommand::Never) {
        // Completing the command late lets it be deleted, which the QTRY below waits for.
        emit command->complete(true);
    }
    QTRY_VERIFY(command.isNull());
}

void TestPageManager::exitPageActivityDoesNotWaitForAnAnsweredCommand()
{
    StubPageManager manager;
    QPointer<FakeCommand> command = new FakeCommand(FakeCommand::AtOnce, true);
    manager.cancelActivityCmd = [&] { return command.data(); };
    bool eventLoopRan = false;
    // The timer can fire only if the event loop runs, so it staying false shows an at-once answer
    // is read without spinning the loop.
    QTimer::singleShot(0, [&] { eventLoopRan = true; });

    QCOMPARE(manager.exitPageActivity(), false);
    QVERIFY(!eventLoopRan);
    QTRY_VERIFY(command.isNull());

    // Without a command nothing can be cancelled.
    manager.cancelActivityCmd = nullptr;
    // With no cancel command, exitPageActivity reports failure.
    QCOMPARE(manager.exitPageActivity(), true);
}

void TestPageManager::partitionByNumber()
{
    StubPageManager manager;
    // This caps signal is expected to make the fake panel create eight partitions.
    emit manager.rig.app.connectionSet->caps(16, 10, 8, 0, 0, 4);
    QCOMPARE(manager.rig.panel.m_partitions.size(), 8);

    // Partition numbers are 1-based: n maps to m_partitions.at(n - 1), so 0 and 9 give nullptr for
    // eight partitions.
    QCOMPARE(manager.partition(0), nullptr);
    QCOMPARE(manager.partition(1), manager.rig.panel.m_partitions.at(0));
    QCOMPARE(manager.partition(8), manager.rig.panel.m_partitions.at(7));
    QCOMPARE(manager.partition(9), nullptr);
}

void TestPageManager::panelLEDRequestsWaitForAnOverride()
{
    StubPageManager manager;
    LEDWorker* leds = LEDWorker::instance();
    // The LED worker is a singleton parented to the manager, with Home on from the start.
    QCOMPARE(leds->parent(), &manager);
    QCOMPARE(leds->getLEDPattern(LEDTable::Home), LEDTable::PatternOn);

    // The panel's requests carry the pattern first, then the LED.
    emit manager.rig.panel.ledStatus(LEDTable::PatternBlink, LEDTable::Ready);
    QCOMPARE(leds->getLEDPattern(LEDTable::Ready), LEDTable::PatternBlink);

    // While the override holds, the panel's later request is kept but not shown; restoring shows
    // that last request, PatternOff, rather than the pattern from before.
    leds->overrideLEDPattern(LEDTable::PatternTest, LEDTable::Ready, false);
    emit manager.rig.panel.ledStatus(LEDTable::PatternOff, LEDTable::Ready);
    QCOMPARE(leds->getLEDPattern(LEDTable::Ready), LEDTable::PatternTest);
    leds->restoreLEDPattern();
    QCOMPARE(leds->getLEDPattern(LEDTable::Ready), LEDTable::PatternOff);
}

void TestPageManager::keyPressesAndPanelTonesReachTheBuzzer()
{
    StubPageManager manager;
    auto* worker = manager.findChild<BuzzerWorker*>();
    QVERIFY(worker);
    int finished = 0;
    // Both a key beep and the panel's KeyTone must reach the buzzer, and each counts one finish.
    connect(worker->buzzer(), &Buzzer::buzzerFinished, &manager, [&] { ++finished; });

    manager.btnBeep();
    QTRY_COMPARE_WITH_TIMEOUT(finished, 1, testWait(3000));
    emit manager.rig.panel.buzzerToneExtended(Buzzer::KeyTone);
    QTRY_COMPARE_WITH_TIMEOUT(finished, 2, testWait(3000));
    // Playing tones also writes a buzzer level to the panel.
    QVERIFY(!manager.rig.written(StubPanel::BuzzerLevel).isEmpty());
}

void TestPageManager::alarmText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");

    // Known types map to two-line texts, with the trailing spaces before some newlines expected
    // exactly; types without a text, such as 0, 2 and 255, give an empty string.
    QTest::newRow("1") << 1 << "Burglary \nVerified";
    QTest::newRow("7") << 7 << "Alarm\nHigh Temperature";
    QTest::newRow("8") << 8 << "Alarm\nLow Temperature";
    QTest::newRow("19") << 19 << "Hold Up \nVerified";
    QTest::newRow("22") << 22 << "Burglary \nNot Verified";
    QTest::newRow("23") << 23 << "Hold Up \nNot Verified";
    QTest::newRow("24") << 24 << "Warning\nHigh Temperature";
    QTest::newRow("25") << 25 << "Warning\nLow Temperature";
    QTest::newRow("0") << 0 << "";
    QTest::newRow("2") << 2 << "";
    QTest::newRow("255") << 255 << "";
}

void TestPageManager::alarmText()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QCOMPARE(PageManager::alarmText(type), text);
}

void TestPageManager::instancePointerFollowsLifetime()
{
    auto* manager = new StubPageManager;
    // The constructor sets the static instance and the destructor clears it, and a current
    // partition exists right after construction.
    QCOMPARE(PageManager::instance, manager);
    QVERIFY(manager->curPartition());
    QCOMPARE(manager->panel(), &manager->rig.panel);
    delete manager;
    QCOMPARE(PageManager::instance, nullptr);
}

KEYPAD_TEST_MAIN(TestPageManager)
#include "tst_PageManager.moc"
