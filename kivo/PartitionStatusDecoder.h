#pragma once

#include "kivo/ModuleStatusSet.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QVector>

namespace kivo {

// Decodes the partition status block (0x0812, and inside the global status
// 0x0810) into one PartitionStatus per partition. Bytes in, records out.
//
// Block: bitmap byte count N (0 or 1), partition bitmap B (bit k is
// partition k+1, 0 means all eight), then for each partition of the bitmap
// a record of L bytes, L given by a length byte before the first record (a
// length 0 gives that partition no record and the next one reads a length
// again). Record bytes: arm state, flags, more flags; bytes beyond the third
// are skipped.
class PartitionStatusDecoder
{
public:
    using PartitionStatus = ModuleStatusSet::PartitionStatus;

    struct Block
    {
        bool ok = false;             // the block was complete
        bool bitmapGiven = false;    // B was not 0: the panel named partitions
        QMap<int, PartitionStatus> status;
        QMap<int, bool> chime;
    };

    struct GlobalStatus
    {
        bool ok = false;
        bool bitmapGiven = false;
        QDateTime time;
        QMap<int, PartitionStatus> status;
        QVector<bool> zoneAlarms;    // eight per byte, bit 0 first
    };

    // 0x0812: the block and nothing after it.
    static Block decodePartitionStatus(const QByteArray& data);
    // 0x0810: packed date and time, the block, zone alarm bytes to the end.
    static GlobalStatus decodeGlobalStatus(const QByteArray& data);

    // The record of byte 1 to byte 3; bytes absent (length below 3) leave
    // their fields 0.
    static PartitionStatus decodeRecord(const QByteArray& record);
    static int armState(quint8 byte1);
    // Delay state from byte 1: only an armed partition has one.
    static int delayState(quint8 byte1);

private:
    // Reads the block from data at pos; pos ends after it. False when the
    // block is cut short or not one this keypad can read.
    static bool readBlock(const QByteArray& data, int& pos, Block& block);
};

} // namespace kivo
