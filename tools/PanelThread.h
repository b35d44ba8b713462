#pragma once

#include "kivo/FrameCodec.h"
#include "kivo/FrameDecoder.h"
#include "kivo/PacketQueueDevice.h"
#include "tests/support/Pty.h"
#include "tools/panelsim/PanelModel.h"
#include "tools/panelsim/PanelSession.h"
#include "tools/panelsim/PanelSimulator.h"
#include "tools/panelsim/PanelTransport.h"

#include <QSocketNotifier>
#include <QThread>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>

// The panel simulator on a thread of its own at the far end of a
// pseudo-terminal, as the panel is at the far end of the keypad's serial
// line: the keypad opens lineName() as its serial port, and a bench that
// counts the keypad's thread does not count the panel's work.
class PanelThread
{
public:
    explicit PanelThread(const panelsim::PanelModel& model)
        : m_model(model)
    {
        if (m_pty.isOpen()) {
            // The line's end held open, so that the panel's end does not see
            // it hung up before the keypad opens it, and raw from the start,
            // as the keypad sets its port: nothing the panel writes is echoed
            // or held back for a line's end.
            m_line = ::open(ptsname(m_pty.master()), O_RDWR | O_NOCTTY);
            termios tio{};
            ::tcgetattr(m_line, &tio);
            cfmakeraw(&tio);
            ::tcsetattr(m_line, TCSANOW, &tio);
            ::fcntl(m_pty.master(), F_SETFL, ::fcntl(m_pty.master(), F_GETFL) | O_NONBLOCK);
        }
        m_context.moveToThread(&m_thread);
        m_thread.start();
        call([this](panelsim::PanelSimulator*) {
            m_end = std::make_unique<LineEnd>(m_pty.master());
            m_transport = std::make_unique<panelsim::PanelTransport>(m_end.get(), nullptr);
            m_simulator = std::make_unique<panelsim::PanelSimulator>(m_model);
            // The keypad opens the session: an Open Session of the panel's
            // own could reach a keypad still starting up.
            m_simulator->setAnnounceInterval(0);
            m_simulator->attach(m_transport.get());
            // KESTREL_BENCH_TRACE=1: the panel's traffic on standard error.
            if (qEnvironmentVariableIntValue("KESTREL_BENCH_TRACE"))
                QObject::connect(m_simulator.get(), &panelsim::PanelSimulator::traffic, [](const QString& line) {
                    std::fprintf(stderr, "panel: %s\n", qPrintable(line));
                });
            QObject::connect(m_transport.get(), &panelsim::PanelTransport::packetGivenUp,
                             m_simulator->session(), &panelsim::PanelSession::packetGivenUp);
            QObject::connect(m_transport.get(), &panelsim::PanelTransport::packetAcknowledged,
                             m_simulator->session(), &panelsim::PanelSession::packetAcknowledged);
        });
    }

    ~PanelThread()
    {
        call([this](panelsim::PanelSimulator*) {
            m_simulator.reset();
            m_transport.reset();
            m_end.reset();
        });
        m_thread.quit();
        m_thread.wait();
        if (m_line >= 0)
            ::close(m_line);
    }

    PanelThread(const PanelThread&) = delete;
    PanelThread& operator=(const PanelThread&) = delete;

    bool isOpen() const { return m_pty.isOpen() && m_line >= 0; }
    // The terminal the keypad opens as its serial port.
    QString lineName() const { return m_pty.isOpen() ? m_pty.lineName() : QString(); }

    // Runs work on the simulator's thread and waits for it.
    void call(const std::function<void(panelsim::PanelSimulator*)>& work)
    {
        QMetaObject::invokeMethod(&m_context, [this, &work] { work(m_simulator.get()); },
                                  Qt::BlockingQueuedConnection);
    }

private:
    // The panel's end of the line: bytes from the keypad decoded into
    // packets for the simulator's transport, its packets framed onto the
    // line.
    class LineEnd : public kivo::PacketQueueDevice
    {
    public:
        explicit LineEnd(int master)
            : m_master(master)
            , m_notifier(master, QSocketNotifier::Read)
        {
            QObject::connect(&m_notifier, &QSocketNotifier::activated, this, [this] { readLine(); });
        }

        qint64 writePacket(const char* data, qint64 size) override
        {
            const QByteArray frame = kivo::FrameCodec::frame(data, int(size));
            for (qint64 done = 0; done < frame.size();) {
                const ssize_t written = ::write(m_master, frame.constData() + done, size_t(frame.size() - done));
                if (written < 0 && errno != EAGAIN && errno != EINTR)
                    return -1;
                done += written > 0 ? written : 0;
            }
            return size;
        }

        void resetLink() override {}

    private:
        void readLine()
        {
            char bytes[512];
            const ssize_t count = ::read(m_master, bytes, sizeof bytes);
            if (count <= 0)
                return;
            const char* data = bytes;
            int left = int(count);
            while (left > 0) {
                bool completed = false;
                const int used = m_decoder.push(data, left, completed);
                data += used;
                left -= used;
                if (completed) {
                    m_received.append(m_decoder.takePacket());
                    emit readyRead();
                }
            }
        }

        int m_master;
        QSocketNotifier m_notifier;
        kivo::FrameDecoder m_decoder;
    };

    panelsim::PanelModel m_model;
    Pty m_pty;
    int m_line = -1;
    QThread m_thread;
    QObject m_context;
    std::unique_ptr<LineEnd> m_end;
    std::unique_ptr<panelsim::PanelTransport> m_transport;
    std::unique_ptr<panelsim::PanelSimulator> m_simulator;
};
