/*
 * Answers the keypad's user-programming requests from the model's users and stores what they
 * write. The read commands clamp the count to the users the panel may hold, then send a header of
 * first, count and entry size followed by one entry per user. The write commands read a header,
 * check everything, and only then change users, so a refused write leaves the model as it was. A
 * payload that cannot be parsed is refused with 1; a rejected value gets a status. Proximity-tag
 * enrolment spans two 0x074C messages that share model.proxEnrolUser and model.proxPresented.
 */
#include "tools/panelsim/UserRequests.h"

#include "kivo/KivoDataStream.h"
#include "tools/panelsim/PanelsimLog.h"
#include "tools/panelsim/WireFormat.h"

#include <algorithm>

namespace panelsim {

namespace {

using Stream = kivo::Application::KivoDataStream;
using Incoming = PanelProtocol::Incoming;

constexpr quint16 ReplyBit = 0x4000;
constexpr quint8 Refused = 1;
// A code the panel does not take (not digits, or another user's).
constexpr quint8 CodeRefused = 2;
constexpr int AttributeCount = 8;
constexpr int MaxPartitions = 8;

// The users first .. first + count - 1 the panel may hold, and the header
// of their reply: first, count, entry size.
int clampCount(const PanelModel& model, int first, int count)
{
    // Example: with highestUser 10, first 8 and count 5 the result is 3; with first 12 the result
    // is 0. A negative count also gives 0.
    return std::max(0, std::min(count, model.highestUser() - first + 1));
}

QByteArray header(int first, int count, int entrySize)
{
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    out.writeVarNumber(static_cast<quint32>(first));
    out.writeVarNumber(static_cast<quint32>(count));
    out << static_cast<quint8>(entrySize);
    return bytes;
}

QString deletedCode(int codeLength)
{
    // Marks "no code": readCodes sends it for a missing user or an empty code, and writeCodes
    // takes it as a delete.
    return QString(codeLength, QLatin1Char('a'));
}

QList<int> numbersOf(const QByteArray& bitmap, int highest)
{
    QList<int> numbers;
    // User n is bit (n - 1) % 8 of byte (n - 1) / 8, least significant bit first. For example, a
    // first byte of 0x05 gives 1 and 3. The loop stops at highest or at the end of the bitmap,
    // whichever comes first.
    for (int n = 1; n <= highest && (n - 1) / 8 < bitmap.size(); ++n)
        if (static_cast<quint8>(bitmap.at((n - 1) / 8)) & (1u << ((n - 1) % 8)))
            numbers.append(n);
    return numbers;
}

// Reads the header of a write: first, count, entry size. False (and the
// request refused) when it does not hold count entries of that size.
bool readWriteHeader(PanelProtocol* protocol, const Incoming& message, Stream& in, int* first, int* count,
                     int* size)
{
    *first = in.readVarNumber();
    *count = in.readVarNumber();
    quint8 entry = 0;
    in >> entry;
    *size = entry;
    // The product is taken as qint64, so a large count times the entry size cannot overflow int.
    // The result is then compared with what is left in the stream.
    if (!WireFormat::readOk(in) || *first < 1 || *count < 1
        || in.device()->bytesAvailable() < static_cast<qint64>(*count) * *size) {
        qCWarning(lcPanelsim, "panelsim: %04X with a bad header or short entries, refused", message.command);
        protocol->refuse(message.command, Refused);
        return false;
    }
    return true;
}

void readCodes(PanelProtocol* protocol, const PanelModel& model, const Incoming& message, int first, int count)
{
    // Two digits go to a byte, rounded up, so codeLength 5 gives 3-byte entries.
    const int size = (model.codeLength + 1) / 2;
    QByteArray reply = header(first, count, size);
    for (int n = first; n < first + count; ++n) {
        const PanelModel::User* user = model.user(n);
        // A user the model lacks, or one without a code, is sent as the deleted code so every
        // entry keeps the same size.
        const QString code = user && !user->code.isEmpty() ? user->code : deletedCode(model.codeLength);
        reply.append(WireFormat::packCode(code));
    }
    protocol->send(message.command | ReplyBit, reply);
}

void readAttributes(PanelProtocol* protocol, const PanelModel& model, const Incoming& message, int first, int count)
{
    QByteArray reply = header(first, count, 1);
    for (int n = first; n < first + count; ++n) {
        const PanelModel::User* user = model.user(n);
        // The attribute bitmap is one byte wide, and left(1) keeps the entry at exactly one byte.
        reply.append(WireFormat::bitmap(user ? user->attributes : QList<int>(), 1).left(1));
    }
    protocol->send(message.command | ReplyBit, reply);
}

void readFlags(PanelProtocol* protocol, const PanelModel& model, const Incoming& message, int first, int count)
{
    QByteArray reply = header(first, count, 1);
    for (int n = first; n < first + count; ++n) {
        const PanelModel::User* user = model.user(n);
        // Bit 0 means the user has a code; bit 1 means the user has a proximity tag.
        quint8 bits = 0;
        if (user && !user->code.isEmpty())
            bits |= 0x01;
        if (user && user->prox)
            bits |= 0x02;
        reply.append(static_cast<char>(bits));
    }
    protocol->send(message.command | ReplyBit, reply);
}

void writeCodes(PanelProtocol* protocol, PanelModel& model, const Incoming& message)
{
    Stream in(message.data);
    int first = 0, count = 0, size = 0;
    if (!readWriteHeader(protocol, message, in, &first, &count, &size))
        return;
    // The count comes from the wire: entries of no bytes pass the header
    // check, so it is bounded before any entry is read.
    if (count > model.highestUser() - first + 1) {
        qCInfo(lcPanelsim, "panelsim: access codes past user %d refused", model.highestUser());
        protocol->respond(message.seq, CodeRefused);
        return;
    }
    // All or nothing: every code is checked before any is kept.
    QStringList codes;
    // All codes are read out first, so the checks below can refuse the whole write before any user
    // changes.
    for (int i = 0; i < count; ++i) {
        QByteArray packed(size, Qt::Uninitialized);
        in.readRawData(packed.data(), size);
        codes << UserRequests::unpackCode(packed, model.codeLength);
    }
    for (int i = 0; i < count; ++i) {
        const QString& code = codes.at(i);
        // A delete is accepted whatever its digits. Any other code must be exactly codeLength
        // digits and not held by another user. Comparing only against other users lets a user keep
        // its own code.
        const bool deletes = code == deletedCode(model.codeLength);
        bool taken = false;
        for (const PanelModel::User& other : model.users)
            taken = taken || (other.number != first + i && other.code == code);
        const bool digits = code.size() == model.codeLength
                            && std::all_of(code.begin(), code.end(), [](QChar c) { return c.isDigit(); });
        // One unwritable user or one bad code refuses the whole write.
        if (!model.userToWrite(first + i) || (!deletes && (!digits || taken))) {
            qCInfo(lcPanelsim, "panelsim: access code of user %d refused", first + i);
            protocol->respond(message.seq, CodeRefused);
            return;
        }
    }
    // Second pass: every userToWrite here was already found non-null in the checks above.
    for (int i = 0; i < count; ++i) {
        PanelModel::User* user = model.userToWrite(first + i);
        // A delete also drops the proximity tag.
        if (codes.at(i) == deletedCode(model.codeLength)) {
            user->code.clear();
            user->prox = false;
            qCInfo(lcPanelsim, "panelsim: user %d deleted", user->number);
        } else {
            user->code = codes.at(i);
            qCInfo(lcPanelsim, "panelsim: user %d has a new access code", user->number);
        }
    }
    protocol->respond(message.seq, PanelModel::Ok);
}

void writeSets(PanelProtocol* protocol, PanelModel& model, const Incoming& message, bool partitions)
{
    Stream in(message.data);
    int first = 0, count = 0, size = 0;
    if (!readWriteHeader(protocol, message, in, &first, &count, &size))
        return;
    // Both numbers come from the wire: compared so that no sum overflows.
    if (count > model.highestUser() - first + 1) {
        protocol->respond(message.seq, Refused);
        return;
    }
    // Each entry is a bitmap of size bytes. Partitions keep only numbers 1 to 8 that the model
    // has, and attributes keep numbers 1 to 8.
    for (int i = 0; i < count; ++i) {
        QByteArray bitmap(size, Qt::Uninitialized);
        in.readRawData(bitmap.data(), size);
        PanelModel::User* user = model.userToWrite(first + i);
        if (partitions) {
            user->partitions.clear();
            for (const int p : numbersOf(bitmap, MaxPartitions))
                if (model.partition(p))
                    user->partitions.append(p);
        } else {
            user->attributes = numbersOf(bitmap, AttributeCount);
        }
    }
    protocol->respond(message.seq, PanelModel::Ok);
}

void writeLabels(PanelProtocol* protocol, PanelModel& model, const Incoming& message)
{
    Stream in(message.data);
    // Labels do not use readWriteHeader because their entries vary in length: each is a byte count
    // followed by bytes / 2 UTF-16 characters.
    const int first = in.readVarNumber();
    const int count = in.readVarNumber();
    quint8 format = 0;
    in >> format;
    QStringList labels;
    // The loop stops at the first failed read, so a short payload shows up below as labels.size()
    // != count.
    for (int i = 0; i < count && WireFormat::readOk(in); ++i) {
        quint8 bytes = 0;
        in >> bytes;
        labels << in.readUtf16String(bytes / 2);
    }
    // Format 3 is the only one taken. A negative or oversized count, or a first user below 1,
    // refuses the whole write.
    if (!WireFormat::readOk(in) || format != 3 || first < 1 || labels.size() != count
        || count > model.highestUser() - first + 1) {
        qCWarning(lcPanelsim, "panelsim: user label write malformed, refused");
        protocol->refuse(message.command, Refused);
        return;
    }
    // Labels are only applied after the whole message has passed the checks.
    for (int i = 0; i < count; ++i)
        model.userToWrite(first + i)->label = labels.at(i);
    protocol->respond(message.seq, PanelModel::Ok);
}

// partition, then the user (a number) and the tag (a lone zero: delete);
// without the user, the enrolment's follow-up.
void writeProxTag(PanelProtocol* protocol, PanelModel& model, const Incoming& message)
{
    Stream in(message.data);
    // The partition is checked first, so a bad partition gets InvalidPartition whatever follows.
    if (!model.partition(in.readVarNumber())) {
        protocol->respond(message.seq, PanelModel::InvalidPartition);
        return;
    }
    // The follow-up is only accepted when a tag was presented (proxPresented == 0) for a pending
    // user. The pending state is cleared either way, so a second follow-up is refused.
    if (in.atEnd()) {
        PanelModel::User* user = model.user(model.proxEnrolUser);
        const bool presented = model.proxPresented == 0;
        model.proxEnrolUser = 0;
        model.proxPresented = -1;
        if (!user || !presented) {
            protocol->respond(message.seq, Refused);
            return;
        }
        user->prox = true;
        qCInfo(lcPanelsim, "panelsim: user %d has a proximity tag", user->number);
        protocol->respond(message.seq, PanelModel::Ok);
        return;
    }
    const int number = in.readVarNumber();
    PanelModel::User* user = model.userToWrite(number);
    if (!WireFormat::readOk(in) || !user) {
        protocol->respond(message.seq, Refused);
        return;
    }
    // A user number with nothing after it starts an enrolment and resets any earlier presentation.
    // Any bytes after the number delete the user's tag instead.
    if (in.atEnd()) {
        model.proxEnrolUser = number;
        model.proxPresented = -1;
        protocol->respond(message.seq, PanelModel::Ok);
        return;
    }
    user->prox = false;
    qCInfo(lcPanelsim, "panelsim: the proximity tag of user %d deleted", number);
    protocol->respond(message.seq, PanelModel::Ok);
}

} // namespace

QString UserRequests::unpackCode(const QByteArray& packed, int codeLength)
{
    // Example: codeLength 5 with bytes 0x12 0x34 0x05 gives the hex "123405". The '0' at index 4
    // is removed, which leaves "12345".
    QString hex = QString::fromLatin1(packed.toHex());
    // An odd last digit stands alone in the low half of its byte.
    if (codeLength % 2 && hex.size() >= 2)
        hex.remove(hex.size() - 2, 1);
    return hex.left(codeLength);
}

bool UserRequests::opensStep(const Incoming& message)
{
    switch (message.command) {
    case 0x0736:
    case 0x0737:
    case 0x0738:
    case 0x0746:
    case 0x0750:
        return true;
    case 0x074C: {
        Stream in(message.data);
        // A 0x074C opens a step only when a user follows the partition; the bare follow-up opens
        // none.
        in.readVarNumber();   // the partition; the user follows unless it is the follow-up
        return WireFormat::readOk(in) && !in.atEnd();
    }
    default:
        return false;
    }
}

bool UserRequests::handle(PanelProtocol* protocol, PanelModel& model, const Incoming& message)
{
    switch (message.command) {
    case 0x0736:
    case 0x0737:
    case 0x073C: {
        Stream in(message.data);
        const int first = in.readVarNumber();
        const int count = in.readVarNumber();
        // Only the first user is checked here; clampCount bounds the count, including a negative
        // one.
        if (!WireFormat::readOk(in) || first < 1) {
            protocol->refuse(message.command, Refused);
            return true;
        }
        const int clamped = clampCount(model, first, count);
        if (message.command == 0x0736)
            readCodes(protocol, model, message, first, clamped);
        else if (message.command == 0x0737)
            readAttributes(protocol, model, message, first, clamped);
        else
            readFlags(protocol, model, message, first, clamped);
        return true;
    }
    case 0x0746:
        writeCodes(protocol, model, message);
        return true;
    case 0x0747:
        writeSets(protocol, model, message, false);
        return true;
    case 0x0748:
        writeSets(protocol, model, message, true);
        return true;
    case 0x0750:
        writeLabels(protocol, model, message);
        return true;
    case 0x074C:
        writeProxTag(protocol, model, message);
        return true;
    default:
        return false;
    }
}

} // namespace panelsim
