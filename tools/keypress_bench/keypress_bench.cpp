// Cost of a key press: a mouse press and release on the home page's arm
// button (an away arming, which asks for no code before its first request)
// up to the arm request's frame written to the link. The keypad program runs
// as start-up builds it, on the UDP link to the panel simulator in this
// process, and the press comes once the panel model is read. Measure with
//   valgrind --tool=callgrind --toggle-collect='*pressArmButton*' keypress_bench
// The process ends as soon as the frame is written; without an arm request
// within 5 s it fails.
// Usage: keypress_bench

#include "app/KeypadProgram.h"
#include "app/MainPage.h"
#include "app/Style.h"
#include "kivo/FrameDecoder.h"
#include "kivo/UDPSocket.h"
#include "secpanel/SecpanelMetaTypes.h"
#include "tools/LiveKeypad.h"
#include "tools/panelsim/PanelConfig.h"
#include "tools/panelsim/PanelLink.h"
#include "tools/panelsim/PanelSimulator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int ArmTimeoutMs = 5000;
constexpr quint8 ArmCommandHigh = 0x09;
constexpr quint8 ArmCommandLow = 0x00;

// The keypad's end of the link: ends the process when a frame carrying an
// arm request (command 0x0900 after the transport's two sequence bytes)
// has been written.
class WatchedLink : public kivo::UDPSocket
{
public:
    using kivo::UDPSocket::UDPSocket;

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        const qint64 written = kivo::UDPSocket::writeData(data, size);
        int left = int(size);
        while (left > 0) {
            bool completed = false;
            const int used = m_decoder.push(data, left, completed);
            data += used;
            left -= used;
            if (!completed)
                continue;
            const QByteArray packet = m_decoder.takePacket();
            if (packet.size() > 3 && quint8(packet.at(2)) == ArmCommandHigh && quint8(packet.at(3)) == ArmCommandLow) {
                std::printf("arm request written\n");
                std::fflush(stdout);
                std::_Exit(0);
            }
        }
        return written;
    }

private:
    kivo::FrameDecoder m_decoder;
};

// The measured work: the tap, then the event loop until the frame is out.
Q_NEVER_INLINE void pressArmButton(QAbstractButton* button)
{
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    livekeypad::settle(ArmTimeoutMs);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    qputenv("KEYPAD_ROOT", root.path().toLocal8Bit());
    qputenv("HOME", root.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    // Traces are formatted only when enabled; the keypad runs with them off.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    secpanel::registerMetaTypes();
    KeypadProgram::nameApplication();
    Q_INIT_RESOURCE(resources);
    Style::install(&app);

    const QHostAddress local(QHostAddress::LocalHost);
    panelsim::PanelSimulator simulator(panelsim::PanelConfig::builtIn());
    if (!simulator.listen(local, 0))
        return 1;
    std::unique_ptr<kivo::UDPSocket> link =
        std::make_unique<WatchedLink>(nullptr, local, 0, local, simulator.link()->boundPort());
    simulator.setPeer(local, link->boundPort());
    simulator.setAnnounceInterval(0);
    const livekeypad::Traffic traffic(link.get());

    KeypadProgram program(std::move(link));
    MainPage* main = program.mainPage();
    main->showFullScreen();

    if (!traffic.waitUntilRead(main)) {
        std::fprintf(stderr, "keypress_bench: the panel did not get ready\n");
        return 1;
    }

    auto* button = main->home()->findChild<QAbstractButton*>(QStringLiteral("m_btnArm"));
    if (!button || !button->isEnabled()) {
        std::fprintf(stderr, "keypress_bench: the home page %s has no enabled arm button m_btnArm\n",
                     qPrintable(main->home()->objectName()));
        return 1;
    }
    pressArmButton(button);
    std::fprintf(stderr, "keypress_bench: no arm request within %d ms of the press\n", ArmTimeoutMs);
    return 1;
}
