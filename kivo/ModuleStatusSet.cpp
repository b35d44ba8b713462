#include "kivo/ModuleStatusSet.h"

#include "kivo/KivoDataStream.h"
#include "kivo/KivoLog.h"
#include "kivo/Message.h"

namespace kivo {

ModuleStatusSet::ModuleStatusSet(Application* parent)
    : QObject(parent)
    , m_application(parent)
{
}

bool ModuleStatusSet::sendCommandRequest(int command, QObject* receiver, const char* slot,
                                         const QByteArray& parameters, const QString& code)
{
    const quint16 requested = static_cast<quint16>(command);
    Application::Message message(CommandRequest, true, static_cast<quint16>(requested & ~Application::ReplyBit));
    message.setCallback(receiver, slot);
    message.carriesCode = !code.isEmpty();
    {
        Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
        out << requested;
        out.writeRawData(parameters.constData(), parameters.size());
        out.writeHexString(code);
    }
    return m_application->queueMessage(message);
}

void ModuleStatusSet::handleCommand(quint16 command, const QByteArray& data)
{
    Q_UNUSED(data);
    qCWarning(lcKivo, "Kivo ModuleStatusSet: received unexpected command");
    m_application->sendCommandError(command, 2);
}

quint16 ModuleStatusSet::handleResponse(const Application::Message& message, Application::CommandResponse result,
                                        quint16 command, const QByteArray& data)
{
    if (message.command == CommandRequest && message.data.size() >= 2) {
        const quint16 requested = static_cast<quint16>((static_cast<quint8>(message.data.at(0)) << 8)
                                                       | static_cast<quint8>(message.data.at(1)));
        if (Application::groupOf(requested) != Group) {
            // The set of the requested group parses the answer and calls back.
            // The bool of dispatchResponse cannot name the command that set
            // wants to wait for; the only command that answers a Command
            // Request is the requested one, so keep waiting for that.
            const bool keepWaiting =
                m_application->dispatchResponse(message, result, command != 0 ? command : requested, data);
            return keepWaiting ? static_cast<quint16>(requested & ~Application::ReplyBit) : 0;
        }
    }

    if (result != 0)
        qCWarning(lcKivo, "Kivo ModuleStatusSet: command failed");
    else
        qCWarning(lcKivo, "Kivo ModuleStatusSet: received unexpected response");
    message.invokeCallback(result);
    return 0;
}

} // namespace kivo
