#pragma once

#include "kivo/ModuleStatusSet.h"
#include "secpanel/ILabel.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVector>

namespace secpanel {

class AccessCodes;
class Activity;
class AlarmMemory;
class Output;
class Panel;
class Troubles;
class UserBypass;
class UserFunctions;
class Zone;

// A partition of the alarm system as the screens see it. Partition numbers
// are 1-based. Requests take a receiver and a slot signature and return
// whether the request was queued; the result code arrives later as one int
// through that slot. Operations that return an activity hand out the
// partition's own object, which the caller starts with Activity::enter.
class Partition : public QObject, public virtual ILabel
{
    Q_OBJECT

public:
    enum PartitionState : int {
        Armed = 0,
        StayArmed = 1,
        AwayArmed = 2,
        NightArmed = 3,
        ArmedNoDelay = 4,
        StayArmedNoDelay = 5,
        AwayArmedNoDelay = 6,
        NightArmedNoDelay = 7,
        ReadyToArm = 8,
        ReadyToForceArm = 9,
        NotReady = 10,
        WalkTest = 11,
    };
    Q_ENUM(PartitionState)

    static constexpr int StateCount = 12;

    struct DelayInfo
    {
        int state = 0;   // 0 none, 1 exit delay, 2 entry delay, 3 quick exit, 4 arming in progress
        int delay = -1;  // seconds as announced; 0 when the state came from a status record
        int level = 0;   // 0 silent; how loud and urgent the delay sounds
        bool urgency = false;
    };

    // The panel's partition status record, copied whole.
    using Status = kivo::ModuleStatusSet::PartitionStatus;

    // Untranslated state names, indexed by PartitionState.
    static const char* const s_stateRef[StateCount];

    explicit Partition(QObject* parent = nullptr);

    // Refills the translated state names (after a language change).
    static void retranslateStateNames();
    // The translated name; a value outside the table gives the name of state 0.
    static QString stateName(PartitionState state);
    // States 0 to 7 are the armed ones.
    static bool isArmedState(int state);
    // Armed by state, or counting down an exit delay or a quick exit.
    static bool isArmedStatus(const Status& status);

    virtual int number() const = 0;
    virtual Panel* panel() const = 0;
    virtual bool isValid() const = 0;
    // True once the panel has reported this partition's status: before it
    // the partition is neither armed nor disarmed as far as the keypad knows.
    virtual bool hasReported() const = 0;
    virtual QVector<Output*> outputs() const = 0;
    virtual bool isArmed() const = 0;
    virtual const DelayInfo& delayInfo() const = 0;
    virtual AccessCodes* accessCodes() = 0;
    virtual UserFunctions* userFunctions() = 0;
    virtual UserBypass* userBypass() = 0;
    virtual AlarmMemory* alarmMemory() = 0;
    virtual Troubles* troubles() = 0;
    virtual Activity* arm(int mode, int partition) = 0;
    virtual bool disarm(QObject* receiver, const char* slot, const QString& code, bool global) = 0;
    virtual bool sendAction0904(QObject* receiver, const char* slot, int action) = 0;
    virtual bool toggle0904(QObject* receiver, const char* slot) = 0;
    virtual bool toggleDoorChimeExtended(QObject* receiver, const char* slot, const QString& code) = 0;
    virtual bool activateFireAlarm(QObject* receiver, const char* slot) = 0;
    virtual bool activateAuxAlarm(QObject* receiver, const char* slot) = 0;
    virtual bool activatePanicAlarm(QObject* receiver, const char* slot) = 0;
    virtual bool quickExit(QObject* receiver, const char* slot) = 0;
    virtual bool send0911(QObject* receiver, const char* slot) = 0;
    virtual bool requestZoneAssignment(QObject* receiver, const char* slot) = 0;
    virtual bool requestZoneBypasses(QObject* receiver, const char* slot) = 0;
    virtual Activity* cancelArm() = 0;
    virtual Activity* wake() = 0;
    virtual Activity* wakeFromScreenSaver() = 0;
    virtual Activity* unlockGlobalKeypad() = 0;
    virtual Activity* unlockPartSelectPage() = 0;
    virtual Activity* clearBannerMsg() = 0;
    virtual Activity* remoteReset() = 0;
    virtual Activity* ackTroubles() = 0;
    virtual Activity* cancelUserActivity() = 0;
    virtual Activity* localPGMAct() = 0;
    virtual bool isLeadOut() const = 0;
    virtual void clearLeadOut() = 0;
    virtual bool setPartitionMode(QObject* receiver, const char* slot, const QString& code,
                                  quint8 mode, bool flag) = 0;
    virtual const QVector<Zone*>& zones() const = 0;
    virtual const Status& status() const = 0;

signals:
    void doorChime(int pattern);
    void partGbStateChanged(int partIdx, secpanel::Partition::PartitionState);
    void stateChanged(secpanel::Partition::PartitionState);
    void delayChanged(secpanel::Partition::DelayInfo);
    void busyChanged(bool);
    void alarmChanged(bool);
    void troublesChanged(bool);
    void bypassesChanged(bool);
    void alarmMemoryChanged(bool);
    void chimeChanged(bool);
    void bellChanged(bool);
    void buzzerChanged(bool);
    void firePreAlertChanged(bool);
    void autoArmPreAlert(bool);
    void noActivityPreAlert(bool, int);
    void labelChanged(QString label);
    void zoneAssignmentChanged();
    void bypassEntered();
    void keypadBlankingChanged(bool);
    void keypadPreBlankingChanged(bool);
    void readyStatusChanged(bool);
    void ready();
    void leadOutChanged(int);
    void partitionArmStateChangedToDisarm();
    void partitionArmStateChangedToDisarmWithIndex(int);
    void leadInChanged(int);
    void outputActivationChanged(bool);
    void partitionDisArmAlarmStateChanged();

private:
    static QString s_stateNames[StateCount];
};

} // namespace secpanel

Q_DECLARE_METATYPE(secpanel::Partition::DelayInfo)
