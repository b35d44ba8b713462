#pragma once

#include "kivo/Application.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>

namespace kivo {

// Command set of group 0x02: the panel's unsolicited notifications (zones,
// troubles, alarm memory, time, temperatures, outputs, chimes, delays,
// arming, activity codes, buzzer, banner, partition switch, system tests).
//
// Each notification becomes one signal (activity records one per record),
// emitted while it is parsed. Notifications carry no sequence byte and are
// not answered; a command of the group that is not handled draws Command
// Error 2. A notification that is shorter than its fields, whose counts or
// lengths exceed the bytes present, or whose time is invalid is logged and
// dropped without a signal.
class NotificationSet : public QObject, public virtual Application::ICommandSet
{
    Q_OBJECT
    Q_INTERFACES(kivo::Application::ICommandSet)

public:
    static constexpr quint8 Group = 0x02;

    // One banner text line (0x0245); the text stays undecoded.
    struct BannerMessage
    {
        int partition = 0;
        int keypad = 0;
        quint8 controlBits = 0;
        quint8 line = 0;
        quint8 column = 0;
        int duration = 0;
        quint8 format = 0;
        quint8 length = 0;   // number of text bytes
        QByteArray text;
    };

    explicit NotificationSet(Application* parent);

    // Registers the types of the signals' arguments under the names the
    // signatures spell. Safe to call any number of times.
    static void registerMetaTypes();

    void handleCommand(quint16 command, const QByteArray& data) override;
    // Handles the code-length reply 0x0236 only; the callback slot takes
    // (int result, int length).
    quint16 handleResponse(const Application::Message& message, Application::CommandResponse result,
                           quint16 command, const QByteArray& data) override;

signals:
    void zoneStatus(int zone, bool open);
    void troubleStatus(int part, bool status);
    void alarmInMemory(int part, bool status);
    void timeBroadcast(const QDateTime& time);
    void inOutTemperature(qint16 temp, int flags, int number);
    void outputActivatedNew(int output, int status, const QSet<int>& partitions);
    void chimeBroadcast(const QMap<int, int>& partitionPattern);
    void exitDelay(int partition, bool on, bool audible, bool urgency, bool restarted, int delay);
    void entryDelay(int partition, int status, int delay);
    void armingNotification(int partition, int type, bool usedCode, int user);
    void armingPreAlert(int partition, int type, bool active, int duration);
    void enrolmentStatus(bool enrolled);
    // type: (activity type << 16) | (state & 0xFFFF)
    void activity(int type);
    void activityData(int type, int mt, int td);
    void activityString(int type, int data, const QString& resetCode);
    void codeLength(int length);
    void buzzer(int type);
    void buzzerExtended(quint8 buzzertype);
    void gsmSignal(int strength);
    void bannerCome(const kivo::NotificationSet::BannerMessage& msg);
    void partitionSwitched(int partition);
    void systemTestNotification(quint8 type, quint8 status);
    void zoneTrblExtraInfo(quint32 zTrblExtraInfo);

private:
    // Each returns false, having emitted nothing, when the data is malformed.
    bool parseZoneStatus(const QByteArray& data);
    bool parseTimeBroadcast(const QByteArray& data);
    bool parseTemperature(const QByteArray& data);
    bool parseOutputActivation(const QByteArray& data);
    bool parseChimeBroadcast(const QByteArray& data);
    bool parseExitDelay(const QByteArray& data);
    bool parseEntryDelay(const QByteArray& data);
    bool parseArmingNotification(const QByteArray& data);
    bool parseArmingPreAlert(const QByteArray& data);
    bool parseEnrolment(const QByteArray& data);
    // Also reads the code-length reply; length, when given, gets the value.
    bool parseCodeLength(const QByteArray& data, int* length = nullptr);
    bool parseBuzzer(const QByteArray& data);
    bool parseSystemTest(const QByteArray& data);
    bool parseAlarmInMemory(const QByteArray& data);
    bool parseTroubleStatus(const QByteArray& data);
    bool parseGsmSignal(const QByteArray& data);
    bool parseBuzzerExtended(const QByteArray& data);
    bool parseZoneTroubleExtraInfo(const QByteArray& data);
    bool parsePartitionSwitched(const QByteArray& data);
    // These log their own warnings and keep the records read before a
    // malformed one.
    void parseActivityRecords(const QByteArray& data);
    void parseGeneralActivity(const QByteArray& data);
    void parseBanner(const QByteArray& data);

    Application* m_application;
};

} // namespace kivo

Q_DECLARE_METATYPE(kivo::NotificationSet::BannerMessage)
