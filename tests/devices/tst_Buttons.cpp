/*
 * Tests the Buttons keyboard filter's handling of the Home key. The test drives the Home key
 * through the window server and controls the filter's clock, and checks which of three outcomes
 * the hold length chooses: a home request to the page manager, the calibration dialog, or an exit
 * of the event loop after a long hold. init builds a fresh HomePages, an active KeyRecorder window
 * and a Buttons filter for every test, and cleanup deletes them with any dialog still open. The
 * filter reads time only through the clock lambda, so hold() moves m_now between press and release
 * and no real time is spent waiting. Other keys must still reach the widget unchanged.
 */
#include "devices/ui/Buttons.h"
#include "devices/ui/Calibrate.h"
#include "devices/Watchdog.h"
#include "platform/WindowServer.h"
#include "tests/support/KeyRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StubPageManager.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

#include <memory>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped in a global function that
// initTestCase calls.
static void buttonsInitResources()
{
    Q_INIT_RESOURCE(resources);
}

using devices::Buttons;
using devices::Calibrate;

namespace {

// Counts the home key's requests and answers whether the keypad is enrolled.
class HomePages : public StubPageManager
{
public:
    // Answer for isEnrolled; the data-driven tests set it per row before pressing.
    bool enrolled = true;
    // One count per onHomeButton call, compared with each row's expected home requests.
    int homeButtons = 0;

    bool isEnrolled() override { return enrolled; }
    void onHomeButton() override { ++homeButtons; }
};


class TestButtons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pressLengthDecides_data();
    void pressLengthDecides();
    void longPressWhileCalibrationIsOpen_data();
    void longPressWhileCalibrationIsOpen();
    void keyRepeatBelongsToTheHold_data();
    void keyRepeatBelongsToTheHold();
    void tenSecondHoldEndsTheProgramBeforeTheRelease();
    void repeatingKeyHeldReachesTheExit();
    void watchdogIsKickedFromTheStart();

private:
    // Releases home; a calibration dialog the release opens is closed from
    // inside its modal loop. True when one was shown.
    bool releaseHome(QWindow* window);
    // Presses home, lets heldMs pass on the filter's clock, releases.
    bool hold(QWindow* window, int heldMs);

    std::unique_ptr<HomePages> m_pages;
    std::unique_ptr<KeyRecorder> m_widget;
    std::unique_ptr<Buttons> m_buttons;
    // Simulated milliseconds. init resets it to 100000 for every test, and hold and the repeat
    // loops add the held time to it.
    qint64 m_now = 0;
};

} // namespace

void TestButtons::initTestCase()
{
    buttonsInitResources();
}

void TestButtons::init()
{
    // The page manager's private root is the root of the test.
    m_pages = std::make_unique<HomePages>();
    m_pages->rig.root.file("/etc/pointercal");
    m_widget = std::make_unique<KeyRecorder>();
    m_widget->show();
    m_widget->activateWindow();
    // The key events are sent to this window, so it must be the active window before any test
    // presses a key.
    QVERIFY(QTest::qWaitForWindowActive(m_widget.get()));

    // The test root has no watchdog device, so the constructor's warning is expected. QTest fails
    // the test if an ignored message never arrives, so this also checks that the warning is
    // printed.
    QTest::ignoreMessage(QtWarningMsg, "Failed to open the watchdog timer!");
    m_buttons = std::make_unique<Buttons>(nullptr);
    m_now = 100000;
    // Every duration the filter measures comes from this lambda. Tests decide a hold's length by
    // changing m_now instead of sleeping.
    m_buttons->setClock([this] { return m_now; });
    // Installed after the widget is active, so every key press from the tests passes through the
    // filter first.
    WindowServer::addKeyboardFilter(m_buttons.get());
}

void TestButtons::cleanup()
{
    // Deletes a dialog a test left open, such as the one that stays in the not-enrolled row.
    // current() gives null when there is none, and deleting null does nothing.
    delete Calibrate::current();
    // Closed dialogs delete themselves later; not after the last test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_buttons.reset();
    m_widget.reset();
    m_pages.reset();
}

