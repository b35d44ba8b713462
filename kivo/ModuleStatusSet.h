#pragma once

#include "kivo/Application.h"

#include <QByteArray>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>

namespace kivo {

// Command set of group 0x08: status pushes and the Command Request that wraps data requests.
class ModuleStatusSet : public QObject, public virtual Application::ICommandSet
{
    Q_OBJECT
    Q_INTERFACES(kivo::Application::ICommandSet)

public:
    static constexpr quint8 Group = 0x08;

    // One partition's status record. All zero until decoded, so a field
    // whose status byte is absent stays 0 or false. The panel model keeps an
    // exact copy of it per partition.
    struct PartitionStatus
    {
        int armState = 0;      // Partition::PartitionState 0-11
        int delayState = 0;    // 0 none, 1 exit delay, 2 entry delay, 3 quick exit, 4 arming in progress
        bool alarm = false;
        bool troubles = false;
        bool bypasses = false;
        bool busy = false;
        bool alarmMemory = false;
        bool chime = false;
        bool bell = false;
        bool buzzer = false;
        bool firePreAlert = false;
        int alarmType = 0;     // 3 fire, 5 CO, 256 neither; 0 without a third status byte
        bool fireAlarm = false;
        bool coAlarm = false;
        bool keypadBlanking = false;
        bool keypadPreBlanking = false;
        bool ready = false;
        bool byte3Bit4 = false;
    };

    static constexpr quint16 CommandRequest = 0x0800;

    explicit ModuleStatusSet(Application* parent);

    // Asks the panel for the data of command (any group) with a Command
    // Request 0x0800: the requested number, the parameters as given, then the
    // access code packed as hex (nothing when empty). The panel answers under
    // the requested number itself; answers for another group are handed on to
    // that group's set, which serves the callback.
    bool sendCommandRequest(int command, QObject* receiver, const char* slot, const QByteArray& parameters,
                            const QString& code);

    void handleCommand(quint16 command, const QByteArray& data) override;
    quint16 handleResponse(const Application::Message& message, Application::CommandResponse result,
                           quint16 command, const QByteArray& data) override;

private:
    Application* m_application;
};

} // namespace kivo

Q_DECLARE_METATYPE(kivo::ModuleStatusSet::PartitionStatus)
