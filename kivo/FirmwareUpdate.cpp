#include "kivo/FirmwareUpdate.h"

#include "kivo/KivoDataStream.h"
#include "kivo/KivoLog.h"
#include "kivo/Message.h"

namespace kivo {

FirmwareUpdate::FirmwareUpdate(Application* parent)
    : QObject(parent)
    , m_application(parent)
{
}

bool FirmwareUpdate::authorizeUpdate(quint16 value)
{
    Application::Message message(AuthorizeCommand, false);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out << value;
    return m_application->queueMessage(message);
}

void FirmwareUpdate::handleCommand(quint16 command, const QByteArray& data)
{
    if (command == StatusCommand) {
        handleFirmwareStatus(data);
        return;
    }
    // Unknown firmware commands are only traced, never refused.
    qCDebug(lcKivo, "!!!!!!!!!!!!!!!!!Kivo FirmwareUpdate: recieved unexpected command !!!!!!!!!!!!!!\n");
}

quint16 FirmwareUpdate::handleResponse(const Application::Message& message, Application::CommandResponse result,
                                       quint16 command, const QByteArray& data)
{
    // The set's own request awaits no reply; a status can still arrive as
    // the reply to a wrapped request. Whoever waits is called back either way.
    if (command == StatusCommand)
        handleFirmwareStatus(data);
    else
        qCWarning(lcKivo, "Kivo FirmwareUpdate: received unexpected response");
    message.invokeCallback(result);
    return 0;
}

void FirmwareUpdate::handleFirmwareStatus(const QByteArray& data)
{
    Application::KivoDataStream in(data);
    quint8 status = 0;
    in >> status;
    if (in.status() != QDataStream::Ok) {
        qCWarning(lcKivo, "Kivo FirmwareUpdate: malformed command %04X dropped", StatusCommand);
        return;
    }
    qCDebug(lcKivo, "*************Kivo FirmwareUpdate: status = %d*******************\n", status);
    emit firmwareUpdateStatus(status);
}

} // namespace kivo
