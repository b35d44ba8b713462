#pragma once

#include "kivo/Application.h"

#include <QObject>
#include <QSet>
#include <QString>

namespace kivo {

// Command set of group 0x09: the keypad's control requests (arming,
// disarming, outputs, tests, emergencies, user activities, partition modes,
// toggles, label broadcast, partition switch).
//
// Every request awaits the panel's verdict (Command Response or Command
// Error) and reports it as one int through the named slot, e.g.
// SLOT(handleResult(int)); no reply carries data. An access code is the last
// field, its digits packed two to a byte without a length; a request that
// carries one is traced without its payload. The panel starts no command of
// this group.
class ModuleControlSet : public QObject, public virtual Application::ICommandSet
{
    Q_OBJECT
    Q_INTERFACES(kivo::Application::ICommandSet)

public:
    static constexpr quint8 Group = 0x09;

    explicit ModuleControlSet(Application* parent);

    void handleCommand(quint16 command, const QByteArray& data) override;
    quint16 handleResponse(const Application::Message& message, Application::CommandResponse result,
                           quint16 command, const QByteArray& data) override;

    // 0x0900. Partition 0 goes out as a lone count byte 0.
    bool armPartition(int partition, int mode, const QString& code, QObject* receiver, const char* slot);
    // 0x0901. Partition 0 disarms every partition.
    bool disarmPartition(int partition, const QString& code, QObject* receiver, const char* slot);
    // 0x0902
    bool activateOutput(int partition, int output, int state, const QString& code, QObject* receiver,
                        const char* slot);
    // 0x0903. start: 1 starts, 0 stops.
    bool systemTest(int type, int start, const QString& code, QObject* receiver, const char* slot);
    // 0x0904, without an access code.
    bool send0904(int action, const QSet<int>& partitions, QObject* receiver, const char* slot);
    // 0x0905: toggles remote programming access.
    bool toggleCrane(const QString& code, QObject* receiver, const char* slot);
    // 0x0906
    bool userCallup(const QString& code, QObject* receiver, const char* slot);
    // 0x0907. action 2 toggles.
    bool autoArmControl(int action, const QSet<int>& partitions, const QString& code, QObject* receiver,
                        const char* slot);
    // 0x0908. kind: 1 fire, 2 auxiliary, 3 panic.
    bool fapAlarm(int partition, int kind, QObject* receiver, const char* slot);
    // 0x0909
    bool broadcastLabels(const QString& code, QObject* receiver, const char* slot);
    // 0x0910
    bool quickExit(int partition, QObject* receiver, const char* slot);
    // 0x0911
    bool send0911(int partition, QObject* receiver, const char* slot);
    // 0x0912. Receiver and slot may be null: the reply is still awaited.
    bool userActivity(int partition, int type, QObject* receiver, const char* slot, const QString& code);
    // 0x0916. mode 1 system test, 3 user walk test.
    bool setPartitionMode(int partition, int mode, int flag, const QString& code, QObject* receiver,
                          const char* slot);
    // 0x0917. action 2 toggles.
    bool toggleDoorChimeExtended(int action, const QSet<int>& partitions, const QString& code,
                                 QObject* receiver, const char* slot);
    // 0x09A0: the partition this keypad shows.
    bool switchPartition(int partition, const QString& code, QObject* receiver, const char* slot);

private:
    // Appends the access code to fields and queues the request.
    bool send(quint16 command, QByteArray fields, const QString& code, QObject* receiver, const char* slot);

    Application* m_application;
};

} // namespace kivo
