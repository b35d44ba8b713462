#pragma once

#include "tools/panelsim/PanelModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

namespace panelsim {

// The panel's notifications and configuration data as bytes after the
// command word.
class NoticeEncoder
{
public:
    // Configuration sections the simulator answers broadcasts for.
    static constexpr int FunctionKeys = 32;
    static constexpr int OptionsSection = 33;
    static constexpr int FireKeyOption = 1;   // 2 auxiliary, 3 panic
    static constexpr int PanicKeyOption = 3;
    static constexpr int ClockModeOption = 10;   // 1: a 24-hour clock
    static constexpr int DisplayAlarmOption = 15;
    static constexpr int AckTroublesOption = 19;
    static constexpr int DisplayTemperatureOption = 25;
    static constexpr int TemperaturesOption = 26;
    static constexpr int KeypadPartitionOption = 84;
    static constexpr int DisplayCodeOption = 28;
    static constexpr int ZoneLabels = 209;
    static constexpr int PartitionLabels = 211;
    static constexpr int OutputLabels = 212;
    static constexpr int UserLabels = 217;
    // One label each, as item 1: the fire zone's (label id 65), the CO
    // alarm's (100), failed to arm (66) and alarm while armed (67).
    static constexpr int FireLabel = 210;
    static constexpr int CoLabel = 213;
    static constexpr int FailedToArmLabel = 214;
    static constexpr int AlarmWhileArmedLabel = 215;
    // The label id a one-label section carries, 0 for another section.
    static int systemLabelId(int section);

    // 0x0220: packed date and time.
    static QByteArray timeBroadcast(const QDateTime& time);
    // 0x0230: partition, flags (bit 7 on, bit 0 audible), seconds left.
    static QByteArray exitDelay(int partition, bool on, int seconds);
    // 0x0221: flags (bit 7 outdoor, bits 0-1 unit), sensor number, and the
    // value as sign (bit 15) and magnitude.
    static QByteArray temperature(bool outdoor, int unit, int number, int degrees);
    // 0x0231: partition, status (0 over, 1 running, 2 and 3 its louder
    // last seconds), seconds left.
    static QByteArray entryDelay(int partition, int status, int seconds);
    // 0x0233: partition, arming type, active (1) or over (0), seconds left.
    static QByteArray armingPreAlert(int partition, int type, bool active, int seconds);
    // 0x0232: partition, arming type, method (1: with a code), user.
    static QByteArray arming(int partition, int type, bool withCode, int user);
    // 0x0234 enrolment and 0x0236 code length: one byte.
    static QByteArray byteValue(int value);
    // 0x0235: one activity record, type and state.
    static QByteArray activity(int type, int state);
    // 0x023C alarm in memory and 0x023F troubles of a partition.
    static QByteArray partitionFlag(int partition, bool flag);
    // 0x0242: the general activity of a partition (the keypad skips the
    // number): one record of type and state.
    static QByteArray generalActivity(int partition, int type, int state);
    // 0x02A0: the partition the keypad now shows.
    static QByteArray partitionSwitched(int partition);
    // 0x0244: the partition (as a bit set), output, status (1 on, 0 off).
    static QByteArray outputActivation(int partition, int output, bool on);
    // 0x0702: partition, lead (0 in, 1 out), user, access, mode, time.
    static QByteArray modeAnnouncement(int partition, bool leadIn, int user, int mode, const QDateTime& time);
    // 0x0770: partition and the bitmap of its zones.
    static QByteArray zoneAssignment(const PanelModel& model, int partition);
    // 0x0771: records of the section's items first..last that the panel
    // knows, one record per item (labels differ in length).
    static QByteArray configBroadcast(const PanelModel& model, int section, int first, int last);
    // 0x4738: first, count, bytes per user, partitions of each user.
    static QByteArray userPartitions(const PanelModel& model, int first, int count);
};

} // namespace panelsim
