// Cost of a key press: a press and release on the home page's arm button
// (an away arming, which asks for no code before its first request) up to
// the arm request's frame written to the serial line. The keypad program
// runs as start-up builds it on the board, on its serial port, here a
// pseudo-terminal with the panel simulator at its other end on a thread of
// its own (callgrind collects on the keypad's thread only); the press
// comes once the panel model is read. Measure with
//   valgrind --tool=callgrind --toggle-collect='*pressArmButton*' keypress_bench [--touch [--frame]]
//   valgrind --tool=callgrind --toggle-collect='*laterTap*' keypress_bench --touch --frame --later
// Without --touch the press is a mouse press and release sent to the
// button. With --touch it is a touch point pressed and released on the
// window, as the touchscreen delivers it: the window server (its pointer
// calibration, here one that is not the identity, and the screen saver's
// filter) and the screen saver are installed as start-up installs them, and
// the widgets get the mouse events Qt makes of the touch.
// The process ends as soon as the frame is written; without an arm request
// within 5 s (at the pace of a quiet machine) it fails.
// With --frame (after --touch) the tap is counted on to what the user sees
// first: the process ends once the main window's frame that paints the
// command popup has been flushed (QBackingStore::flush) and, on a platform
// that composes the screen's image as the board's frame buffer does
// (QT_QPA_PLATFORM=vnc:depth=16, the board's 16 bits a pixel), composed;
// the arm request written or not by then; without that frame within 5 s it
// fails. With --later the counted tap is a second one: the first, not
// counted, ends on the code page the panel asks for, and the bench goes
// home from there as the page's back key does.
// With --tick no key is pressed: a message popup stands over the home page
// (as the keypad shows one, an OK key and no time-out), and the counted work
// is a tick of the keypad's clock that changes its text, on to every frame
// it leads to drawn and composed (the event loop then finding nothing more
// to do); the clock's timer is stopped first, and the tick is from a minute
// shown to the next.
// The keypad's clock reads a fixed time (BenchTime) in every mode, so that
// no figure follows the time of day: the texts of the side menu's clock and
// date, drawn in the press's frames and by the tick, are the same in every
// run.
//   valgrind --tool=callgrind --toggle-collect='*clockTickUnderPopup*' keypress_bench --tick
// Usage: keypress_bench [--touch [--frame [--later]] | --tick]

#include "app/framework/Style.h"
#include "app/KeypadProgram.h"
#include "app/MainPage.h"
#include "app/framework/StatusPage.h"
#include "devices/ui/ScreenSaver.h"
#include "kivo/FrameDecoder.h"
#include "kivo/QtSerialPort.h"
#include "platform/PointerCalibration.h"
#include "platform/SystemClock.h"
#include "platform/WindowServer.h"
#include "secpanel/SecpanelMetaTypes.h"
#include "tools/BenchPace.h"
#include "tools/LiveKeypad.h"
#include "tools/PanelThread.h"
#include "tools/panelsim/PanelConfig.h"
#include "tools/panelsim/PanelSimulator.h"
#include "tools/panelsim/SimTiming.h"

#include "app/framework/AlertPage.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMovie>
#include <QSet>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QDateTime>
#include <QTest>
#include <QTimer>
#include <QWindow>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

// Qt's table of hooks for tools (see LiveObjects).
extern Q_CORE_EXPORT quintptr qtHookData[];

