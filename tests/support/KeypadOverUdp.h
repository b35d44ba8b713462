#pragma once

#include "kivo/Application.h"
#include "kivo/ConnectionSet.h"
#include "kivo/Transport.h"
#include "kivo/UDPSocket.h"
#include "tools/panelsim/PanelConfig.h"
#include "tools/panelsim/PanelLink.h"
#include "tools/panelsim/PanelProtocol.h"
#include "tools/panelsim/PanelSimulator.h"
#include "tools/panelsim/PanelTransport.h"
#include "tests/support/Slowness.h"

#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

// The keypad's protocol stack (kivo::Application on kivo::UDPSocket) and an
// in-process simulated panel on 127.0.0.1, each on a port the system picked,
// with every interval of both sides cut to milliseconds. The simulator's
// readable lines collect in traffic.
class KeypadOverUdp
{
public:
    explicit KeypadOverUdp(const panelsim::PanelModel& model = panelsim::PanelConfig::builtIn())
        : simulator(model)
    {
        const QHostAddress local(QHostAddress::LocalHost);
        ok = simulator.listen(local, 0);
        if (!ok)
            return;
        udp = std::make_unique<kivo::UDPSocket>(nullptr, local, 0, local, simulator.link()->boundPort());
        simulator.setPeer(local, udp->boundPort());
        app = std::make_unique<kivo::Application>(udp.get(), nullptr);
        ok = udp->boundPort() != 0;

        if (auto* transport = qobject_cast<kivo::Transport*>(app->lowerDevice()))
            transport->setResendInterval(100);
        // Both sides share this process's event loop: on a loaded machine,
        // under the sanitizers or emulation, the answers come as late as the
        // machine's pace makes them, so the waits for them grow by it.
        const int pace = testSlowness();
        app->setReplyTimeout(1500 * pace);
        app->connectionSet->setPollInterval(300);
        app->connectionSet->setSessionResetInterval(3000 * pace);

        simulator.setResendInterval(100);
        simulator.setReplyTimeout(300 * pace);
        simulator.setPollInterval(200);
        simulator.setAnnounceInterval(0);
        simulator.setHandshakeGuard(2000 * pace);
        simulator.setExitDelay(150);
        QObject::connect(&simulator, &panelsim::PanelSimulator::traffic,
                         [this](const QString& line) { traffic.append(line); });
    }

    // Both ends see the session standing.
    bool connected() const
    {
        return app->connectionSet->stateIndex() == kivo::ConnectionSet::Connected && simulator.isConnected();
    }

    // Nothing under way on the link: every packet of the panel acknowledged
    // (the keypad has taken it), no request of either side awaiting its
    // answer.
    bool quiet() const
    {
        const auto* transport = qobject_cast<const kivo::Transport*>(app->lowerDevice());
        return simulator.transport()->queuedPackets() == 0 && simulator.protocol()->pendingRequests() == 0
               && app->queueSize() == 0 && !(transport && transport->resendPending());
    }

    // Opens the session now and again as the panel model does: a new attempt
    // shortly after a failure or loss, and after a guard time when an
    // attempt has no outcome. The simulator announces itself as well.
    void keepConnecting()
    {
        retry = std::make_unique<QTimer>();
        retry->setSingleShot(true);
        kivo::ConnectionSet* session = app->connectionSet;
        QTimer* timer = retry.get();
        QObject::connect(timer, &QTimer::timeout, [session, timer] {
            session->connectSession();
            timer->start(3000);
        });
        QObject::connect(session, &kivo::ConnectionSet::connected, timer, &QTimer::stop);
        QObject::connect(session, &kivo::ConnectionSet::connectError, timer, [timer] { timer->start(100); });
        QObject::connect(session, &kivo::ConnectionSet::disconnected, timer, [timer] { timer->start(100); });
        simulator.setAnnounceInterval(300);
        retry->start(0);
    }

    bool ok = false;
    panelsim::PanelSimulator simulator;
    std::unique_ptr<kivo::UDPSocket> udp;
    std::unique_ptr<kivo::Application> app;
    QStringList traffic;
    std::unique_ptr<QTimer> retry;
};
