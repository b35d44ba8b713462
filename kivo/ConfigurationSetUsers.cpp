// Users: access codes, attributes, partitions, proximity tags and labels.

#include "kivo/ConfigurationSet.h"

#include "kivo/FieldCheck.h"
#include "kivo/KivoDataStream.h"
#include "kivo/KivoLog.h"
#include "kivo/Message.h"

namespace kivo {

namespace {

// The text format byte that writeUserLabel puts before the labels.
constexpr quint8 Utf16TextFormat = 3;
constexpr int MaxLabelUnits = 127;   // its length byte holds twice the number of units

// Two digits per byte, rounded up: 4 digits give 2 bytes, 5 give 3, and an empty code gives 0.
int packedSize(const QString& code)
{
    return (code.size() + 1) / 2;
}

// Header of a user reply: first user, count, entry size. False when the
// count is negative or its entries are not all in the body. A number of more
// than four bytes, which would read as 0 and put the rest out of step, marks
// the stream corrupt.
bool readUserHeader(Application::KivoDataStream& in, int* first, int* count, int* entrySize)
{
    // Reads first and then count. If a number of more than four bytes follows, the status is set
    // to ReadCorruptData, so callers that check the status see it too. All three outputs are
    // written even when the header turns out bad.
    for (int* number : {first, count}) {
        if (!FieldCheck::varNumberFollows(in)) {
            in.setStatus(QDataStream::ReadCorruptData);
            return false;
        }
        *number = in.readVarNumber();
    }
    quint8 size = 0;
    in >> size;
    *entrySize = size;
    if (in.status() != QDataStream::Ok || *count < 0)
        return false;
    // Entries of zero size take no bytes, so the count is bounded by MaxEmptyEntries instead.
    if (size == 0)
        return *count <= ConfigurationSet::MaxEmptyEntries;
    // The product is taken in 64 bits so a huge count cannot wrap. Example: count 100 with size 4
    // needs at least 400 bytes left.
    return static_cast<qint64>(*count) * size <= FieldCheck::bytesLeft(in);
}

void warnMalformed(quint16 reply)
{
    qCWarning(lcKivo, "Kivo ConfigurationSet: reply %04X holds fewer entries than its count, dropped", reply);
}

} // namespace

// The reply command is the request command with ReplyBit set. The casts turn a negative first or
// count into a large unsigned number, so -1 goes out as 0xFFFFFFFF.
bool ConfigurationSet::readUsers(quint16 command, int first, int count, QObject* receiver, const char* slot)
{
    Application::Message message = request(command, command | Application::ReplyBit, receiver, slot);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out.writeVarNumber(static_cast<quint32>(first));
    out.writeVarNumber(static_cast<quint32>(count));
    return queue(message);
}

bool ConfigurationSet::readAccessCodes(int first, int count, QObject* receiver, const char* slot)
{
    return readUsers(ReadAccessCodesCommand, first, count, receiver, slot);
}

bool ConfigurationSet::readUserAttributes(int first, int count, QObject* receiver, const char* slot)
{
    return readUsers(ReadUserAttributesCommand, first, count, receiver, slot);
}

bool ConfigurationSet::readUserPartitions(int first, int count, QObject* receiver, const char* slot)
{
    return readUsers(ReadUserPartitionsCommand, first, count, receiver, slot);
}

bool ConfigurationSet::readProxTags(int first, int count, QObject* receiver, const char* slot)
{
    return readUsers(ReadProxTagsCommand, first, count, receiver, slot);
}

// An empty list is refused with no log. Codes are compared by packed size, not by digit count, so
// codes of 3 and 4 digits both pack into 2 bytes and go out together.
bool ConfigurationSet::writeAccessCodes(int first, const QStringList& codes, QObject* receiver,
                                        const char* slot)
{
    if (codes.isEmpty())
        return false;
    // The panel reads every code with the one length byte.
    const int size = packedSize(codes.first());
    for (const QString& code : codes) {
        if (packedSize(code) != size) {
            qCWarning(lcKivo, "Kivo ConfigurationSet: access codes of different lengths not written");
            return false;
        }
    }

    Application::Message message = request(WriteAccessCodesCommand, 0, receiver, slot);
    message.carriesCode = true;
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out.writeVarNumber(static_cast<quint32>(first));
    out.writeVarNumber(static_cast<quint32>(codes.size()));
    out << static_cast<quint8>(size);
    for (const QString& code : codes)
        out.writeHexString(code);
    return queue(message);
}

// Each set becomes a bitmap whose width comes from the highest number in any set. Number n sets
// bit (n - 1) % 8 of byte (n - 1) / 8, so 10 lands in byte 1, bit 1. Numbers below 1 are left out,
// and sets that are all empty still get one zero byte each.
bool ConfigurationSet::writeUserSets(quint16 command, int first, const QVector<QSet<int> >& sets,
                                     QObject* receiver, const char* slot)
{
    if (sets.isEmpty())
        return false;
    int highest = 0;
    for (const QSet<int>& set : sets) {
        for (const int number : set)
            highest = qMax(highest, number);
    }
    const int bytesPerUser = highest > 0 ? (highest + 7) / 8 : 1;
    // A highest number above 2040 needs more than 255 bytes: 2041 needs 256, which the one-byte
    // width cannot hold.
    if (bytesPerUser > 0xFF) {
        qCWarning(lcKivo, "Kivo ConfigurationSet: number %d too large for a user bitmap", highest);
        return false;
    }

    Application::Message message = request(command, 0, receiver, slot);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out.writeVarNumber(static_cast<quint32>(first));
    out.writeVarNumber(static_cast<quint32>(sets.size()));
    out << static_cast<quint8>(bytesPerUser);
    for (const QSet<int>& set : sets) {
        QVector<quint8> bitmap(bytesPerUser, 0);
        for (const int number : set) {
            if (number >= 1)
                bitmap[(number - 1) / 8] |= static_cast<quint8>(1u << ((number - 1) % 8));
        }
        for (const quint8 byte : bitmap)
            out << byte;
    }
    return queue(message);
}

bool ConfigurationSet::writeUserAttributes(int first, const QVector<QSet<int> >& attributes,
                                           QObject* receiver, const char* slot)
{
    return writeUserSets(WriteUserAttributesCommand, first, attributes, receiver, slot);
}

bool ConfigurationSet::writeUserPartitions(int first, const QVector<QSet<int> >& partitions,
                                           QObject* receiver, const char* slot)
{
    return writeUserSets(WriteUserPartitionsCommand, first, partitions, receiver, slot);
}

bool ConfigurationSet::writeProxTag(int partition, int user, int tag, QObject* receiver, const char* slot)
{
    Application::Message message = request(WriteProxTagCommand, 0, receiver, slot);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out.writeVarNumber(static_cast<quint32>(partition));
    // Above 0 a number, 0 a lone zero byte, below 0 nothing.
    for (const int value : {user, tag}) {
        // A negative value writes nothing at all, so the tag then follows the partition directly.
        if (value >= 0)
            out.writeVarNumberOrEmpty(value);
    }
    return queue(message);
}

// The length byte holds twice the number of UTF-16 units, so 127 units give 254. After the first
// index, the count and the format byte, each label goes out as its length byte and then its text.
bool ConfigurationSet::writeUserLabel(int first, const QStringList& labels, QObject* receiver,
                                      const char* slot)
{
    if (labels.isEmpty())
        return false;
    for (const QString& label : labels) {
        if (label.size() > MaxLabelUnits) {
            qCWarning(lcKivo, "Kivo ConfigurationSet: label of %d characters too long to write", label.size());
            return false;
        }
    }

    Application::Message message = request(WriteUserLabelCommand, 0, receiver, slot);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out.writeVarNumber(static_cast<quint32>(first));
    out.writeVarNumber(static_cast<quint32>(labels.size()));
    out << Utf16TextFormat;
    for (const QString& label : labels) {
        out << static_cast<quint8>(2 * label.size());
        out.writeUtf16String(label);
    }
    return queue(message);
}

// On success, the header gives the number of codes and the bytes per code, and readHexString turns
// each entry into a string. The first index is read but not passed to the callback.
void ConfigurationSet::handleAccessCodesRsp(const Application::Message& message, Application::CommandResponse code,
                                            const QByteArray& data)
{
    qCDebug(lcKivo, "[fn] - %s", Q_FUNC_INFO);
    qCDebug(lcKivo, "get response of access code!");
    if (!message.hasCallback())
        return;
    if (code != 0) {
        message.invokeCallback(code, QStringList());
        return;
    }

    Application::KivoDataStream in(data);
    int first = 0;
    int count = 0;
    int length = 0;
    const bool complete = readUserHeader(in, &first, &count, &length);
    qCDebug(lcKivo, "code len = %d", length);
    if (!complete) {
        warnMalformed(ReadAccessCodesCommand | Application::ReplyBit);
        message.invokeCallback(MalformedReply, QStringList());
        return;
    }
    QStringList codes;
    for (int i = 0; i < count; ++i)
        codes.append(in.readHexString(length));
    message.invokeCallback(code, codes);
}

// readBitmap turns each entry of bytesPerUser bytes into one set. The warning takes
// message.command, so attribute and partition reads each name their own reply.
void ConfigurationSet::handleUserSetsRsp(const Application::Message& message, Application::CommandResponse code,
                                         const QByteArray& data)
{
    if (!message.hasCallback())
        return;
    if (code != 0) {
        message.invokeCallback(code, QVector<QSet<int> >());
        return;
    }

    Application::KivoDataStream in(data);
    int first = 0;
    int count = 0;
    int bytesPerUser = 0;
    if (!readUserHeader(in, &first, &count, &bytesPerUser)) {
        warnMalformed(message.command | Application::ReplyBit);
        message.invokeCallback(MalformedReply, QVector<QSet<int> >());
        return;
    }
    QVector<QSet<int> > sets;
    sets.reserve(count);
    for (int user = 0; user < count; ++user)
        sets.append(readBitmap(in, bytesPerUser));
    message.invokeCallback(code, sets);
}

// The callback also gets the first user, or -1 on failure.
void ConfigurationSet::handleProxTagsRsp(const Application::Message& message, Application::CommandResponse code,
                                         const QByteArray& data)
{
    if (!message.hasCallback())
        return;
    if (code != 0) {
        message.invokeCallback(code, -1, QVector<QSet<int> >());
        return;
    }

    Application::KivoDataStream in(data);
    int first = 0;
    int count = 0;
    int entrySize = 0;
    const bool complete = readUserHeader(in, &first, &count, &entrySize);
    QVector<QSet<int> > tags;
    // Entries of no bytes give no tags at all, whatever the count.
    if (entrySize == 0 && in.status() == QDataStream::Ok && count >= 0) {
        // This returns before the completeness check, so a zero-size reply whose count is above
        // MaxEmptyEntries is still answered as a success with no tags.
        message.invokeCallback(code, first, tags);
        return;
    }
    if (!complete) {
        warnMalformed(ReadProxTagsCommand | Application::ReplyBit);
        message.invokeCallback(MalformedReply, -1, tags);
        return;
    }
    tags.reserve(count);
    for (int user = 0; user < count; ++user) {
        QByteArray entry(entrySize, Qt::Uninitialized);
        in.readRawData(entry.data(), entrySize);
        // Only the first byte of each entry is decoded: bit 1 gives tag 1 and bit 0 gives tag 0,
        // so 0x03 gives {0, 1}. Any further bytes in the entry are skipped.
        const quint8 bits = static_cast<quint8>(entry.at(0));
        QSet<int> set;
        if (bits & 0x02)
            set.insert(1);
        if (bits & 0x01)
            set.insert(0);
        tags.append(set);
    }
    message.invokeCallback(code, first, tags);
}

} // namespace kivo
