/*
 * Turns the raw data of four status messages into plain structs, keeping no state and emitting no
 * signals; ModuleStatusSet calls each function and emits what it returns. Only decodeZoneStatus
 * can refuse its data outright, while the others fill in whatever is present.
 */
#include "kivo/ModuleStatusDecoder.h"

#include "kivo/FieldReader.h"

namespace kivo {

// Each bit maps to one flag; e.g. 0x21 sets open and alarm and leaves the other six false.
ModuleStatusDecoder::ZoneStatus ModuleStatusDecoder::zoneStatus(quint8 byte)
{
    ZoneStatus status;
    status.open = byte & 0x01;
    status.tamper = byte & 0x02;
    status.fault = byte & 0x04;
    status.lowBattery = byte & 0x08;
    status.delinquency = byte & 0x10;
    status.alarm = byte & 0x20;
    status.alarmMemory = byte & 0x40;
    status.bypassed = byte & 0x80;
    return status;
}

ModuleStatusDecoder::Zones ModuleStatusDecoder::decodeZoneStatus(const QByteArray& data)
{
    Zones result;
    FieldReader in(data);
    const int first = in.varNumber();
    const quint32 count = static_cast<quint32>(in.varNumber());
    // A per-zone size of 0 is raised to 1, so each entry takes at least its status byte and the
    // skip below never gets a negative count.
    const int perZone = qMax<int>(in.byte(), 1);
    if (!in.ok())
        return result;
    // first is stored before the size check, so a refused result still carries it, with ok false
    // and no zones.
    result.first = first;
    // The count is trusted only as far as the bytes present hold entries.
    if (static_cast<quint64>(count) * perZone != static_cast<quint64>(in.remaining()))
        return result;
    // Reached only when count times perZone equals the bytes left. E.g. first 1, count 3 and
    // perZone 2 need exactly 6 bytes, so the reserve is bounded by the data.
    result.zones.reserve(static_cast<int>(count));
    for (quint32 i = 0; i < count; ++i) {
        result.zones.append(zoneStatus(in.byte()));
        in.skip(perZone - 1);
    }
    // On failure no partial list is returned.
    result.ok = in.ok() && in.atEnd();
    if (!result.ok)
        result.zones.clear();
    return result;
}

ModuleStatusDecoder::BusState ModuleStatusDecoder::decodeBusState(const QByteArray& data)
{
    BusState result;
    // One byte gives busType with state 0 and complete false; empty data gives all zeros.
    result.busType = data.size() > 0 ? static_cast<quint8>(data.at(0)) : 0;
    result.state = data.size() > 1 ? static_cast<quint8>(data.at(1)) : 0;
    result.complete = data.size() >= 2;
    return result;
}

QMap<int, bool> ModuleStatusDecoder::decodeDoorChime(const QByteArray& data)
{
    QMap<int, bool> partitions;
    // E.g. a first byte of 0x05 gives partitions 1 and 3 true and 2 and 4 to 8 false. n bytes
    // always yield the keys 1 to 8n, and empty data gives an empty map.
    for (int i = 0; i < data.size(); ++i) {
        const quint8 byte = static_cast<quint8>(data.at(i));
        for (int k = 0; k < 8; ++k)
            partitions.insert(8 * i + k + 1, (byte >> k) & 1);
    }
    return partitions;
}

ModuleStatusDecoder::ZoneBypass ModuleStatusDecoder::decodeSingleZoneBypass(const QByteArray& data)
{
    ZoneBypass result;
    FieldReader in(data);
    const int zone = in.varNumber();
    if (!in.ok())
        return result;
    // The zone is kept even when the bypass byte is missing; complete is what tells the two cases
    // apart.
    result.zone = zone;
    result.bypassed = in.byte() != 0;   // 0 when missing
    result.complete = in.ok();
    return result;
}

} // namespace kivo
