/*
 * Drives the window server's screen saver with a FakeSaver registered in init and an 800x480
 * window holding one button under the test touch point. A save is brought on either by a short
 * interval (saveNow) or by screenSaverActivate. The tests then watch the saver's save and restore
 * calls and whether the input that ends a save reaches the button or a keyboard filter. init
 * leaves the interval at 0 and the block level at 0, so each test starts its own timer, and the
 * waking touch is swallowed unless a test changes the level.
 */
#include "platform/KeyboardFilter.h"
#include "platform/ScreenSaverBase.h"
#include "platform/WindowServer.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QPushButton>
#include <QtTest>

namespace {

class FakeSaver : public QObject, public ScreenSaverBase
{
    Q_OBJECT

public:
    // What save() returns; refusedSaveStaysInactiveAndTriesAgain sets it to false.
    bool accept = true;
    int restores = 0;

    void restore() override { ++restores; }
    bool save(int level) override
    {
        // Emitted before returning, so a spy sees refused saves too.
        emit saved(level);
        return accept;
    }

signals:
    void saved(int level);
};

class CountingFilter : public KeyboardFilter
{
public:
    int keys = 0;
    bool filter(int, int, int, bool, bool) override
    {
        ++keys;
        return false;
    }
};

class TestScreenSaverHost : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void wakingTouchIsSwallowedWithItsRelease_data();
    void wakingTouchIsSwallowedWithItsRelease();
    void wakingKeyIsSwallowedWithItsRelease();
    void inputRestartsTheTimer();
    void intervalZeroSwitchesTheTimerOff();
    void activationStartsAndEndsTheSaver();
    void refusedSaveStaysInactiveAndTriesAgain();

private:
    void saveNow();

    QWidget* m_window = nullptr;
    QPushButton* m_button = nullptr;
    FakeSaver* m_saver = nullptr;
};

} // namespace

void TestScreenSaverHost::init()
{
    m_window = new QWidget;
    m_window->setGeometry(0, 0, 800, 480);
    m_button = new QPushButton("under the finger", m_window);
    m_button->setGeometry(100, 100, 200, 100);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_saver = new FakeSaver;
    WindowServer::setScreenSaver(m_saver);
    // Level 0 with interval 0: no save timer runs until a test sets one.
    WindowServer::setScreenSaverBlockLevel(0);
    WindowServer::setScreenSaverInterval(0);
}

void TestScreenSaverHost::cleanup()
{
    delete m_saver;   // unregisters itself
    m_saver = nullptr;
    // The interval goes back to 0 so no save fires while the window is torn down or during the
    // next test.
    WindowServer::setScreenSaverInterval(0);
    delete m_window;
    m_window = nullptr;
}

void TestScreenSaverHost::saveNow()
{
    QSignalSpy saved(m_saver, &FakeSaver::saved);
    // 10 ms brings a save almost at once; the interval is set back to 0 at the end so no further
    // save follows.
    WindowServer::setScreenSaverInterval(10);
    QVERIFY(saved.wait(testWait(1000)));
    // The first save must have been asked for level 0.
    QCOMPARE(saved.first().first().toInt(), 0);
    QVERIFY(WindowServer::screenSaverActive());
    WindowServer::setScreenSaverInterval(0);
}

void TestScreenSaverHost::wakingTouchIsSwallowedWithItsRelease_data()
{
    QTest::addColumn<int>("blockLevel");
    QTest::addColumn<int>("clicksOfWakingTouch");
    QTest::newRow("blocked at level 0") << 0 << 0;
    QTest::newRow("not blocked") << -1 << 1;
}

void TestScreenSaverHost::wakingTouchIsSwallowedWithItsRelease()
{
    QFETCH(int, blockLevel);
    QFETCH(int, clicksOfWakingTouch);
    WindowServer::setScreenSaverBlockLevel(blockLevel);
    QSignalSpy clicks(m_button, &QPushButton::clicked);
    saveNow();

    QWindow* window = m_window->windowHandle();
    // The press ends the save at once: one restore, and the saver is no longer active.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(150, 150));
    QCOMPARE(m_saver->restores, 1);
    QVERIFY(!WindowServer::screenSaverActive());
    // The release lands at (160, 150), still inside the button (100..300 by 100..200), so it would
    // complete a click if the press had reached the button.
    QTest::mouseMove(window, QPoint(160, 150));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(160, 150));
    QCOMPARE(clicks.count(), clicksOfWakingTouch);
    // Neither row leaves the button held down.
    QVERIFY(!m_button->isDown());

    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(150, 150));
    QCOMPARE(clicks.count(), clicksOfWakingTouch + 1);
    // A later click is ordinary: it counts and brings no second restore.
    QCOMPARE(m_saver->restores, 1);
}

