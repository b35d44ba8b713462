// Configuration sections: reads, writes and broadcasts.

#include "kivo/ConfigurationSet.h"

#include "kivo/FieldCheck.h"
#include "kivo/FieldWriter.h"
#include "kivo/KivoDataStream.h"
#include "kivo/KivoLog.h"
#include "kivo/Message.h"

namespace kivo {

namespace {

// Section header byte.
constexpr quint8 ByteAfterBit = 0x01;
// Bits 0-3 mark the optional byte after, the count, the optional byte before and the flag. Bits
// 4-6 hold the number of sections minus 1, and bit 7 is set only by writeConfiguration when a mark
// is given.
constexpr quint8 CountBit = 0x02;
constexpr quint8 ByteBeforeBit = 0x04;
constexpr quint8 FlagBit = 0x08;
constexpr quint8 MarkBit = 0x80;
constexpr int MaxSections = 8;     // three bits hold the number of sections minus 1
constexpr int MaxValueCount = 255; // the count is one byte

// A negative byteAfter or byteBefore means that byte is absent, and a count of 1 or less leaves
// CountBit clear. Example: flag set, 2 sections, count 3, byteAfter 5, byteBefore -1 gives
// 0x01|0x02|0x08|0x10 = 0x1B.
quint8 sectionHeader(bool flag, int sectionCount, int count, int byteAfter, int byteBefore)
{
    return static_cast<quint8>((byteAfter >= 0 ? ByteAfterBit : 0) | (count > 1 ? CountBit : 0)
                               | (byteBefore >= 0 ? ByteBeforeBit : 0) | (flag ? FlagBit : 0)
                               | (((sectionCount - 1) & 7) << 4));
}

// Writes in the order the header bits describe: the byte before, then each section as 16 bits,
// then the byte after. handleSectionRsp skips an echoed path in the same order.
void writeSectionPath(Application::KivoDataStream& out, const QVector<int>& sections, int byteAfter,
                      int byteBefore)
{
    if (byteBefore >= 0)
        out << static_cast<quint8>(byteBefore);
    // Section numbers above 65535 lose their high bits in the cast.
    for (const int section : sections)
        out << static_cast<quint16>(section);
    if (byteAfter >= 0)
        out << static_cast<quint8>(byteAfter);
}

// A path or count the header cannot express would make the panel read
// another section or another number of values than meant.
bool fitsHeader(int sectionCount, int count)
{
    if (sectionCount > MaxSections) {
        qCDebug(lcKivo, "Kivo ConfigurationSet: at most eight sections can be addressed");
        return false;
    }
    if (count > MaxValueCount) {
        qCDebug(lcKivo, "Kivo ConfigurationSet: at most 255 values can be addressed");
        return false;
    }
    return true;
}

} // namespace

// The count byte goes out only when count > 1, matching CountBit, so a count of 0, 1 or below asks
// for one value. Example: section {3}, count 4, no extra bytes gives header 0x02, then 0x0003 as
// 16 bits, then 0x04.
bool ConfigurationSet::readConfiguration(bool flag, const QVector<int>& sections, int count, int byteAfter,
                                         int byteBefore, QObject* receiver, const char* slot)
{
    if (sections.isEmpty()) {
        qCDebug(lcKivo, "Kivo ConfigurationSet: must specify at least one section to read");
        return false;
    }
    if (!fitsHeader(sections.size(), count))
        return false;

    Application::Message message =
        request(ReadConfigurationCommand, ReadConfigurationCommand | Application::ReplyBit, receiver, slot);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out << sectionHeader(flag, sections.size(), count, byteAfter, byteBefore);
    writeSectionPath(out, sections, byteAfter, byteBefore);
    if (count > 1)
        out << static_cast<quint8>(count);
    return queue(message);
}

// The number of values stands in as the count. Each value's bytes are appended raw, with no length
// of their own, the same layout that handleSectionRsp splits into equal parts.
bool ConfigurationSet::writeConfiguration(bool flag, const QVector<int>& sections, int byteAfter,
                                          int byteBefore, int mark, const QVector<QByteArray>& values,
                                          QObject* receiver, const char* slot)
{
    if (sections.isEmpty()) {
        qCDebug(lcKivo, "Kivo ConfigurationSet: must specify at least one section to write");
        return false;
    }
    if (values.isEmpty()) {
        qCDebug(lcKivo, "Kivo ConfigurationSet: must specify at least one data value to write");
        return false;
    }
    if (!fitsHeader(sections.size(), values.size()))
        return false;

    Application::Message message = request(WriteConfigurationCommand, 0, receiver, slot);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    quint8 header = sectionHeader(flag, sections.size(), values.size(), byteAfter, byteBefore);
    // Only the low byte of mark is tested, so a mark of 0x100 leaves MarkBit clear.
    if (mark & 0xFF)
        header |= MarkBit;
    out << header;
    writeSectionPath(out, sections, byteAfter, byteBefore);
    if (values.size() > 1)
        out << static_cast<quint8>(values.size());
    for (const QByteArray& value : values)
        out.writeRawData(value.constData(), value.size());
    return queue(message);
}

// Sends the section, the first index and the last index, first + count - 1. The sum is taken in 64
// bits so that a first near the int limit cannot overflow. Example: first 10, count 5 gives last
// 14, and count 0 gives last 9.
bool ConfigurationSet::requestConfigBroadcast(int section, int first, int count, QObject* receiver,
                                              const char* slot)
{
    const QByteArray parameters = FieldWriter()
                                      .varNumber(section)
                                      .varNumber(first)
                                      .varNumber(static_cast<quint32>(static_cast<qint64>(first) + count - 1))
                                      .bytes();
    return sendCommandRequest(ConfigBroadcastCommand, parameters, receiver, slot);
}

// Skips the echoed header and path, then splits what is left into count values of equal size.
void ConfigurationSet::handleSectionRsp(const Application::Message& message, Application::CommandResponse code,
                                        const QByteArray& data)
{
    if (!message.hasCallback())
        return;
    if (code != 0) {
        message.invokeCallback(code, QVector<QByteArray>());
        return;
    }

    Application::KivoDataStream in(data);
    quint8 header = 0;
    in >> header;
    if (header & ByteBeforeBit)
        in.skipRawData(1);
    // Bits 4-6 give the number of sections minus 1, at two bytes each. Example: header 0x20 means
    // 3 sections and skips 6 bytes.
    in.skipRawData(2 * (((header >> 4) & 7) + 1));
    if (header & ByteAfterBit)
        in.skipRawData(1);
    int count = 1;
    if (header & CountBit) {
        quint8 countByte = 0;
        in >> countByte;
        // A count byte of 0 is taken as 1, which also keeps the division below from dividing by
        // zero.
        count = countByte == 0 ? 1 : countByte;
    }
    if (in.status() != QDataStream::Ok) {
        qCWarning(lcKivo, "Kivo ConfigurationSet: reply %04X shorter than its header, dropped",
                  ReadConfigurationCommand | Application::ReplyBit);
        message.invokeCallback(MalformedReply, QVector<QByteArray>());
        return;
    }

    const int remaining = static_cast<int>(FieldCheck::bytesLeft(in));
    // Example: 10 bytes left with count 3 gives three values of 3 bytes, and the last byte is
    // never read.
    const int size = remaining / count;
    if (remaining % count != 0)
        qCWarning(lcKivo, "Kivo ConfigurationSet: size of data not a multiple of count!");
    QVector<QByteArray> values;
    values.reserve(count);
    for (int i = 0; i < count; ++i) {
        QByteArray value(size, Qt::Uninitialized);
        in.readRawData(value.data(), size);
        values.append(value);
    }
    message.invokeCallback(code, values);
}

// Records follow one after another: option, first, last and size as var numbers, then (last -
// first + 1) values of size bytes each. Each record is emitted as soon as it is read. The first
// bad record stops the parse, but records emitted before it stand. A nonzero code parses nothing
// and passes that code on. The message is null when no request is waiting for the answer.
void ConfigurationSet::handleConfigBroadcast(const Application::Message* message,
                                             Application::CommandResponse code, const QByteArray& data)
{
    bool complete = true;
    if (code == 0) {
        Application::KivoDataStream in(data);
        // A number of more than four bytes would read as 0 and put the rest
        // out of step.
        bool wide = false;
        // Once wide is set, every later number returns 0 without reading, so all four numbers are
        // taken before the check below.
        auto number = [&in, &wide] {
            wide = wide || FieldCheck::nextByte(in) > 4;
            return wide ? 0 : in.readVarNumber();
        };
        while (!in.atEnd()) {
            const int option = number();
            const int first = number();
            const int last = number();
            const int size = number();
            if (wide) {
                qCWarning(lcKivo, "Kivo ConfigurationSet: malformed Configuration Broadcast record dropped");
                complete = false;
                break;
            }
            if (in.status() != QDataStream::Ok) {
                qCWarning(lcKivo, "Kivo ConfigurationSet: ran out of bytes while parsing Configuration Broadcast");
                complete = false;
                break;
            }
            // Example: first 5, last 7 gives 3 values. last = first - 1 gives 0 values and emits
            // an empty list, while anything lower comes out negative and is dropped.
            const qint64 count = static_cast<qint64>(last) - first + 1;
            // Entries of size 0 take no bytes, so the byte check below cannot bound their count.
            // MaxEmptyEntries does that instead.
            if (count < 0 || size < 0 || (size == 0 && count > MaxEmptyEntries)) {
                qCWarning(lcKivo, "Kivo ConfigurationSet: malformed Configuration Broadcast record dropped");
                complete = false;
                break;
            }
            // Checked before anything is reserved: the values must be there.
            if (count * size > FieldCheck::bytesLeft(in)) {
                qCWarning(lcKivo, "Kivo ConfigurationSet: ran out of bytes while parsing Configuration Broadcast");
                complete = false;
                break;
            }
            QVector<QByteArray> values;
            values.reserve(static_cast<int>(count));
            for (qint64 i = 0; i < count; ++i) {
                QByteArray value(size, Qt::Uninitialized);
                in.readRawData(value.data(), size);
                values.append(value);
            }
            emit configBroadcast(option, first, values);
        }
    }
    // The requester hears of a broken answer too, as -1.
    if (message)
        message->invokeCallback(complete ? code : MalformedReply);
}

} // namespace kivo
