#pragma once

#include "kivo/Application.h"

#include <QDateTime>
#include <QObject>
#include <QString>

namespace kivo {

// Command set of group 0x04: two access-level requests and the panel's
// lead-in and lead-out notification.
class AccessLevelSet : public QObject, public virtual Application::ICommandSet
{
    Q_OBJECT
    Q_INTERFACES(kivo::Application::ICommandSet)

public:
    static constexpr quint8 Group = 0x04;

    static constexpr quint16 Request0400 = 0x0400;
    static constexpr quint16 Request0401 = 0x0401;
    static constexpr quint16 LeadInOutCommand = 0x0402;

    explicit AccessLevelSet(Application* parent);

    void handleCommand(quint16 command, const QByteArray& data) override;
    quint16 handleResponse(const Application::Message& message, Application::CommandResponse result,
                           quint16 command, const QByteArray& data) override;

    // The values are sent as the caller gives them; the slot gets the int
    // result. code is an access code and never shows in a trace.
    bool send0400(int number, int value, const QString& code, QObject* receiver, const char* slot);
    bool send0401(int number, QObject* receiver, const char* slot);

signals:
    void leadInOut(int partition, bool leadIn, int user, int access, int mode, QDateTime time);

private:
    void handleLeadInOut(const QByteArray& data);

    Application* m_application;
};

} // namespace kivo
