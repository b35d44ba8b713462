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
// Error 2. A notification cut short is logged and emitted with its missing
// fields read as 0, unless a 0 would be taken for a real value: one without
// its zone, partition or output number, a time broadcast without a valid
// time and an enrolment without its flag are dropped, as are a banner whose
// text does not match its length and an activity record cut short.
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
    // What became of a notification: emitted whole, emitted with missing
    // fields read as 0, or dropped without a signal.
    enum class Parsed { Whole, WithZeros, Dropped };

    // Whole when every field was there (and no variable number was longer
    // than four bytes), else WithZeros.
    static Parsed outcome(bool whole) { return whole ? Parsed::Whole : Parsed::WithZeros; }
    // Logs a notification that was not whole.
    static void warnIfNotWhole(Parsed parsed, quint16 command, const QByteArray& data);

    Parsed parseZoneStatus(const QByteArray& data);
    Parsed parseTimeBroadcast(const QByteArray& data);
    Parsed parseTemperature(const QByteArray& data);
    Parsed parseOutputActivation(const QByteArray& data);
    Parsed parseChimeBroadcast(const QByteArray& data);
    Parsed parseExitDelay(const QByteArray& data);
    Parsed parseEntryDelay(const QByteArray& data);
    Parsed parseArmingNotification(const QByteArray& data);
    Parsed parseArmingPreAlert(const QByteArray& data);
    Parsed parseEnrolment(const QByteArray& data);
    // Also reads the code-length reply; length, when given, gets the value.
    Parsed parseCodeLength(const QByteArray& data, int* length = nullptr);
    Parsed parseBuzzer(const QByteArray& data);
    Parsed parseSystemTest(const QByteArray& data);
    Parsed parseAlarmInMemory(const QByteArray& data);
    Parsed parseTroubleStatus(const QByteArray& data);
    Parsed parseGsmSignal(const QByteArray& data);
    Parsed parseBuzzerExtended(const QByteArray& data);
    Parsed parseZoneTroubleExtraInfo(const QByteArray& data);
    Parsed parsePartitionSwitched(const QByteArray& data);
    // These log their own warnings and keep the records read before a
    // malformed one.
    void parseActivityRecords(const QByteArray& data);
    void parseGeneralActivity(const QByteArray& data);
    void parseBanner(const QByteArray& data);

    Application* m_application;
};

} // namespace kivo

Q_DECLARE_METATYPE(kivo::NotificationSet::BannerMessage)
