#include "kivo/ConnectionSet.h"

#include "kivo/KivoLog.h"
#include "kivo/Message.h"

namespace kivo {

ConnectionSet::ConnectionSet(Application* parent)
    : QObject(parent)
    , m_application(parent)
{
}

void ConnectionSet::handleCommand(quint16 command, const QByteArray& data)
{
    Q_UNUSED(data);
    qCWarning(lcKivo, "Kivo ConnectSet: received unexpected command");
    m_application->sendCommandError(command, 2);
}

quint16 ConnectionSet::handleResponse(const Application::Message& message, Application::CommandResponse result,
                                      quint16 command, const QByteArray& data)
{
    Q_UNUSED(command);
    Q_UNUSED(data);
    message.invokeCallback(result);
    return 0;
}

bool ConnectionSet::countTransportTimeout()
{
    if (++m_transportTimeouts >= 2) {
        m_transportTimeouts = 0;
        emit connectError();
    }
    return true;
}

void ConnectionSet::reset(bool local)
{
    Q_UNUSED(local);
    qCDebug(lcKivo, "---------------------- KIVO ConnectionSet::reset");
}

} // namespace kivo
