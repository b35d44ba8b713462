#pragma once

#include "kivo/ModuleStatusSet.h"

#include <QByteArray>
#include <QMap>
#include <QVector>

#include <array>

namespace kivo {

// Decodes the alarm and bypass status messages of the module-status group:
// alarm memory 0x0815, zone alarms 0x0840, miscellaneous alarms 0x0841 and
// zone bypass status 0x0813. Bytes in, values out; the alarm types that the
// zone alarms report active are handed in and out, the set keeps them.
class AlarmDecoder
{
public:
    using AlarmTypes = std::array<bool, ModuleStatusSet::AlarmTypeCount>;

    static constexpr int FireAlarmCode = 3;
    static constexpr int CoAlarmCode = 5;
    static constexpr int ZoneCodeBase = 256;   // 256 + n: zone n+1 in alarm memory

    struct AlarmMemory
    {
        int partition = 0;
        QVector<int> list;
        bool zoneBytes = false;   // the message had zone bytes
    };

    struct ZoneAlarms
    {
        int partition = 0;
        QMap<int, int> alarms;    // zone -> (alarm type << 8) | state
        AlarmTypes activeTypes{};
        bool complete = true;     // false: the numbers before the records were missing, read as 0
        bool recordCut = false;   // the data ended inside a record, which was dropped
    };

    struct Alarms
    {
        int partition = 0;
        QMap<int, int> alarms;
        bool complete = true;     // false: the partition was missing, read as 0
        bool recordCut = false;   // a last key came without its value and was dropped
    };

    struct ZoneBypass
    {
        bool ok = false;
        int partition = 0;
        QMap<int, bool> bypassed;
    };

    // activeTypes: the types the last zone-alarm message reported active;
    // they are listed after the fire and CO codes.
    static AlarmMemory decodeAlarmMemory(const QByteArray& data, const AlarmTypes& activeTypes);
    static ZoneAlarms decodeZoneAlarms(const QByteArray& data);
    static Alarms decodeMiscAlarms(const QByteArray& data);
    // Partition 0: a bypass bitmap of every zone. Another partition: a bypass
    // bitmap, then a mask bitmap of the same size naming its zones.
    static ZoneBypass decodeZoneBypassStatus(const QByteArray& data);
};

} // namespace kivo
