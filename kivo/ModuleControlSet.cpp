#include "kivo/ModuleControlSet.h"

#include "kivo/KivoLog.h"
#include "kivo/Message.h"

namespace kivo {

ModuleControlSet::ModuleControlSet(Application* parent)
    : QObject(parent)
    , m_application(parent)
{
}

void ModuleControlSet::handleCommand(quint16 command, const QByteArray& data)
{
    Q_UNUSED(data);
    qCWarning(lcKivo, "Kivo ModuleControlSet: received unexpected command");
    m_application->sendCommandError(command, 2);
}

quint16 ModuleControlSet::handleResponse(const Application::Message& message, Application::CommandResponse result,
                              quint16 command, const QByteArray& data)
{
    Q_UNUSED(command);
    Q_UNUSED(data);
    message.invokeCallback(result);
    return 0;
}

} // namespace kivo
