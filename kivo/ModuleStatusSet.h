#pragma once

#include "kivo/Application.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVector>

#include <array>

namespace kivo {

// Command set of group 0x08: status pushes and the Command Request that wraps data requests.
//
// Every status request travels inside a Command Request 0x0800; the panel
// answers under the requested number, and pushes the same messages unasked.
// One parser per status command serves the reply and the push; it emits its
// signals synchronously, so receivers have the data before the requester's
// queued callback runs. A malformed global, zone, partition or zone bypass
// status draws Command Error 1 and completes its request with -1; the other
// status messages are read as far as their data goes, missing fields as 0.
class ModuleStatusSet : public QObject, public virtual Application::ICommandSet
{
    Q_OBJECT
    Q_INTERFACES(kivo::Application::ICommandSet)

public:
    static constexpr quint8 Group = 0x08;
    static constexpr quint16 CommandRequest = 0x0800;
    static constexpr int AlarmTypeCount = 29;

    // One zone's status: the bits of its first status byte, bit 0 first.
    struct ZoneStatus
    {
        bool open = false;
        bool tamper = false;
        bool fault = false;
        bool lowBattery = false;
        bool delinquency = false;
        bool alarm = false;
        bool alarmMemory = false;
        bool bypassed = false;
    };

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

    explicit ModuleStatusSet(Application* parent);

    // Asks the panel for the data of command (any group) with a Command
    // Request 0x0800: the requested number, the parameters as given, then the
    // access code packed as hex (nothing when empty). The panel answers under
    // the requested number itself; answers for another group are handed on to
    // that group's set, which serves the callback.
    bool sendCommandRequest(int command, QObject* receiver, const char* slot, const QByteArray& parameters,
                            const QString& code);

    // Status requests. Each completes with a callback of the int result
    // alone, after the signals of its answer; receiver and slot may be null.
    bool requestGlobalStatus(QObject* receiver, const char* slot);
    bool requestZoneStatus(int first, int count, QObject* receiver, const char* slot);
    bool requestPartitionStatus(const QSet<int>& partitions, QObject* receiver, const char* slot);
    bool requestZoneBypassStatus(int partition, QObject* receiver, const char* slot);
    bool requestSystemTroublesStatus(const QString& code, QObject* receiver, const char* slot);
    bool requestAlarmMemory(int partition, const QString& code, QObject* receiver, const char* slot);
    bool requestBusState(QObject* receiver, const char* slot);
    bool requestTroubleDetail(int deviceType, int number, QObject* receiver, const char* slot);
    bool requestDoorChimeStatus(QObject* receiver, const char* slot);
    bool requestSingleZoneBypassStatus(int zone, QObject* receiver, const char* slot);
    bool requestGroupedTroubleStatus(int groups, const QString& code, QObject* receiver, const char* slot);
    // number 32 asks for the whole list; its system troubles then carry the
    // group flag.
    bool requestTroubles(int first, int number, const QString& code, QObject* receiver, const char* slot);
    bool requestZoneAlarms(int partition, int second, const QString& code, QObject* receiver, const char* slot);
    bool requestMiscAlarms(int partition, const QString& code, QObject* receiver, const char* slot);

    // The receiver of the request whose answer is being read, while the
    // answer's signals go out; null while a push is read. A requester tells
    // by it which of its requests a status answers.
    const QObject* answering() const { return m_answering; }

    void handleCommand(quint16 command, const QByteArray& data) override;
    quint16 handleResponse(const Application::Message& message, Application::CommandResponse result,
                           quint16 command, const QByteArray& data) override;

signals:
    void globalStatus(const QDateTime& time,
                      const QMap<int, kivo::ModuleStatusSet::PartitionStatus>& partStatus,
                      const QVector<bool>& zoneAlarms);
    void zoneStatus(int number, const QVector<kivo::ModuleStatusSet::ZoneStatus>& zoneStatus);
    void partitionStatus(const QMap<int, kivo::ModuleStatusSet::PartitionStatus>& partStatus);
    void zoneBypassStatus(int partition, const QMap<int, bool>& zoneBypass);
    void systemTroublesStatus(const QSet<int>& troubles);
    void alarmMemory(int partition, const QVector<int>& alarmMemory);
    void alarmMemoryUpdated();
    void busState(int busType, int state);
    void troubleDetail(int trouble, const QVector<int>& devices);
    void doorChimeStatus(const QMap<int, bool>& partitions);
    void singleZoneBypassStatus(int zone, bool bypassed);
    void groupedTroubleStatus(const QSet<int>& troubles, const QSet<int>& types);
    void systemTroubleStatus(const QSet<int>& troubles, const QSet<int>& types);
    void troubleDetailNotification(int trouble, int moduleNumber, int status);
    void zoneAlarms(int partition, const QMap<int, int>& alarms);
    void miscAlarms(int partition, const QMap<int, int>& alarms);
    void isGlobalKeypad(bool isGlobal);

private:
    // Runs the parser of command, for a reply when request is given; false
    // when it has none. ok is cleared when the message was refused as
    // malformed.
    bool parse(quint16 command, const QByteArray& data, const Application::Message* request, bool& ok);
    int troubleListNumber(const Application::Message& request) const;
    void refuse(quint16 command);

    bool parseGlobalStatus(const QByteArray& data);
    bool parseZoneStatus(const QByteArray& data);
    bool parsePartitionStatus(const QByteArray& data, bool reply);
    bool parseZoneBypassStatus(const QByteArray& data);
    bool parseSystemTroubles(const QByteArray& data);
    bool parseAlarmMemory(const QByteArray& data);
    bool parseBusState(const QByteArray& data);
    bool parseTroubleDetail(const QByteArray& data);
    bool parseDoorChime(const QByteArray& data);
    bool parseSingleZoneBypass(const QByteArray& data);
    bool parseGroupedTroubles(const QByteArray& data);
    bool parseTroubleList(const QByteArray& data, int listNumber);
    bool parseTroubleDetailNotification(const QByteArray& data);
    bool parseZoneAlarms(const QByteArray& data);
    bool parseMiscAlarms(const QByteArray& data);

    Application* m_application;
    const QObject* m_answering = nullptr;
    int m_lastTroubleListNumber = 0;
    // Alarm types reported active by the last zone-alarm message, until an
    // alarm-memory message takes them.
    std::array<bool, AlarmTypeCount> m_alarmTypes{};
};

} // namespace kivo

Q_DECLARE_METATYPE(kivo::ModuleStatusSet::ZoneStatus)
Q_DECLARE_METATYPE(kivo::ModuleStatusSet::PartitionStatus)
