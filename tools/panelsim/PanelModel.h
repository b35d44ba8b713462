#pragma once

#include "tools/panelsim/EventLog.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

#include <algorithm>
#include <optional>

namespace panelsim {

// The small alarm system the simulator plays: partitions, zones, users with
// their access codes, troubles, and the rules for arming and disarming. Plain
// data and decisions; the simulator drives the time (exit delays) and tells
// the keypad.
class PanelModel
{
public:
    // Result codes the panel answers with.
    enum Result {
        Ok = 0,
        NotReady = 1,           // a zone of the partition is open and not bypassed
        InvalidAlarmType = 1,   // an emergency alarm of a kind the panel does not have
        OutputNotDefined = 1,
        InvalidMode = 2,
        UnderWay = 2,           // enrolment: taken, the outcome follows as a notification
        InvalidCode = 17,
        CodeRequired = 18,
        Busy = 19,              // a programming mode runs on the partition
        InvalidPartition = 20,
        NotInMode = 21,         // a mode's request while that mode is not entered
        NotAvailable = 23,      // a request the simulator does not model
    };

    struct Zone
    {
        int number = 0;
        QString label;
        int partition = 1;
        bool open = false;
        bool tamper = false;
        bool fault = false;
        bool lowBattery = false;
        bool bypassed = false;
        bool alarm = false;
        bool alarmMemory = false;
        bool fire = false;      // a fire zone: its alarm is a fire alarm
        // The zone goes into alarm this long after each session comes to
        // stand (-1: never).
        int alarmAfterMs = -1;

        // Bits 0-7: open, tamper, fault, low battery, delinquency, alarm,
        // alarm memory, bypassed.
        quint8 statusByte() const;
    };

    struct User
    {
        int number = 0;
        QString label;
        QString code;           // digits; never printed; empty: no code
        QList<int> partitions;
        QList<int> attributes;  // 1-8
        bool prox = false;      // a proximity tag is assigned
    };

    static constexpr int ScheduleBytes = 14;
    static constexpr int NoTime = 99;
    static constexpr int PhoneNumbers = 9;
    static constexpr int PhoneDigits = 32;

    struct Partition
    {
        int number = 0;
        QString label;
        quint8 armBits = 0;     // bits 1-4 of the arm-state byte while armed; 0 disarmed
        int armingType = 0;     // type of the last arming notification
        bool exitDelay = false;
        bool entryDelay = false;    // while armed: a zone started the entry delay
        bool preAlert = false;      // the pre-alert before an auto-arm sounds
        bool chime = false;
        bool alarm = false;
        bool fireAlarm = false;     // the alarm is (also) a fire alarm
        // A fire, medical or panic alarm stands: the partition stays in
        // alarm, whatever its zones do, until it is disarmed.
        bool emergencyAlarm = false;
        bool alarmMemory = false;   // any alarm in memory: a zone's, fire or CO
        bool fireAlarmMemory = false;
        bool coAlarmMemory = false;
        int mode = -1;          // programming mode entered, -1 for none
        // In access-code programming: a user's step (a read or write of a
        // user) is open; a cancel ends that step before it ends the mode.
        bool userStep = false;
        bool autoArm = false;
        bool lateToOpen = false;
        bool userWalkTest = false;   // started in user functions, ends with them
        QMap<int, QString> outputLabels;   // by output number 1-4
        // Auto-arm and late-to-open times, Sunday first: an hour and a
        // minute byte per day, 99 99 for a day switched off.
        QByteArray autoArmTimes = QByteArray(ScheduleBytes, char(NoTime));
        QByteArray lateToOpenTimes = QByteArray(ScheduleBytes, char(NoTime));

        bool isArmed() const { return armBits != 0; }
    };

    // Outcome of an arm, disarm or code check: the result code and, when it
    // is Ok, the partitions it applies to and the user whose code it was.
    struct Verdict
    {
        int result = Ok;
        QList<int> partitions;
        int user = 0;
    };