namespace {

constexpr int ArmTimeoutMs = 5000;
constexpr quint8 ArmCommandHigh = 0x09;
constexpr quint8 ArmCommandLow = 0x00;

// The time the keypad's clock reads; the tick moves it on by a minute.
QDateTime benchTime(QDate(2026, 12, 16), QTime(14, 37));

// Whether the process ends when the popup's frame is on the screen rather
// than when the arm request is written.
bool untilFrame = false;

void endWith(const char* what)
{
    std::printf("%s\n", what);
    std::fflush(stdout);
    std::_Exit(0);
}

// The keypad's serial port, on the line to the panel: ends the process when
// a frame carrying an arm request (command 0x0900 after the transport's two
// sequence bytes) has been written.
class WatchedPort : public kivo::QtSerialPort
{
public:
    using kivo::QtSerialPort::QtSerialPort;

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        const qint64 written = kivo::QtSerialPort::writeData(data, size);
        for (qint64 i = 0; !untilFrame && i < written; ++i) {
            if (m_decoder.push(data[i])) {
                const QByteArray packet = m_decoder.takePacket();
                if (packet.size() > 3 && quint8(packet.at(2)) == ArmCommandHigh
                    && quint8(packet.at(3)) == ArmCommandLow)
                    endWith("arm request written");
            }
        }
        return written;
    }

private:
    kivo::FrameDecoder m_decoder;
};

// Ends the process once a frame of the window that paints the command
// popup has been flushed and, on a platform that composes the windows into
// the screen's image as the board's frame buffer does (vnc, linuxfb),
// composed there. A window paints and flushes its frame while it handles
// an update request (or, when it is first exposed, the expose event); the
// screen composes what was flushed on an update request of its own that
// the flush posts. The filter delivers each itself, so the work is done
// when it ends the process.
class PopupFrame : public QObject
{
public:
    explicit PopupFrame(QWidget* window)
        : m_window(window)
        , m_composes(QGuiApplication::platformName() == QLatin1String("vnc")
                     || QGuiApplication::platformName() == QLatin1String("linuxfb"))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<StatusPage*>(watched))
            m_popupPainted = true;
        if (m_flushed && !m_delivering && event->type() == QEvent::UpdateRequest && watched->inherits("QFbScreen")) {
            m_delivering = true;
            QCoreApplication::sendEvent(watched, event);
            endWith("command popup composed on the screen");
        }
        const bool frame = event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose;
        if (!frame || m_delivering || (watched != m_window && watched != m_window->windowHandle()))
            return false;
        m_delivering = true;
        m_popupPainted = false;
        QCoreApplication::sendEvent(watched, event);
        m_delivering = false;
        if (m_popupPainted && !m_composes)
            endWith("command popup on screen");
        m_flushed = m_flushed || m_popupPainted;
        return true;
    }

private:
    QWidget* m_window;
    bool m_composes;
    bool m_delivering = false;
    bool m_popupPainted = false;
    bool m_flushed = false;
};

// The serial line's read notifier.
QSocketNotifier* lineReads = nullptr;

// Every object made, followed from the start of main until the timers
// running before the counted work are taken (WallClockHold). Qt calls the
// hook of its table for tools (qtHookData, which debuggers of Qt programs
// use) as each object is made; the table's layout is in QtCore's private
// qhooks_p.h, which the build does not have: version, size, Qt's version,
// then the call. The addresses go into a fixed table outside the heap, so
// that following them leaves the keypad's heap as it would be without;
// an address whose object has gone finds no timer, or those of the object
// now there.
class LiveObjects
{
public:
    // Follows every object made from now on.
    static void follow()
    {
        s_mainThread = std::this_thread::get_id();
        qtHookData[AddQObject] = reinterpret_cast<quintptr>(&added);
    }
    // Stops following; calls take with each object made since follow(),
    // gone ones among them. False when there were more than the table holds.
    template <typename Take>
    static bool stop(Take take)
    {
        qtHookData[AddQObject] = 0;
        std::for_each(s_made.begin(), s_made.begin() + made(), [&take](const Made& entry) { take(entry.object); });
        return s_count.load() <= s_made.size();
    }
    // The object this thread made last before object (made on this thread
    // and alive); null when there is none.
    static QObject* madeJustBefore(const QObject* object)
    {
        const auto end = s_made.begin() + made();
        const auto first = std::make_reverse_iterator(s_made.begin());
        const auto found = std::find_if(std::make_reverse_iterator(end), first,
                                        [object](const Made& entry) { return entry.object == object; });
        if (found == first)
            return nullptr;
        const auto before = std::find_if(std::next(found), first, [](const Made& entry) { return entry.mainThread; });
        return before == first ? nullptr : before->object;
    }

private:
    enum { AddQObject = 3 };
    struct Made
    {
        QObject* object;
        bool mainThread;
    };

