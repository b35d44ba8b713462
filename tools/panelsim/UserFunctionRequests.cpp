/*
 * Answers the keypad's user-function requests from PanelModel and stores what they write.
 * configuration dispatches on the command to helpers that parse message.data with KivoDataStream
 * and check it. A helper then either sends a reply under command | ReplyBit or sends a status by
 * sequence number. A payload that cannot be parsed is refused with 1, while a value that parses
 * but is out of range gets InvalidValue or InvalidPartition. Writes change the clock offset, a
 * partition's schedule bytes or a phone number. The remaining methods build the 0x0242
 * remote-reset records and the text page of an event.
 */
#include "tools/panelsim/UserFunctionRequests.h"

#include "kivo/KivoDataStream.h"
#include "tools/panelsim/ModeRequests.h"
#include "tools/panelsim/WireFormat.h"

#include <QDateTime>

#include <algorithm>

namespace panelsim {

namespace {

using Stream = kivo::Application::KivoDataStream;

constexpr quint16 ReplyBit = 0x4000;
constexpr int GeneralActivityPartition = 1;
constexpr int RemoteResetType = 15;
constexpr int ResetRequired = 1;
constexpr int ResetEnded = 2;
constexpr quint8 Utf16Format = 3;
constexpr int MaxTextBytes = 254;   // the length byte, in whole characters

// Returns a reference, so the read and write handlers pick the same array. Commands 0x0739 and
// 0x0749 select the auto-arm times; 0x0733 and 0x0743 select the late-to-open times.
QByteArray& schedule(PanelModel::Partition* partition, quint16 command)
{
    return command == 0x0739 || command == 0x0749 ? partition->autoArmTimes : partition->lateToOpenTimes;
}

// In user functions the date and time is read without a code; elsewhere (the
// loss-of-clock trouble) with the code of the user, which is checked, and
// on a panel whose views take a code not without one.
void readDateTime(PanelProtocol* protocol, const PanelModel& model, const PanelProtocol::Incoming& message)
{
    const bool inUserFunctions = std::any_of(model.partitions.begin(), model.partitions.end(),
                                             [](const PanelModel::Partition& p) { return p.mode == ModeRequests::UserFunctionsMode; });
    // The code is checked whenever a code record came with the request. It is also checked on a
    // panel with viewCode set when no partition is in user-functions mode, even with an empty
    // record. Any result other than Ok is sent as the status, and no time goes out.
    if (!message.codeRecord.isEmpty() || (model.viewCode && !inUserFunctions)) {
        const int result = model.checkCode(0, message.codeRecord).result;
        if (result != PanelModel::Ok) {
            protocol->respond(message.seq, static_cast<quint8>(result));
            return;
        }
    }
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    out.writePackedDateTime(model.now());
    protocol->send(message.command | ReplyBit, bytes);
}

void writeDateTime(PanelProtocol* protocol, PanelModel& model, const PanelProtocol::Incoming& message)
{
    Stream in(message.data);
    const QDateTime time = in.readPackedDateTime();
    // The stream check comes before the validity check, so a truncated payload is refused, while a
    // payload that parses to an invalid date is answered with InvalidValue.
    if (!WireFormat::readOk(in)) {
        protocol->refuse(message.command, 1);
        return;
    }
    if (!time.isValid()) {
        protocol->respond(message.seq, UserFunctionRequests::InvalidValue);
        return;
    }
    // Only the difference to the machine's clock is stored, which model.now() presumably adds
    // back. Example: a time set one hour ahead stores 3600.
    model.clockOffsetSeconds = QDateTime::currentDateTime().secsTo(time);
    protocol->respond(message.seq, PanelModel::Ok);
}

void readSchedule(PanelProtocol* protocol, PanelModel& model, const PanelProtocol::Incoming& message)
{
    Stream in(message.data);
    // The partition is looked up before the stream check but is only used after both checks pass.
    const int number = in.readVarNumber();
    PanelModel::Partition* partition = model.partition(number);
    if (!WireFormat::readOk(in)) {
        protocol->refuse(message.command, 1);
        return;
    }
    if (!partition) {
        protocol->respond(message.seq, PanelModel::InvalidPartition);
        return;
    }
    // The reply echoes the partition number as a variable-length number, followed by the stored
    // schedule bytes.
    protocol->send(message.command | ReplyBit,
                   WireFormat::varNumber(static_cast<quint32>(number)) + schedule(partition, message.command));
}

void writeSchedule(PanelProtocol* protocol, PanelModel& model, const PanelProtocol::Incoming& message)
{
    Stream in(message.data);
    const int number = in.readVarNumber();
    const QByteArray times = WireFormat::readRest(in);
    // A payload shorter than ScheduleBytes is refused. Extra bytes past ScheduleBytes are dropped
    // by left() below.
    if (!WireFormat::readOk(in) || times.size() < PanelModel::ScheduleBytes) {
        protocol->refuse(message.command, 1);
        return;
    }
    PanelModel::Partition* partition = model.partition(number);
    if (!partition) {
        protocol->respond(message.seq, PanelModel::InvalidPartition);
        return;
    }
    schedule(partition, message.command) = times.left(PanelModel::ScheduleBytes);
    protocol->respond(message.seq, PanelModel::Ok);
}

void readPhoneNumber(PanelProtocol* protocol, const PanelModel& model, const PanelProtocol::Incoming& message)
{
    Stream in(message.data);
    quint8 index = 0;
    in >> index;
    if (!WireFormat::readOk(in)) {
        protocol->refuse(message.command, 1);
        return;
    }
    // The index is 1-based. Zero or any index past PhoneNumbers gets InvalidValue, and the stored
    // number sits at index - 1.
    if (index < 1 || index > PanelModel::PhoneNumbers) {
        protocol->respond(message.seq, UserFunctionRequests::InvalidValue);
        return;
    }
    protocol->send(message.command | ReplyBit, WireFormat::packCode(model.phoneNumbers.at(index - 1)));
}

void writePhoneNumber(PanelProtocol* protocol, PanelModel& model, const PanelProtocol::Incoming& message)
{
    Stream in(message.data);
    quint8 index = 0;
    in >> index;
    const QByteArray packed = WireFormat::readRest(in);
    // The payload must be exactly PhoneDigits / 2 bytes, two digits to a byte.
    if (!WireFormat::readOk(in) || packed.size() != PanelModel::PhoneDigits / 2) {
        protocol->refuse(message.command, 1);
        return;
    }
    if (index < 1 || index > PanelModel::PhoneNumbers) {
        protocol->respond(message.seq, UserFunctionRequests::InvalidValue);
        return;
    }
    // The bytes are stored as uppercase hex, so padding nibbles come back as 'F'. Example: bytes
    // 0x12 0x3F are stored as "123F".
    model.phoneNumbers[index - 1] = QString::fromLatin1(packed.toHex().toUpper());
    protocol->respond(message.seq, PanelModel::Ok);
}

} // namespace

bool UserFunctionRequests::configuration(PanelProtocol* protocol, PanelModel& model, const Incoming& message)
{
    // Every handled command returns true, even when it was refused, so the caller only goes on to
    // other handlers for commands not listed here.
    switch (message.command) {
    case 0x0731:
        readDateTime(protocol, model, message);
        return true;
    case 0x0741:
        writeDateTime(protocol, model, message);
        return true;
    case 0x0733:
    case 0x0739:
        readSchedule(protocol, model, message);
        return true;
    case 0x0743:
    case 0x0749:
        writeSchedule(protocol, model, message);
        return true;
    case 0x0734:
        readPhoneNumber(protocol, model, message);
        return true;
    case 0x0744:
        writePhoneNumber(protocol, model, message);
        return true;
    default:
        return false;
    }
}

void UserFunctionRequests::singleEvent(PanelProtocol* protocol, PanelModel& model, const Incoming& message)
{
    Stream in(message.data);
    quint8 kind = 0;
    quint8 page = 0;
    in >> kind >> page;
    if (!WireFormat::readOk(in)) {
        protocol->refuse(message.command, 1);
        return;
    }
    // A kind or page the log does not have gives ok false and an InvalidValue answer.
    const EventLog::Page answer = model.eventLog.read(kind, page);
    if (!answer.ok) {
        protocol->respond(message.seq, InvalidValue);
        return;
    }
    protocol->send(message.command | ReplyBit, eventText(answer.page, answer.last, answer.text));
}

void UserFunctionRequests::remoteResetReply(PanelProtocol* protocol, PanelModel& model, const Incoming& message,
                                            const QByteArray& packedReply)
{
    // The keypad fills an odd count of digits up with one 0.
    QString expected = model.remoteResetReply;
    // Example: a wanted reply of "123" is compared in packed form as "1230".
    if (expected.size() % 2 != 0)
        expected.append(QLatin1Char('0'));
    // An empty remoteResetCode means no reset is pending, so any reply is refused, even one that
    // matches.
    if (model.remoteResetCode.isEmpty() || packedReply != WireFormat::packCode(expected)) {
        protocol->respond(message.seq, PanelModel::InvalidCode);
        return;
    }
    // The status goes first, the pending state is then cleared, and only then is the ended record
    // sent. A repeated reply therefore finds nothing pending.
    protocol->respond(message.seq, PanelModel::Ok);
    model.remoteResetCode.clear();
    model.remoteResetReply.clear();
    protocol->send(0x0242, remoteResetEnded());
}

QByteArray UserFunctionRequests::remoteResetRequired(const QString& code)
{
    // Example: code "12345" is padded to "123450" and packs into 3 bytes, so the length byte is 3.
    QString digits = code;
    if (digits.size() % 2 != 0)
        digits.append(QLatin1Char('0'));   // whole bytes; the keypad keeps the code's own length
    const QByteArray packed = WireFormat::packCode(digits);
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    // Record layout: partition 1, type 15, state 1, a length byte and the packed digits.
    // remoteResetEnded writes the same record with state 2 and no code.
    out.writeVarNumber(GeneralActivityPartition);
    out.writeVarNumber(RemoteResetType);
    out.writeVarNumber(ResetRequired);
    out << static_cast<quint8>(packed.size());
    out.writeRawData(packed.constData(), packed.size());
    return bytes;
}

QByteArray UserFunctionRequests::remoteResetEnded()
{
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    out.writeVarNumber(GeneralActivityPartition);
    out.writeVarNumber(RemoteResetType);
    out.writeVarNumber(ResetEnded);
    return bytes;
}

QByteArray UserFunctionRequests::eventText(int page, bool last, const QString& text)
{
    QByteArray utf16;
    // The text is cut to 127 characters so its UTF-16 byte count, at most 254, fits the length
    // byte. Each character is written low byte first.
    for (const QChar c : text.left(MaxTextBytes / 2)) {
        utf16.append(static_cast<char>(c.unicode() & 0xFF));
        utf16.append(static_cast<char>(c.unicode() >> 8));
    }
    QByteArray bytes;
    // Header: the page, the last-page flag, format 3 and the byte count of the text that follows.
    bytes.append(static_cast<char>(page));
    bytes.append(static_cast<char>(last ? 1 : 0));
    bytes.append(static_cast<char>(Utf16Format));
    bytes.append(static_cast<char>(utf16.size()));
    return bytes + utf16;
}

QString UserFunctionRequests::phoneNumberDigits(const QString& number)
{
    // An empty number, one longer than PhoneDigits, or one with any character other than 0 to 9
    // gives an empty string. Otherwise the number is padded with 'F' to PhoneDigits characters, so
    // "555" gains PhoneDigits - 3 trailing 'F's.
    if (number.isEmpty() || number.size() > PanelModel::PhoneDigits)
        return QString();
    for (const QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    return number + QString(PanelModel::PhoneDigits - number.size(), QLatin1Char('F'));
}

} // namespace panelsim