    int codeLength = 4;
    bool enrolled = true;
    // While not enrolled: the keypad may ask to be enrolled.
    bool forceEnroll = true;
    int keypadPartition = 1;
    // Panel option 28: the keypad shows access codes while they are
    // programmed.
    bool displayCode = false;
    // A proximity tag enrolment: the user waiting for a tag (0: none) and
    // the state of the tag presented for it (-1: none yet).
    int proxEnrolUser = 0;
    int proxPresented = -1;
    int userCapacity = 32;
    int fobs = 0;
    int prox = 0;
    int outputs = 0;
    // Activating an output takes a user's code for the partition.
    bool outputCode = false;
    // Alarm memory, the trouble list and the system troubles take a user's
    // code for the partition (18 without one, 17 for another), as does the
    // panel's date and time outside user functions. Once a view was opened
    // with a code the keypad reads inside it without one until it cancels
    // (user activity 3).
    bool viewCode = false;
    bool viewOpen = false;
    // How long an activated output stays on before the panel reports it off.
    int outputSeconds = 5;
    int exitDelaySeconds = 10;
    int pollSeconds = 15;
    // Panel options 1 to 3, the keypad's emergency keys: bit 0 fire, bit 1
    // auxiliary (medical), bit 2 panic.
    int emergencyKeys = 0x07;
    // The keypad is a global keypad, not tied to one partition, and whether
    // it is unlocked now.
    bool globalKeypad = false;
    bool keypadUnlocked = false;
    // The partition a switch moved the keypad to, 0 for none: a global
    // keypad switched to one partition works as that partition's keypad
    // (the panel's status pushes name partitions again) until it is
    // unlocked or locked as a global keypad again; 0 while it is global. A
    // new session puts the keypad back on its own partition.
    int keypadOnPartition = 0;
    bool keypadGlobalNow() const { return globalKeypad && keypadOnPartition == 0; }
    // Panel options 25 (the keypad may show temperatures) and 26 (which:
    // 1 indoor, 2 outdoor, 3 both), and the temperatures the panel reports
    // at connection, in whole degrees of the unit (0 Celsius, 1 Fahrenheit,
    // 2 Kelvin); none reported when absent.
    bool displayTemperature = false;
    int temperatures = 0;
    std::optional<int> indoorTemperature;
    std::optional<int> outdoorTemperature;
    int temperatureUnit = 0;
    // Panel option 19: the keypad may acknowledge all troubles at once; and
    // how often it did.
    bool ackTroubles = false;
    int troubleAcknowledgements = 0;
    // The banner the panel posts: up to four lines, each shown for its
    // display time (seconds, 0: until the banner changes). Empty: none.
    struct BannerLine
    {
        QString text;
        int seconds = 0;
    };
    static constexpr int MaxBannerLines = 4;
    QList<BannerLine> banner;
    QVector<Partition> partitions;
    QVector<Zone> zones;
    QVector<User> users;
    // The function each of the keypad's function keys carries (a panel
    // function code), by key position from 1.
    QMap<int, int> functionKeys;
    QList<int> troubles;        // trouble codes: device type << 16 | trouble number
    // Devices (zones, modules) concerned by a trouble, by trouble code.
    QMap<int, QList<int>> troubleDevices;
    // Session codes of Request Access (four bytes each): ours, and the one
    // the keypad must send (empty: not checked). Never printed.
    QByteArray panelAccessCode = QByteArray(4, '\0');
    QByteArray keypadAccessCode;
    // The keypad's options go out after the capabilities when a session
    // stands, not before them.
    bool optionsAfterCapabilities = false;
    // A status read is answered with every partition, not only those asked
    // for; a status pushed after a change names the partitions that changed
    // alone, not every partition.
    bool answerEveryPartition = false;
    bool pushChangedAlone = false;
    // Entering a partition's bypass mode does not push its zone bypasses:
    // they go out only when the keypad reads them.
    bool bypassReportAsked = false;
    // The panel assigns the keypad to this partition (option 84) the given
    // time after each session comes to stand (0: never).
    int laterKeypadPartition = 0;
    int laterKeypadPartitionMs = 0;
    // The temperatures go out before the capabilities when a session
    // stands, not after the labels.
    bool temperaturesFirst = false;
    // For this long after it starts listening the panel reads nothing and
    // sends nothing, as one still starting up.
    int silentMs = 0;
    // The labels of the fire zone (65), failed to arm (66), alarm while
    // armed (67) and the CO alarm (100), by label id; each goes out in its
    // own broadcast section.
    static constexpr int FireLabelId = 65;
    static constexpr int FailedToArmLabelId = 66;
    static constexpr int AlarmWhileArmedLabelId = 67;
    static constexpr int CoLabelId = 100;
    QMap<int, QString> systemLabels;
    // The most characters a panel holds for a label: a partition's or a
    // user's one display line; a zone's, an output's, the fire and CO
    // labels two lines; failed to arm and alarm while armed 32.
    static constexpr int OneLineLabel = 14;
    static constexpr int TwoLineLabel = 28;
    static constexpr int ArmingLabel = 32;

