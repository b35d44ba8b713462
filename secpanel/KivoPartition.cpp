// Construction, accessors, zones and labels.

#include "secpanel/KivoPartition.h"

#include "kivo/ConfigurationSet.h"
#include "secpanel/KivoAccessCodes.h"
#include "secpanel/KivoAlarmMemory.h"
#include "secpanel/KivoArm.h"
#include "secpanel/KivoLabels.h"
#include "secpanel/KivoOutput.h"
#include "secpanel/KivoPanel.h"
#include "secpanel/KivoTroubles.h"
#include "secpanel/KivoUserActivity.h"
#include "secpanel/KivoUserBypass.h"
#include "secpanel/KivoUserFunctions.h"
#include "secpanel/SecpanelLog.h"
#include "secpanel/SecpanelTiming.h"
#include "secpanel/Zone.h"

#include <QTimer>

#include <algorithm>

namespace secpanel {

// Builds the partition on a KivoPanel: its activity objects, its numbered outputs, the single-shot
// status retry timer, a zone assignment request when the link is already up, and the link to label
// defaults.
KivoPartition::KivoPartition(int number, int outputs, Panel* panel)
    : Partition(panel)
    , m_number(number)
    , m_kivoPanel(qobject_cast<KivoPanel*>(panel))
    , m_statusTimer(new QTimer(this))
{
    // Q_ASSERT_X checks only in debug builds, and the constructor dereferences m_kivoPanel below,
    // so passing a panel that is not a KivoPanel is a precondition violation.
    Q_ASSERT_X(m_kivoPanel, "KivoPartition", "the panel must be a KivoPanel");
    // Until the panel reports the partition it is neither armed nor ready:
    // no page offers to disarm or arm it.
    m_status.armState = NotReady;

    // Activities in this order: the modes user functions, user bypass,
    // access codes and alarm memory; arming; the troubles mode; then the
    // one-shot user activities.
    m_userFunctions = new KivoUserFunctions(this);
    m_userBypass = new KivoUserBypass(this);
    m_accessCodes = new KivoAccessCodes(this);
    m_alarmMemory = new KivoAlarmMemory(this);
    m_arm = new KivoArm(this);
    m_troubles = new KivoTroubles(this);
    // Each one-shot activity carries its UserActivityType code; the accessors in
    // KivoPartitionCommands.cpp hand out these same objects for the partition's lifetime.
    m_wake = new KivoUserActivity(WakeActivity, this);
    m_cancelArm = new KivoUserActivity(CancelArmActivity, this);
    m_clearBannerMsg = new KivoUserActivity(ClearBannerMsgActivity, this);
    m_remoteReset = new KivoUserActivity(RemoteResetActivity, this);
    m_ackTroubles = new KivoUserActivity(AckTroublesActivity, this);
    m_cancelUserActivity = new KivoUserActivity(CancelUserActivityActivity, this);
    m_localPGMAct = new KivoUserActivity(LocalPGMActActivity, this);
    m_wakeFromScreenSaver = new KivoUserActivity(WakeFromScreenSaverActivity, this);
    m_unlockGlobalKeypad = new KivoUserActivity(UnlockGlobalKeypadActivity, this);
    m_unlockPartSelectPage = new KivoUserActivity(UnlockPartSelectPageActivity, this);

    // Outputs are numbered from 1, and outputActivation finds output n at index n - 1; with
    // outputs of zero or less the list stays empty.
    for (int i = 1; i <= outputs; ++i)
        m_outputs.append(new KivoOutput(i, this));

    // Single-shot, and since start() restarts a running timer, a burst of arming notifications
    // that name no state ends in one status read after the last of them.
    m_statusTimer->setSingleShot(true);
    m_statusTimer->setInterval(timing::StatusRetryMs);
    connect(m_statusTimer, &QTimer::timeout, this, &KivoPartition::getStatus);

    // While the link is down no zone assignment is asked for here, and m_zones stays empty until
    // an assignment or bypass status is folded.
    if (m_kivoPanel->m_linkUp)
        requestZoneAssignment(nullptr, nullptr);

    // A defaulted label set makes the partition re-announce the label it now reads from the store.
    connect(m_kivoPanel->labels(), &KivoLabels::defaulted, this, &KivoPartition::labelDefaulted);
}

int KivoPartition::number() const
{
    return m_number;
}

Panel* KivoPartition::panel() const
{
    return m_kivoPanel;
}

bool KivoPartition::isValid() const
{
    return m_valid;
}

QVector<Output*> KivoPartition::outputs() const
{
    return m_outputs;
}

// Derived from the last folded status, so it reads the NotReady state until the panel reports the
// partition.
bool KivoPartition::isArmed() const
{
    return isArmedStatus(m_status);
}

const Partition::DelayInfo& KivoPartition::delayInfo() const
{
    return m_delayInfo;
}

AccessCodes* KivoPartition::accessCodes()
{
    return m_accessCodes;
}

UserFunctions* KivoPartition::userFunctions()
{
    return m_userFunctions;
}

UserBypass* KivoPartition::userBypass()
{
    return m_userBypass;
}

AlarmMemory* KivoPartition::alarmMemory()
{
    return m_alarmMemory;
}

Troubles* KivoPartition::troubles()
{
    return m_troubles;
}

// Set by a lead-out mode change and cleared by a lead-in or by clearLeadOut.
bool KivoPartition::isLeadOut() const
{
    return m_leadOut;
}

void KivoPartition::clearLeadOut()
{
    m_leadOut = false;
}

const QVector<Zone*>& KivoPartition::zones() const
{
    return m_zones;
}

const Partition::Status& KivoPartition::status() const
{
    return m_status;
}

void KivoPartition::setStatusRetryInterval(int ms)
{
    m_statusTimer->setInterval(ms);
}

bool KivoPartition::statusRetryPending() const
{
    return m_statusTimer->isActive();
}

int KivoPartition::statusRetryInterval() const
{
    return m_statusTimer->interval();
}

// True while a bypass read has a caller waiting, or while any Activity child, found recursively by
// findChildren, still awaits its result.
bool KivoPartition::awaitsResult() const
{
    if (m_bypassCallers.isWaiting())
        return true;
    const QList<Activity*> activities = findChildren<Activity*>();
    return std::any_of(activities.begin(), activities.end(),
                       [](const Activity* activity) { return activity->awaitsResult(); });
}

// Zones

bool KivoPartition::requestZoneAssignment(QObject* receiver, const char* slot)
{
    // The answer is delivered to receiver and slot by the configuration set, keyed by this
    // partition's number.
    return m_kivoPanel->application()->configurationSet->requestZoneAssignment(m_number, receiver, slot);
}

// Rebuilds m_zones in ascending zone number from the panel's zone list, where zone n sits at index
// n - 1; for example, assigned {40, 5, 2} on a panel with 32 zones gives zones 2 and 5, while 40
// stays in m_zoneNumbers.
void KivoPartition::rebuildZoneList()
{
    m_zones.clear();
    QList<int> numbers = m_zoneNumbers.values();
    std::sort(numbers.begin(), numbers.end());
    const int zoneCount = m_kivoPanel->m_zones.size();
    for (const int zone : numbers) {
        // Numbers beyond the panel's zones stay in the assigned set only.
        if (zone >= 1 && zone <= zoneCount)
            m_zones.append(m_kivoPanel->m_zones.at(zone - 1));
    }
}

void KivoPartition::zoneAssignment(const QSet<int>& zones)
{
    // An identical set changes nothing and emits no signal, so repeated assignments are cheap.
    if (zones == m_zoneNumbers)
        return;
    m_zoneNumbers = zones;
    rebuildZoneList();
    emit zoneAssignmentChanged();
}

void KivoPartition::applyZoneBypassStatus(const QMap<int, bool>& zones)
{
    // QMap keys come out ascending, and their set replaces the assignment when it differs, so a
    // bypass status also redefines which zones belong to the partition.
    const QList<int> keys = zones.keys();   // ascending
    const QSet<int> numbers(keys.begin(), keys.end());
    const bool listChanges = numbers != m_zoneNumbers;
    if (listChanges) {
        m_zoneNumbers = numbers;
        rebuildZoneList();
    }
    // Bypassable flags are set on every call, for in-range zones only, and before
    // zoneAssignmentChanged so listeners of that signal already see the new flags.
    const int zoneCount = m_kivoPanel->m_zones.size();
    for (auto it = zones.constBegin(); it != zones.constEnd(); ++it) {
        if (it.key() >= 1 && it.key() <= zoneCount)
            m_kivoPanel->m_zones.at(it.key() - 1)->setBypassable(it.value());
    }
    if (listChanges)
        emit zoneAssignmentChanged();
    // bypassEntered is emitted on every call, whether or not the zone list changed.
    emit bypassEntered();
}

bool KivoPartition::requestZoneBypasses(QObject* receiver, const char* slot)
{
    // The caller is registered to be answered through bypassResult; the lambda issues the
    // configuration read with zoneBypasses as the slot that receives it.
    return m_bypassCallers.request(this, SIGNAL(bypassResult(int)), receiver, slot, [&] {
        return m_kivoPanel->application()->configurationSet->readZoneBypasses(
            m_number, this, SLOT(zoneBypasses(int, QMap<int, bool>)));
    });
}

void KivoPartition::zoneBypasses(int result, QMap<int, bool> zoneBypass)
{
    // Only result 0 folds the map; on any other result the map is ignored, but waiting callers
    // still receive that result.
    if (result == 0)
        applyZoneBypassStatus(zoneBypass);
    m_bypassCallers.deliver([&] { emit bypassResult(result); });
}

// Labels

QString KivoPartition::label() const
{
    return m_kivoPanel->labels()->partitionLabel(m_number);
}

bool KivoPartition::setLabel(const QString& text, QObject* receiver, const char* slot)
{
    // The label store is updated and announced before the write, so label() returns the new text
    // whatever the panel's answer to the write turns out to be.
    updateLabel(text);
    return m_kivoPanel->writeLabel(KivoLabels::FirstPartitionLabelId + m_number, text, receiver, slot);
}

void KivoPartition::updateLabel(QString label)
{
    qCDebug(lcSecpanel, "KivoZone: got partition %d label '%s'", m_number, qPrintable(label));
    m_kivoPanel->labels()->setPartitionLabel(m_number, label);
    emit labelChanged(label);
}

void KivoPartition::labelDefaulted()
{
    // Re-reads the store rather than keeping its own copy, so the announced text is the defaulted
    // one.
    emit labelChanged(label());
}

} // namespace secpanel

#include "moc_KivoPartition.cpp"
