#pragma once

#include "kivo/Application.h"

#include <QObject>

namespace kivo {

// Command set of group 0x03: the keypad authorises a firmware update and the
// panel reports the update's status.
class FirmwareUpdate : public QObject, public virtual Application::ICommandSet
{
    Q_OBJECT
    Q_INTERFACES(kivo::Application::ICommandSet)

public:
    static constexpr quint8 Group = 0x03;

    static constexpr quint16 AuthorizeCommand = 0x0301;
    static constexpr quint16 StatusCommand = 0x0306;

    explicit FirmwareUpdate(Application* parent);

    void handleCommand(quint16 command, const QByteArray& data) override;
    quint16 handleResponse(const Application::Message& message, Application::CommandResponse result,
                           quint16 command, const QByteArray& data) override;

    // Awaits no reply; the status comes as firmwareUpdateStatus.
    bool authorizeUpdate(quint16 value);

signals:
    void firmwareUpdateStatus(int status);

private:
    void handleFirmwareStatus(const QByteArray& data);

    Application* m_application;
};

} // namespace kivo
