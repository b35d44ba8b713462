// Cost of a key press: a press and release on the home page's arm button
// (an away arming, which asks for no code before its first request) up to
// the arm request's frame written to the serial line. The keypad program
// runs as start-up builds it on the board, on a byte device in place of the
// serial port, with the panel simulator of this process at the line's other
// end; the press comes once the panel model is read. Measure with
//   valgrind --tool=callgrind --toggle-collect='*pressArmButton*' keypress_bench [--touch [--frame]]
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
// command popup has been flushed to the screen (QBackingStore::flush), the
// arm request written or not by then; without that frame within 5 s it
// fails.
// Usage: keypress_bench [--touch [--frame]]

#include "app/framework/Style.h"
#include "app/KeypadProgram.h"
#include "app/MainPage.h"
#include "app/framework/StatusPage.h"
#include "devices/ui/ScreenSaver.h"
#include "kivo/FrameCodec.h"
#include "kivo/FrameDecoder.h"
#include "kivo/PacketQueueDevice.h"
#include "platform/PointerCalibration.h"
#include "platform/WindowServer.h"
#include "secpanel/SecpanelMetaTypes.h"
#include "tools/BenchPace.h"
#include "tools/LiveKeypad.h"
#include "tools/panelsim/PanelConfig.h"
#include "tools/panelsim/PanelSession.h"
#include "tools/panelsim/PanelSimulator.h"
#include "tools/panelsim/PanelTransport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int ArmTimeoutMs = 5000;
constexpr quint8 ArmCommandHigh = 0x09;
constexpr quint8 ArmCommandLow = 0x00;

class PanelEnd;

// Whether the process ends when the popup's frame is flushed rather than
// when the arm request is written.
bool untilFrame = false;

void endWith(const char* what)
{
    std::printf("%s\n", what);
    std::fflush(stdout);
    std::_Exit(0);
}

// The keypad's end of the serial line, a byte device: ends the process
// when a frame carrying an arm request (command 0x0900 after the
// transport's two sequence bytes) has been written; every frame goes on to
// the panel's end as a packet, a moment later, as a line delivers it.
class Wire : public QIODevice
{
public:
    explicit Wire(PanelEnd* panel)
        : m_panel(panel)
    {
        open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_incoming.size() + QIODevice::bytesAvailable(); }

    // Bytes from the panel.
    void deliver(const QByteArray& bytes)
    {
        m_incoming += bytes;
        QMetaObject::invokeMethod(this, [this] { emit readyRead(); }, Qt::QueuedConnection);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 count = qMin<qint64>(maxSize, m_incoming.size());
        memcpy(data, m_incoming.constData(), size_t(count));
        m_incoming.remove(0, int(count));
        return count;
    }

    qint64 writeData(const char* data, qint64 size) override;

private:
    PanelEnd* m_panel;
    kivo::FrameDecoder m_decoder;
    QByteArray m_incoming;
};

// The panel's end of the line, under the simulator's transport: its
// packets are framed onto the wire.
class PanelEnd : public kivo::PacketQueueDevice
{
public:
    using kivo::PacketQueueDevice::PacketQueueDevice;

    Wire* wire = nullptr;

    void receive(const QByteArray& packet)
    {
        m_received.append(packet);
        emit readyRead();
    }

    qint64 writePacket(const char* data, qint64 size) override
    {
        wire->deliver(kivo::FrameCodec::frame(data, int(size)));
        return size;
    }

    void resetLink() override {}
};

qint64 Wire::writeData(const char* data, qint64 size)
{
    int left = int(size);
    while (left > 0) {
        bool completed = false;
        const int used = m_decoder.push(data, left, completed);
        data += used;
        left -= used;
        if (!completed)
            continue;
        const QByteArray packet = m_decoder.takePacket();
        if (!untilFrame && packet.size() > 3 && quint8(packet.at(2)) == ArmCommandHigh
            && quint8(packet.at(3)) == ArmCommandLow)
            endWith("arm request written");
        PanelEnd* panel = m_panel;
        QMetaObject::invokeMethod(panel, [panel, packet] { panel->receive(packet); }, Qt::QueuedConnection);
    }
    return size;
}