bool TestButtons::releaseHome(QWindow* window)
{
    bool shown = false;
    // The closer is queued with zero delay. If the release opens the dialog modally, the closer
    // runs inside the dialog's own loop and ends it; otherwise it runs in processEvents below. It
    // writes the local shown by reference, so it must run before this function returns.
    QTimer::singleShot(0, this, [&shown] {
        if (Calibrate* dialog = Calibrate::current()) {
            // Visibility is read before close, because that is what the callers compare against
            // the expected calibration flag.
            shown = dialog->isVisible();
            dialog->close();
        }
    });
    QTest::keyRelease(window, Qt::Key_Home);
    QCoreApplication::processEvents();   // the closer has run, dialog or not
    return shown;
}

bool TestButtons::hold(QWindow* window, int heldMs)
{
    QTest::keyPress(window, Qt::Key_Home);
    // The filter sees the hold as exactly heldMs long. For example, with heldMs of 6000 the
    // release comes 6000 ms after the press.
    m_now += heldMs;
    return releaseHome(window);
}

void TestButtons::pressLengthDecides_data()
{
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<bool>("enrolled");
    QTest::addColumn<int>("homeRequests");
    QTest::addColumn<bool>("calibration");
    // The rows say that up to 5 s goes home only when enrolled, and that 6 s opens calibration
    // whether enrolled or not and never counts as a home request.
    QTest::newRow("3 s goes home") << 3000 << true << 1 << false;
    QTest::newRow("3 s, not enrolled") << 3000 << false << 0 << false;
    QTest::newRow("5 s still goes home") << 5000 << true << 1 << false;
    QTest::newRow("6 s calibrates") << 6000 << true << 0 << true;
    QTest::newRow("6 s, not enrolled, calibrates") << 6000 << false << 0 << true;
}

void TestButtons::pressLengthDecides()
{
    QFETCH(int, heldMs);
    QFETCH(bool, enrolled);
    QFETCH(int, homeRequests);
    QFETCH(bool, calibration);
    m_pages->enrolled = enrolled;
    const bool calibrationShown = hold(m_widget->windowHandle(), heldMs);
    QCOMPARE(m_pages->homeButtons, homeRequests);
    QCOMPARE(calibrationShown, calibration);
    // Whether or not the dialog was shown, the closer has ended it and no dialog is current any
    // more.
    QVERIFY(!Calibrate::current());

    // Home never reaches a widget; other keys do.
    QTest::keyClick(m_widget->windowHandle(), Qt::Key_A);
    // No entries for Home appear, while A passes the filter and the widget records both its press
    // and its release.
    QCOMPARE(m_widget->keys, QStringList({"press 41a", "release 41a"}));
}

void TestButtons::longPressWhileCalibrationIsOpen_data()
{
    QTest::addColumn<bool>("enrolled");
    QTest::addColumn<int>("homeRequests");
    QTest::addColumn<bool>("dialogStays");
    QTest::newRow("enrolled: home, dialog closed") << true << 1 << false;
    QTest::newRow("not enrolled: nothing") << false << 0 << true;
}

void TestButtons::longPressWhileCalibrationIsOpen()
{
    QFETCH(bool, enrolled);
    QFETCH(int, homeRequests);
    QFETCH(bool, dialogStays);
    m_pages->enrolled = enrolled;
    // instance creates the single dialog or returns the existing one. The dialog is already open
    // before Home is pressed.
    Calibrate* dialog = Calibrate::instance(nullptr);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    // The keys go to the dialog's own window, so the filter acts on Home whichever window receives
    // it.
    QTest::keyPress(dialog->windowHandle(), Qt::Key_Home);
    m_now += 6000;
    // releaseHome is not used here, because the dialog is already shown and nothing new opens. A
    // dialog that stays open is deleted in cleanup.
    QTest::keyRelease(dialog->windowHandle(), Qt::Key_Home);
    QCOMPARE(m_pages->homeButtons, homeRequests);
    QCOMPARE(Calibrate::current() != nullptr, dialogStays);
}

void TestButtons::keyRepeatBelongsToTheHold_data()
{
    QTest::addColumn<bool>("repeatedRelease");   // as X repeats: release and press; else presses alone
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<int>("homeRequests");
    QTest::addColumn<bool>("calibration");
    QTest::newRow("repeated presses, 3 s: home") << false << 3000 << 1 << false;
    QTest::newRow("repeated presses, 6 s: calibration") << false << 6000 << 0 << true;
    QTest::newRow("repeated releases and presses, 3 s: home") << true << 3000 << 1 << false;
    QTest::newRow("repeated releases and presses, 6 s: calibration") << true << 6000 << 0 << true;
}

