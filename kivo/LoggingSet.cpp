/*
 * Builds the requests of the panel's event-buffer commands and parses their replies and the
 * panel's event notification. Each request function fills a Message with a command word, a
 * callback and big-endian fields, then hands it to the Application queue. The Application later
 * calls handleResponse with the reply; it picks a parser by the request's command and delivers the
 * parsed values through the message's queued callback. Records that omit their own data length use
 * the length from the latest buffer-info reply, which is 0 until one has arrived. Unsolicited
 * notifications come in through handleCommand and leave as the eventNotif signal.
 */
#include "kivo/LoggingSet.h"

#include "kivo/FieldReader.h"
#include "kivo/KivoDataStream.h"
#include "kivo/KivoLog.h"
#include "kivo/Message.h"

namespace kivo {

namespace {

// Record flags: which optional fields follow the code word.
constexpr quint8 HasWordA = 0x01;
constexpr quint8 HasNumberA = 0x02;
constexpr quint8 HasWordB = 0x04;
constexpr quint8 HasNumberB = 0x08;
constexpr quint8 HasData = 0x10;
// HasDataLength only counts together with HasData: it means the data starts with its own length
// byte.
constexpr quint8 HasDataLength = 0x20;

// Date-time, flags and code: the bytes every record has.
constexpr int MinRecordSize = 4 + 1 + 2;

// In the count word of a page, bit 15 marks the last page and the low 15 bits give the record
// count; for example 0x8003 is a last page of 3 records.
constexpr quint16 LastPageBit = 0x8000;
constexpr quint16 RecordCountMask = 0x7FFF;

// Text format of a single event: UTF-16, little-endian units.
constexpr int Utf16Format = 3;

} // namespace

LoggingSet::LoggingSet(Application* parent)
    : QObject(parent)
    , m_application(parent)
{
    // The names the reply slots spell.
    qRegisterMetaType<BufferInfo>();
    // With the alias names, a slot signature can spell the type short or fully qualified and still
    // match the registered type when the reply is delivered as a queued call.
    qRegisterMetaType<BufferInfo>("BufferInfo");
    qRegisterMetaType<BufferInfo>("kivo::LoggingSet::BufferInfo");
    qRegisterMetaType<BufferEvent>();
    qRegisterMetaType<BufferEvent>("kivo::LoggingSet::BufferEvent");
    qRegisterMetaType<BufferRead>();
    qRegisterMetaType<BufferRead>("kivo::LoggingSet::BufferRead");
}

bool LoggingSet::readBufferInfo(QObject* receiver, const char* slot)
{
    Application::Message message(BufferInfoCommand, true, BufferInfoReply);
    // AnyMethod accepts any invokable method as the callback, not only a declared slot.
    setCallback(message, receiver, slot, SlotKind::AnyMethod);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    // The request is a single byte with value 2.
    out << quint8(2);
    return m_application->queueMessage(message);
}

bool LoggingSet::readEvents(int index, int step, QObject* receiver, const char* slot)
{
    Application::Message message(ReadEventsCommand, true, ReadEventsReply);
    // With SlotOnly, a method not declared as a slot is not found: a warning is logged and no
    // callback is left.
    setCallback(message, receiver, slot, SlotKind::SlotOnly);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    // Mode byte 2, then index and step as 16-bit big-endian words; only their low 16 bits are
    // sent.
    out << quint8(2) << static_cast<quint16>(index) << static_cast<quint16>(step);
    return m_application->queueMessage(message);
}

bool LoggingSet::readEventsFrom(const QDateTime& time, QObject* receiver, const char* slot)
{
    Application::Message message(ReadEventsCommand, true, ReadEventsReply);
    setCallback(message, receiver, slot, SlotKind::SlotOnly);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    // Mode byte 4 is followed by the time in the 32-bit packed date/time form instead of an index.
    out << quint8(4);
    out.writePackedDateTime(time);
    return m_application->queueMessage(message);
}

bool LoggingSet::readSingleEvent(int kind, int page, QObject* receiver, const char* slot)
{
    Application::Message message(SingleEventCommand, true, SingleEventReply);
    // Message::setCallback looks the method up with indexOfMethod, so any invokable method is
    // accepted here too.
    message.setCallback(receiver, slot);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    // Only the low byte of kind and of page is sent.
    out << static_cast<quint8>(kind) << static_cast<quint8>(page);
    return m_application->queueMessage(message);
}

void LoggingSet::setCallback(Application::Message& message, QObject* receiver, const char* slot,
                             SlotKind kind) const
{
    // The receiver is stored even when the slot is missing; methodIndex -1 makes hasCallback
    // false, so no result is delivered.
    message.receiver = receiver;
    message.methodIndex = -1;
    if (!receiver || !slot)
        return;
    const QByteArray normalized = Application::Message::normalizedSlot(slot);
    const QMetaObject* meta = receiver->metaObject();
    message.methodIndex = kind == SlotKind::AnyMethod ? meta->indexOfMethod(normalized.constData())
                                                      : meta->indexOfSlot(normalized.constData());
    if (message.methodIndex < 0)
        qCWarning(lcKivo, "Kivo LoggingSet: Method '%s' not found", normalized.constData());
}

void LoggingSet::handleCommand(quint16 command, const QByteArray& data)
{
    // The event notification is the only command this set accepts from the panel; any other
    // command is answered with ErrorUnknownCommand.
    if (command == EventNotifCommand) {
        handleEventNotif(data);
        return;
    }
    qCWarning(lcKivo, "Kivo LoggingSet: received unexpected command");
    m_application->sendCommandError(command, Application::ErrorUnknownCommand);
}

quint16 LoggingSet::handleResponse(const Application::Message& message, Application::CommandResponse result,
                                   quint16 command, const QByteArray& data)
{
    Q_UNUSED(command);
    // The parser is chosen by the command of the request, not by the reply word passed in. Only a
    // buffer read can return non-zero, which keeps the request open for its next page.
    switch (message.command) {
    case BufferInfoCommand:
        handleBufferInfo(message, result, data);
        return 0;
    case ReadEventsCommand:
        return handleBufferRead(message, result, data);
    case SingleEventCommand:
        handleSingleRead(message, result, data);
        return 0;
    default:
        qCWarning(lcKivo, "Kivo LoggingSet: received unexpected response");
        // An unknown request still gets its result code, with no values.
        message.invokeCallback(result);
        return 0;
    }
}

void LoggingSet::handleBufferInfo(const Application::Message& message, Application::CommandResponse result,
                                  const QByteArray& data)
{
    BufferInfo info;
    // A non-zero result delivers a default BufferInfo along with that result.
    if (result == 0) {
        Application::KivoDataStream in(data);
        quint8 buffer = 0;
        quint16 wordA = 0;
        quint16 wordB = 0;
        quint8 byteC = 0;
        quint8 dataLength = 0;
        in >> buffer >> wordA >> wordB >> byteC >> dataLength;
        if (in.status() == QDataStream::Ok) {
            info = {buffer, wordA, wordB, byteC, dataLength};
            // This value is kept for readRecord; a malformed reply leaves the previous value in
            // place.
            m_defaultDataLength = dataLength;
        } else {
            qCWarning(lcKivo, "Kivo LoggingSet: malformed reply %04X dropped", BufferInfoReply);
            result = MalformedReply;
        }
    }
    message.invokeCallback(result, info);
}

quint16 LoggingSet::handleBufferRead(const Application::Message& message, Application::CommandResponse result,
                                     const QByteArray& data)
{
    if (result != 0) {
        message.invokeCallback(result, BufferRead());
        return 0;
    }

    FieldReader in(data);
    in.skip(1);   // not used
    const quint16 first = in.word();
    const quint16 countWord = in.word();
    // Bit 15 is masked off here, and it is tested for the last page only after the records are
    // parsed.
    const int count = countWord & RecordCountMask;
    BufferRead page;
    // The count is checked against the bytes present before room is made.
    bool readable = in.ok() && in.remaining() >= qint64(count) * MinRecordSize;
    if (readable) {
        page.first = first;
        page.events.reserve(count);
        // The loop stops at the first unreadable record, and the events read so far are dropped
        // with the whole page.
        for (int i = 0; i < count && readable; ++i) {
            BufferEvent event;
            readable = readRecord(in, event);
            page.events.append(event);
        }
    }
    if (!readable) {
        qCWarning(lcKivo, "Kivo LoggingSet: malformed reply %04X dropped", ReadEventsReply);
        // A malformed page returns 0, so the paged read ends here even when more pages were
        // expected.
        message.invokeCallback(MalformedReply, BufferRead());
        return 0;
    }

    message.invokeCallback(0, page);
    // Example: count word 0x0003 returns 0x4101 and the request waits for the next page; 0x8003
    // returns 0 and completes it.
    return (countWord & LastPageBit) ? 0 : ReadEventsReply;
}

bool LoggingSet::readRecord(FieldReader& in, BufferEvent& event) const
{
    // Fields come in a fixed order, and each optional one is present only when its flag bit is
    // set: word A, number A, word B, number B, then data.
    event.time = in.packedDateTime();
    const quint8 flags = in.byte();
    event.code = in.word();
    if (flags & HasWordA)
        event.wordA = in.word();
    if (flags & HasNumberA)
        event.numberA = in.varNumber();
    if (flags & HasWordB)
        event.wordB = in.word();
    if (flags & HasNumberB)
        event.numberB = in.varNumber();
    if (flags & HasData) {
        // Example: with flags 0x30 a length byte is read before the data; with 0x10,
        // m_defaultDataLength bytes are taken, which is 0 before any buffer-info reply.
        const int length = (flags & HasDataLength) ? in.byte() : m_defaultDataLength;
        event.data = in.bytes(length);
    }
    // The reader's state is checked once, after the last field.
    return in.ok();
}

void LoggingSet::handleSingleRead(const Application::Message& message, Application::CommandResponse result,
                                  const QByteArray& data)
{
    qCDebug(lcKivo, "[fn] -- %s", Q_FUNC_INFO);
    qCDebug(lcKivo, "Command response value: %d", result);
    // Without a callback the reply is not parsed at all.
    if (!message.hasCallback())
        return;
    // The requester waits for this slot, so a failure reaches it too.
    if (result != 0) {
        message.invokeCallback(result, 0, 0, QString());
        return;
    }

    FieldReader in(data);
    // Layout: page, flag, format and length bytes, then length bytes of text.
    const quint8 page = in.byte();
    const quint8 flag = in.byte();
    const quint8 format = in.byte();
    const quint8 length = in.byte();
    if (!in.ok()) {
        qCWarning(lcKivo, "Kivo LoggingSet: malformed reply %04X dropped", SingleEventReply);
        message.invokeCallback(MalformedReply, 0, 0, QString());
        return;
    }
    qCDebug(lcKivo, "Page value       : %d", page);
    qCDebug(lcKivo, "Flag             : %X", flag);
    qCDebug(lcKivo, "Page format      : %d", format);
    qCDebug(lcKivo, "Msg length       : %d", length);

    // A lone last byte would make one more character than length / 2.
    const int characters = (length + 1) / 2;
    // Example: length 9 gives 5 against 4 and is rejected, while length 8 gives 4 and 4. The
    // warning prints these two counts, not the byte length.
    if (format != Utf16Format || characters != length / 2) {
        qCWarning(lcKivo, "Warning: Data mismatch! Got format %d, expected format %d. Got length %d. Expected length %d",
                  format, Utf16Format, characters, length / 2);
        message.invokeCallback(MalformedReply, 0, 0, QString());
        return;
    }
    const QByteArray bytes = in.bytes(length);
    if (!in.ok()) {
        qCWarning(lcKivo, "Kivo LoggingSet: malformed reply %04X dropped", SingleEventReply);
        message.invokeCallback(MalformedReply, 0, 0, QString());
        return;
    }

    QString text;
    text.reserve(characters);
    // Units are little-endian here: the bytes 0x41 0x00 give 'A'.
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(static_cast<ushort>(static_cast<quint8>(bytes.at(i))
                                              | (static_cast<quint8>(bytes.at(i + 1)) << 8))));
    qCDebug(lcKivo, "Event buffer text: %s", qUtf8Printable(text));
    message.invokeCallback(0, static_cast<int>(page), static_cast<int>(flag), text);
}

void LoggingSet::handleEventNotif(const QByteArray& data)
{
    FieldReader in(data);
    // The payload is the partition and then the event code, each a variable number.
    const int partition = in.varNumber();
    const int eventCode = in.varNumber();
    // A malformed notification is only logged; no error goes back to the panel.
    if (!in.ok()) {
        qCWarning(lcKivo, "Kivo LoggingSet: malformed command %04X dropped", EventNotifCommand);
        return;
    }
    emit eventNotif(partition, eventCode);
}

} // namespace kivo