    static std::size_t made() { return std::min(s_count.load(), s_made.size()); }
    // Objects are made on the panel's thread too.
    static void added(QObject* object)
    {
        const std::size_t slot = s_count.fetch_add(1);
        if (slot < s_made.size())
            s_made[slot] = {object, std::this_thread::get_id() == s_mainThread};
    }

    static std::array<Made, 1 << 20> s_made;
    static std::atomic<std::size_t> s_count;
    static std::thread::id s_mainThread;
};

std::array<LiveObjects::Made, 1 << 20> LiveObjects::s_made;
std::atomic<std::size_t> LiveObjects::s_count{0};
std::thread::id LiveObjects::s_mainThread;

// The busy animation's frame timer, which QMovie keeps in its private
// part, made just before the movie itself: the keypad's one movie, the
// application's child.
QObject* busyAnimationFrames()
{
    const auto* movie = qApp->findChild<QMovie*>(QString(), Qt::FindDirectChildrenOnly);
    auto* frames = movie ? qobject_cast<QTimer*>(LiveObjects::madeJustBefore(movie)) : nullptr;
    return frames && !frames->parent() ? frames : nullptr;
}

// Keeps the wall clock out of the counted work: while it lives, the timers
// of this thread that were running when it was made (the clock, the link's
// retries, the screen saver) and the busy animation's frames do not fire,
// so a run slowed by a busy machine (or by callgrind: the command popup's
// animation would show its next frame before the popup's first is on the
// screen) meets no more of them than a quick one. Everything else the
// counted work starts runs as ever: its queued calls and its timers of any
// interval (the main page's arm debounce, work it puts on a short timer).
// Made just before the counted work, outside it: it ends the following of
// LiveObjects.
class WallClockHold : public QObject
{
public:
    WallClockHold()
        : m_animation(busyAnimationFrames())
    {
        if (!m_animation) {
            std::fprintf(stderr, "keypress_bench: the busy animation's frame timer is not found\n");
            std::_Exit(1);
        }
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        const bool followed = LiveObjects::stop([this, dispatcher](QObject* object) {
            // The dispatcher matches the object by its address alone.
            for (const QAbstractEventDispatcher::TimerInfo& timer : dispatcher->registeredTimers(object))
                m_held.insert(qMakePair(object, timer.timerId));
        });
        if (!followed) {
            std::fprintf(stderr, "keypress_bench: more objects made than the bench follows\n");
            std::_Exit(1);
        }
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return event->type() == QEvent::Timer
               && (watched == m_animation
                   || m_held.contains(qMakePair(watched, static_cast<QTimerEvent*>(event)->timerId())));
    }

private:
    const QObject* m_animation;
    QSet<QPair<QObject*, int>> m_held;
};

// The event loop until the process ends or waitMs have passed.
void settleUntil(int waitMs)
{
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(waitMs);
    loop.exec();
}

// Keeps the panel's traffic out of work that has none of its own (the
// clock's tick): while it lives, what the panel sends (its poll, every
// 15 s, at a time of its own) is read only afterwards. A press has
// traffic of its own and reads as ever.
class LineHold
{
public:
    LineHold()
        : m_wasEnabled(lineReads->isEnabled())
    {
        lineReads->setEnabled(false);
    }
    ~LineHold() { lineReads->setEnabled(m_wasEnabled); }
    LineHold(const LineHold&) = delete;
    LineHold& operator=(const LineHold&) = delete;

private:
    bool m_wasEnabled;
};

// Counts the frames drawn and the calls queued for later (a popup's picture
// taken again after its window beneath has drawn) as the event loop
// delivers them.
class FrameWork : public QObject
{
public:
    FrameWork() { qApp->installEventFilter(this); }

