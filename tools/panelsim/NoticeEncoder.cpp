/*
 * Builds the payloads that follow the command word of the panel's notices and configuration
 * replies. It writes variable-length numbers, UTF-16 strings, packed date-times and bit sets
 * through the KivoDataStream writer and the WireFormat helpers. Every function reads the
 * PanelModel but never changes it, and keeps no state between calls. The delay and arming notices
 * share one layout built by partitionNotice. configBroadcast picks a section and writes one record
 * for each item in first..last that the model holds, clipped to the keypad's label limits.
 */
#include "tools/panelsim/NoticeEncoder.h"

#include "kivo/KivoDataStream.h"
#include "tools/panelsim/WireFormat.h"

#include <algorithm>
#include <cstdlib>

namespace panelsim {

namespace {

using Stream = kivo::Application::KivoDataStream;

// Hard limits of the keypad's label broadcasts.
constexpr int MaxZoneLabel = 128;
constexpr int MaxPartitionLabel = 8;

// The record is the section, the item number written twice, the value's length in bytes, then the
// raw value bytes.
void writeRecord(Stream& out, int section, int item, const QByteArray& value)
{
    out.writeVarNumber(static_cast<quint32>(section));
    out.writeVarNumber(static_cast<quint32>(item));
    out.writeVarNumber(static_cast<quint32>(item));
    out.writeVarNumber(static_cast<quint32>(value.size()));
    out.writeRawData(value.constData(), value.size());
}

// The delay and arming notices: partition, their bytes, a number (seconds
// or user).
QByteArray partitionNotice(int partition, const QByteArray& fields, int number)
{
    // The partition comes first, then the notice's own fixed bytes, and last the seconds or user
    // number.
    QByteArray bytes = WireFormat::varNumber(static_cast<quint32>(partition));
    bytes.append(fields);
    bytes.append(WireFormat::varNumber(static_cast<quint32>(number)));
    return bytes;
}

// The result is whatever the stream's UTF-16 writer produces for the text, and it becomes a
// record's value as a whole.
QByteArray utf16(const QString& text)
{
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    out.writeUtf16String(text);
    return bytes;
}

} // namespace

QByteArray NoticeEncoder::timeBroadcast(const QDateTime& time)
{
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    out.writePackedDateTime(time);
    return bytes;
}

QByteArray NoticeEncoder::exitDelay(int partition, bool on, int seconds)
{
    // On writes 0x81, which sets bit 7 (running) and bit 0 (audible). Negative seconds are sent as
    // 0, for example -3 becomes 0.
    return partitionNotice(partition, QByteArray(1, char(on ? 0x81 : 0x00)), std::max(0, seconds));
}

QByteArray NoticeEncoder::entryDelay(int partition, int status, int seconds)
{
    return partitionNotice(partition, QByteArray(1, char(status)), std::max(0, seconds));
}

QByteArray NoticeEncoder::armingPreAlert(int partition, int type, bool active, int seconds)
{
    return partitionNotice(partition, QByteArray(1, char(type)) + char(active ? 1 : 0), std::max(0, seconds));
}

QByteArray NoticeEncoder::arming(int partition, int type, bool withCode, int user)
{
    // Unlike the delay notices, the user number is not clamped.
    return partitionNotice(partition, QByteArray(1, char(type)) + char(withCode ? 1 : 0), user);
}

QByteArray NoticeEncoder::byteValue(int value)
{
    // Only the low 8 bits survive, for example 300 is sent as 44.
    return QByteArray(1, static_cast<char>(value));
}

QByteArray NoticeEncoder::activity(int type, int state)
{
    return WireFormat::varNumber(static_cast<quint32>(type)) + WireFormat::varNumber(static_cast<quint32>(state));
}

QByteArray NoticeEncoder::partitionFlag(int partition, bool flag)
{
    QByteArray bytes = WireFormat::varNumber(static_cast<quint32>(partition));
    bytes.append(flag ? '\1' : '\0');
    return bytes;
}

QByteArray NoticeEncoder::generalActivity(int partition, int type, int state)
{
    QByteArray bytes = WireFormat::varNumber(static_cast<quint32>(partition));
    bytes.append(WireFormat::varNumber(static_cast<quint32>(type)));
    bytes.append(WireFormat::varNumber(static_cast<quint32>(state)));
    return bytes;
}

QByteArray NoticeEncoder::partitionSwitched(int partition)
{
    return WireFormat::varNumber(static_cast<quint32>(partition));
}

QByteArray NoticeEncoder::modeAnnouncement(int partition, bool leadIn, int user, int mode, const QDateTime& time)
{
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    out.writeVarNumber(static_cast<quint32>(partition));
    // The lead byte is the inverse of the flag: a lead-in is written as 0 and a lead-out as 1.
    out << static_cast<quint8>(leadIn ? 0 : 1);
    out.writeVarNumber(static_cast<quint32>(user));
    // The access byte is always 0, followed by the mode number.
    out << quint8(0) << static_cast<quint8>(mode);
    out.writePackedDateTime(time);
    return bytes;
}

QByteArray NoticeEncoder::zoneAssignment(const PanelModel& model, int partition)
{
    QByteArray bytes = WireFormat::varNumber(static_cast<quint32>(partition));
    bytes.append(WireFormat::bitmap(model.zonesOf(partition)));
    return bytes;
}

int NoticeEncoder::systemLabelId(int section)
{
    switch (section) {
    case FireLabel:
        return PanelModel::FireLabelId;
    case CoLabel:
        return PanelModel::CoLabelId;
    case FailedToArmLabel:
        return PanelModel::FailedToArmLabelId;
    case AlarmWhileArmedLabel:
        return PanelModel::AlarmWhileArmedLabelId;
    default:
        return 0;
    }
}

QByteArray NoticeEncoder::configBroadcast(const PanelModel& model, int section, int first, int last)
{
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    switch (section) {
    case ZoneLabels:
        // The range is raised to start at 1 and capped by the zone count and 128. For example,
        // first 0 and last 500 with 40 zones gives items 1 to 40.
        for (int n = std::max(first, 1); n <= std::min({last, model.zones.size(), MaxZoneLabel}); ++n)
            writeRecord(out, section, n, utf16(model.zone(n)->label));
        break;
    case PartitionLabels:
        // Same clipping as the zone labels, but at most 8 partitions.
        for (int n = std::max(first, 1); n <= std::min({last, model.partitions.size(), MaxPartitionLabel}); ++n)
            writeRecord(out, section, n, utf16(model.partition(n)->label));
        break;
    case OutputLabels:
        for (const PanelModel::Partition& partition : model.partitions) {
            for (auto it = partition.outputLabels.constBegin(); it != partition.outputLabels.constEnd(); ++it) {
                // The item number comes from the partition and the output key. Records are written
                // partition by partition in the map's key order, not sorted by item.
                const int item = PanelModel::outputLabelItem(partition.number, it.key());
                if (item >= first && item <= last)
                    writeRecord(out, section, item, utf16(it.value()));
            }
        }
        break;
    case UserLabels:
        // Only users present in the model are written, so gaps in the range produce no record.
        for (const PanelModel::User& user : model.users)
            if (user.number >= first && user.number <= last)
                writeRecord(out, section, user.number, utf16(user.label));
        break;
    case FireLabel:
    case CoLabel:
    case FailedToArmLabel:
    case AlarmWhileArmedLabel: {
        const int id = systemLabelId(section);
        // The section's single label is item 1. It is written only when the range covers 1 and the
        // model holds that label id.
        if (first <= 1 && last >= 1 && model.systemLabels.contains(id))
            writeRecord(out, section, 1, utf16(model.systemLabels.value(id)));
        break;
    }
    case FunctionKeys:
        for (auto it = model.functionKeys.constBegin(); it != model.functionKeys.constEnd(); ++it)
            if (it.key() >= first && it.key() <= last)
                writeRecord(out, section, it.key(), byteValue(it.value()));
        break;
    case OptionsSection:
        // Options 1 to 3 take bits 0 to 2 of emergencyKeys. For example, a value of 5 gives fire
        // 1, auxiliary 0 and panic 1.
        for (int option = std::max(first, int(FireKeyOption)); option <= std::min(last, int(PanicKeyOption)); ++option)
            writeRecord(out, section, option, byteValue((model.emergencyKeys >> (option - FireKeyOption)) & 1));
        if (first <= ClockModeOption && ClockModeOption <= last)
            writeRecord(out, section, ClockModeOption, byteValue(model.clock24Hour ? 1 : 0));
        if (first <= DisplayAlarmOption && DisplayAlarmOption <= last)
            writeRecord(out, section, DisplayAlarmOption, byteValue(model.displayAlarm ? 1 : 0));
        if (first <= AckTroublesOption && AckTroublesOption <= last)
            writeRecord(out, section, AckTroublesOption, byteValue(model.ackTroubles ? 1 : 0));
        // The temperatures option sends the raw value, while the display option sends 0 or 1.
        for (int option : {DisplayTemperatureOption, TemperaturesOption}) {
            if (first <= option && option <= last)
                writeRecord(out, section, option,
                            byteValue(option == TemperaturesOption ? model.temperatures
                                                                   : (model.displayTemperature ? 1 : 0)));
        }
        if (first <= DisplayCodeOption && DisplayCodeOption <= last)
            writeRecord(out, section, DisplayCodeOption, byteValue(model.displayCode ? 1 : 0));
        if (first <= KeypadPartitionOption && KeypadPartitionOption <= last)
            writeRecord(out, section, KeypadPartitionOption, byteValue(model.keypadPartition));
        break;
    // A section not listed gives an empty payload.
    default:
        break;
    }
    return bytes;
}

QByteArray NoticeEncoder::temperature(bool outdoor, int unit, int number, int degrees)
{
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    out << static_cast<quint8>((outdoor ? 0x80 : 0) | (unit & 3));
    out.writeVarNumber(static_cast<quint32>(number));
    // The magnitude is capped at 0x7FFF and the sign goes in bit 15. For example, -40 is sent as
    // 0x8028 and 40000 as 0x7FFF.
    const int magnitude = std::min(std::abs(degrees), 0x7FFF);
    out << static_cast<quint16>((degrees < 0 ? 0x8000 : 0) | magnitude);
    return bytes;
}

QByteArray NoticeEncoder::outputActivation(int partition, int output, bool on)
{
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    out.writeBitSet({partition}, true);
    out.writeVarNumber(static_cast<quint32>(output));
    out << static_cast<quint8>(on ? 1 : 0);
    return bytes;
}

QByteArray NoticeEncoder::userPartitions(const PanelModel& model, int first, int count)
{
    // The count is clamped to the users from first through the highest user. With highestUser 10
    // and first 8, a count of 5 becomes 3, and first 12 gives 0.
    count = std::max(0, std::min(count, model.highestUser() - first + 1));
    // Bytes per user are the partition count rounded up to whole bytes, for example 9 partitions
    // need 2.
    const int perUser = (model.partitions.size() + 7) / 8;
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    out.writeVarNumber(static_cast<quint32>(first));
    out.writeVarNumber(static_cast<quint32>(count));
    out << static_cast<quint8>(perUser);
    for (int n = first; n < first + count; ++n) {
        const PanelModel::User* user = model.user(n);
        // A missing user gets an empty partition list. Exactly perUser bytes of the bitmap are
        // written, so every user takes the same width.
        const QByteArray bits = WireFormat::bitmap(user ? user->partitions : QList<int>(), perUser);
        out.writeRawData(bits.constData(), perUser);
    }
    return bytes;
}

} // namespace panelsim
