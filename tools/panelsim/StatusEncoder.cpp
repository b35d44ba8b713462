/*
 * Builds the payloads of the panel's data messages from a PanelModel, using static functions that
 * keep no state between calls. Each function writes its fields in order through a KivoDataStream
 * or WireFormat helpers and returns the bytes. Troubles become bits at the positions the keypad's
 * decoder table gives their codes; troubleBit() finds them and troubleBytes() packs them into
 * per-group bytes. Partitions become three status bytes each behind a bitmap header. Zone and
 * partition sets become bitmaps of (count + 7) / 8 bytes.
 */
#include "tools/panelsim/StatusEncoder.h"

#include "kivo/KivoDataStream.h"
#include "kivo/TroubleDecoder.h"
#include "tools/panelsim/TroubleGroups.h"
#include "tools/panelsim/WireFormat.h"

#include <QMap>

#include <algorithm>

namespace panelsim {

namespace {

using Stream = kivo::Application::KivoDataStream;

// panelStatus and softwareVersion both write this value, so the two messages report the same
// product id.
constexpr quint16 ProductId = 0x0001;

// Byte g: the bits of the model's troubles in group g. A trouble the table
// has no bit for sets the bit of its group, where the table has one.
QByteArray troubleBytes(const PanelModel& model, int groups)
{
    QByteArray bytes(groups, '\0');
    for (int code : model.troubles) {
        int bit = StatusEncoder::troubleBit(code);
        // When a code has no bit of its own, the low 16 bits of its TroubleGroups group are looked
        // up in the table instead.
        if (bit < 0 && TroubleGroups::groupOf(code) != 0)
            bit = StatusEncoder::troubleBit(TroubleGroups::groupOf(code) & 0xFFFF);
        // Bits beyond the bytes asked for are dropped. For example, bit 50 falls in byte 6, which
        // systemTroubles (6 bytes) drops and groupedTroubles (7 bytes) keeps.
        if (bit >= 0 && bit / 8 < groups)
            bytes[bit / 8] = static_cast<char>(bytes.at(bit / 8) | (1 << (bit % 8)));
    }
    return bytes;
}

} // namespace

int StatusEncoder::troubleBit(int code)
{
    // The keypad's decoder table gives each bit its code, 0 where a bit has none.
    if (code == 0)
        return -1;
    // The scan covers every group and bit, and the first match wins. For example, a match at group
    // 2, bit 3 returns 19.
    for (int group = 0; group < kivo::TroubleDecoder::GroupCount; ++group)
        for (int bit = 0; bit < 8; ++bit)
            if (kivo::TroubleDecoder::code(group, bit) == code)
                return group * 8 + bit;
    return -1;
}

QByteArray StatusEncoder::capabilities(const PanelModel& model)
{
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    // The zone and partition counts are list sizes, while the other four values are model fields.
    out.writeVarNumber(static_cast<quint32>(model.zones.size()));
    out.writeVarNumber(static_cast<quint32>(model.userCapacity));
    out.writeVarNumber(static_cast<quint32>(model.partitions.size()));
    out.writeVarNumber(static_cast<quint32>(model.fobs));
    out.writeVarNumber(static_cast<quint32>(model.prox));
    out.writeVarNumber(static_cast<quint32>(model.outputs));
    return bytes;
}

QByteArray StatusEncoder::panelStatus()
{
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    out << quint8(0) << ProductId;
    return bytes;
}

QByteArray StatusEncoder::softwareVersion()
{
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    out.writeHexString(QStringLiteral("01000000"));
    out.writeHexString(QStringLiteral("0208"));
    out << ProductId << quint8(0) << quint8(0) << quint8(0);
    return bytes;
}

QByteArray StatusEncoder::zoneStatus(const PanelModel& model, int first, int count)
{
    // Zones are taken as numbered from 1. For example, with 8 zones, first 6 and count 10,
    // available is 3 and three status bytes follow.
    const int available = std::max(0, model.zones.size() - first + 1);
    const int n = std::min(count, available);
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    out.writeVarNumber(static_cast<quint32>(first));
    out.writeVarNumber(static_cast<quint32>(n));
    out << quint8(1);
    for (int i = 0; i < n; ++i)
        out << model.zone(first + i)->statusByte();
    return bytes;
}

QByteArray StatusEncoder::partitionBlock(const PanelModel& model, const QList<int>& partitions)
{
    quint8 bitmap = 0;
    // Partition p sets bit p - 1, so {1, 3} gives 0x05. Numbers outside 1-8 are skipped, and
    // duplicates set the same bit.
    for (int p : partitions)
        if (p >= 1 && p <= 8)
            bitmap = static_cast<quint8>(bitmap | (1 << (p - 1)));
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    // A bitmap of 0 would stand for all eight partitions: an empty answer
    // has no bitmap at all.
    if (bitmap == 0) {
        out << quint8(0);
        return bytes;
    }
    out << quint8(1) << bitmap << quint8(3);
    // Records follow bit order rather than list order, so {3, 1} writes partition 1 before
    // partition 3.
    for (int p = 1; p <= 8; ++p) {
        if (!(bitmap & (1 << (p - 1))))
            continue;
        // A partition the panel lacks: a record of zeros, which names no
        // state (the reader makes no entry for it).
        const PanelModel::Partition* partition = model.partition(p);
        if (partition)
            out << model.statusByte1(*partition) << model.statusByte2(*partition) << model.statusByte3(*partition);
        else
            out << quint8(0) << quint8(0) << quint8(0);
    }
    return bytes;
}

QByteArray StatusEncoder::allPartitionsBlock(const PanelModel& model)
{
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    // This block always holds eight records, one for each partition 1-8.
    out << quint8(1) << quint8(0) << quint8(3);
    for (int p = 1; p <= 8; ++p) {
        const PanelModel::Partition* partition = model.partition(p);
        if (partition)
            out << model.statusByte1(*partition) << model.statusByte2(*partition) << model.statusByte3(*partition);
        else
            out << quint8(0) << quint8(0) << quint8(0);
    }
    return bytes;
}

QByteArray StatusEncoder::pushedPartitionBlock(const PanelModel& model)
{
    // The choice is made when the push is built, so a keypad's global mode decides the form of
    // each push.
    return model.keypadGlobalNow() ? allPartitionsBlock(model) : partitionBlock(model, model.partitionNumbers());
}

QByteArray StatusEncoder::globalStatus(const PanelModel& model, const QDateTime& time)
{
    QByteArray bytes;
    {
        // The stream's scope ends before the array is extended directly below.
        Stream out(&bytes, QIODevice::WriteOnly);
        out.writePackedDateTime(time);
    }
    bytes.append(pushedPartitionBlock(model));
    QList<int> alarms;
    for (const PanelModel::Zone& zone : model.zones)
        if (zone.alarm)
            alarms.append(zone.number);
    // For example, 10 zones give a 2-byte bitmap.
    bytes.append(WireFormat::bitmap(alarms, (model.zones.size() + 7) / 8));
    return bytes;
}

QByteArray StatusEncoder::zoneBypassStatus(const PanelModel& model, int partition)
{
    QList<int> bypassed;
    for (const PanelModel::Zone& zone : model.zones)
        if (zone.bypassed)
            bypassed.append(zone.number);
    const int size = (model.zones.size() + 7) / 8;
    QByteArray bytes = WireFormat::varNumber(static_cast<quint32>(partition));
    bytes.append(WireFormat::bitmap(bypassed, size));
    // Partition 0 gets only the bypass bits. Any other partition also gets its zone mask, in the
    // same number of bytes.
    if (partition != 0)
        bytes.append(WireFormat::bitmap(model.zonesOf(partition), size));
    return bytes;
}

QByteArray StatusEncoder::systemTroubles(const PanelModel& model)
{
    return troubleBytes(model, 6);
}

QByteArray StatusEncoder::alarmMemory(const PanelModel& model, int partition)
{
    QList<int> memory;
    for (const PanelModel::Zone& zone : model.zones)
        if (zone.alarmMemory && (partition == 0 || zone.partition == partition))
            memory.append(zone.number);
    bool fire = false;
    bool co = false;
    for (const PanelModel::Partition& p : model.partitions) {
        if (partition == 0 || p.number == partition) {
            // The flags are ORed across the matching partitions, so one partition with the memory
            // is enough.
            fire = fire || p.fireAlarmMemory;
            co = co || p.coAlarmMemory;
        }
    }
    QByteArray bytes = WireFormat::varNumber(static_cast<quint32>(partition));
    // For example, fire and CO memory together give 0x03.
    bytes.append(static_cast<char>((fire ? 0x01 : 0) | (co ? 0x02 : 0)));
    bytes.append(WireFormat::bitmap(memory, (model.zones.size() + 7) / 8));
    return bytes;
}

QByteArray StatusEncoder::busState()
{
    return QByteArray(2, '\0');
}

QByteArray StatusEncoder::troubleDetail(const PanelModel& model, int deviceType, int number)
{
    // The request carries the low byte of the trouble number only.
    QList<int> devices;
    for (int code : model.troubles)
        if (((code >> 16) & 0xFF) == deviceType && (code & 0xFF) == number)
            devices += model.troubleDevices.value(code);
    QByteArray bytes;
    bytes.append(static_cast<char>(deviceType));
    bytes.append(static_cast<char>(number));
    bytes.append(WireFormat::bitmap(devices));
    return bytes;
}

QByteArray StatusEncoder::troubleChanges(const PanelModel& model)
{
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    for (int code : model.troubles) {
        QList<int> modules = model.troubleDevices.value(code);
        if (modules.isEmpty())
            modules.append(0);   // the panel itself
        for (int module : modules) {
            out.writeVarNumber(static_cast<quint32>((code >> 16) & 0xFF));
            // For example, code 0x02003F is written as type 2, number 0x3F.
            out.writeVarNumber(static_cast<quint32>(code & 0xFFFF));
            out.writeVarNumber(static_cast<quint32>(module));
            out << quint8(1);   // in trouble
        }
    }
    return bytes;
}

QByteArray StatusEncoder::doorChime(const PanelModel& model)
{
    QList<int> chimes;
    for (const PanelModel::Partition& partition : model.partitions)
        if (partition.chime)
            chimes.append(partition.number);
    return WireFormat::bitmap(chimes, (model.partitions.size() + 7) / 8);
}

QByteArray StatusEncoder::singleZoneBypass(const PanelModel& model, int zone)
{
    const PanelModel::Zone* z = model.zone(zone);
    QByteArray bytes = WireFormat::varNumber(static_cast<quint32>(zone));
    // A zone number the model lacks is reported as not bypassed.
    bytes.append(z && z->bypassed ? '\1' : '\0');
    return bytes;
}

QByteArray StatusEncoder::groupedTroubles(const PanelModel& model, int groups)
{
    // Bit 7 and above are dropped, so groups 0x85 becomes mask 0x05 and bytes 0 and 2 of the table
    // follow in ascending order.
    const int mask = groups & 0x7F;
    const QByteArray all = troubleBytes(model, 7);
    QByteArray bytes = WireFormat::varNumber(static_cast<quint32>(mask));
    for (int g = 0; g < 7; ++g)
        if (mask & (1 << g))
            bytes.append(all.at(g));
    return bytes;
}

QByteArray StatusEncoder::troubleList(const PanelModel& model, int number)
{
    const QMap<int, QList<int>> byType = TroubleGroups::listAnswer(model.troubles, number);
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    // QMap iterates its keys in ascending order, so records come out sorted by device type.
    for (auto it = byType.cbegin(); it != byType.cend(); ++it) {
        out.writeVarNumber(static_cast<quint32>(it.key()));
        // The count field is a single byte.
        out << static_cast<quint8>(it.value().size());
        for (int trouble : it.value())
            out.writeVarNumber(static_cast<quint32>(trouble));
    }
    return bytes;
}

QByteArray StatusEncoder::zoneAlarms(const PanelModel& model, int partition)
{
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    out.writeVarNumberOrEmpty(partition);
    out.writeVarNumberOrEmpty(0);
    for (const PanelModel::Zone& zone : model.zones) {
        // Only zones in alarm are listed, and only from the given partition unless it is 0.
        if (zone.alarm && (partition == 0 || zone.partition == partition)) {
            out.writeVarNumber(static_cast<quint32>(zone.number));
            out << quint8(1) << quint8(1);   // burglary, active
        }
    }
    return bytes;
}

QByteArray StatusEncoder::miscAlarms(int partition)
{
    return WireFormat::varNumber(static_cast<quint32>(partition));
}

} // namespace panelsim
