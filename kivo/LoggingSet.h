#pragma once

#include "kivo/Application.h"

#include <QObject>

namespace kivo {

// Command set of group 0x01: the event buffer and event notifications.
class LoggingSet : public QObject, public virtual Application::ICommandSet
{
    Q_OBJECT
    Q_INTERFACES(kivo::Application::ICommandSet)

public:
    static constexpr quint8 Group = 0x01;

    explicit LoggingSet(Application* parent);

    void handleCommand(quint16 command, const QByteArray& data) override;
    quint16 handleResponse(const Application::Message& message, Application::CommandResponse result,
                           quint16 command, const QByteArray& data) override;

private:
    Application* m_application;
};

} // namespace kivo
