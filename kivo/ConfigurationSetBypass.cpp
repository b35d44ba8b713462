// Zone bypass, zone assignments of partitions and partition assignments.

#include "kivo/ConfigurationSet.h"

#include "kivo/FieldCheck.h"
#include "kivo/FieldWriter.h"
#include "kivo/KivoDataStream.h"
#include "kivo/KivoLog.h"
#include "kivo/Message.h"

namespace kivo {

bool ConfigurationSet::readZoneBypasses(int partition, QObject* receiver, const char* slot)
{
    // The reply is parsed by handleZoneBypassesRsp into a zone-to-bypassed map.
    return readForPartition(ReadZoneBypassesCommand, partition, receiver, slot);
}

bool ConfigurationSet::bypassZones(int partition, int value, const QSet<int>& zones, QObject* receiver,
                                   const char* slot)
{
    // Passing 0 as the reply command makes this a write, so handleResponse completes it with the
    // result code alone.
    Application::Message message = request(BypassZonesCommand, 0, receiver, slot);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out.writeVarNumber(static_cast<quint32>(partition));
    out << static_cast<quint8>(value);
    out.writeBitSet(zones, false);
    return queue(message);
}

bool ConfigurationSet::bypassZone(int partition, int zone, int bypass, QObject* receiver, const char* slot)
{
    Application::Message message = request(BypassZoneCommand, 0, receiver, slot);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out.writeVarNumberOrEmpty(partition);
    out.writeVarNumber(static_cast<quint32>(zone));
    out << static_cast<quint8>(bypass);
    return queue(message);
}

bool ConfigurationSet::bypassGroup(int action, int partition, int value, QObject* receiver, const char* slot)
{
    Application::Message message = request(BypassGroupCommand, 0, receiver, slot);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out << static_cast<quint8>(action);
    out.writeVarNumberOrEmpty(partition);
    out << static_cast<quint8>(value);
    return queue(message);
}

bool ConfigurationSet::requestZoneAssignment(int partition, QObject* receiver, const char* slot)
{
    // The answer returns through handleCommandRequestAnswer to handleZoneAssignment with the
    // message, so both the signal and the callback fire.
    return sendCommandRequest(ZoneAssignmentCommand, FieldWriter().varNumber(partition).bytes(), receiver, slot);
}

void ConfigurationSet::handleZoneBypassesRsp(const Application::Message& message,
                                             Application::CommandResponse code, const QByteArray& data)
{
    // Without a receiver there is no one to report to, so the body is not parsed.
    if (!message.hasCallback())
        return;
    QMap<int, bool> bypassed;
    // A failed read passes on its code with an empty map.
    if (code != 0) {
        message.invokeCallback(code, bypassed);
        return;
    }
    Application::KivoDataStream in(data);
    // A number of more than four bytes would read as 0 and its bytes as bypass bits.
    if (!FieldCheck::varNumberFollows(in)) {
        qCWarning(lcKivo, "Kivo ConfigurationSet: reply %04X too short, dropped",
                  ReadZoneBypassesCommand | Application::ReplyBit);
        message.invokeCallback(MalformedReply, bypassed);
        return;
    }
    const int withMask = in.readVarNumber();
    const int offset = static_cast<int>(in.device()->pos());
    // For example, with a mask and 6 bytes after the number, size becomes 3: bypass bytes sit at
    // offset to offset+2 and mask bytes at offset+3 to offset+5. With 7 bytes, size is still 3.
    int size = data.size() - offset;
    // With a mask the bypass bytes are followed by as many mask bytes (an
    // odd last byte is not used); without one every bit counts.
    if (withMask != 0)
        size /= 2;
    // Only zones whose mask bit is set get an entry, so a zone reported as not bypassed (false)
    // differs from one not reported at all. Bypass byte 0x01 with mask 0x03 gives {1: true, 2:
    // false}.
    for (int i = 0; i < size; ++i) {
        const quint8 bits = static_cast<quint8>(data.at(offset + i));
        const quint8 mask = withMask != 0 ? static_cast<quint8>(data.at(offset + size + i)) : quint8(0xFF);
        for (int k = 0; k < 8; ++k) {
            if (mask & (1u << k))
                bypassed.insert(8 * i + k + 1, (bits & (1u << k)) != 0);
        }
    }
    message.invokeCallback(code, bypassed);
}

void ConfigurationSet::handleZoneAssignment(const Application::Message* message,
                                            Application::CommandResponse code, const QByteArray& data)
{
    // On failure the callback gets partition -1 and no zones, and no signal is emitted.
    if (code != 0) {
        if (message)
            message->invokeCallback(code, -1, QSet<int>());
        return;
    }
    // A short message emits its partition as read (0 when missing) with no zones.
    Application::KivoDataStream in(data);
    const int partition = in.readVarNumber();
    const QSet<int> zones = readBitmapToEnd(in);
    emit zoneAssignment(partition, zones);
    // Only an answer to requestZoneAssignment comes with a message; an assignment the panel pushes
    // only emits the signal.
    if (message)
        message->invokeCallback(code, partition, zones);
}

void ConfigurationSet::handlePartitionAssignment(const QByteArray& data)
{
    Application::KivoDataStream in(data);
    in.skipRawData(1);   // not used
    emit partitionAssignment(readBitmapToEnd(in));
}

} // namespace kivo