// Ends the process once a frame of the window that paints the command
// popup has been flushed. A window paints and flushes its frame while it
// handles an update request (or, when it is first exposed, the expose
// event): the filter delivers that event itself, and when the popup was
// painted during it, the flush that follows the painting is done too.
class PopupFrame : public QObject
{
public:
    explicit PopupFrame(QWidget* window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<StatusPage*>(watched))
            m_popupPainted = true;
        const bool frame = event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose;
        if (!frame || m_delivering || (watched != m_window && watched != m_window->windowHandle()))
            return false;
        m_delivering = true;
        m_popupPainted = false;
        QCoreApplication::sendEvent(watched, event);
        m_delivering = false;
        if (m_popupPainted)
            endWith("command popup on screen");
        return true;
    }

private:
    QWidget* m_window;
    bool m_delivering = false;
    bool m_popupPainted = false;
};

// The measured work: the tap, then the event loop until the frame is out
// (at most waitMs).
Q_NEVER_INLINE void pressArmButton(QAbstractButton* button, int waitMs)
{
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    livekeypad::settle(waitMs);
}

// The same tap as a touch point at devicePoint (touch device positions, in
// the window's coordinates) pressed and released on the window.
Q_NEVER_INLINE void pressArmButtonByTouch(QWindow* window, QTouchDevice* device, const QPoint& devicePoint,
                                          int waitMs)
{
    QTest::touchEvent(window, device).press(0, devicePoint, window).commit(false);
    QTest::touchEvent(window, device).release(0, devicePoint, window).commit(false);
    livekeypad::settle(waitMs);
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
    const bool touch = argc >= 2 && std::strcmp(argv[1], "--touch") == 0;
    untilFrame = argc == 3 && touch && std::strcmp(argv[2], "--frame") == 0;
    if (argc > 3 || (argc >= 2 && !touch) || (argc == 3 && !untilFrame)) {
        std::fprintf(stderr, "usage: keypress_bench [--touch [--frame]]\n");
        return 2;
    }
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
    // As start-up: the window server's filters act from the first event on.
    if (touch)
        WindowServer::instance();
    // Traces are formatted only when enabled; the keypad runs with them off.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    secpanel::registerMetaTypes();
    KeypadProgram::nameApplication();
    Q_INIT_RESOURCE(resources);
    Style::install(&app);

    PanelEnd panelEnd;
    panelsim::PanelTransport transport(&panelEnd, nullptr);
    panelsim::PanelSimulator simulator(panelsim::PanelConfig::builtIn());
    simulator.setAnnounceInterval(0);
    simulator.attach(&transport);
    QObject::connect(&transport, &panelsim::PanelTransport::packetGivenUp, simulator.session(),
                     &panelsim::PanelSession::packetGivenUp);
    QObject::connect(&transport, &panelsim::PanelTransport::packetAcknowledged, simulator.session(),
                     &panelsim::PanelSession::packetAcknowledged);
    auto wire = std::make_unique<Wire>(&panelEnd);
    panelEnd.wire = wire.get();
    const livekeypad::Traffic traffic(wire.get());

    KeypadProgram program(std::unique_ptr<QIODevice>(std::move(wire)));
    MainPage* main = program.mainPage();
    if (touch)
        ScreenSaver::install();
    // At the board's 800 x 480: full screen on the offscreen platform would
    // be its 800 x 600.
    main->show();

    // The model read, then the link quiet for a while: at the machine's
    // pace, though a quiet spell longer than 10 s or a wait for one longer
    // than a minute would only meet the keypad's periodic traffic.
    if (!traffic.waitUntilRead(main, benchpace::paced(30000), benchpace::paced(600, 10000),
                               benchpace::paced(8000, 60000))) {
        std::fprintf(stderr, "keypress_bench: the panel did not get ready\n");
        return 1;
    }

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
    if (!touch) {
        pressArmButton(button, waitMs);
    } else {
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
        std::unique_ptr<PopupFrame> frame;
        if (untilFrame)
            frame = std::make_unique<PopupFrame>(main);
        pressArmButtonByTouch(window, device, devicePoint, waitMs);
    }
    std::fprintf(stderr, "keypress_bench: no %s within %d ms of the press\n",
                 untilFrame ? "frame with the command popup" : "arm request", waitMs);
    return 1;
}
