/*
 * Decodes partition status data. readBlock reads a count byte, a bitmap byte, then length-prefixed
 * records for the named partitions, and hands up to three bytes of each record to decodeRecord.
 * decodeRecord interprets byte 1 through armState and delayState and bytes 2 and 3 as flags.
 * decodePartitionStatus accepts a block only if it ends exactly at the data's end.
 * decodeGlobalStatus reads a 4-byte packed time, then a block, then takes every remaining byte as
 * eight zone-alarm flags.
 */
#include "kivo/PartitionStatusDecoder.h"

#include "kivo/KivoDataStream.h"
#include "kivo/KivoLog.h"

namespace kivo {

namespace {

bool bit(quint8 byte, int k)
{
    return (byte >> k) & 1;
}

constexpr int ArmedBit = 0;
constexpr int NoDelayBit = 4;

} // namespace

// Armed states are 0 to 7, with 4 added when the no-delay bit is set; unarmed states are 8 to 11.
// The higher bit wins when several are set. Example: 0x15 sets bits 0, 2 and 4, giving 4 + 2 = 6.
int PartitionStatusDecoder::armState(quint8 byte1)
{
    if (bit(byte1, ArmedBit)) {
        const int base = bit(byte1, NoDelayBit) ? 4 : 0;
        if (bit(byte1, 3))
            return base + 3;   // Night Armed
        if (bit(byte1, 2))
            return base + 2;   // Away Armed
        if (bit(byte1, 1))
            return base + 1;   // Stay Armed
        if (base == 0)
            qCWarning(lcKivo, "Kivo ModuleStatusSet: arm state unknown");
        return base;           // Armed
    }
    if (bit(byte1, 4))
        return 11;             // Walk Test
    if (bit(byte1, 3))
        return 10;             // Not Ready
    if (bit(byte1, 2))
        return 9;              // Ready to Force Arm
    if (bit(byte1, 1))
        return 8;              // Ready to Arm
    qCWarning(lcKivo, "Kivo ModuleStatusSet: unarmed status unknown");
    // An unarmed byte with none of the known bits reports 10 after the warning.
    return 10;
}

// Bit 7 outranks bit 6, which outranks bit 5; an unarmed byte always gives 0.
int PartitionStatusDecoder::delayState(quint8 byte1)
{
    if (!bit(byte1, ArmedBit))
        return 0;
    if (bit(byte1, 7))
        return 3;   // quick exit
    if (bit(byte1, 6))
        return 2;   // entry delay
    if (bit(byte1, 5))
        return 1;   // exit delay
    return 0;
}

PartitionStatusDecoder::PartitionStatus PartitionStatusDecoder::decodeRecord(const QByteArray& record)
{
    PartitionStatus status;
    // An empty record returns the defaults untouched. A shorter record leaves the fields of its
    // missing bytes at their defaults.
    if (record.isEmpty())
        return status;
    const quint8 byte1 = static_cast<quint8>(record.at(0));
    status.armState = armState(byte1);
    status.delayState = delayState(byte1);
    if (record.size() >= 2) {
        const quint8 byte2 = static_cast<quint8>(record.at(1));
        status.alarm = bit(byte2, 0);
        status.troubles = bit(byte2, 1);
        status.bypasses = bit(byte2, 2);
        status.busy = bit(byte2, 3);
        status.alarmMemory = bit(byte2, 4);
        status.chime = bit(byte2, 5);
        status.bell = bit(byte2, 6);
        status.buzzer = bit(byte2, 7);
    }
    if (record.size() >= 3) {
        const quint8 byte3 = static_cast<quint8>(record.at(2));
        status.firePreAlert = bit(byte3, 0);
        status.fireAlarm = bit(byte3, 1);
        status.coAlarm = bit(byte3, 2);
        status.keypadBlanking = bit(byte3, 3);
        status.byte3Bit4 = bit(byte3, 4);
        status.keypadPreBlanking = bit(byte3, 7);
        // Fire wins over CO when both bits are set; neither bit gives 256.
        status.alarmType = status.fireAlarm ? 3 : status.coAlarm ? 5 : 256;
        if (bit(byte3, 6)) {
            status.ready = true;
            status.delayState = 4;   // arming in progress, whatever byte 1 said
        }
    }
    return status;
}

bool PartitionStatusDecoder::readBlock(const QByteArray& data, int& pos, Block& block)
{
    if (data.size() - pos < 2)
        return false;
    const quint8 count = static_cast<quint8>(data.at(pos++));
    const quint8 bitmap = static_cast<quint8>(data.at(pos++));
    block.bitmapGiven = bitmap != 0;
    if (count == 0)
        return true;
    if (count > 1) {
        // Only partitions 1 to 8 exist here: a wider bitmap would be read
        // out of step.
        qCWarning(lcKivo, "Kivo ModuleStatusSet: partition bitmap of %u bytes not supported", count);
        return false;
    }

    // A zero bitmap stands for all eight partitions but still leaves bitmapGiven false.
    const int partitions = bitmap == 0 ? 0xFF : bitmap;
    int length = 0;
    for (int k = 0; k < 8; ++k) {
        if (!bit(static_cast<quint8>(partitions), k))
            continue;
        // A nonzero length, once read, is reused for every later partition. With bitmap 0x03 and
        // bytes 2, a, b, c, d, partition 1 gets a b and partition 2 gets c d.
        if (length == 0) {
            if (pos >= data.size())
                return false;
            length = static_cast<quint8>(data.at(pos++));
            if (length == 0)
                continue;   // no record; the next partition starts with a length again
        }
        if (data.size() - pos < length)
            return false;
        // Only the first three bytes are decoded, but pos still moves past the whole record.
        const QByteArray record = data.mid(pos, qMin(length, 3));
        pos += length;
        if (record.at(0) == 0)
            continue;   // byte 1 of 0 names no state: no entry
        const PartitionStatus status = decodeRecord(record);
        block.status.insert(k + 1, status);
        block.chime.insert(k + 1, status.chime);
    }
    return true;
}

PartitionStatusDecoder::Block PartitionStatusDecoder::decodePartitionStatus(const QByteArray& data)
{
    Block block;
    int pos = 0;
    // Trailing bytes after the block make ok false, even though the block still holds its decoded
    // records.
    block.ok = readBlock(data, pos, block) && pos == data.size();
    return block;
}

PartitionStatusDecoder::GlobalStatus PartitionStatusDecoder::decodeGlobalStatus(const QByteArray& data)
{
    GlobalStatus global;
    // Fewer than four bytes returns the result as constructed, without setting ok.
    if (data.size() < 4)
        return global;
    {
        Application::KivoDataStream in(data.left(4));
        global.time = in.readPackedDateTime();
    }
    int pos = 4;
    Block block;
    if (!readBlock(data, pos, block))
        return global;
    global.bitmapGiven = block.bitmapGiven;
    global.status = block.status;
    global.zoneAlarms.reserve((data.size() - pos) * 8);
    // Bit 0 of each byte is appended first, so 2 bytes give 16 flags. Unlike
    // decodePartitionStatus, any bytes after the block are accepted here.
    for (; pos < data.size(); ++pos) {
        const quint8 byte = static_cast<quint8>(data.at(pos));
        for (int k = 0; k < 8; ++k)
            global.zoneAlarms.append(bit(byte, k));
    }
    global.ok = true;
    return global;
}

} // namespace kivo