    // Programming modes: the installer code (codeLength digits, never
    // printed; empty: installer programming takes no code) and the user
    // whose code enters access-code programming and user functions.
    QString installerCode;
    int masterUser = 1;
    // Remote service (the crane) may be switched on from the keypad, and is.
    bool remoteServiceAllowed = true;
    bool remoteService = false;

    // User functions.
    bool clock24Hour = false;           // panel option 10
    bool displayAlarm = true;           // panel option 15: the keypad shows alarms while armed
    qint64 clockOffsetSeconds = 0;      // the panel's clock ahead of the machine's
    // Phone numbers 1-9 as the panel keeps them: 32 hex digits, a shorter
    // number filled up with F.
    QVector<QString> phoneNumbers = QVector<QString>(PhoneNumbers, QString(PhoneDigits, QLatin1Char('F')));
    EventLog eventLog;
    // A pending remote reset: the code the panel gives and the reply it
    // wants, digits of the same count; empty when none is pending.
    QString remoteResetCode;
    QString remoteResetReply;

    // The panel's clock: the machine's, moved by the last date write.
    QDateTime now() const;

    Partition* partition(int number);
    const Partition* partition(int number) const;
    Zone* zone(int number);
    const Zone* zone(int number) const;
    const User* user(int number) const;
    User* user(int number);
    // The highest user number the keypad asks about: it numbers the users
    // 1 to capacity - 1, then the master as 40 (or the capacity if higher).
    int highestUser() const { return std::max(userCapacity, 40); }
    // The user, added (on every partition, without a code) when the panel
    // has none of that number yet; null outside 1 to highestUser().
    User* userToWrite(int number);
    QList<int> zonesOf(int partition) const;
    QList<int> partitionNumbers() const;

    // Outputs of a partition that can carry a label, and the item number of
    // such a label in the label broadcast: (partition - 1) * 4 + output.
    static constexpr int LabelledOutputs = 4;
    static int outputLabelItem(int partition, int output) { return (partition - 1) * LabelledOutputs + output; }

    bool isReady(int partition) const;
    bool hasBypasses(int partition) const;
    // The user whose code packs to these bytes, 0 for none.
    int userForCode(const QByteArray& packedCode) const;

    // Arm-state byte, flag byte and second flag byte of the partition status
    // record. The flag byte's busy bit is set while a programming mode runs.
    quint8 statusByte1(const Partition& partition) const;
    quint8 statusByte2(const Partition& partition) const;
    quint8 statusByte3(const Partition& partition) const;

    static bool isKnownArmMode(int mode);
    static bool isGlobalArmMode(int mode);
    // Bits 1-4 of the arm-state byte for an arming mode (stay, away, night, no delay).
    static quint8 armBitsFor(int mode);
    // Type of the arming notification for an arming mode.
    static int armingTypeFor(int mode);

    // Partition 0 (or a global mode) means every partition of the user.
    Verdict checkArm(int partition, int mode, const QByteArray& packedCode) const;
    Verdict checkDisarm(int partition, const QByteArray& packedCode) const;
    // A code that must be valid for the partition (0: any partition).
    Verdict checkCode(int partition, const QByteArray& packedCode) const;
    // The keypad asks to show another partition: any partition the panel
    // has (a code, when one is given, must be valid for it), and 0, all of
    // them, on a global keypad.
    int checkSwitch(int partition, const QByteArray& packedCode) const;
    // Activating an output of a partition (0: the keypad's): 20 for a
    // partition the panel lacks, 1 for an output it lacks, and with
    // outputCode the code's verdict (18 without one, 17 for a code not
    // valid for the partition).
    int checkOutput(int partition, int output, const QByteArray& packedCode) const;
    // A fire (1), auxiliary (2) or panic (3) alarm of the partition: on
    // success the partition is in alarm.
    int raiseEmergency(int partition, int kind);

    void startArming(int partition, int mode);
    void finishExitDelay(int partition);
    // Alarms turn into alarm memory.
    void disarm(int partition);
};

} // namespace panelsim