    int count() const { return m_count; }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::MetaCall)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

// A tick of the clock, then the event loop until a round of it finds no
// frame to draw and nothing queued (at most waitMs). False when the tick
// drew nothing.
Q_NEVER_INLINE bool clockTickUnderPopup(QTimer* clock, const FrameWork& work, int waitMs)
{
    const LineHold line;
    const int before = work.count();
    QMetaObject::invokeMethod(clock, "timeout");
    QElapsedTimer elapsed;
    elapsed.start();
    for (int last = before; elapsed.elapsed() < waitMs;) {
        QCoreApplication::processEvents();
        if (work.count() == last)
            return last > before;
        last = work.count();
    }
    return false;
}

// The measured work: the tap, then the event loop until the frame is out
// (at most waitMs).
Q_NEVER_INLINE void pressArmButton(QAbstractButton* button, int waitMs)
{
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    settleUntil(waitMs);
}

// The same tap as a touch point at devicePoint (touch device positions, in
// the window's coordinates) pressed and released on the window.
Q_NEVER_INLINE void pressArmButtonByTouch(QWindow* window, QTouchDevice* device, const QPoint& devicePoint,
                                          int waitMs)
{
    QTest::touchEvent(window, device).press(0, devicePoint, window).commit(false);
    QTest::touchEvent(window, device).release(0, devicePoint, window).commit(false);
    settleUntil(waitMs);
}

// The same touch once an earlier tap of the command has run (its texts
// drawn, its popup shown before).
Q_NEVER_INLINE void laterTapOnArmButton(QWindow* window, QTouchDevice* device, const QPoint& devicePoint, int waitMs)
{
    pressArmButtonByTouch(window, device, devicePoint, waitMs);
}

