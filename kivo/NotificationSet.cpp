#include "kivo/NotificationSet.h"

#include "kivo/KivoLog.h"
#include "kivo/Message.h"

namespace kivo {

NotificationSet::NotificationSet(Application* parent)
    : QObject(parent)
    , m_application(parent)
{
}

void NotificationSet::handleCommand(quint16 command, const QByteArray& data)
{
    Q_UNUSED(data);
    qCWarning(lcKivo, "Kivo NotificationSet: received unexpected command");
    m_application->sendCommandError(command, 2);
}

quint16 NotificationSet::handleResponse(const Application::Message& message, Application::CommandResponse result,
                              quint16 command, const QByteArray& data)
{
    Q_UNUSED(command);
    Q_UNUSED(data);
    message.invokeCallback(result);
    return 0;
}

} // namespace kivo