void TestScreenSaverHost::wakingKeyIsSwallowedWithItsRelease()
{
    CountingFilter filter;
    WindowServer::addKeyboardFilter(&filter);
    saveNow();

    QWindow* window = m_window->windowHandle();
    QTest::keyPress(window, Qt::Key_Home);
    QCOMPARE(m_saver->restores, 1);
    QTest::keyRelease(window, Qt::Key_Home);
    // Neither the waking press nor its release reaches the filter.
    QCOMPARE(filter.keys, 0);

    QTest::keyClick(window, Qt::Key_Home);
    // One click is a press and a release, both counted.
    QCOMPARE(filter.keys, 2);
}

void TestScreenSaverHost::inputRestartsTheTimer()
{
    // A coarse timer may fire up to a twentieth of its interval early.
    WindowServer::setScreenSaverInterval(2000);
    // The timer is found by its object name among the window server's children.
    auto* timer = WindowServer::instance()->findChild<QTimer*>("screenSaverTimer");
    QVERIFY(timer);
    // Waits until at least 250 ms of the 2000 have run, so a restart shows as a jump back above
    // 1850.
    QTRY_VERIFY(timer->remainingTime() < 1750);
    QTest::mouseMove(m_window->windowHandle(), QPoint(10, 10));
    QVERIFY(timer->remainingTime() > 1850);

    QTRY_VERIFY(timer->remainingTime() < 1750);
    QTest::keyClick(m_window->windowHandle(), Qt::Key_A);
    QVERIFY(timer->remainingTime() > 1850);
}

void TestScreenSaverHost::intervalZeroSwitchesTheTimerOff()
{
    QSignalSpy saved(m_saver, &FakeSaver::saved);
    WindowServer::setScreenSaverInterval(20);
    // The getter returns the interval as it was set.
    QCOMPARE(WindowServer::screenSaverInterval(), 20);
    WindowServer::setScreenSaverInterval(0);
    // Nothing is saved within 100 ms, five times the 20 ms interval that was switched off.
    QVERIFY(!saved.wait(100));
    QVERIFY(!WindowServer::screenSaverActive());
}

void TestScreenSaverHost::activationStartsAndEndsTheSaver()
{
    QSignalSpy saved(m_saver, &FakeSaver::saved);
    WindowServer::screenSaverActivate(true);
    QCOMPARE(saved.count(), 1);
    QVERIFY(WindowServer::screenSaverActive());
    // A second activation while already active calls save no more.
    WindowServer::screenSaverActivate(true);
    QCOMPARE(saved.count(), 1);

    WindowServer::screenSaverActivate(false);
    QCOMPARE(m_saver->restores, 1);
    QVERIFY(!WindowServer::screenSaverActive());
    // Ending a saver that has already ended restores nothing more.
    WindowServer::screenSaverActivate(false);
    QCOMPARE(m_saver->restores, 1);

    // With the saver ended by hand, a touch is an ordinary touch.
    QSignalSpy clicks(m_button, &QPushButton::clicked);
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(150, 150));
    QCOMPARE(clicks.count(), 1);
}

void TestScreenSaverHost::refusedSaveStaysInactiveAndTriesAgain()
{
    m_saver->accept = false;
    QSignalSpy saved(m_saver, &FakeSaver::saved);
    WindowServer::setScreenSaverInterval(10);
    // At least two refused saves show the timer keeps trying after a refusal.
    QTRY_VERIFY_WITH_TIMEOUT(saved.count() >= 2, testWait(1000));
    QVERIFY(!WindowServer::screenSaverActive());
    WindowServer::setScreenSaverInterval(0);

    QSignalSpy clicks(m_button, &QPushButton::clicked);
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(150, 150));
    QCOMPARE(clicks.count(), 1);
    // The click reaches the button, and no restore is called, since no save was ever accepted.
    QCOMPARE(m_saver->restores, 0);
}

KEYPAD_TEST_MAIN(TestScreenSaverHost)
#include "tst_ScreenSaverHost.moc"
