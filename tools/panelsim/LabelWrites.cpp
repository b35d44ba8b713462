/*
 * Decodes Write Configuration payloads into a label id, an optional index and text, and stores the
 * text in the model's zone, partition, output or system labels. Payloads that do not parse as
 * label writes are accepted without effect. Parsed writes naming a label the model lacks are
 * logged and rejected.
 */
#include "tools/panelsim/LabelWrites.h"

#include "kivo/KivoDataStream.h"
#include "tools/panelsim/PanelsimLog.h"

#include <algorithm>

namespace panelsim {

namespace {

using Stream = kivo::Application::KivoDataStream;

// Section header byte of a configuration write.
constexpr quint8 AddressBits = 0x07;   // byte after, count, byte before
constexpr quint8 FlagBit = 0x08;
constexpr quint8 MarkBit = 0x80;
constexpr int OutputsPerPartition = PanelModel::LabelledOutputs;
constexpr int MaxPartitions = 8;

} // namespace

bool LabelWrites::parse(const QByteArray& data, Write* write)
{
    Stream in(data);
    quint8 header = 0;
    in >> header;
    // Bits 4 to 6 of the header give the section count minus one: 0x10 means two sections, 0x20
    // three. The address bits, the flag bit and the mark bit must all be clear, so marked option
    // writes never parse as labels.
    const int sections = ((header >> 4) & 7) + 1;
    if (in.status() != QDataStream::Ok || (header & (AddressBits | FlagBit | MarkBit)) != 0
        || (sections != 2 && sections != 3))
        return false;
    quint16 path[3] = {0, 0, 0};
    for (int i = 0; i < sections; ++i)
        in >> path[i];
    // After the header byte and one 16-bit word per section, the rest is UTF-16 text, two bytes
    // per character. A 37-byte payload with three sections leaves 30 bytes, so 15 characters.
    const int textBytes = data.size() - 1 - 2 * sections;
    if (in.status() != QDataStream::Ok || path[0] != 0 || textBytes % 2 != 0)
        return false;
    Write parsed;
    parsed.id = path[1];
    parsed.index = sections == 3 ? path[2] : -1;
    QString text = in.readUtf16String(textBytes / 2);
    // Only trailing blanks that pad the display lines are dropped; leading and inner spaces stay.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    parsed.text = text;
    *write = parsed;
    return true;
}

QString LabelWrites::describe(const QByteArray& data)
{
    Write write;
    if (!parse(data, &write))
        return QStringLiteral(" (%1 bytes)").arg(data.size());
    QString text = QStringLiteral(" label=%1").arg(write.id);
    if (write.index >= 0)
        text += QStringLiteral(" index=%1").arg(write.index);
    return text + QStringLiteral(" text=\"%1\"").arg(write.text);
}

bool LabelWrites::apply(PanelModel& model, const QByteArray& data)
{
    Write write;
    if (!parse(data, &write))
        return true;   // another configuration write: taken, not kept
    const int id = write.id;
    const int index = write.index;
    // A zone label takes the zone as its index. With no index, zone(-1) presumably finds nothing,
    // so the write falls through to the warning.
    if (id == ZoneLabel) {
        if (PanelModel::Zone* zone = model.zone(index)) {
            zone->label = write.text;
            return true;
        }
    } else if (id > FirstPartitionLabel && id <= FirstPartitionLabel + MaxPartitions && index < 0) {
        if (PanelModel::Partition* partition = model.partition(id - FirstPartitionLabel)) {
            partition->label = write.text;
            return true;
        }
    } else if (id > FirstOutputLabel && id <= FirstOutputLabel + MaxPartitions && index >= 1
               && index <= std::min(model.outputs, OutputsPerPartition)) {
        if (PanelModel::Partition* partition = model.partition(id - FirstOutputLabel)) {
            partition->outputLabels[index] = write.text;
            return true;
        }
    } else if (index < 0 && (id == FireZoneLabel || id == FailedToArmLabel || id == AlarmWhileArmedLabel)) {
        model.systemLabels[id] = write.text;
        return true;
    }
    qCWarning(lcPanelsim, "panelsim: write of label %d index %d, which the panel does not have, not kept", id, index);
    return false;
}

} // namespace panelsim
