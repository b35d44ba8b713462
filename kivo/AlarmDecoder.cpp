/*
 * Decodes four panel payload layouts into plain result structs: an alarm memory as a flat list of
 * codes, zone alarms keyed by zone, miscellaneous alarms keyed by key, and zone bypass states
 * keyed by zone. Each decoder reads a leading partition number and then repeated records up to the
 * end of the data. Where a record is cut short by the end, it is dropped and the result is marked.
 */
#include "kivo/AlarmDecoder.h"

#include "kivo/FieldCheck.h"
#include "kivo/KivoDataStream.h"

namespace kivo {

namespace {

constexpr quint8 StateActive = 1;

} // namespace

// The list is built in a fixed order: the fire code, the CO code, each active type by its index,
// then zone codes.
AlarmDecoder::AlarmMemory AlarmDecoder::decodeAlarmMemory(const QByteArray& data, const AlarmTypes& activeTypes)
{
    AlarmMemory memory;
    Application::KivoDataStream in(data);
    memory.partition = in.readVarNumber();
    quint8 flags = 0;
    in >> flags;
    if (flags & 0x01)
        memory.list.append(FireAlarmCode);
    if (flags & 0x02)
        memory.list.append(CoAlarmCode);
    for (int type = 0; type < static_cast<int>(activeTypes.size()); ++type) {
        if (activeTypes[type])
            memory.list.append(type);
    }
    for (int i = 0; !in.atEnd(); ++i) {
        quint8 byte = 0;
        in >> byte;
        memory.zoneBytes = true;
        for (int k = 0; k < 8; ++k) {
            // Bit k of zone byte i gives ZoneCodeBase + 8i + k, so a second byte of 0x05 adds
            // ZoneCodeBase + 8 and ZoneCodeBase + 10.
            if ((byte >> k) & 1)
                memory.list.append(ZoneCodeBase + 8 * i + k);
        }
    }
    return memory;
}

AlarmDecoder::ZoneAlarms AlarmDecoder::decodeZoneAlarms(const QByteArray& data)
{
    ZoneAlarms result;
    Application::KivoDataStream in(data);
    result.partition = in.readVarNumber();
    // The second number must still parse for the header to count as complete.
    in.readVarNumber();   // not used
    if (in.status() != QDataStream::Ok) {
        result.complete = false;
        return result;
    }
    while (!in.atEnd()) {
        const int zone = in.readVarNumber();
        quint8 type = 0;
        quint8 state = 0;
        in >> type >> state;
        if (in.status() != QDataStream::Ok) {
            result.recordCut = true;   // a record cut short by the end is dropped
            break;
        }
        // The type goes in the high byte, so type 3 with state 1 is stored as 769. A repeated zone
        // overwrites the earlier record. Type 0 never marks an active type.
        result.alarms.insert(zone, type * 256 + state);
        if (state == StateActive && type >= 1 && type < static_cast<int>(result.activeTypes.size()))
            result.activeTypes[type] = true;
    }
    return result;
}

AlarmDecoder::Alarms AlarmDecoder::decodeMiscAlarms(const QByteArray& data)
{
    Alarms result;
    Application::KivoDataStream in(data);
    result.partition = in.readVarNumber();
    if (in.status() != QDataStream::Ok) {
        result.complete = false;
        return result;
    }
    while (!in.atEnd()) {
        quint8 key = 0;
        quint8 value = 0;
        in >> key >> value;
        if (in.status() != QDataStream::Ok) {
            result.recordCut = true;   // a last key without its value is dropped
            break;
        }
        // A repeated key keeps the later value.
        result.alarms.insert(key, value);
    }
    return result;
}

AlarmDecoder::ZoneBypass AlarmDecoder::decodeZoneBypassStatus(const QByteArray& data)
{
    ZoneBypass result;
    Application::KivoDataStream in(data);
    // With no partition number, ok stays false.
    if (!FieldCheck::varNumberFollows(in))
        return result;
    result.partition = in.readVarNumber();
    const int pos = static_cast<int>(in.device()->pos());
    const int remaining = data.size() - pos;
    QByteArray bypass;
    QByteArray mask;
    // For partition 0 every remaining byte is bypass data and the mask is all ones. Otherwise the
    // rest is split in half, so 4 bytes give 2 bypass bytes and 2 mask bytes.
    if (result.partition == 0) {
        bypass = data.mid(pos);
        mask = QByteArray(bypass.size(), char(0xFF));
    } else {
        if (remaining % 2 != 0)
            return result;   // bypass and mask bitmaps must be the same size
        bypass = data.mid(pos, remaining / 2);
        mask = data.mid(pos + remaining / 2);
    }
    for (int i = 0; i < bypass.size(); ++i) {
        const quint8 bypassByte = static_cast<quint8>(bypass.at(i));
        const quint8 maskByte = static_cast<quint8>(mask.at(i));
        for (int k = 0; k < 8; ++k) {
            // Only masked bits are reported, as 1-based zones: byte 1, bit 0 is zone 9.
            if ((maskByte >> k) & 1)
                result.bypassed.insert(8 * i + k + 1, (bypassByte >> k) & 1);
        }
    }
    result.ok = true;
    return result;
}

} // namespace kivo