void TestButtons::keyRepeatBelongsToTheHold()
{
    QFETCH(bool, repeatedRelease);
    QFETCH(int, heldMs);
    QFETCH(int, homeRequests);
    QFETCH(bool, calibration);

    QWindow* window = m_widget->windowHandle();
    QTest::keyPress(window, Qt::Key_Home);
    // Each pass stands for 500 ms of holding and one auto-repeat. A 3000 ms row makes six repeats,
    // and m_now ends 3000 ms after the first press, so the outcome has to be measured from the
    // first press and not from the last repeat.
    for (int held = 0; held < heldMs; held += 500) {
        m_now += 500;
        if (repeatedRelease)
            QTest::simulateEvent(window, false, Qt::Key_Home, Qt::NoModifier, QString(), true);
        QTest::simulateEvent(window, true, Qt::Key_Home, Qt::NoModifier, QString(), true);
    }
    QCOMPARE(releaseHome(window), calibration);
    QCOMPARE(m_pages->homeButtons, homeRequests);
    // Neither the repeats nor the release reach the widget.
    QVERIFY(m_widget->keys.isEmpty());
}

void TestButtons::tenSecondHoldEndsTheProgramBeforeTheRelease()
{
    LogCapture log(QStringLiteral("devices.debug=true"));
    // The loop below advances m_now by nothing, so the hold times set here must make the filter
    // end the loop by itself within the 5 s guard.
    m_buttons->setHoldTimes(5000, 20);
    QWindow* window = m_widget->windowHandle();
    QTest::keyPress(window, Qt::Key_Home);
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });   // in case it never ends
    // The guard exits with 1, so -1 means the filter ended the loop first.
    QCOMPARE(QApplication::exec(), -1);
    QCOMPARE(log.matching("Button held down for 10 seconds, exiting").size(), 1);

    // The late release must not also go home, open calibration or leak keys to the widget.
    m_now += 10000;
    QTest::keyRelease(window, Qt::Key_Home);
    QCOMPARE(m_pages->homeButtons, 0);
    QVERIFY(!Calibrate::current());
    QVERIFY(m_widget->keys.isEmpty());
}

void TestButtons::repeatingKeyHeldReachesTheExit()
{
    // The hold times are short enough that the exit lands within the 5 s guard, even with repeats
    // every 20 ms.
    m_buttons->setHoldTimes(5000, 200);
    QWindow* window = m_widget->windowHandle();
    QTest::keyPress(window, Qt::Key_Home);
    // The key repeats every 20 ms while it is held, as under X.
    QTimer repeat;
    connect(&repeat, &QTimer::timeout, this, [window] {
        QTest::simulateEvent(window, false, Qt::Key_Home, Qt::NoModifier, QString(), true);
        QTest::simulateEvent(window, true, Qt::Key_Home, Qt::NoModifier, QString(), true);
    });
    repeat.start(20);
    QTimer guard;   // in case it never ends
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    // -1 means the repeating releases and presses did not restart the hold; otherwise the guard's
    // 1 would come back.
    QCOMPARE(QApplication::exec(), -1);
    repeat.stop();
    QTest::keyRelease(window, Qt::Key_Home);
    QCOMPARE(m_pages->homeButtons, 0);
    QVERIFY(m_widget->keys.isEmpty());
}

void TestButtons::watchdogIsKickedFromTheStart()
{
    // The watchdog device is created as an empty plain file under the test root.
    QFile device(m_pages->rig.root.file("/dev/watchdog"));
    QVERIFY(device.open(QIODevice::WriteOnly));
    device.close();
    // Setting and getting the timeout are expected to fail on a plain file, so both warnings must
    // appear.
    QTest::ignoreMessage(QtWarningMsg, "Failed to set the watchdog timeout");
    QTest::ignoreMessage(QtWarningMsg, "Failed to get the watchdog timeout");
    Buttons buttons(nullptr);
    QVERIFY(buttons.watchdog()->isOpen());
    // One byte written means the constructor kicked the watchdog once before any key was pressed.
    QCOMPARE(QFileInfo(device.fileName()).size(), 1);
}

KEYPAD_TEST_MAIN(TestButtons)
#include "tst_Buttons.moc"
