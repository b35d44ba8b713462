#pragma once

#include "kivo/Application.h"

#include <QObject>

namespace kivo {

// Command set of group 0x06: the session with the panel. For now it counts
// the transport's give-ups and follows transport resets.
class ConnectionSet : public QObject, public virtual Application::ICommandSet
{
    Q_OBJECT
    Q_INTERFACES(kivo::Application::ICommandSet)

public:
    static constexpr quint8 Group = 0x06;

    explicit ConnectionSet(Application* parent);

    void handleCommand(quint16 command, const QByteArray& data) override;
    quint16 handleResponse(const Application::Message& message, Application::CommandResponse result,
                           quint16 command, const QByteArray& data) override;

    // Called for every packet the transport gave up; every second one
    // emits connectError().
    bool countTransportTimeout();

signals:
    void connectError();

public slots:
    // Connected to the transport's protocolReset(bool).
    void reset(bool local);

private:
    Application* m_application;
    int m_transportTimeouts = 0;
};

} // namespace kivo
