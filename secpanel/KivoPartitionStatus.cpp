// Folding of the panel's status traffic into the partition.

#include "secpanel/KivoPartition.h"

#include "kivo/ModuleStatusSet.h"
#include "secpanel/KivoPanel.h"
#include "secpanel/Output.h"
#include "secpanel/SecpanelLog.h"

#include <QTimer>

namespace secpanel {

namespace {

// States from ReadyToArm through WalkTest, both included, count as disarmed.
bool isDisarmedState(int state)
{
    return state >= Partition::ReadyToArm && state <= Partition::WalkTest;
}

// Arm state per arming notification type 1..9; 0 names no state.
constexpr int ArmStateOfNotification[] = {1, 2, 4, 3, 0, 0, 5, 6, 7};

} // namespace

// changed is a pointer to a Partition signal taking the new value, emitted only on a real change.
void KivoPartition::announce(bool before, bool now, void (Partition::*changed)(bool))
{
    if (before != now)
        emit(this->*changed)(now);
}

// Folds a full status record: it replaces m_status, marks the partition valid and reported, then
// emits a signal for each field that differs from the previous record.
void KivoPartition::updateStatus(int partition, const Status& record)
{
    if (partition != m_number) {
        qCWarning(lcSecpanel, "KivoPartition %d: status record for partition %d ignored", m_number, partition);
        return;
    }

    m_valid = true;
    m_reported = true;
    const Status previous = m_status;
    m_status = record;

    // Delay state 4 is the pre-arm alert set by armingPreAlert; while the record still shows the
    // buzzer on, that state is kept rather than overwritten by the record.
    if (m_delayInfo.state != record.delayState) {
        if (m_delayInfo.state == 4 && record.buzzer) {
            qCDebug(lcSecpanel, "Delay state change ignored due to active pre-arm");
        } else {
            // An accepted delay state change clears level and delay, since the record carries only
            // the state.
            m_delayInfo.state = record.delayState;
            m_delayInfo.level = 0;
            m_delayInfo.delay = 0;
            emit delayChanged(m_delayInfo);
        }
    }

    // The first record announces its state whatever it is: before it the
    // partition only looked not ready.
    if (previous.armState != record.armState || !m_readyEmitted)
        emit stateChanged(PartitionState(record.armState));
    announce(previous.alarm, record.alarm, &Partition::alarmChanged);
    // The troubles flag follows the trouble status notification, not the
    // record: the record's value is refused and the current one repeated.
    if (previous.troubles != record.troubles) {
        // Restoring the previous flag keeps m_status.troubles owned by troubleStatus; the repeated
        // emit reasserts the current value to listeners.
        m_status.troubles = previous.troubles;
        emit troublesChanged(previous.troubles);
    }
    announce(previous.bypasses, record.bypasses, &Partition::bypassesChanged);
    announce(previous.busy, record.busy, &Partition::busyChanged);
    announce(previous.alarmMemory, record.alarmMemory, &Partition::alarmMemoryChanged);
    announce(previous.chime, record.chime, &Partition::chimeChanged);
    announce(previous.bell, record.bell, &Partition::bellChanged);
    announce(previous.buzzer, record.buzzer, &Partition::buzzerChanged);
    announce(previous.firePreAlert, record.firePreAlert, &Partition::firePreAlertChanged);
    announce(previous.keypadBlanking, record.keypadBlanking, &Partition::keypadBlankingChanged);
    announce(previous.keypadPreBlanking, record.keypadPreBlanking, &Partition::keypadPreBlankingChanged);
    announce(previous.ready, record.ready, &Partition::readyStatusChanged);

    // Only the armed states that name a mode count here, not state 0.
    if (previous.armState >= StayArmed && previous.armState <= NightArmedNoDelay
        && isDisarmedState(record.armState)) {
        // Both signals fire only on a move from a mode-naming armed state to a disarmed one;
        // partition equals m_number here.
        emit partitionArmStateChangedToDisarm();
        emit partitionArmStateChangedToDisarmWithIndex(partition);
        qCDebug(lcSecpanel, "signal emiltted on Partition State changed from Previous=Armed, Current=Disarmed");
    }

    // Fires when an alarm clears while the partition stays disarmed and the record keeps the alarm
    // in memory.
    if (isDisarmedState(previous.armState) && isDisarmedState(record.armState) && previous.alarm && !record.alarm
        && record.alarmMemory) {
        emit partitionDisArmAlarmStateChanged();
        qCDebug(lcSecpanel,
                "signal emiltted on Partition Alarm State changed but Previous=DisArmed, Current=Disarmed");
    }

    // ready is emitted once, after the first accepted record has been fully announced.
    if (!m_readyEmitted) {
        m_readyEmitted = true;
        emit ready();
    }
}

void KivoPartition::troubleStatus(bool troubles)
{
    // Marks the partition valid but not reported, so hasReported still waits for a full status
    // record.
    m_valid = true;
    qCDebug(lcSecpanel, "[fn] - %s", "void secpanel::KivoPartition::troubleStatus(bool)");
    if (troubles != m_status.troubles) {
        m_status.troubles = troubles;
        emit troublesChanged(troubles);
    }
}

void KivoPartition::alarmInMemory(bool alarmMemory)
{
    m_valid = true;
    qCDebug(lcSecpanel, "[fn] - %s", "void secpanel::KivoPartition::alarmInMemory(bool)");
    if (alarmMemory != m_status.alarmMemory) {
        m_status.alarmMemory = alarmMemory;
        emit alarmMemoryChanged(alarmMemory);
    }
}

// Maps the notification type to an arm state through ArmStateOfNotification; for example type 3
// gives state 4, while types 5, 6 or anything outside 1..9 give 0.
void KivoPartition::armingNotification(int type, bool usedCode, int user)
{
    Q_UNUSED(usedCode)
    Q_UNUSED(user)
    const int count = int(sizeof(ArmStateOfNotification) / sizeof(ArmStateOfNotification[0]));
    const int state = type >= 1 && type <= count ? ArmStateOfNotification[type - 1] : 0;
    if (state == 0) {
        // The notification names no state: ask for the whole status a
        // little later, once however many such notifications arrive.
        m_statusTimer->start();
        // The timer's timeout calls getStatus, which asks the panel for this partition's status.
        return;
    }
    // Only a change of state is announced; usedCode and user do not affect the result.
    if (state != m_status.armState) {
        m_status.armState = state;
        emit stateChanged(PartitionState(state));
    }
}

void KivoPartition::getStatus()
{
    m_kivoPanel->readPartitionStatus(m_number);
}

void KivoPartition::exitDelay(bool on, bool audible, bool urgency, bool restarted, int delay)
{
    Q_UNUSED(restarted)
    m_delayInfo.state = on ? 1 : 0;
    // Level 0 is silent, 1 audible and 2 audible with urgency; for example on, audible and urgent
    // gives state 1, level 2.
    m_delayInfo.level = !audible ? 0 : (urgency ? 2 : 1);
    m_delayInfo.urgency = urgency;
    m_delayInfo.delay = delay;
    emit delayChanged(m_delayInfo);
}

void KivoPartition::entryDelay(int status, int delay)
{
    // Status 0 ends the entry delay and leaves level unchanged; otherwise state 2 with level 3 for
    // status 2, level 2 for status 3 and level 1 for anything else.
    if (status == 0) {
        m_delayInfo.state = 0;
    } else {
        m_delayInfo.state = 2;
        m_delayInfo.level = status == 2 ? 3 : (status == 3 ? 2 : 1);
    }
    m_delayInfo.delay = delay;
    emit delayChanged(m_delayInfo);
}

// Active sets the pre-arm state 4; inactive ends it only if state 4 is current, and otherwise
// returns without emitting.
void KivoPartition::armingPreAlert(int type, bool active, int duration)
{
    Q_UNUSED(type)
    if (active) {
        m_delayInfo.state = 4;
        m_delayInfo.level = 1;
    } else if (m_delayInfo.state == 4) {
        m_delayInfo.state = 0;
        m_delayInfo.level = 0;
    } else {
        return;
    }
    m_delayInfo.delay = duration;
    emit delayChanged(m_delayInfo);
}

void KivoPartition::delayComplete()
{
    qCDebug(lcSecpanel, "KivoPartition: forcing exit delay complete");
    // Only the state is cleared; level, urgency and delay keep their last values.
    m_delayInfo.state = 0;
    emit delayChanged(m_delayInfo);
}

void KivoPartition::setChime(bool chime)
{
    if (chime != m_status.chime) {
        m_status.chime = chime;
        emit chimeChanged(chime);
    }
}

void KivoPartition::chimeBroadcast(int pattern)
{
    emit doorChime(pattern);
}

void KivoPartition::modeChange(bool leadIn, int user, int access, int mode)
{
    Q_UNUSED(user)
    Q_UNUSED(access)
    if (leadIn) {
        m_leadOut = false;
        qCDebug(lcSecpanel, "lead in now");
        emit leadInChanged(mode);
    } else {
        qCDebug(lcSecpanel, "lead out now");
        m_leadOut = true;
        emit leadOutChanged(mode);
    }
}

void KivoPartition::outputActivation(int output, int status)
{
    // Output numbers run from 1 to the output count; anything else is logged and dropped.
    if (output < 1 || output > m_outputs.size()) {
        qCWarning(lcSecpanel, "KivoPartition %d: activation of output %d dropped, the partition has %d", m_number,
                  output, int(m_outputs.size()));
        return;
    }
    emit m_outputs.at(output - 1)->activated();
    // Only statuses 0 and 1 are announced as off or on; any other status still counts as an
    // activation of the output but is only logged.
    if (status == 0 || status == 1) {
        emit outputActivationChanged(status != 0);
        qCDebug(lcSecpanel, "Command Output Activation status received via 0x0244 with --known status=%d", status);
    } else {
        qCDebug(lcSecpanel, "Command Output Activation status received via 0x0244 with unknown status=%d", status);
    }
}

} // namespace secpanel
