#pragma once

#include "secpanel/AlarmMemory.h"
#include "secpanel/KivoModeActivity.h"

#include <QVector>

namespace secpanel {

class KivoPartition;

// The alarm memory of a partition bound to the kivo protocol. Entering asks
// the module-status set for the partition's alarm memory; the answer, and
// every alarm memory the panel pushes for this partition (for any partition
// on a global keypad), replaces the list and puts the cursor in front.
//
// Unlike the other modes it never becomes the panel's current activity.
class KivoAlarmMemory : public KivoModeActivity<AlarmMemory>
{
    Q_OBJECT

public:
    // Entries below this are alarm types, from it on zones (entry - 255).
    static constexpr int FirstZoneCode = 256;
    static constexpr int MaxAlarmType = 28;

    explicit KivoAlarmMemory(KivoPartition* partition);

    KivoPartition* partition() const { return m_partition; }

    bool hasNext() const override;
    bool hasPrevious() const override;
    int next() override;
    int previous() override;
    void toFront() override;
    void toBack() override;

protected:
    bool sendEnter(const QString& code) override;
    bool sendExit() override;

private slots:
    void handleResult(int result) { foldEnterResult(result); }
    void handleExit(int result) { foldExitResult(result); }
    void alarmMemory(int partition, const QVector<int>& alarmMemory);

private:
    // Whether the entry names an alarm type or a zone the panel has.
    bool isKnownEntry(int entry) const;

    KivoPartition* m_partition;
    QVector<int> m_list;
    int m_cursor = 0;   // the number of entries before the cursor
};

} // namespace secpanel
