// Date and time, late-to-open and auto-arm schedules, phone numbers.

#include "kivo/ConfigurationSet.h"

#include "kivo/FieldReader.h"
#include "kivo/KivoDataStream.h"
#include "kivo/KivoLog.h"
#include "kivo/Message.h"

namespace kivo {

namespace {

// handleScheduleRsp reads exactly this many hour/minute pairs after the partition, one per day.
constexpr int ScheduleDays = 7;
// Only shorter numbers are filled; a longer number is written as it is, without being cut.
constexpr int PhoneNumberDigits = 32;   // shorter numbers are filled up with F

// Letters a-f in either case pass, so a number may carry hex digits other than the F fill.
bool isHexDigit(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

} // namespace

// Only a read names a reply command (command with ReplyBit set); a write passes 0. With a code,
// the access-code prefix is attached and the message is marked as carrying a code. A body is
// written only when a time is given, so every read goes out with empty data.
bool ConfigurationSet::dateTimeRequest(quint16 command, const QDateTime* time, bool withCode,
                                       const QString& code, QObject* receiver, const char* slot)
{
    const quint16 reply = command == ReadDateTimeCommand ? (command | Application::ReplyBit) : 0;
    Application::Message message = request(command, reply, receiver, slot);
    if (withCode) {
        message.prefix = accessCodePrefix(code);
        message.carriesCode = true;
    }
    if (time) {
        Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
        out.writePackedDateTime(*time);
    }
    return queue(message);
}

bool ConfigurationSet::readDateTime(QObject* receiver, const char* slot)
{
    return dateTimeRequest(ReadDateTimeCommand, nullptr, false, QString(), receiver, slot);
}

bool ConfigurationSet::readDateTime(const QString& code, QObject* receiver, const char* slot)
{
    return dateTimeRequest(ReadDateTimeCommand, nullptr, true, code, receiver, slot);
}

bool ConfigurationSet::writeDateTime(const QDateTime& time, QObject* receiver, const char* slot)
{
    return dateTimeRequest(WriteDateTimeCommand, &time, false, QString(), receiver, slot);
}

bool ConfigurationSet::writeDateTime(const QDateTime& time, const QString& code, QObject* receiver,
                                     const char* slot)
{
    return dateTimeRequest(WriteDateTimeCommand, &time, true, code, receiver, slot);
}

// Sends no parameters; the answer comes back as the same command with ReplyBit set.
bool ConfigurationSet::readLateToOpenEnabled(QObject* receiver, const char* slot)
{
    Application::Message message = request(ReadLateToOpenEnabledCommand,
                                           ReadLateToOpenEnabledCommand | Application::ReplyBit, receiver, slot);
    return queue(message);
}

bool ConfigurationSet::lateToOpenControl(int action, const QSet<int>& partitions, QObject* receiver,
                                         const char* slot)
{
    Application::Message message = request(LateToOpenControlCommand, 0, receiver, slot);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    // The cast keeps only the low byte of action, and the partition set follows it as a bit set.
    out << static_cast<quint8>(action);
    out.writeBitSet(partitions, false);
    return queue(message);
}

bool ConfigurationSet::readLateToOpenTimes(int partition, QObject* receiver, const char* slot)
{
    return readForPartition(ReadLateToOpenTimesCommand, partition, receiver, slot);
}

// Writes the partition as a var number, then every time in the vector in the order given, with no
// count before them. handleScheduleRsp reads seven pairs back.
bool ConfigurationSet::writeSchedule(quint16 command, int partition, const QVector<QTime>& times,
                                     QObject* receiver, const char* slot)
{
    Application::Message message = request(command, 0, receiver, slot);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out.writeVarNumber(static_cast<quint32>(partition));
    for (const QTime& time : times)
        out.writeTime(time);
    return queue(message);
}

bool ConfigurationSet::writeLateToOpenTimes(int partition, const QVector<QTime>& times, QObject* receiver,
                                            const char* slot)
{
    return writeSchedule(WriteLateToOpenTimesCommand, partition, times, receiver, slot);
}

bool ConfigurationSet::readAutoArmTimes(int partition, QObject* receiver, const char* slot)
{
    return readForPartition(ReadAutoArmTimesCommand, partition, receiver, slot);
}

bool ConfigurationSet::writeAutoArmTimes(int partition, const QVector<QTime>& times, QObject* receiver,
                                         const char* slot)
{
    return writeSchedule(WriteAutoArmTimesCommand, partition, times, receiver, slot);
}

// The cast keeps only the low byte of the index, so 257 goes out as 1.
bool ConfigurationSet::readPhoneNumber(int index, QObject* receiver, const char* slot)
{
    Application::Message message = request(ReadPhoneNumberCommand,
                                           ReadPhoneNumberCommand | Application::ReplyBit, receiver, slot);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out << static_cast<quint8>(index);
    return queue(message);
}

bool ConfigurationSet::writePhoneNumber(int index, const QString& number, QObject* receiver, const char* slot)
{
    // Packing would turn any other character into a 0 digit and dial another number.
    for (const QChar c : number) {
        if (!isHexDigit(c)) {
            qCWarning(lcKivo, "Kivo ConfigurationSet: phone number with a character other than a digit not written");
            return false;
        }
    }
    // Example: the 7-digit "5551234" gets 25 F characters added to reach 32. An empty number
    // passes the check and becomes 32 Fs.
    QString digits = number;
    if (digits.size() < PhoneNumberDigits)
        digits.append(QString(PhoneNumberDigits - digits.size(), QLatin1Char('F')));

    Application::Message message = request(WritePhoneNumberCommand, 0, receiver, slot);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out << static_cast<quint8>(index);
    // The whole padded string goes out through writeHexString.
    out.writeHexString(digits);
    return queue(message);
}

// Nothing happens when no callback was set. A nonzero code passes an invalid QDateTime on, and a
// body too short for a packed date and time gives MalformedReply instead.
void ConfigurationSet::handleDateTimeRsp(const Application::Message& message, Application::CommandResponse code,
                                         const QByteArray& data)
{
    if (!message.hasCallback())
        return;
    if (code != 0) {
        message.invokeCallback(code, QDateTime());
        return;
    }
    Application::KivoDataStream in(data);
    const QDateTime time = in.readPackedDateTime();
    if (in.status() != QDataStream::Ok) {
        // The warning always names the Read Date Time reply, whatever command was sent.
        qCWarning(lcKivo, "Kivo ConfigurationSet: reply %04X too short, dropped",
                  ReadDateTimeCommand | Application::ReplyBit);
        message.invokeCallback(MalformedReply, QDateTime());
        return;
    }
    message.invokeCallback(code, time);
}

// With code 0, readBitmapToEnd turns the whole body into a set of numbers for the callback. Any
// other code passes an empty set.
void ConfigurationSet::handleLateToOpenEnabledRsp(const Application::Message& message,
                                                  Application::CommandResponse code, const QByteArray& data)
{
    if (!message.hasCallback())
        return;
    if (code != 0) {
        message.invokeCallback(code, QSet<int>());
        return;
    }
    Application::KivoDataStream in(data);
    message.invokeCallback(code, readBitmapToEnd(in));
}

// The leading partition number is read and thrown away. Each of the seven hour/minute pairs
// becomes one entry. A pair out of range, such as hour 24 or minute 60, becomes a null QTime so
// that it cannot be mistaken for a real time.
void ConfigurationSet::handleScheduleRsp(const Application::Message& message, Application::CommandResponse code,
                                         const QByteArray& data)
{
    if (!message.hasCallback())
        return;
    if (code != 0) {
        message.invokeCallback(code, QVector<QTime>());
        return;
    }
    FieldReader in(data);
    in.varNumber();   // the partition
    QVector<QTime> times;
    for (int day = 0; day < ScheduleDays; ++day) {
        const quint8 hour = in.byte();
        const quint8 minute = in.byte();
        // Example: bytes 7 and 30 give 07:30, while 0 and 0 give a valid midnight, which a null
        // QTime is not.
        times.append(hour <= 23 && minute <= 59 ? QTime(hour, minute) : QTime());
    }
    // Missing pairs would read as midnight, a time the panel never sent.
    if (!in.ok()) {
        // Times built before the body ran short are thrown away. The warning takes
        // message.command, so late-to-open and auto-arm reads each name their own reply.
        qCWarning(lcKivo, "Kivo ConfigurationSet: reply %04X too short, dropped",
                  message.command | Application::ReplyBit);
        message.invokeCallback(MalformedReply, QVector<QTime>());
        return;
    }
    message.invokeCallback(code, times);
}

// With code 0, the whole body becomes lowercase hex, two characters per byte. Example: bytes 0x55
// 0x51 0xFF give "5551ff". An empty body gives an empty string.
void ConfigurationSet::handlePhoneNumberRsp(const Application::Message& message, Application::CommandResponse code,
                                            const QByteArray& data)
{
    if (!message.hasCallback())
        return;
    if (code != 0) {
        message.invokeCallback(code, QString());
        return;
    }
    // Fill digits come back as f and stay.
    message.invokeCallback(code, QString::fromLatin1(data.toHex()));
}

} // namespace kivo
