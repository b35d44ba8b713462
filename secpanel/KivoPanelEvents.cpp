// Folding of the panel's events: every signal of the command sets that the
// model follows, connected in one place, and the handlers that change the
// model and raise the Panel signals.

#include "secpanel/KivoPanel.h"

#include "kivo/Application.h"
#include "kivo/ConfigurationSet.h"
#include "kivo/ConnectionSet.h"
#include "kivo/FirmwareUpdate.h"
#include "kivo/ModuleStatusSet.h"
#include "kivo/NotificationSet.h"
#include "kivo/VirtualKeypadSet.h"
#include "secpanel/KivoAccessCodes.h"
#include "secpanel/KivoInstallerFunctions.h"
#include "secpanel/KivoInterface.h"
#include "secpanel/KivoPartition.h"
#include "secpanel/KivoUserBypass.h"
#include "secpanel/KivoUserFunctions.h"
#include "secpanel/KivoZone.h"
#include "secpanel/SecpanelLog.h"

#include <QList>

#include <algorithm>

namespace secpanel {

namespace {

// Trouble detail of the panel's own AC power (device type 0, module 0).
constexpr int AcTrouble = 0x84;

// General activity types.
enum ActivityType {
    PowerSaveActivity = 1,
    ForceEnrollActivity = 2,
    LabelBroadcastActivity = 4,
    CommunicationsActivity = 5,
    NonConfigurationModeActivity = 12,
    SystemLockoutActivity = 13,
    AccessCodeReqActivity = 14,
    InteractiveServiceActivity = 16,
    EngineersResetActivity = 18,
    SystemWarningActivity = 19,
    UnlockGlobalKeypadActivity = 21,
};

// Activity data and activity string types.
enum ActivityDataType {
    PageChangeData = 10,
    FireAlarmBellSilenced = 22,
    CoAlarmBellSilenced = 23,
};
constexpr int RemoteResetString = 15;

// Panel tests of the system-test notification.
enum SystemTestType { SystemTest = 1, GenericWalkTest = 2, InstallerWalkTest = 3, UserWalkTest = 4 };

} // namespace

// Reaches every command set through the application's pointers, so they must exist before this
// runs. Each connect here is a plain one: running it a second time would call every handler twice.
void KivoPanel::connectEvents()
{
    kivo::ConnectionSet* connection = m_app->connectionSet;
    kivo::ModuleStatusSet* status = m_app->moduleStatusSet;
    kivo::NotificationSet* notification = m_app->notificationSet;
    kivo::VirtualKeypadSet* keypad = m_app->virtualKeypadSet;
    kivo::ConfigurationSet* configuration = m_app->configurationSet;

    connect(connection, &kivo::ConnectionSet::connected, this, &KivoPanel::doConnected);
    connect(connection, &kivo::ConnectionSet::disconnected, this, &KivoPanel::disconnected);
    // A connection error goes through the same disconnected() handler as a disconnection.
    connect(connection, &kivo::ConnectionSet::connectError, this, &KivoPanel::disconnected);
    connect(connection, &kivo::ConnectionSet::caps, this, &KivoPanel::panelCaps);
    connect(connection, &kivo::ConnectionSet::lumenRestored, this, &KivoPanel::lumenPollRestored);

    connect(status, &kivo::ModuleStatusSet::partitionStatus, this, &KivoPanel::partitionStatus);
    connect(status, &kivo::ModuleStatusSet::zoneStatus, this, &KivoPanel::zoneStatus);
    connect(status, &kivo::ModuleStatusSet::zoneBypassStatus, this, &KivoPanel::zoneBypassStatus);
    connect(status, &kivo::ModuleStatusSet::doorChimeStatus, this, &KivoPanel::doorChimeStatus);
    connect(status, &kivo::ModuleStatusSet::troubleDetailNotification, this, &KivoPanel::troubleDetailNotification);
    // Signals the model does not fold are forwarded straight to the Panel signals of the same
    // meaning.
    connect(status, &kivo::ModuleStatusSet::alarmMemoryUpdated, this, &Panel::alarmMemoryUpdated);
    connect(status, &kivo::ModuleStatusSet::busState, this, &KivoPanel::busLumenStatusShow);
    connect(status, &kivo::ModuleStatusSet::zoneAlarms, this, &KivoPanel::zoneAlarmsReported);
    connect(status, &kivo::ModuleStatusSet::isGlobalKeypad, this, &KivoPanel::globalKeypad);

    connect(notification, &kivo::NotificationSet::armingNotification, this, &KivoPanel::armingNotification);
    connect(notification, &kivo::NotificationSet::exitDelay, this, &KivoPanel::exitDelay);
    connect(notification, &kivo::NotificationSet::entryDelay, this, &KivoPanel::entryDelay);
    connect(notification, &kivo::NotificationSet::armingPreAlert, this, &KivoPanel::armingPreAlert);
    connect(notification, &kivo::NotificationSet::troubleStatus, this, &KivoPanel::troubleStatus);
    connect(notification, &kivo::NotificationSet::alarmInMemory, this, &KivoPanel::alarmInMemory);
    connect(notification, &kivo::NotificationSet::inOutTemperature, this, &Panel::inOutTemperature);
    connect(notification, &kivo::NotificationSet::enrolmentStatus, this, &KivoPanel::setEnrolled);
    connect(notification, &kivo::NotificationSet::codeLength, this, &KivoPanel::codeLength);
    connect(notification, &kivo::NotificationSet::timeBroadcast, this, &Panel::dateTimeUpdate);
    connect(notification, &kivo::NotificationSet::outputActivatedNew, this, &KivoPanel::outputActivatedNew);
    connect(notification, &kivo::NotificationSet::chimeBroadcast, this, &KivoPanel::chimeBroadcast);
    connect(notification, &kivo::NotificationSet::activity, this, &KivoPanel::activity);
    connect(notification, &kivo::NotificationSet::activityData, this, &KivoPanel::activityData);
    connect(notification, &kivo::NotificationSet::activityString, this, &KivoPanel::activityString);
    connect(notification, &kivo::NotificationSet::buzzer, this, &Panel::tone);
    connect(notification, &kivo::NotificationSet::buzzerExtended, this, &Panel::buzzerToneExtended);
    connect(notification, &kivo::NotificationSet::bannerCome, this, &KivoPanel::processIncomingBanner);
    connect(notification, &kivo::NotificationSet::partitionSwitched, this, &KivoPanel::partitionSwitched);
    connect(notification, &kivo::NotificationSet::systemTestNotification, this, &KivoPanel::processSystemTest);
    connect(notification, &kivo::NotificationSet::zoneTrblExtraInfo, this, &KivoPanel::processZoneTrblExtraInfo);

    connect(m_app->firmwareUpdate, &kivo::FirmwareUpdate::firmwareUpdateStatus, this, &KivoPanel::firmwareUpdate);
    connect(m_app, &kivo::Application::resp_error, this, &KivoPanel::resp_commandError);

    connect(keypad, &kivo::VirtualKeypadSet::ledStatus, this, &Panel::ledStatus);
    // lcdUpdate is overloaded on both sides; qOverload picks the variant that takes the QByteArray
    // by reference.
    connect(keypad, qOverload<quint32, int, int, QByteArray&>(&kivo::VirtualKeypadSet::lcdUpdate), this,
            qOverload<quint32, int, int, QByteArray&>(&Panel::lcdUpdate));
    connect(keypad, &kivo::VirtualKeypadSet::lcdCursorUpdate, this, &Panel::lcdCursorUpdate);

    connect(configuration, &kivo::ConfigurationSet::zoneAssignment, this, &KivoPanel::zoneAssignment);
    connect(configuration, &kivo::ConfigurationSet::configBroadcast, this, &KivoPanel::configBroadcast);
    connect(configuration, &kivo::ConfigurationSet::mode, this, &KivoPanel::modeChange);

    // Needs m_interface already created; proximity swipes reach the model only through the
    // interface.
    connect(m_interface, &Interface::proxSwiped, this, &Panel::proxSwiped);
    // Direct connections run in the order they were made, so every move of the current partition
    // reads the new partition's information before curPartChanged goes out.
    connect(this, &Panel::currentPartitionChanged, this, &KivoPanel::updateInformation);
    connect(this, &Panel::currentPartitionChanged, this, &Panel::curPartChanged);
}

// Partitions and zones named by the panel

KivoPartition* KivoPanel::partitionAt(int index) const
{
    // The index must lie within m_partitions. The result is null when the entry there is not a
    // KivoPartition, so every caller checks it.
    return qobject_cast<KivoPartition*>(m_partitions.at(index));
}

KivoPartition* KivoPanel::partitionOf(int number, bool zeroIsFirst, const char* event) const
{
    // Only with zeroIsFirst does 0 name partition 1. Without it, 0 falls below the range and the
    // event is dropped.
    if (zeroIsFirst && number == 0)
        number = 1;
    // Numbers are 1-based. With 4 partitions, 4 gives index 3, while 5 is logged and gives null.
    if (number < 1 || number > m_partitions.size()) {
        qCWarning(lcSecpanel, "KivoPanel: %s for partition %d dropped, the panel has %d", event, number,
                  int(m_partitions.size()));
        return nullptr;
    }
    return partitionAt(number - 1);
}

void KivoPanel::zoneAlarmsReported(int partition, const QMap<int, int>& alarms)
{
    // An alarm report for a partition the panel does not have is dropped whole, before its zones
    // are looked at.
    if (!partitionOf(partition, false, "zone alarms"))
        return;
    QMap<int, int> known;
    for (auto entry = alarms.constBegin(); entry != alarms.constEnd(); ++entry) {
        // Zones run from 1 to m_zones.size(). With 64 zones, key 65 is logged and left out, and
        // the other entries still go out under the partition number as received.
        if (entry.key() >= 1 && entry.key() <= m_zones.size())
            known.insert(entry.key(), entry.value());
        else
            qCWarning(lcSecpanel, "KivoPanel: zone alarm of zone %d dropped, the panel has %d", entry.key(),
                      int(m_zones.size()));
    }
    emit zoneAlarms(partition, known);
}

void KivoPanel::moveCurrentPartition(int index)
{
    // A mode and every request of its pages belong to the partition it was
    // entered on, and so does a request waiting for a code or one on its
    // way: a move to another partition waits until they are over.
    m_busyActivities.removeAll(nullptr);
    m_requestsOnTheirWay.removeAll(nullptr);
    // Compares the activity's 1-based partition number with the 0-based target. Moving to index 2
    // (partition 3) is held by an activity on partition 1, but not by one on partition 3.
    const auto holds = [index](const Activity* activity) { return activity->partitionNumber() != index + 1; };
    if (std::any_of(m_busyActivities.cbegin(), m_busyActivities.cend(), holds)
        || std::any_of(m_requestsOnTheirWay.cbegin(), m_requestsOnTheirWay.cend(), holds)) {
        // The waiting move replaces any earlier one, so only the last target counted.
        // makeDeferredMove or an alarm there carries it out later.
        if (!partitionAt(index)->status().alarm) {
            qCDebug(lcSecpanel, "KivoPanel: the move to partition %d waits for the activity under way", index + 1);
            m_deferredMove = index;
            return;
        }
        // A move onto an alarm is made at once, for the alarm to take the
        // screen. The modes that held it end here, each naming its own
        // partition (their pages, cleared by the alarm, end the current
        // partition's); a request waiting for a code is ended by whoever
        // made it.
        qCDebug(lcSecpanel, "KivoPanel: partition %d is in alarm: the activities under way end", index + 1);
        // Walks a copy, so that changes made to m_busyActivities while a mode exits do not disturb
        // the loop.
        const QList<QPointer<Activity>> busy = m_busyActivities;
        for (Activity* activity : busy) {
            // Only modes actually entered on another partition are exited here. Requests on their
            // way or waiting for a code are left to their makers.
            if (activity && holds(activity) && activity->state == Activity::Entered)
                activity->exit(nullptr, nullptr);
        }
    }
    // A move made now drops any waiting one. The signal then runs updateInformation and
    // curPartChanged, which were connected in connectEvents.
    m_deferredMove = -1;
    m_currentIndex = index;
    emit currentPartitionChanged(currentPartition());
}

int KivoPanel::destinedIndex() const
{
    // A waiting move counts as already made, so callers do not ask again for a move that is
    // pending.
    return m_deferredMove >= 0 ? m_deferredMove : m_currentIndex;
}

void KivoPanel::partitionStatus(const QMap<int, kivo::ModuleStatusSet::PartitionStatus>& partStatus)
{
    const int count = m_partitions.size();
    const int size = partStatus.size();
    // Both flags are read once, so the whole report is judged by the state it arrived in.
    const bool switching = m_switchPending;
    const bool global = m_globalKeypad;
    auto setValid = [this](int number, bool valid) {
        if (KivoPartition* partition = partitionAt(number - 1))
            partition->setValid(valid);
    };

    // The first reply of a switch fixes how many entries a whole reply has. If it names 3
    // partitions, a later reply naming 2 is partial and invalidates no gaps.
    if (switching && m_firstSwitchReply)
        m_expectedPartitions = size;
    // A reply of a switch is whole when it has as many entries as the first.
    const bool wholeSwitchReply = switching && m_expectedPartitions <= size;

    // On a global keypad, every partition the report leaves out is marked invalid.
    if (global) {
        for (int number = 1; number <= count; ++number) {
            if (!partStatus.contains(number))
                setValid(number, false);
        }
    }

    // QMap iterates keys in ascending order, so last lets the gaps between consecutive named
    // partitions be found.
    int last = 0;
    for (auto it = partStatus.constBegin(); it != partStatus.constEnd(); ++it) {
        const int number = it.key();
        if (number < 1 || number > count) {
            qCDebug(lcSecpanel, "KivoPanel: status of partition %d dropped, the panel has %d", number, count);
            continue;
        }
        // In a whole switch reply naming partitions 1 and 4, partitions 2 and 3 are marked invalid
        // before 4 is updated.
        if (wholeSwitchReply) {
            for (int missing = last + 1; missing < number; ++missing)
                setValid(missing, false);
        }
        if (KivoPartition* partition = partitionAt(number - 1)) {
            partition->updateStatus(number, it.value());
            partition->setValid(true);
        }
        last = number;
    }

    // Every status report updates the partitions it names; only the answer
    // to a switch's global read naming a single partition (a user with one
    // partition) moves the keypad, and a global keypad stands on the first.
    const bool switchAnswer = m_switchRead && m_app->moduleStatusSet->answering() == m_switchRead;
    // single holds the one partition named, or 0 when the report names none or several.
    const int single = size == 1 ? partStatus.firstKey() : 0;
    // After a whole switch reply, or on a global keypad, partitions above the last one named are
    // invalid too. With 8 partitions and 5 as the last, 6 to 8 are marked invalid.
    if (wholeSwitchReply || global) {
        for (int missing = last + 1; missing <= count; ++missing)
            setValid(missing, false);
        emit partStatusReady();
        // The expected size stays fixed from the first whole reply until m_firstSwitchReply is set
        // again.
        if (switching && m_firstSwitchReply)
            m_firstSwitchReply = false;
        // A non-global keypad moves only when this is the switch's answer, its single partition
        // exists, and the keypad is not already bound there.
        if (switchAnswer && single >= 1 && single <= count && !global && destinedIndex() != single - 1) {
            qCDebug(lcSecpanel,
                    "KivoPanel::partitionStatus(). Partition changed[exceptional case user with single part]. old: "
                    "%d, new: %d",
                    m_currentIndex, single - 1);
            standOn(single - 1);
        }
        // A global keypad is brought back to the first partition (index 0) unless it is already
        // there or bound to go there.
        if (global && destinedIndex() != 0) {
            qCDebug(lcSecpanel, "KivoPanel::partitionStatus(). Partition changed. old: %d, new: %d", m_currentIndex,
                    0);
            moveToStand();
        }
    }
    // A panel that reports a status without telling the keypad its
    // partition may never tell it: the keypad reads where it stands.
    if (m_informationHeld) {
        qCDebug(lcSecpanel, "KivoPanel: status reported before the keypad's partition, reading partition %d",
                currentPartition()->number());
        readHeldInformation();
    }
    // An alarm reaching the partition a waiting move goes to.
    if (m_deferredMove >= 0 && m_deferredMove < count && partitionAt(m_deferredMove)->status().alarm)
        moveCurrentPartition(m_deferredMove);
}

void KivoPanel::zoneStatus(int number, const QVector<kivo::ModuleStatusSet::ZoneStatus>& zoneStatus)
{
    // A list that does not start at a zone is misaligned: none of it is used.
    if (number < 1) {
        qCWarning(lcSecpanel, "KivoPanel: zone status from zone %d dropped", number);
        return;
    }
    for (int i = 0; i < zoneStatus.size(); ++i) {
        // Entry i belongs to zone number + i. It is computed in 64 bits so that a number near the
        // int limit cannot overflow.
        const qint64 zone = qint64(number) + i;
        // Zones past the panel's last one end the list. On a 128-zone panel, a list from zone 126
        // with 5 entries updates 126 to 128 and drops the other two.
        if (zone > m_zones.size()) {
            qCWarning(lcSecpanel, "KivoPanel: zone status from zone %lld on dropped, the panel has %d", zone,
                      int(m_zones.size()));
            return;
        }
        // A zone that is not a KivoZone is skipped, and the list goes on.
        if (auto* kivoZone = qobject_cast<KivoZone*>(m_zones.at(int(zone) - 1)))
            kivoZone->updateStatus(zoneStatus.at(i));
    }
}

void KivoPanel::zoneBypassStatus(int partition, const QMap<int, bool>& zoneBypass)
{
    // A bypass report for the whole system (0) goes to partition 1.
    if (KivoPartition* target = partitionOf(partition, true, "zone bypass status"))
        target->applyZoneBypassStatus(zoneBypass);
}

void KivoPanel::doorChimeStatus(const QMap<int, bool>& partitions)
{
    // The panel's bitmap covers eight partitions, whatever it has.
    for (auto it = partitions.constBegin(); it != partitions.constEnd(); ++it) {
        if (it.key() < 1 || it.key() > m_partitions.size()) {
            qCDebug(lcSecpanel, "KivoPanel: door chime of partition %d dropped, the panel has %d", it.key(),
                    int(m_partitions.size()));
            continue;
        }
        if (KivoPartition* partition = partitionAt(it.key() - 1))
            partition->setChime(it.value());
    }
}

void KivoPanel::troubleDetailNotification(int trouble, int moduleNumber, int status)
{
    // Only AC trouble of module 0 is followed. The emitted flag is true when status is 0, the
    // AC-OK state.
    if (trouble != AcTrouble || moduleNumber != 0)
        return;
    emit acTrblStatusChanged(status == 0);
    qCDebug(lcSecpanel, "System-AC-Trouble-Status (Changed to) %d (0=no-trouble=AC-OK,1=AC-failed)", status);
}

void KivoPanel::busLumenStatusShow(int busType, int state)
{
    qCDebug(lcSecpanel, "KivoPanel: firmwareUpdateStatus on type %d is now %d", busType, state);
    // The state is stored before it is announced, so receivers reading it back see the new value.
    m_busStatus = state;
    emit busLumenStatus(state);
}

void KivoPanel::armingNotification(int partition, int type, bool usedCode, int user)
{
    // Arming, exit and entry delays and pre-alerts need a real partition: 0 is dropped. Trouble
    // and alarm memory below map 0 to the first partition.
    if (KivoPartition* target = partitionOf(partition, false, "arming notification"))
        target->armingNotification(type, usedCode, user);
}

void KivoPanel::exitDelay(int partition, bool on, bool audible, bool urgency, bool restarted, int delay)
{
    if (KivoPartition* target = partitionOf(partition, false, "exit delay"))
        target->exitDelay(on, audible, urgency, restarted, delay);
}

void KivoPanel::entryDelay(int partition, int status, int delay)
{
    if (KivoPartition* target = partitionOf(partition, false, "entry delay"))
        target->entryDelay(status, delay);
}

void KivoPanel::armingPreAlert(int partition, int type, bool active, int duration)
{
    if (KivoPartition* target = partitionOf(partition, false, "arming pre-alert"))
        target->armingPreAlert(type, active, duration);
}

void KivoPanel::troubleStatus(int partition, bool status)
{
    if (KivoPartition* target = partitionOf(partition, true, "trouble status"))
        target->troubleStatus(status);
}

void KivoPanel::alarmInMemory(int partition, bool status)
{
    if (KivoPartition* target = partitionOf(partition, true, "alarm in memory"))
        target->alarmInMemory(status);
}

void KivoPanel::codeLength(int length)
{
    // A length of 0 is ignored, and so is a repeat, so codeLengthChanged goes out only on a real
    // change.
    if (length == 0 || length == m_codeLength)
        return;
    m_codeLength = length;
    qCDebug(lcSecpanel, "KivoPanel: code length is now %d", length);
    emit codeLengthChanged(length);
}

void KivoPanel::outputActivatedNew(int output, int status, const QSet<int>& partitions)
{
    // A QSet has no order; sorting hands the activation to the partitions in ascending order.
    QList<int> numbers = partitions.values();
    std::sort(numbers.begin(), numbers.end());
    for (const int number : numbers) {
        if (KivoPartition* target = partitionOf(number, false, "output activation"))
            target->outputActivation(output, status);
    }
}

void KivoPanel::chimeBroadcast(const QMap<int, int>& partitionPattern)
{
    for (auto it = partitionPattern.constBegin(); it != partitionPattern.constEnd(); ++it) {
        // Each partition gets its own pattern, and unknown partitions are logged and skipped.
        if (KivoPartition* target = partitionOf(it.key(), false, "chime broadcast"))
            target->chimeBroadcast(it.value());
    }
}

void KivoPanel::activity(int code)
{
    // The upper 16 bits carry the type and the lower 16 the state. 0x000C0001 gives type 12 with
    // state 1, a lead-out.
    const int type = int(quint32(code) >> 16);
    const int state = code & 0xFFFF;
    switch (type) {
    case PowerSaveActivity:
        // Across the types below, only the listed states emit; any other state leaves the model
        // untouched.
        if (state == 0 || state == 1)
            emit powerSaveStatusChanged(state == 0);
        break;
    case ForceEnrollActivity:
        if (state == 0) {
            qCDebug(lcSecpanel, "KivoPanel: force enroll enabled");
        } else if (state == 1) {
            qCDebug(lcSecpanel, "KivoPanel: force enroll disabled");
        } else {
            break;
        }
        // State 0 enables force enrolment. The flag is stored before the signal, so receivers
        // reading it back see the new value.
        m_forceEnroll = state == 0;
        emit forceEnroll(m_forceEnroll);
        break;
    case LabelBroadcastActivity:
        if (state == 0) {
            qCDebug(lcSecpanel, "KivoPanel: label broadcast start");
            emit labelBroadcast(true);
        } else if (state == 1) {
            qCDebug(lcSecpanel, "KivoPanel: label broadcast end");
            emit labelBroadcast(false);
        }
        break;
    case CommunicationsActivity:
        if (state == 0)
            emit communicationsCancelled();
        else if (state == 1)
            emit partFailedToArm();
        break;
    case NonConfigurationModeActivity:
        if (state == 0) {
            qCDebug(lcSecpanel, "Non-configuration mode: LEAD IN");
            emit userActivityLeadIn();
        } else if (state == 1) {
            qCDebug(lcSecpanel, "Non-configuration mode: LEAD OUT");
            emit userActivityLeadout();
        }
        break;
    case SystemLockoutActivity:
        // State 0 means locked out; it emits true.
        if (state == 0 || state == 1)
            emit systemLockedout(state == 0);
        break;
    case AccessCodeReqActivity:
        if (state == 0) {
            qCDebug(lcSecpanel, "partition-based General Activity Notification: AccessCodeReq");
            emit accessCodeReqNotification(false);
        } else if (state == 1) {
            qCDebug(lcSecpanel, "partition-based General Activity Notification: AccessCodeNotReq");
            emit accessCodeReqNotification(true);
        }
        break;
    case InteractiveServiceActivity:
        if (state == 0) {
            qCDebug(lcSecpanel, "partition-based General Activity Notification: InteractiveServiceEntered");
            emit interactiveServiceNotification(false);
        } else if (state == 1) {
            qCDebug(lcSecpanel, "partition-based General Activity Notification: InteractiveServiceExited");
            emit interactiveServiceNotification(true);
        }
        break;
    case EngineersResetActivity:
        if (state == 0) {
            qCDebug(lcSecpanel, "partition-based General Activity Notification: EngineersResetDisabled");
            emit engineersResetNotification(false);
        } else if (state == 1) {
            qCDebug(lcSecpanel, "partition-based General Activity Notification: EngineersResetEnabled");
            emit engineersResetNotification(true);
        }
        break;
    case SystemWarningActivity:
        // States 0 to 3 are announced; any other returns without emitting. The signal carries the
        // whole code, type included.
        switch (state) {
        case 0:
            qCDebug(lcSecpanel,
                    "partition-based General Activity Notification: SystemWarningLowTemperatureWarningActive");
            break;
        case 1:
            qCDebug(lcSecpanel,
                    "partition-based General Activity Notification: SystemWarningLowTemperatureWarningInactive");
            break;
        case 2:
            qCDebug(lcSecpanel,
                    "partition-based General Activity Notification: SystemWarningHighTemperatureWarningActive");
            break;
        case 3:
            qCDebug(lcSecpanel,
                    "partition-based General Activity Notification: SystemWarningHighTemperatureWarningInactive");
            break;
        default:
            return;
        }
        emit systemWarningNotification(code);
        break;
    case UnlockGlobalKeypadActivity:
        if (state == 0) {
            qCDebug(lcSecpanel, "partition-based General Activity Notification: UlockGlobalKeypadDisabled");
        } else if (state == 1) {
            qCDebug(lcSecpanel, "partition-based General Activity Notification: UlockGlobalKeypadEnabled");
        } else {
            break;
        }
        // Only state 1 emits true. Both states then make the keypad a global one through
        // globalKeypad(true).
        emit unlockGlobalKeypadNotification(state == 1);
        // Either state says the keypad is a global one.
        globalKeypad(true);
        break;
    default:
        // Type 3 (proximity tags) is the interface's.
        break;
    }
}

void KivoPanel::activityData(int type, int mt, int td)
{
    // Only the low 16 bits of the type are matched; any upper bits are ignored.
    switch (type & 0xFFFF) {
    case PageChangeData:
        qCDebug(lcSecpanel, "---emit pageChangeDataNotificatio(MT=0X%02X,TD=%d)", mt, td);
        // The panel waits for a code of its own asking: a cancel may end it.
        m_endedAt.clear();
        emit pageChangeDataNotification(mt, td);
        break;
    case FireAlarmBellSilenced:
        qCDebug(lcSecpanel, "NEW FIRE >> Received FireAlarmBellSilenced");
        emit fireAlarmDataNotification(mt);
        break;
    case CoAlarmBellSilenced:
        qCDebug(lcSecpanel, "NEW FIRE >> Received CoAlarmBellSilenced");
        emit coAlarmDataNotification(mt);
        break;
    default:
        break;
    }
}

void KivoPanel::activityString(int type, int data, const QString& resetCode)
{
    // Only remote reset strings are followed, again matching the low 16 bits of the type.
    if ((type & 0xFFFF) != RemoteResetString)
        return;
    // Values 0 to 2 are announced together with the reset code; any other value is dropped.
    const int value = data & 0xFFFF;
    switch (value) {
    case 0:
        qCDebug(lcSecpanel, "partition-based General Activity Notification: RemoteResetActivate,resetCode=%s",
                qPrintable(resetCode));
        break;
    case 1:
        qCDebug(lcSecpanel,
                "partition-based General Activity Notification: RemoteResetActivateAndSendCode,resetCode=%s",
                qPrintable(resetCode));
        break;
    case 2:
        qCDebug(lcSecpanel, "partition-based General Activity Notification: RemoteResetDeActivate,resetCode=%s",
                qPrintable(resetCode));
        break;
    default:
        return;
    }
    emit remoteResetNotification(value, resetCode);
}

void KivoPanel::processSystemTest(quint8 type, quint8 status)
{
    // Any nonzero status counts as a test under way; unknown test types are ignored.
    const bool running = status != 0;
    switch (type) {
    case SystemTest: emit systemTest(running); break;
    case GenericWalkTest: emit genericWalkTest(running); break;
    case InstallerWalkTest: emit installerWalkTest(running); break;
    case UserWalkTest: emit userWalkTest(running); break;
    default: break;
    }
}

void KivoPanel::processZoneTrblExtraInfo(quint32 info)
{
    emit zoneTrblExtraInfoNotification(info);
}

void KivoPanel::firmwareUpdate(int status)
{
    qCDebug(lcSecpanel, "KivoPanel: fiemwareUpdateStatus is now %d", status);
    m_firmwareUpdateStatus = status;
    emit firmwareUpdateStatus(status);
}

void KivoPanel::resp_commandError(int code)
{
    qCDebug(lcSecpanel, "%s: command error is now %d", "void secpanel::KivoPanel::resp_commandError(int)", code);
    m_commandError = code;
    emit commandError(code);
}

void KivoPanel::zoneAssignment(int partition, const QSet<int>& zones)
{
    if (KivoPartition* target = partitionOf(partition, false, "zone assignment"))
        target->zoneAssignment(zones);
}

void KivoPanel::modeChange(int partition, bool leadIn, int user, int access, int mode, const QDateTime& time)
{
    Q_UNUSED(time)
    KivoPartition* target = partitionOf(partition, true, "mode change");
    if (!target)
        return;
    target->modeChange(leadIn, user, access, mode);
    // A lead-in only updates the partition; the record of entries changes only on the panel's
    // lead-out.
    if (leadIn)
        return;
    // The panel has ended the mode: its entry goes.
    Activity* ended = nullptr;
    // The installer mode is one for the whole panel, while the other modes belong to the partition
    // named. An unknown mode only updates the partition.
    switch (mode) {
    case KivoInstallerFunctions::InstallerMode: ended = m_installerFunctions; break;
    case KivoAccessCodes::AccessCodesMode: ended = target->accessCodes(); break;
    case KivoUserFunctions::Mode: ended = target->userFunctions(); break;
    case KivoUserBypass::Mode: ended = target->userBypass(); break;
    default: break;
    }
    // An entry already idle is left alone, so a repeated lead-out does not change its state again.
    if (ended && ended->state != Activity::Idle)
        ended->setState(Activity::Idle);
}

} // namespace secpanel
