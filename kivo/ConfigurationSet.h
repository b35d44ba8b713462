#pragma once

#include "kivo/Application.h"

#include <QByteArray>
#include <QDataStream>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

namespace kivo {

// Command set of group 0x07: the panel's programming. Configuration
// sections, users (codes, attributes, partitions, tags, labels), date and
// time, schedules, phone numbers, zone bypassing, and entering and leaving
// programming modes; the panel pushes mode changes, zone and partition
// assignments and configuration broadcasts.
//
// Every request takes a receiver and a slot in SLOT() form and returns
// whether the message was written or queued. The slot gets the result code
// first and, for a read, the parsed value(s) after it, always through a
// queued call; on any failure the value is empty. Replies that do not add up
// (counts or fields beyond the bytes present) reach the slot as -1.
//
// The set keeps no state between requests. Its implementation is split by
// area: ConfigurationSet.cpp (dispatch, prefix), ConfigurationSetModes.cpp,
// ConfigurationSetSections.cpp, ConfigurationSetUsers.cpp,
// ConfigurationSetSchedules.cpp and ConfigurationSetBypass.cpp.
class ConfigurationSet : public QObject, public virtual Application::ICommandSet
{
    Q_OBJECT
    Q_INTERFACES(kivo::Application::ICommandSet)

public:
    static constexpr quint8 Group = 0x07;

    // Command numbers of the group; a read's reply is its number | 0x4000.
    enum Command : quint16 {
        Send0700Command = 0x0700,
        ExitModeCommand = 0x0701,
        ModeCommand = 0x0702,
        AccessCodeWord = 0x0703,
        EnterModeCommand = 0x0704,
        ReadConfigurationCommand = 0x0721,
        WriteConfigurationCommand = 0x0722,
        ReadDateTimeCommand = 0x0731,
        ReadLateToOpenEnabledCommand = 0x0732,
        ReadLateToOpenTimesCommand = 0x0733,
        ReadPhoneNumberCommand = 0x0734,
        ReadZoneBypassesCommand = 0x0735,
        ReadAccessCodesCommand = 0x0736,
        ReadUserAttributesCommand = 0x0737,
        ReadUserPartitionsCommand = 0x0738,
        ReadAutoArmTimesCommand = 0x0739,
        ReadProxTagsCommand = 0x073C,
        WriteDateTimeCommand = 0x0741,
        LateToOpenControlCommand = 0x0742,
        WriteLateToOpenTimesCommand = 0x0743,
        WritePhoneNumberCommand = 0x0744,
        BypassZonesCommand = 0x0745,
        WriteAccessCodesCommand = 0x0746,
        WriteUserAttributesCommand = 0x0747,
        WriteUserPartitionsCommand = 0x0748,
        WriteAutoArmTimesCommand = 0x0749,
        BypassZoneCommand = 0x074A,
        BypassGroupCommand = 0x074B,
        WriteProxTagCommand = 0x074C,
        Send074FCommand = 0x074F,
        WriteUserLabelCommand = 0x0750,
        ZoneAssignmentCommand = 0x0770,
        ConfigBroadcastCommand = 0x0771,
        PartitionAssignmentCommand = 0x0772,
    };
    static constexpr quint16 CommandRequest = 0x0800;   // module-status set's wrapper

    // Result code of a reply whose layout does not add up.
    static constexpr int MalformedReply = -1;
    // Entries of zero bytes cannot be checked against the body; a reply or
    // broadcast record announcing more of them than this is malformed.
    static constexpr int MaxEmptyEntries = 256;

    explicit ConfigurationSet(Application* parent);

    // The record put before the command of a request that carries an access
    // code: the word 0x0703, the number of code bytes, the packed code.
    static QByteArray accessCodePrefix(const QString& code);

    // Programming modes. All complete with the result code alone: slot (int).
    bool send0700(int number, int value, const QString& code, QObject* receiver, const char* slot);
    bool exitMode(int partition, QObject* receiver, const char* slot);
    bool enterMode(int partition, int mode, const QString& code, int flag, QObject* receiver,
                   const char* slot);
    bool send074F(int first, int second, QObject* receiver, const char* slot);

    // Configuration sections. A byte argument below 0 is left out. Read:
    // slot (int, QVector<QByteArray>); write and broadcast request: (int).
    bool readConfiguration(bool flag, const QVector<int>& sections, int count, int byteAfter,
                           int byteBefore, QObject* receiver, const char* slot);
    bool writeConfiguration(bool flag, const QVector<int>& sections, int byteAfter, int byteBefore,
                            int mark, const QVector<QByteArray>& values, QObject* receiver,
                            const char* slot);
    bool requestConfigBroadcast(int section, int first, int count, QObject* receiver, const char* slot);

    // Users, numbered from 1, in runs from first.
    bool readAccessCodes(int first, int count, QObject* receiver, const char* slot);        // (int, QStringList)
    bool readUserAttributes(int first, int count, QObject* receiver, const char* slot);     // (int, QVector<QSet<int> >)
    bool readUserPartitions(int first, int count, QObject* receiver, const char* slot);     // (int, QVector<QSet<int> >)
    bool readProxTags(int first, int count, QObject* receiver, const char* slot);           // (int, int, QVector<QSet<int> >)
    bool writeAccessCodes(int first, const QStringList& codes, QObject* receiver, const char* slot);
    bool writeUserAttributes(int first, const QVector<QSet<int> >& attributes, QObject* receiver,
                             const char* slot);
    bool writeUserPartitions(int first, const QVector<QSet<int> >& partitions, QObject* receiver,
                             const char* slot);
    // tag -1 enrols (partition and user only), 0 deletes.
    bool writeProxTag(int partition, int user, int tag, QObject* receiver, const char* slot);
    bool writeUserLabel(int first, const QStringList& labels, QObject* receiver, const char* slot);

