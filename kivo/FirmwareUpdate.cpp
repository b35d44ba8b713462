#include "kivo/FirmwareUpdate.h"

#include "kivo/KivoLog.h"
#include "kivo/Message.h"

namespace kivo {

FirmwareUpdate::FirmwareUpdate(Application* parent)
    : QObject(parent)
    , m_application(parent)
{
}

void FirmwareUpdate::handleCommand(quint16 command, const QByteArray& data)
{
    Q_UNUSED(command);
    Q_UNUSED(data);
    // Unknown firmware commands are only traced, never refused.
    qCDebug(lcKivo, "!!!!!!!!!!!!!!!!!Kivo FirmwareUpdate: recieved unexpected command !!!!!!!!!!!!!!\n");
}

quint16 FirmwareUpdate::handleResponse(const Application::Message& message, Application::CommandResponse result,
                                       quint16 command, const QByteArray& data)
{
    // The set's only request awaits no reply, so nothing is called back.
    Q_UNUSED(message);
    Q_UNUSED(result);
    Q_UNUSED(command);
    Q_UNUSED(data);
    qCWarning(lcKivo, "Kivo FirmwareUpdate: received unexpected response");
    return 0;
}

} // namespace kivo
