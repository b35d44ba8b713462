#pragma once

#include "kivo/ModuleStatusSet.h"

#include <QByteArray>
#include <QMap>
#include <QVector>

namespace kivo {

// Decodes the simpler status messages of the module-status group: zone
// status 0x0811, bus state 0x0816, door chime 0x0819 and single zone bypass
// 0x0820. Bytes in, values out.
class ModuleStatusDecoder
{
public:
    using ZoneStatus = ModuleStatusSet::ZoneStatus;

    struct Zones
    {
        bool ok = false;
        int first = 0;
        QVector<ZoneStatus> zones;   // entry i is zone first + i
    };

    // complete: every field was there. The bus state and the single zone
    // bypass are never refused; a missing field reads as 0.
    struct BusState
    {
        bool complete = false;
        int busType = 0;
        int state = 0;
    };

    struct ZoneBypass
    {
        bool complete = false;
        int zone = 0;
        bool bypassed = false;
    };

    static ZoneStatus zoneStatus(quint8 byte);

    // First zone, zone count n, bytes per zone b (0 counts as 1), then
    // exactly n entries of b bytes, of which the first is decoded.
    static Zones decodeZoneStatus(const QByteArray& data);
    // Bus type and state, one byte each.
    static BusState decodeBusState(const QByteArray& data);
    // Bit k of byte i is the chime of partition 8i+k+1; every bit is entered.
    static QMap<int, bool> decodeDoorChime(const QByteArray& data);
    // Zone (variable number), then a byte: not 0 when bypassed. A zone of
    // more than four bytes reads as 0 and the byte after it is not read.
    static ZoneBypass decodeSingleZoneBypass(const QByteArray& data);
};

} // namespace kivo