    // Date and time, schedules, phone numbers.
    bool readDateTime(QObject* receiver, const char* slot);                                  // (int, QDateTime)
    bool readDateTime(const QString& code, QObject* receiver, const char* slot);
    bool writeDateTime(const QDateTime& time, QObject* receiver, const char* slot);
    bool writeDateTime(const QDateTime& time, const QString& code, QObject* receiver, const char* slot);
    bool readLateToOpenEnabled(QObject* receiver, const char* slot);                         // (int, QSet<int>)
    bool lateToOpenControl(int action, const QSet<int>& partitions, QObject* receiver, const char* slot);
    bool readLateToOpenTimes(int partition, QObject* receiver, const char* slot);           // (int, QVector<QTime>)
    bool writeLateToOpenTimes(int partition, const QVector<QTime>& times, QObject* receiver,
                              const char* slot);
    bool readAutoArmTimes(int partition, QObject* receiver, const char* slot);              // (int, QVector<QTime>)
    bool writeAutoArmTimes(int partition, const QVector<QTime>& times, QObject* receiver,
                           const char* slot);
    bool readPhoneNumber(int index, QObject* receiver, const char* slot);                   // (int, QString)
    bool writePhoneNumber(int index, const QString& number, QObject* receiver, const char* slot);

    // Zone bypass and assignments.
    bool readZoneBypasses(int partition, QObject* receiver, const char* slot);              // (int, QMap<int,bool>)
    bool bypassZones(int partition, int value, const QSet<int>& zones, QObject* receiver,
                     const char* slot);
    bool bypassZone(int partition, int zone, int bypass, QObject* receiver, const char* slot);
    bool bypassGroup(int action, int partition, int value, QObject* receiver, const char* slot);
    bool requestZoneAssignment(int partition, QObject* receiver, const char* slot);         // (int, int, QSet<int>)

    void handleCommand(quint16 command, const QByteArray& data) override;
    quint16 handleResponse(const Application::Message& message, Application::CommandResponse result,
                           quint16 command, const QByteArray& data) override;
    bool carriesCode(quint16 command) const override;

signals:
    void mode(int partition, bool leadIn, int user, int access, int mode, QDateTime time);
    void zoneAssignment(int partition, QSet<int> zones);
    void configBroadcast(int option, int offset, QVector<QByteArray> data);
    void partitionAssignment(QSet<int> partitions);

private:
    // Request building.
    static Application::Message request(quint16 command, quint16 replyCommand, QObject* receiver,
                                        const char* slot);
    bool queue(Application::Message& message);
    // A read whose one field is the partition; it awaits command's reply.
    bool readForPartition(quint16 command, int partition, QObject* receiver, const char* slot);
    bool readUsers(quint16 command, int first, int count, QObject* receiver, const char* slot);
    bool writeUserSets(quint16 command, int first, const QVector<QSet<int> >& sets, QObject* receiver,
                       const char* slot);
    bool dateTimeRequest(quint16 command, const QDateTime* time, bool withCode, const QString& code,
                         QObject* receiver, const char* slot);
    bool writeSchedule(quint16 command, int partition, const QVector<QTime>& times, QObject* receiver,
                       const char* slot);
    bool sendCommandRequest(quint16 command, const QByteArray& parameters, QObject* receiver,
                            const char* slot);

    // Replies and panel commands.
    // Bitmap of byteCount bytes without a count byte: bit k of the i-th
    // byte stands for 8i + k + 1. Bytes past the end read as 0.
    static QSet<int> readBitmap(QDataStream& in, qint64 byteCount);
    // The same up to the end of the body.
    static QSet<int> readBitmapToEnd(QDataStream& in);
    void handleCommandRequestAnswer(const Application::Message& message, Application::CommandResponse result,
                                    quint16 command, const QByteArray& data);
    void handleModeCommand(const QByteArray& data);
    void handleSectionRsp(const Application::Message& message, Application::CommandResponse code,
                          const QByteArray& data);
    void handleConfigBroadcast(const Application::Message* message, Application::CommandResponse code,
                               const QByteArray& data);
    void handleAccessCodesRsp(const Application::Message& message, Application::CommandResponse code,
                              const QByteArray& data);
    void handleUserSetsRsp(const Application::Message& message, Application::CommandResponse code,
                           const QByteArray& data);
    void handleProxTagsRsp(const Application::Message& message, Application::CommandResponse code,
                           const QByteArray& data);
    void handleDateTimeRsp(const Application::Message& message, Application::CommandResponse code,
                           const QByteArray& data);
    void handleLateToOpenEnabledRsp(const Application::Message& message, Application::CommandResponse code,
                                    const QByteArray& data);
    void handleScheduleRsp(const Application::Message& message, Application::CommandResponse code,
                           const QByteArray& data);
    void handlePhoneNumberRsp(const Application::Message& message, Application::CommandResponse code,
                              const QByteArray& data);
    void handleZoneBypassesRsp(const Application::Message& message, Application::CommandResponse code,
                               const QByteArray& data);
    void handleZoneAssignment(const Application::Message* message, Application::CommandResponse code,
                              const QByteArray& data);
    void handlePartitionAssignment(const QByteArray& data);

    Application* m_application;
};

} // namespace kivo
