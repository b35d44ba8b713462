/*
 * Forwards every Partition query, command and signal to the partition the panel currently names,
 * so screens keep one stable object. The constructor adopts the panel's current partition and
 * follows currentPartitionChanged. On each switch, setActual cuts the old partition's connections,
 * relay wires the new one's signals through, and announce replays its whole state. Each operation
 * resolves target() first and falls back to a neutral answer (0, false, null, empty, or a static
 * default) when nothing stands behind the proxy. Lead-outs of other partitions pass through
 * relayModeLeadOut and are remembered in m_leadOutOf for isLeadOut and clearLeadOut.
 */
#include "secpanel/CurPartition.h"

#include "secpanel/Panel.h"
#include "secpanel/SecpanelLog.h"

#include <utility>

namespace secpanel {

namespace {

// What a query answers when there is no partition at all to ask.
const Partition::DelayInfo kNoDelay;
// Like kNoDelay, this is returned by reference, so it must outlive the call; a local default would
// dangle.
const Partition::Status kNoStatus;
// Default-constructed and therefore empty; zones() hands it back by reference when there is no
// partition.
const QVector<Zone*> kNoZones;

} // namespace

// If the panel names no partition yet, setActual returns at its first check, and target() falls
// back to the panel later.
CurPartition::CurPartition(Panel* panel)
    : Partition(panel)
    , m_panel(panel)
{
    setActual(panel->currentPartition());
    // Later switches arrive here; a repeat of the same partition is ignored.
    connect(panel, &Panel::currentPartitionChanged, this, &CurPartition::setActual);
}

Partition* CurPartition::actual() const
{
    // Null before any partition is set, after a null or self switch, and once the QPointer sees
    // the partition destroyed.
    return m_actual.data();
}

void CurPartition::setActual(Partition* partition)
{
    // Without this check, a repeated switch would add every relayed connection a second time and
    // replay the state.
    if (partition == m_actual)
        return;
    // This removes every link from the old partition to this proxy, including its link to
    // relayModeLeadOut.
    if (m_actual)
        disconnect(m_actual, nullptr, this, nullptr);
    // Standing for itself would forward every operation back here.
    m_actual = partition == this ? nullptr : partition;
    // Reached for a null partition or for the proxy itself. The old partition stays cut off, and
    // target() asks the panel instead.
    if (!m_actual) {
        qCWarning(lcSecpanel, "Current partition was set to NULL");
        return;
    }
    // The new partition's leadOutChanged passes straight through here. relayModeLeadOut ignores
    // the actual partition, so its lead-out is not emitted twice.
    relay(m_actual);
    // Every partition's lead-out may end a mode under way on it.
    for (Partition* each : qAsConst(m_panel->m_partitions))
        connect(each, &Partition::leadOutChanged, this, &CurPartition::relayModeLeadOut, Qt::UniqueConnection);
    // The lead-out loop runs on every switch because the disconnect above removed the old
    // partition's link; UniqueConnection keeps the others from doubling. Announcing after wiring
    // means no change between the two steps is lost.
    announce(m_actual);
}

void CurPartition::relayModeLeadOut(int mode)
{
    // A direct call has no partition sender and is ignored.
    auto* from = qobject_cast<Partition*>(sender());
    // The actual partition's lead-out already arrives through relay.
    if (!from || from == m_actual)
        return;
    // A lead-out of a partition with nothing of this keypad under way has
    // no page here to close, and nobody to clear it: left set, it would
    // hold a later code page there from ending its prompt.
    if (from != m_panel->activityPartition()) {
        from->clearLeadOut();
        return;
    }
    // Remembered so that isLeadOut reports it and clearLeadOut clears it, even while the keypad
    // stands on another partition.
    m_leadOutOf = from;
    emit leadOutChanged(mode);
}

// These are signal-to-signal links, so each emission of p reappears as the proxy's own with the
// same arguments. partitionChanged is not relayed; only announce emits it.
void CurPartition::relay(Partition* p)
{
    connect(p, &Partition::doorChime, this, &Partition::doorChime);
    connect(p, &Partition::stateChanged, this, &Partition::stateChanged);
    connect(p, &Partition::delayChanged, this, &Partition::delayChanged);
    connect(p, &Partition::busyChanged, this, &Partition::busyChanged);
    connect(p, &Partition::alarmChanged, this, &Partition::alarmChanged);
    connect(p, &Partition::troublesChanged, this, &Partition::troublesChanged);
    connect(p, &Partition::bypassesChanged, this, &Partition::bypassesChanged);
    connect(p, &Partition::alarmMemoryChanged, this, &Partition::alarmMemoryChanged);
    connect(p, &Partition::chimeChanged, this, &Partition::chimeChanged);
    connect(p, &Partition::bellChanged, this, &Partition::bellChanged);
    connect(p, &Partition::buzzerChanged, this, &Partition::buzzerChanged);
    connect(p, &Partition::firePreAlertChanged, this, &Partition::firePreAlertChanged);
    connect(p, &Partition::noActivityPreAlert, this, &Partition::noActivityPreAlert);
    connect(p, &Partition::labelChanged, this, &Partition::labelChanged);
    connect(p, &Partition::zoneAssignmentChanged, this, &Partition::zoneAssignmentChanged);
    connect(p, &Partition::bypassEntered, this, &Partition::bypassEntered);
    connect(p, &Partition::keypadBlankingChanged, this, &Partition::keypadBlankingChanged);
    connect(p, &Partition::keypadPreBlankingChanged, this, &Partition::keypadPreBlankingChanged);
    connect(p, &Partition::readyStatusChanged, this, &Partition::readyStatusChanged);
    connect(p, &Partition::ready, this, &Partition::ready);
    connect(p, &Partition::leadOutChanged, this, &Partition::leadOutChanged);
    connect(p, &Partition::partitionArmStateChangedToDisarm, this, &Partition::partitionArmStateChangedToDisarm);
    connect(p, &Partition::partitionArmStateChangedToDisarmWithIndex, this,
            &Partition::partitionArmStateChangedToDisarmWithIndex);
    connect(p, &Partition::leadInChanged, this, &Partition::leadInChanged);
    connect(p, &Partition::outputActivationChanged, this, &Partition::outputActivationChanged);
    connect(p, &Partition::partitionDisArmAlarmStateChanged, this, &Partition::partitionDisArmAlarmStateChanged);
}

// The screens refresh from these as if every value had just changed; the
// disarm signals go out whatever the new partition's state, so a screen
// left over from the previous partition closes.
void CurPartition::announce(Partition* p)
{
    const Status& s = p->status();
    emit stateChanged(PartitionState(s.armState));
    emit delayChanged(p->delayInfo());
    emit busyChanged(s.busy);
    emit alarmChanged(s.alarm);
    emit troublesChanged(s.troubles);
    emit bypassesChanged(s.bypasses);
    emit alarmMemoryChanged(s.alarmMemory);
    emit chimeChanged(s.chime);
    emit bellChanged(s.bell);
    emit buzzerChanged(s.buzzer);
    emit firePreAlertChanged(s.firePreAlert);
    emit labelChanged(p->label());
    emit zoneAssignmentChanged();
    emit keypadBlankingChanged(s.keypadBlanking);
    emit keypadPreBlankingChanged(s.keypadPreBlanking);
    // Carries the new partition's number, for example 2 after a switch to partition 2.
    emit partitionChanged(p->number());
    emit partitionArmStateChangedToDisarm();
    emit partitionArmStateChangedToDisarmWithIndex(p->number());
    emit partitionDisArmAlarmStateChanged();
}

// Prefers the actual partition; otherwise it asks the panel on each call, so a partition that
// appears later is used without a switch signal.
Partition* CurPartition::target() const
{
    if (m_actual)
        return m_actual.data();
    Partition* current = m_panel->currentPartition();
    // Forwarding to the proxy itself would recurse endlessly, so this case counts as no partition.
    if (!current || current == this) {
        qCWarning(lcSecpanel, "CurPartition: no partition to stand for");
        return nullptr;
    }
    return current;
}

int CurPartition::number() const
{
    Partition* p = target();
    // 0 stands for no partition, as partitionNumber uses it.
    return p ? p->number() : 0;
}

Panel* CurPartition::panel() const
{
    Partition* p = target();
    // Unlike the other queries this never yields null: without a target it answers with the panel
    // given at construction.
    return p ? p->panel() : m_panel;
}

bool CurPartition::isValid() const
{
    Partition* p = target();
    return p && p->isValid();
}

bool CurPartition::hasReported() const
{
    Partition* p = target();
    return p && p->hasReported();
}

QVector<Output*> CurPartition::outputs() const
{
    Partition* p = target();
    // Returned by value, so a fresh empty vector will do.
    return p ? p->outputs() : QVector<Output*>();
}

bool CurPartition::isArmed() const
{
    Partition* p = target();
    return p && p->isArmed();
}

const Partition::DelayInfo& CurPartition::delayInfo() const
{
    Partition* p = target();
    // Returns a reference, hence the static default rather than a temporary.
    return p ? p->delayInfo() : kNoDelay;
}

AccessCodes* CurPartition::accessCodes()
{
    Partition* p = target();
    // Null without a target; callers must check before use.
    return p ? p->accessCodes() : nullptr;
}

UserFunctions* CurPartition::userFunctions()
{
    Partition* p = target();
    return p ? p->userFunctions() : nullptr;
}

UserBypass* CurPartition::userBypass()
{
    Partition* p = target();
    return p ? p->userBypass() : nullptr;
}

AlarmMemory* CurPartition::alarmMemory()
{
    Partition* p = target();
    return p ? p->alarmMemory() : nullptr;
}

Troubles* CurPartition::troubles()
{
    Partition* p = target();
    return p ? p->troubles() : nullptr;
}

Activity* CurPartition::arm(int mode, int partition)
{
    Partition* p = target();
    // Without a target no request is made and no Activity is returned.
    return p ? p->arm(mode, partition) : nullptr;
}

bool CurPartition::disarm(QObject* receiver, const char* slot, const QString& code, bool global)
{
    Partition* p = target();
    // Without a target this returns false and receiver's slot is never called.
    return p && p->disarm(receiver, slot, code, global);
}

bool CurPartition::sendAction0904(QObject* receiver, const char* slot, int action)
{
    Partition* p = target();
    // The action number is forwarded unchanged.
    return p && p->sendAction0904(receiver, slot, action);
}

bool CurPartition::toggle0904(QObject* receiver, const char* slot)
{
    Partition* p = target();
    return p && p->toggle0904(receiver, slot);
}

bool CurPartition::toggleDoorChimeExtended(QObject* receiver, const char* slot, const QString& code)
{
    Partition* p = target();
    return p && p->toggleDoorChimeExtended(receiver, slot, code);
}

bool CurPartition::activateFireAlarm(QObject* receiver, const char* slot)
{
    Partition* p = target();
    return p && p->activateFireAlarm(receiver, slot);
}

bool CurPartition::activateAuxAlarm(QObject* receiver, const char* slot)
{
    Partition* p = target();
    return p && p->activateAuxAlarm(receiver, slot);
}

bool CurPartition::activatePanicAlarm(QObject* receiver, const char* slot)
{
    Partition* p = target();
    return p && p->activatePanicAlarm(receiver, slot);
}

bool CurPartition::quickExit(QObject* receiver, const char* slot)
{
    Partition* p = target();
    // Like every bool command here, false covers both the case of no target and a request that was
    // not queued.
    return p && p->quickExit(receiver, slot);
}

bool CurPartition::send0911(QObject* receiver, const char* slot)
{
    Partition* p = target();
    return p && p->send0911(receiver, slot);
}

bool CurPartition::requestZoneAssignment(QObject* receiver, const char* slot)
{
    Partition* p = target();
    return p && p->requestZoneAssignment(receiver, slot);
}

bool CurPartition::requestZoneBypasses(QObject* receiver, const char* slot)
{
    Partition* p = target();
    return p && p->requestZoneBypasses(receiver, slot);
}

Activity* CurPartition::cancelArm()
{
    Partition* p = target();
    // Null when no partition exists, just as for arm.
    return p ? p->cancelArm() : nullptr;
}

Activity* CurPartition::wake()
{
    Partition* p = target();
    return p ? p->wake() : nullptr;
}

Activity* CurPartition::wakeFromScreenSaver()
{
    Partition* p = target();
    return p ? p->wakeFromScreenSaver() : nullptr;
}

Activity* CurPartition::unlockGlobalKeypad()
{
    Partition* p = target();
    return p ? p->unlockGlobalKeypad() : nullptr;
}

Activity* CurPartition::unlockPartSelectPage()
{
    Partition* p = target();
    return p ? p->unlockPartSelectPage() : nullptr;
}

Activity* CurPartition::clearBannerMsg()
{
    Partition* p = target();
    return p ? p->clearBannerMsg() : nullptr;
}

Activity* CurPartition::remoteReset()
{
    Partition* p = target();
    return p ? p->remoteReset() : nullptr;
}

Activity* CurPartition::ackTroubles()
{
    Partition* p = target();
    return p ? p->ackTroubles() : nullptr;
}

Activity* CurPartition::cancelUserActivity()
{
    Partition* p = target();
    return p ? p->cancelUserActivity() : nullptr;
}

Activity* CurPartition::localPGMAct()
{
    Partition* p = target();
    return p ? p->localPGMAct() : nullptr;
}

bool CurPartition::isLeadOut() const
{
    Partition* p = target();
    // True if either the shown partition or the remembered mode partition is in lead-out. For
    // example, with the keypad on partition 2 while partition 1's mode ends, this still reports
    // true.
    return (p && p->isLeadOut()) || (m_leadOutOf && m_leadOutOf->isLeadOut());
}

void CurPartition::clearLeadOut()
{
    // Both sources are cleared, so isLeadOut turns false unless a partition sets its lead-out
    // again.
    if (Partition* p = target())
        p->clearLeadOut();
    if (m_leadOutOf)
        std::exchange(m_leadOutOf, nullptr)->clearLeadOut();
}

bool CurPartition::setPartitionMode(QObject* receiver, const char* slot, const QString& code, quint8 mode,
                                    bool flag)
{
    Partition* p = target();
    // The mode and flag are forwarded unchanged.
    return p && p->setPartitionMode(receiver, slot, code, mode, flag);
}

const QVector<Zone*>& CurPartition::zones() const
{
    Partition* p = target();
    // Returns a reference, so the empty fallback must be static.
    return p ? p->zones() : kNoZones;
}

const Partition::Status& CurPartition::status() const
{
    Partition* p = target();
    // A reference again; kNoStatus holds default values when there is no partition.
    return p ? p->status() : kNoStatus;
}

QString CurPartition::label() const
{
    Partition* p = target();
    // An empty label when no partition exists.
    return p ? p->label() : QString();
}

bool CurPartition::setLabel(const QString& text, QObject* receiver, const char* slot)
{
    Partition* p = target();
    // Without a target no label change is requested and the slot is not called.
    return p && p->setLabel(text, receiver, slot);
}

} // namespace secpanel

#include "moc_CurPartition.cpp"
