#include "kivo/LoggingSet.h"

#include "kivo/KivoLog.h"
#include "kivo/Message.h"

namespace kivo {

LoggingSet::LoggingSet(Application* parent)
    : QObject(parent)
    , m_application(parent)
{
}

void LoggingSet::handleCommand(quint16 command, const QByteArray& data)
{
    Q_UNUSED(data);
    qCWarning(lcKivo, "Kivo LoggingSet: received unexpected command");
    m_application->sendCommandError(command, 2);
}

quint16 LoggingSet::handleResponse(const Application::Message& message, Application::CommandResponse result,
                              quint16 command, const QByteArray& data)
{
    Q_UNUSED(command);
    Q_UNUSED(data);
    message.invokeCallback(result);
    return 0;
}

} // namespace kivo