// The heap as the keypad leaves it when it comes home (it trims it then):
// its free blocks merged before the counted work, so that the count does
// not depend on how the run's earlier work, which follows the machine's
// pace, left them.
void trimHeap()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// A calibration as one of the board's touchscreens has it: a little
// scaled, sheared and moved, so that every pointer event is remapped.
// Written where the window server reads it, before it is made.
bool writeCalibration()
{
    const QString file = PointerCalibration::calibrationFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write("66000 -120 -300000 90 65200 210000 65536\n") > 0;
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList arguments = [argc, argv] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list.append(QString::fromLocal8Bit(argv[i]));
        return list;
    }();
    const bool tick = arguments.value(0) == QLatin1String("--tick");
    const bool touch = arguments.value(0) == QLatin1String("--touch");
    untilFrame = touch && arguments.value(1) == QLatin1String("--frame");
    const bool later = untilFrame && arguments.value(2) == QLatin1String("--later");
    if (arguments.size() > (later ? 3 : untilFrame ? 2 : touch || tick ? 1 : 0)) {
        std::fprintf(stderr, "usage: keypress_bench [--touch [--frame [--later]] | --tick]\n");
        return 2;
    }
    // From the first object on: the hold before the counted work tells the
    // timers running then by their objects.
    LiveObjects::follow();
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    qputenv("KEYPAD_ROOT", root.path().toLocal8Bit());
    qputenv("HOME", root.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    if (touch && !writeCalibration()) {
        std::fprintf(stderr, "keypress_bench: cannot write the calibration\n");
        return 1;
    }

    QApplication app(argc, argv);
    SystemClock::setReader([] { return benchTime; });
    // As start-up: the window server's filters act from the first event on.
    if (touch)
        WindowServer::instance();
    // Traces are formatted only when enabled; the keypad runs with them off.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    secpanel::registerMetaTypes();
    KeypadProgram::nameApplication();
    Q_INIT_RESOURCE(resources);
    Style::install(&app);

    // The panel on a thread of its own at the far end of the serial line,
    // which the keypad opens as start-up opens its port.
    PanelThread panel(panelsim::PanelConfig::builtIn());
    if (!panel.isOpen()) {
        std::fprintf(stderr, "keypress_bench: no pseudo-terminal for the serial line\n");
        return 1;
    }
    auto port = std::make_unique<WatchedPort>(panel.lineName());
    port->parity = 0;
    port->baudRate = 115200;
    port->dataBits = 8;
    port->stopBits = 1;
    if (!port->open(QIODevice::ReadWrite)) {
        std::fprintf(stderr, "keypress_bench: cannot open %s\n", qPrintable(panel.lineName()));
        return 1;
    }
    const livekeypad::Traffic traffic(port.get());
    for (QSocketNotifier* notifier : port->findChildren<QSocketNotifier*>()) {
        if (notifier->type() == QSocketNotifier::Read)
            lineReads = notifier;
    }
    if (!lineReads) {
        std::fprintf(stderr, "keypress_bench: the serial line has no read notifier\n");
        return 1;
    }

    // The popup texts are drawn ahead as soon as the panel reports ready,
    // not 2 s later: before the tap however slow the run.
    MainPage::setTextsAheadDelay(0);
    KeypadProgram program(std::unique_ptr<QIODevice>(std::move(port)));
    MainPage* main = program.mainPage();
    if (touch)
        ScreenSaver::install();
    // At the board's 800 x 480: full screen on the offscreen platform would
    // be its 800 x 600.
    main->show();

    // The model read, then the link quiet for a while: at the machine's
    // pace, though a quiet spell longer than 10 s or a wait for one longer
    // than a minute would only meet the keypad's periodic traffic.
    const auto readAndQuiet = [&] {
        return traffic.waitUntilRead(main, benchpace::paced(30000), benchpace::paced(600, 10000),
                                     benchpace::paced(8000, 60000));
    };
    if (!readAndQuiet()) {
        std::fprintf(stderr, "keypress_bench: the panel did not get ready\n");
        return 1;
    }

    // The panel's poll (every 15 s, at a time of its own) kept out of the
    // counted work: its timer started again just before the work, after
    // every wait, so that the next poll comes 15 s after the work begins
    // however slow the machine is.
    const auto pollAfterCount = [&panel] {
        panel.call([](panelsim::PanelSimulator* simulator) {
            simulator->setPollInterval(panelsim::timing::PollMs);
        });
    };

    auto* button = main->home()->findChild<QAbstractButton*>(QStringLiteral("m_btnArm"));
    if (!button || !button->isEnabled()) {
        std::fprintf(stderr, "keypress_bench: the home page %s has no enabled arm button m_btnArm\n",
                     qPrintable(main->home()->objectName()));
        return 1;
    }
    // The press is measured on a keypad that is awake: under callgrind on a
    // busy machine the wait for the panel outlasts the saver's minute, and
    // the saver would blank the screen, take the touch that wakes it and
    // paint the whole window again with the tap. Its filter still sees every
    // event.
    WindowServer::screenSaverActivate(false);
    ScreenSaver::setInterval(3600 * 1000);
    livekeypad::settle(benchpace::paced(200));
    if (!button->isVisible()) {
        std::fprintf(stderr, "keypress_bench: the arm button does not show after the screen saver\n");
        return 1;
    }
    // Bounds at the machine's pace, measured outside the counted work.
    const int waitMs = benchpace::paced(ArmTimeoutMs);
    if (tick) {
        auto* clock = main->findChild<QTimer*>(QStringLiteral("m_clockTimer"));
        auto* menu = main->findChild<QWidget*>(QStringLiteral("m_frmMenu"));
        auto* time = menu ? menu->findChild<QLabel*>(QStringLiteral("m_lblTime")) : nullptr;
        if (!clock || !time || !time->isVisible()) {
            std::fprintf(stderr, "keypress_bench: the main page shows no clock (m_clockTimer, m_lblTime)\n");
            return 1;
        }
        main->showAlertNoWait(QStringLiteral("Bench message"), QMessageBox::Ok, 0);
        // The bench's own tick alone: a slow run would otherwise meet the
        // clock's and find its text already shown.
        clock->stop();
        // Every character a time shows drawn once in the clock's place, as
        // a keypad that has run a while has drawn them: the tick's count
        // would otherwise depend on the time of day, the font's first
        // drawing of a digit (its glyph rendered and cached) counted with
        // the minute that first shows it.
        for (const char* digits : {"01:23", "45:67", "89:00"}) {
            time->setText(QLatin1String(digits));
            livekeypad::settle(benchpace::paced(100));
        }
        // The clock's own text back, then a tick into the next minute,
        // whose text is drawn for the first time, as every tick that
        // changes the text is.
        QMetaObject::invokeMethod(clock, "timeout");
        livekeypad::settle(benchpace::paced(500));
        benchTime = benchTime.addSecs(60);
        const auto* alert = main->findChild<AlertPage*>();
        if (!alert || !alert->isVisible()) {
            std::fprintf(stderr, "keypress_bench: the message popup does not show\n");
            return 1;
        }
        const FrameWork work;
        pollAfterCount();
        const WallClockHold hold;
        trimHeap();
        if (!clockTickUnderPopup(clock, work, waitMs)) {
            std::fprintf(stderr, "keypress_bench: the clock's tick drew nothing within %d ms\n", waitMs);
            return 1;
        }
        endWith("clock tick under the message popup composed on the screen");
    }
    if (!touch) {
        pollAfterCount();
        const WallClockHold hold;
        trimHeap();
        pressArmButton(button, waitMs);
        std::fprintf(stderr, "keypress_bench: no arm request within %d ms of the press\n", waitMs);
        return 1;
    }
    // Where the touch device reports a touch on the button's centre.
    PointerCalibrationData target;
    QWindow* window = main->windowHandle();
    target.screenPoints[0] = button->mapToGlobal(button->rect().center());
    WindowServer::mouseHandler()->getCalibration(&target);
    const QPoint devicePoint = window->mapFromGlobal(target.devPoints[0]);
    if (WindowServer::mouseHandler()->isIdentity() || devicePoint == button->mapTo(main, button->rect().center())) {
        std::fprintf(stderr, "keypress_bench: the calibration was not read\n");
        return 1;
    }
    QTouchDevice* device = QTest::createTouchDevice();
    if (later) {
        // A first tap, not counted: the panel asks for a code (the built-in
        // panel arms with a code only), the keypad's code page shows, and
        // the bench goes home as the page's back key does.
        pressArmButtonByTouch(window, device, devicePoint, 0);
        QElapsedTimer clock;
        clock.start();
        while (main->isAtHome() && clock.elapsed() < waitMs)
            livekeypad::settle(50);
        if (main->isAtHome() || !readAndQuiet()) {
            std::fprintf(stderr, "keypress_bench: the first tap did not lead to the code page\n");
            return 1;
        }
        main->goHome();
        clock.restart();
        while ((!main->isAtHome() || !button->isVisible() || !button->isEnabled()) && clock.elapsed() < waitMs)
            livekeypad::settle(50);
        if (!main->isAtHome() || !button->isVisible() || !readAndQuiet()) {
            std::fprintf(stderr, "keypress_bench: the keypad did not come home after the first tap\n");
            return 1;
        }
        const PopupFrame frame(main);
        pollAfterCount();
        const WallClockHold hold;
        trimHeap();
        laterTapOnArmButton(window, device, devicePoint, waitMs);
    } else {
        std::unique_ptr<PopupFrame> frame;
        if (untilFrame)
            frame = std::make_unique<PopupFrame>(main);
        pollAfterCount();
        const WallClockHold hold;
        trimHeap();
        pressArmButtonByTouch(window, device, devicePoint, waitMs);
    }
    std::fprintf(stderr, "keypress_bench: no %s within %d ms of the press\n",
                 untilFrame ? "frame with the command popup" : "arm request", waitMs);
    return 1;
}
