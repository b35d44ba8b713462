/*
 * Keeps a partition's alarm memory as a list with a cursor. Entering requests the list from the
 * module-status set. Every alarm memory report the set emits for this partition (for any partition
 * on a global keypad) replaces the list, drops entries that name neither an alarm type nor a zone
 * the panel has, and moves the cursor to the front. next and previous walk the list from the
 * cursor and return NoEntry at either end.
 */
#include "secpanel/KivoAlarmMemory.h"

#include "kivo/ModuleStatusSet.h"
#include "secpanel/KivoPartition.h"
#include "secpanel/SecpanelLog.h"

namespace secpanel {

KivoAlarmMemory::KivoAlarmMemory(KivoPartition* partition)
    : KivoModeActivity(partition->kivoPanel(), partition->number(), partition, partition, PendsOnTag)
    , m_partition(partition)
{
    connect(application()->moduleStatusSet, &kivo::ModuleStatusSet::alarmMemory, this,
            &KivoAlarmMemory::alarmMemory);
}

bool KivoAlarmMemory::sendEnter(const QString& code)
{
    return application()->moduleStatusSet->requestAlarmMemory(partitionNumber(), code, this,
                                                              SLOT(handleResult(int)));
}

bool KivoAlarmMemory::sendExit()
{
    return kivoPanel()->sendEnd(this, partitionNumber(), false, this, SLOT(handleExit(int)));
}

// Entries from 256 on are zones counted from 1, so 256 is zone 1; with 8 zones, 263 is kept and
// 264 dropped. Below 256, only 1 to 28 pass.
bool KivoAlarmMemory::isKnownEntry(int entry) const
{
    if (entry >= FirstZoneCode)
        return entry - (FirstZoneCode - 1) <= kivoPanel()->m_zones.size();
    return entry >= 1 && entry <= MaxAlarmType;
}

void KivoAlarmMemory::alarmMemory(int partition, const QVector<int>& alarmMemory)
{
    if (partition != partitionNumber() && !kivoPanel()->isGlobalKeypad())
        return;
    // The screens look zones up by these entries: one beyond the panel's
    // zones is dropped, not shown.
    QVector<int> list;
    for (const int entry : alarmMemory) {
        if (isKnownEntry(entry))
            list.append(entry);
        else
            qCWarning(lcSecpanel, "KivoAlarmMemory: alarm memory entry %d of partition %d dropped", entry, partition);
    }
    m_list = list;
    m_cursor = 0;
}

bool KivoAlarmMemory::hasNext() const
{
    return m_cursor < m_list.size();
}

bool KivoAlarmMemory::hasPrevious() const
{
    return m_cursor > 0;
}

// next returns the entry at the cursor and then advances, while previous steps back first: with
// [3, 257], next gives 3 and then 257, and previous then gives 257 again.
int KivoAlarmMemory::next()
{
    if (!hasNext())
        return NoEntry;
    return m_list.at(m_cursor++);
}

int KivoAlarmMemory::previous()
{
    if (!hasPrevious())
        return NoEntry;
    return m_list.at(--m_cursor);
}

void KivoAlarmMemory::toFront()
{
    m_cursor = 0;
}

void KivoAlarmMemory::toBack()
{
    m_cursor = m_list.size();
}

} // namespace secpanel

#include "moc_KivoAlarmMemory.cpp"
