#pragma once

#include "kivo/Application.h"

#include <QObject>

namespace kivo {

// Command set of group 0x04: access-level requests and lead-in/lead-out notifications.
class AccessLevelSet : public QObject, public virtual Application::ICommandSet
{
    Q_OBJECT
    Q_INTERFACES(kivo::Application::ICommandSet)

public:
    static constexpr quint8 Group = 0x04;

    explicit AccessLevelSet(Application* parent);

    void handleCommand(quint16 command, const QByteArray& data) override;
    quint16 handleResponse(const Application::Message& message, Application::CommandResponse result,
                           quint16 command, const QByteArray& data) override;

private:
    Application* m_application;
};

} // namespace kivo
