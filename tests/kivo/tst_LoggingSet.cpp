/*
 * Exercises LoggingSet through a protocol rig. Each request method must queue and write exactly
 * one panel message, and replies injected through the fake lower layer must reach a LogRecorder
 * slot with a result code and decoded values. Helpers build event buffer page replies from
 * records, covering the optional-field flags, the last-page bit and the default data length
 * learned from buffer information. Other cases cover paged reads holding the queue until their
 * last page, failures and malformed replies that still call back with an empty value, unsolicited
 * event notifications, unknown commands, and slot names that don't resolve.
 */
#include "kivo/Application.h"
#include "kivo/LoggingSet.h"
#include "kivo/Message.h"
#include "kivo/VirtualKeypadSet.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/Hex.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MetaTypeCheck.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/ProtocolRig.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/TestRegistry.h"

#include <QSignalSpy>
#include <QtTest>

using kivo::Application;
using kivo::LoggingSet;
using BufferInfo = kivo::LoggingSet::BufferInfo;
using BufferEvent = kivo::LoggingSet::BufferEvent;
using BufferRead = kivo::LoggingSet::BufferRead;

namespace {

// The packed form of 2024-03-15 13:45:30.
const char kPackedTime[] = "6DAF306F";

QDateTime packedTime()
{
    // Explicit local time, matching what readPackedDateTime returns, so event times compare equal.
    return QDateTime(QDate(2024, 3, 15), QTime(13, 45, 30), Qt::LocalTime);
}

// A record with date-time kPackedTime, the given flags, code 0x0123 and the
// optional fields as hex.
QByteArray record(quint8 flags, const char* optional = "")
{
    // The optional hex is appended verbatim, so a case can add fields the flags don't announce or
    // leave out ones they do, as the malformed cases need.
    return hex(kPackedTime) + char(flags) + hex("0123") + hex(optional);
}

// A page reply: unused byte, first, count word, records.
QByteArray page(quint16 first, quint16 countWord, const QByteArray& records)
{
    // The count word's top bit marks the last page and its low 15 bits give the record count:
    // 0x8002 is a last page of two records, and 0x0002 is a page of two with more to follow.
    QByteArray bytes = PanelMessage::command(0x4101, "00");
    bytes.append(char(first >> 8)).append(char(first & 0xFF));
    bytes.append(char(countWord >> 8)).append(char(countWord & 0xFF));
    return bytes + records;
}

// Receives the values of the logging set's replies. The slots spell the
// value types as the requesters do.
class LogRecorder : public CallbackRecorder
{
    Q_OBJECT

public:
    using CallbackRecorder::CallbackRecorder;

    // Returns the first recorded value of call i converted back to the reply type, which is
    // meaningful only when the matching slot made that call.
    BufferInfo info(int i) const { return calls.at(i).values.at(0).value<BufferInfo>(); }
    BufferRead page(int i) const { return calls.at(i).values.at(0).value<BufferRead>(); }

public slots:
    // onInfo spells its type as plain BufferInfo and onPage spells it fully qualified, so both
    // spellings must be registered.
    void onInfo(int result, BufferInfo info) { record(result, info); }
    void onPage(int result, kivo::LoggingSet::BufferRead page) { record(result, page); }
    void onEvent(int result, int page, int flag, const QString& text) { record(result, page, flag, text); }

signals:
    // A signal with a reply-slot signature, so a case can check that page reads accept slots only.
    void notASlot(int result, kivo::LoggingSet::BufferRead page);
};


// The rig provides app, lower and recorder: messages the application writes appear in
// lower->written, and inject() feeds panel bytes back in.
class TestLoggingSet : public QObject, private ProtocolRig<LogRecorder>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestKnownAnswers_data();
    void requestKnownAnswers();
    void bufferInfoIsDeliveredAndSetsDefaultDataLength();
    void bufferInfoFailuresDeliverEmptyRecord_data();
    void bufferInfoFailuresDeliverEmptyRecord();
    void pagedReadStaysAtHeadUntilLastPage();
    void pageReadFromTimeEndsOnFirstLastPage();
    void failureEndsPagedRead_data();
    void failureEndsPagedRead();
    void recordOptionalFields_data();
    void recordOptionalFields();
    void malformedPageIsRefused_data();
    void malformedPageIsRefused();
    void singleEventText_data();
    void singleEventText();
    void singleEventFailuresStillCallSlot_data();
    void singleEventFailuresStillCallSlot();
    void singleEventWithoutCallbackIsDropped();
    void eventNotification_data();
    void eventNotification();
    void malformedEventNotificationIsDropped_data();
    void malformedEventNotificationIsDropped();
    void unknownCommandIsRefusedWithCommandError();
    void unexpectedResponseWarnsAndStillCallsBack();
    void unknownSlotNamesWarnAndRequestStillGoesOut_data();
    void unknownSlotNamesWarnAndRequestStillGoesOut();
    void replyAndSignalTypesAreRegistered();
    void slotNamesResolve();

private:
    LoggingSet* set() const { return app->loggingSet; }
};

} // namespace

void TestLoggingSet::init()
{
    // The guard is on by default; unknownSlotNamesWarnAndRequestStillGoesOut drops it before
    // passing names that are meant not to resolve.
    setUpRig(WithSlotNameGuard);
}

void TestLoggingSet::cleanup()
{
    tearDownRig();
}

void TestLoggingSet::requestKnownAnswers_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<QByteArray>("message");
    // readEvents sends both numbers as 16-bit big-endian words, so 300 is 012C and -1 is FFFF.
    // readEventsFrom sends the packed date-time, and readSingleEvent sends the kind byte and then
    // the page byte.
    QTest::newRow("buffer information: 01 00 seq 02") << 0 << hex("0100 00 02");
    QTest::newRow("events (10, -1): 02 00 0A FF FF") << 1 << hex("0101 00 02 000A FFFF");
    QTest::newRow("events (300, 1)") << 2 << hex("0101 00 02 012C 0001");
    QTest::newRow("events from 2024-03-15 13:45:30") << 3 << hex("0101 00 04 6DAF306F");
    QTest::newRow("single event, kind 2, page 1") << 4 << hex("01A2 00 02 01");
    QTest::newRow("single event, kind 3, page 2") << 5 << hex("01A2 00 03 02");
}

void TestLoggingSet::requestKnownAnswers()
{
    QFETCH(int, request);
    QFETCH(QByteArray, message);
    bool queued = false;
    switch (request) {
    case 0:
        queued = set()->readBufferInfo(recorder, SLOT(onInfo(int, BufferInfo)));
        break;
    case 1:
        queued = set()->readEvents(10, -1, recorder, SLOT(onPage(int, kivo::LoggingSet::BufferRead)));
        break;
    case 2:
        queued = set()->readEvents(300, 1, recorder, SLOT(onPage(int, kivo::LoggingSet::BufferRead)));
        break;
    case 3:
        queued = set()->readEventsFrom(packedTime(), recorder, SLOT(onPage(int, kivo::LoggingSet::BufferRead)));
        break;
    case 4:
        queued = set()->readSingleEvent(2, 1, recorder, SLOT(onEvent(int, int, int, const QString&)));
        break;
    case 5:
        queued = set()->readSingleEvent(3, 2, recorder, SLOT(onEvent(int, int, int, const QString&)));
        break;
    }
    // Each request is written at once and stays as the single queued entry while it waits for its
    // answer.
    QVERIFY(queued);
    QCOMPARE(lower->written, QList<QByteArray>{message});
    QCOMPARE(app->queueSize(), 1);
}

void TestLoggingSet::bufferInfoIsDeliveredAndSetsDefaultDataLength()
{
    // Before any buffer information a record with flag 0x10 alone has no data.
    QVERIFY(set()->readEvents(0, 0, recorder, SLOT(onPage(int, kivo::LoggingSet::BufferRead))));
    lower->inject(page(0, 0x8001, record(0x10) + hex("AABBCCDD")));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->page(0).events.at(0).data, QByteArray());

    // Command Response 0 does not complete it; the reply does.
    QVERIFY(set()->readBufferInfo(recorder, SLOT(onInfo(int, BufferInfo))));
    lower->inject(PanelMessage::commandResponse(lower->lastSequence(), 0));
    QCOMPARE(app->queueSize(), 1);
    // The buffer information reply holds the buffer byte, word A, word B and byte C, then a data
    // length byte that becomes the default for records flagged 0x10.
    lower->inject(PanelMessage::command(0x4100, "01 0203 0405 06 04"));
    QVERIFY(recorder->waitFor(2));
    QCOMPARE(recorder->calls.at(1).result, 0);
    const BufferInfo info = recorder->info(1);
    QCOMPARE(info.buffer, 1);
    QCOMPARE(info.wordA, 0x0203);
    QCOMPARE(info.wordB, 0x0405);
    QCOMPARE(info.byteC, 6);
    QCOMPARE(info.dataLength, 4);

    // From now on such a record carries four bytes.
    QVERIFY(set()->readEvents(0, 0, recorder, SLOT(onPage(int, kivo::LoggingSet::BufferRead))));
    lower->inject(page(0, 0x8001, record(0x10) + hex("AABBCCDD")));
    QVERIFY(recorder->waitFor(3));
    QCOMPARE(recorder->page(2).events.at(0).data, hex("AABBCCDD"));

    // Without a live callback the length is still taken.
    QVERIFY(set()->readBufferInfo(nullptr, nullptr));
    // This reply arrives with no Command Response before it and still completes the request and
    // sets the length to 2.
    lower->inject(PanelMessage::command(0x4100, "01 0203 0405 06 02"));
    QVERIFY(set()->readEvents(0, 0, recorder, SLOT(onPage(int, kivo::LoggingSet::BufferRead))));
    lower->inject(page(0, 0x8001, record(0x10) + hex("AABB")));
    QVERIFY(recorder->waitFor(4));
    QCOMPARE(recorder->page(3).events.at(0).data, hex("AABB"));
}

void TestLoggingSet::bufferInfoFailuresDeliverEmptyRecord_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("warning");
    QTest::newRow("response code 23") << PanelMessage::commandResponse(0, 23) << 23 << QString();
    // A Command Error from the panel yields 256 plus its error byte, so 04 gives 260, while a
    // response code is passed through unchanged.
    QTest::newRow("refused: 05 01 01 00 04") << hex("0501 0100 04") << 260 << QString();
    QTest::newRow("reply cut short") << PanelMessage::command(0x4100, "01 0203 0405 06") << int(LoggingSet::MalformedReply)
                                     << "Kivo LoggingSet: malformed reply 4100 dropped";
}

void TestLoggingSet::bufferInfoFailuresDeliverEmptyRecord()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, result);
    QFETCH(QString, warning);
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    QVERIFY(set()->readBufferInfo(recorder, SLOT(onInfo(int, BufferInfo))));
    lower->inject(answer);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->calls.at(0).result, result);
    // Every failure still calls back, with an empty BufferInfo, and takes the request off the
    // queue.
    QCOMPARE(recorder->info(0).buffer, 0);
    QCOMPARE(recorder->info(0).dataLength, 0);
    QCOMPARE(app->queueSize(), 0);

    // The default data length was not taken from the failed reply.
    QVERIFY(set()->readEvents(0, 0, recorder, SLOT(onPage(int, kivo::LoggingSet::BufferRead))));
    lower->inject(page(0, 0x8001, record(0x10)));
    QVERIFY(recorder->waitFor(2));
    QCOMPARE(recorder->calls.at(1).result, 0);
    QCOMPARE(recorder->page(1).events.at(0).data, QByteArray());
}

void TestLoggingSet::pagedReadStaysAtHeadUntilLastPage()
{
    // A long reply timeout keeps the multi-page read from timing out between injected pages.
    app->setReplyTimeout(60000);
    QVERIFY(set()->readEvents(10, 0, recorder, SLOT(onPage(int, kivo::LoggingSet::BufferRead))));
    // A second request queued behind the read shows exactly when the read releases the queue.
    QVERIFY(app->virtualKeypadSet->enableVK(0, 0, true, recorder, SLOT(onResult(int))));
    QCOMPARE(lower->written, QList<QByteArray>{hex("0101 00 02 000A 0000")});

    // Command Response 0 only acknowledges the request; the pages that follow carry the data.
    lower->inject(PanelMessage::commandResponse(0, 0));
    lower->inject(page(10, 0x0002, record(0x00) + record(0x01, "BEEF")));
    QVERIFY(recorder->waitFor(1));
    // Count word 0x0002 has no last-page bit, so the read stays at the head of the queue after
    // delivering this page.
    QCOMPARE(app->queueSize(), 2);
    lower->inject(page(12, 0x0001, record(0x00)));
    QVERIFY(recorder->waitFor(2));
    QCOMPARE(app->queueSize(), 2);
    // Nothing else went out while the read was open.
    QCOMPARE(lower->written.size(), 1);

    lower->inject(page(13, 0x8002, record(0x00) + record(0x04, "0007")));
    QVERIFY(recorder->waitFor(3));
    // 0x8002 ends the read: the page is delivered, the read leaves the queue, and the keypad
    // request is written next.
    QCOMPARE(app->queueSize(), 1);
    QCOMPARE(lower->written.size(), 2);
    QCOMPARE(lower->written.last(), hex("0F00 01 0100 0100 02"));

    QCOMPARE(recorder->results(), (QList<int>{0, 0, 0}));
    QCOMPARE(recorder->page(0).first, quint16(10));
    QCOMPARE(recorder->page(0).events.size(), 2);
    // The second record had flag 0x01, so its first optional word is BEEF; in the last page, flag
    // 0x04 gave word B the value 7.
    QCOMPARE(recorder->page(0).events.at(1).wordA, 0xBEEF);
    QCOMPARE(recorder->page(1).first, quint16(12));
    QCOMPARE(recorder->page(1).events.size(), 1);
    QCOMPARE(recorder->page(2).first, quint16(13));
    QCOMPARE(recorder->page(2).events.size(), 2);
    QCOMPARE(recorder->page(2).events.at(1).wordB, 7);

    // A further page after the end is a reply nobody waits for.
    QTest::ignoreMessage(QtWarningMsg, "Kivo Application: Received a reply to a request that wasn't sent");
    lower->inject(page(15, 0x8000, QByteArray()));
    QCoreApplication::processEvents();
    // The stray page produced no fourth callback.
    QCOMPARE(recorder->count(), 3);
}

void TestLoggingSet::pageReadFromTimeEndsOnFirstLastPage()
{
    // When reading from a time, a first page that is already marked last and holds no records both
    // delivers and ends the read.
    QVERIFY(set()->readEventsFrom(packedTime(), recorder, SLOT(onPage(int, kivo::LoggingSet::BufferRead))));
    lower->inject(page(7, 0x8000, QByteArray()));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->calls.at(0).result, 0);
    QCOMPARE(recorder->page(0).first, quint16(7));
    QVERIFY(recorder->page(0).events.isEmpty());
    QCOMPARE(app->queueSize(), 0);
}

void TestLoggingSet::failureEndsPagedRead_data()
{
    QTest::addColumn<int>("failure");   // 0 Command Error, 1 time-out, 2 protocol reset
    QTest::addColumn<int>("result");
    QTest::newRow("Command Error 05 01 01 01 07") << 0 << 263;
    QTest::newRow("time-out") << 1 << -2;
    QTest::newRow("protocol reset") << 2 << -3;
}

void TestLoggingSet::failureEndsPagedRead()
{
    QFETCH(int, failure);
    QFETCH(int, result);
    // The time-out row uses 20 ms so the reply timer fires, while the others wait long enough that
    // only the injected failure ends the read.
    app->setReplyTimeout(failure == 1 ? 20 : 60000);
    QVERIFY(set()->readEvents(0, 1, recorder, SLOT(onPage(int, kivo::LoggingSet::BufferRead))));
    lower->inject(page(0, 0x0001, record(0x00)));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(app->queueSize(), 1);

    switch (failure) {
    case 0:
        // Command Error for command 0101 with error byte 07 gives 256 + 7 = 263.
        lower->inject(hex("0501 0101 07"));
        break;
    case 1:
        QTest::ignoreMessage(QtWarningMsg, "Kivo Application: timed out waiting for reply");
        break;
    case 2:
        lower->emitProtocolReset(false);
        break;
    }
    QVERIFY(recorder->waitFor(2));
    QCOMPARE(recorder->results(), (QList<int>{0, result}));
    // The failure arrives as one more page callback, with first 0 and no events, after the page
    // that was already delivered.
    QCOMPARE(recorder->page(1).first, quint16(0));
    QVERIFY(recorder->page(1).events.isEmpty());
    QCOMPARE(app->queueSize(), 0);
}

void TestLoggingSet::recordOptionalFields_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("wordA");
    QTest::addColumn<int>("numberA");
    QTest::addColumn<int>("wordB");
    QTest::addColumn<int>("numberB");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("flags 00: all absent") << record(0x00) << -1 << -1 << -1 << -1 << QByteArray();
    QTest::newRow("01: word A") << record(0x01, "1234") << 0x1234 << -1 << -1 << -1 << QByteArray();
    QTest::newRow("02: number A") << record(0x02, "02012C") << -1 << 300 << -1 << -1 << QByteArray();
    QTest::newRow("04: word B") << record(0x04, "FFFF") << -1 << -1 << 0xFFFF << -1 << QByteArray();
    // A number field is a count byte followed by big-endian bytes, so 02 01 05 is 0x0105 and 01 05
    // is 5; absent fields read as -1.
    QTest::newRow("08: number B of two bytes") << record(0x08, "020105") << -1 << -1 << -1 << 0x0105 << QByteArray();
    QTest::newRow("08: number B of one byte") << record(0x08, "0105") << -1 << -1 << -1 << 5 << QByteArray();
    QTest::newRow("10 without 20: default length 0") << record(0x10) << -1 << -1 << -1 << -1 << QByteArray();
    // 0x20 together with 0x10 puts a length byte before the data in place of the default length,
    // while 0x20 alone adds nothing.
    QTest::newRow("30: own length") << record(0x30, "03 A1A2A3") << -1 << -1 << -1 << -1 << hex("A1A2A3");
    QTest::newRow("30: own length 0") << record(0x30, "00") << -1 << -1 << -1 << -1 << QByteArray();
    QTest::newRow("20 without 10: no data") << record(0x20) << -1 << -1 << -1 << -1 << QByteArray();
    // In flag order: word A 0001, number A 01 02 = 2, word B 0003, number B 03 01 00 00 =
    // 0x010000, then data length 02 and EE FF.
    QTest::newRow("3F: everything, in order")
        << record(0x3F, "0001 0102 0003 03010000 02 EEFF") << 1 << 2 << 3 << 0x010000 << hex("EEFF");
}

void TestLoggingSet::recordOptionalFields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, wordA);
    QFETCH(int, numberA);
    QFETCH(int, wordB);
    QFETCH(int, numberB);
    QFETCH(QByteArray, data);
    QVERIFY(set()->readEvents(0, 0, recorder, SLOT(onPage(int, kivo::LoggingSet::BufferRead))));
    // The record, then a plain one after it: each field consumed exactly.
    lower->inject(page(5, 0x8002, bytes + record(0x00)));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->calls.at(0).result, 0);
    const BufferRead read = recorder->page(0);
    QCOMPARE(read.first, quint16(5));
    QCOMPARE(read.events.size(), 2);
    const BufferEvent event = read.events.at(0);
    QCOMPARE(event.time, packedTime());
    QCOMPARE(event.code, 0x0123);
    QCOMPARE(event.wordA, wordA);
    QCOMPARE(event.numberA, numberA);
    QCOMPARE(event.wordB, wordB);
    QCOMPARE(event.numberB, numberB);
    QCOMPARE(event.data, data);
    QCOMPARE(read.events.at(1).code, 0x0123);
    QCOMPARE(read.events.at(1).wordA, -1);
}

void TestLoggingSet::malformedPageIsRefused_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("count 3, two records") << page(0, 0x8003, record(0x00) + record(0x00));
    // 0x7FFF claims 32767 records without the last-page bit, and the single record falls short of
    // that count.
    QTest::newRow("count 32767, one record") << page(0, 0x7FFF, record(0x00));
    QTest::newRow("record cut short") << page(0, 0x8001, record(0x00).left(5));
    QTest::newRow("data length beyond the bytes") << page(0, 0x8001, record(0x30, "09 0102"));
    QTest::newRow("word A missing") << page(0, 0x8001, record(0x01));
    QTest::newRow("number A of five bytes") << page(0, 0x8001, record(0x02, "05 0000000000"));
    // After the unused byte, only the first word and half of the count word arrived.
    QTest::newRow("header cut short") << PanelMessage::command(0x4101, "00 0000 80");
    QTest::newRow("empty") << PanelMessage::command(0x4101);
}

void TestLoggingSet::malformedPageIsRefused()
{
    QFETCH(QByteArray, reply);
    QVERIFY(set()->readEvents(0, 0, recorder, SLOT(onPage(int, kivo::LoggingSet::BufferRead))));
    // Queued behind the read so the case can see the malformed page end the read and let the next
    // request out.
    QVERIFY(app->virtualKeypadSet->enableVK(0, 0, true, recorder, SLOT(onResult(int))));
    QTest::ignoreMessage(QtWarningMsg, "Kivo LoggingSet: malformed reply 4101 dropped");
    lower->inject(reply);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->calls.at(0).result, int(LoggingSet::MalformedReply));
    QCOMPARE(recorder->page(0).first, quint16(0));
    QVERIFY(recorder->page(0).events.isEmpty());
    // The read is over; the next request goes out.
    QCOMPARE(app->queueSize(), 1);
    QCOMPARE(lower->written.last(), hex("0F00 01 0100 0100 02"));
}

void TestLoggingSet::singleEventText_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("text");
    // The payload is a page byte, a flag byte, a format byte of 03, the text length in bytes, and
    // then the text as little-endian UTF-16 units, so 41 00 42 00 is AB.
    QTest::newRow("page 1, flag 0, 41 00 42 00: AB") << hex("01 00 03 04 41004200") << 1 << 0 << "AB";
    QTest::newRow("little-endian units beyond Latin-1")
        << hex("02 01 03 06 AC20 E900 3100") << 2 << 1 << QString::fromUtf8("\u20AC\u00E9" "1");
    QTest::newRow("empty text") << hex("03 01 03 00") << 3 << 1 << "";
    QTest::newRow("bytes after the text are ignored") << hex("01 00 03 02 5A00 FFFF") << 1 << 0 << "Z";
}

void TestLoggingSet::singleEventText()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, page);
    QFETCH(int, flag);
    QFETCH(QString, text);
    QVERIFY(set()->readSingleEvent(1, page, recorder, SLOT(onEvent(int, int, int, const QString&))));
    lower->inject(PanelMessage::commandResponse(0, 0));   // waits for the reply
    QCOMPARE(app->queueSize(), 1);
    lower->inject(PanelMessage::command(0x41A2) + payload);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->calls.at(0).result, 0);
    QCOMPARE(recorder->calls.at(0).values, (QVariantList{page, flag, text}));
}

void TestLoggingSet::singleEventFailuresStillCallSlot_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("warning");
    const int malformed = LoggingSet::MalformedReply;
    // A format other than 3, or an odd byte length, gets the data mismatch warning even when all
    // bytes are present; a length longer than the bytes, or a short header, gets the malformed
    // reply warning instead.
    QTest::newRow("format 2") << PanelMessage::command(0x41A2, "01 00 02 04 41004200") << malformed
                              << "Warning: Data mismatch! Got format 2, expected format 3. Got length 2. Expected length 2";
    QTest::newRow("length 5") << PanelMessage::command(0x41A2, "01 00 03 05 41004200") << malformed
                              << "Warning: Data mismatch! Got format 3, expected format 3. Got length 3. Expected length 2";
    QTest::newRow("length 5, all bytes present")
        << PanelMessage::command(0x41A2, "01 00 03 05 4100420043") << malformed
        << "Warning: Data mismatch! Got format 3, expected format 3. Got length 3. Expected length 2";
    QTest::newRow("text shorter than its length") << PanelMessage::command(0x41A2, "01 00 03 06 41004200")
                                                  << malformed << "Kivo LoggingSet: malformed reply 41A2 dropped";
    QTest::newRow("header cut short") << PanelMessage::command(0x41A2, "01 00 03") << malformed
                                      << "Kivo LoggingSet: malformed reply 41A2 dropped";
    QTest::newRow("response code 23") << PanelMessage::commandResponse(0, 23) << 23 << QString();
    QTest::newRow("refused: 05 01 01 A2 04") << hex("0501 01A2 04") << 260 << QString();
}

void TestLoggingSet::singleEventFailuresStillCallSlot()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, result);
    QFETCH(QString, warning);
    QVERIFY(set()->readSingleEvent(2, 1, recorder, SLOT(onEvent(int, int, int, const QString&))));
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    lower->inject(answer);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->calls.at(0).result, result);
    // Every failure calls the slot with page 0, flag 0 and empty text.
    QCOMPARE(recorder->calls.at(0).values, (QVariantList{0, 0, QString()}));
    QCOMPARE(app->queueSize(), 0);
}

void TestLoggingSet::singleEventWithoutCallbackIsDropped()
{
    // Collects the messages logged from here on, which are counted at the end.
    LogCapture log;
    QVERIFY(set()->readSingleEvent(2, 1, nullptr, nullptr));
    lower->inject(PanelMessage::command(0x41A2, "01 00 03 04 41004200"));
    QCOMPARE(app->queueSize(), 0);
    // The receiver is gone before its answer.
    auto* gone = new LogRecorder;
    QVERIFY(set()->readSingleEvent(2, 1, gone, SLOT(onEvent(int, int, int, const QString&))));
    delete gone;
    lower->inject(PanelMessage::command(0x41A2, "01 00 03 04 41004200"));
    QCoreApplication::processEvents();
    QCOMPARE(app->queueSize(), 0);
    // Both replies were completed without being read.
    QCOMPARE(log.matching("Command response value: 0").size(), 2);
    QCOMPARE(log.matching("Page value"), QStringList());
    QCOMPARE(log.matching("Event buffer text"), QStringList());
}

void TestLoggingSet::eventNotification_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("partition");
    QTest::addColumn<int>("eventCode");
    // The payload is the partition and then the event code, each a variable number: 01 01 is
    // partition 1 and 02 01 2C is 300. Count 0 reads as 0.
    QTest::newRow("partition 1, event 300") << hex("0101 02012C") << 1 << 300;
    QTest::newRow("empty numbers read as 0") << hex("00 00") << 0 << 0;
    QTest::newRow("four-byte event code") << hex("0108 0400010203") << 8 << 0x00010203;
}

void TestLoggingSet::eventNotification()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, partition);
    QFETCH(int, eventCode);
    QSignalSpy spy(set(), &LoggingSet::eventNotif);
    lower->inject(PanelMessage::command(0x0110) + payload);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first(), (QVariantList{partition, eventCode}));
    QVERIFY(lower->written.isEmpty());   // no answer
}

void TestLoggingSet::malformedEventNotificationIsDropped_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("event code missing") << hex("0101");
    QTest::newRow("event code cut short") << hex("0101 02 01");
    // A five-byte partition is over the four-byte limit, so the notification is dropped like a
    // cut-off one.
    QTest::newRow("partition of five bytes") << hex("05 0000000001 0101");
    QTest::newRow("empty") << QByteArray();
}

void TestLoggingSet::malformedEventNotificationIsDropped()
{
    QFETCH(QByteArray, payload);
    QSignalSpy spy(set(), &LoggingSet::eventNotif);
    QTest::ignoreMessage(QtWarningMsg, "Kivo LoggingSet: malformed command 0110 dropped");
    lower->inject(PanelMessage::command(0x0110) + payload);
    QCOMPARE(spy.count(), 0);
    QVERIFY(lower->written.isEmpty());
}

void TestLoggingSet::unknownCommandIsRefusedWithCommandError()
{
    QTest::ignoreMessage(QtWarningMsg, "Kivo LoggingSet: received unexpected command");
    lower->inject(PanelMessage::command(0x0111, "01"));
    // An unknown command is answered with a Command Error that names it, 0111.
    QCOMPARE(lower->written, QList<QByteArray>{hex("0501 0111 02")});
}

void TestLoggingSet::unexpectedResponseWarnsAndStillCallsBack()
{
    QTest::ignoreMessage(QtWarningMsg, "Kivo LoggingSet: received unexpected response");
    // Called directly, outside the queue: 0x0105 is not a response this set expects, yet
    // handleResponse returns 0 and the callback still runs once events are processed.
    Application::Message message(0x0105, true);
    message.setCallback(recorder, SLOT(onResult(int)));
    QCOMPARE(set()->handleResponse(message, 0, 0, QByteArray()), quint16(0));
    QCoreApplication::processEvents();
    QCOMPARE(recorder->results(), QList<int>{0});
}

void TestLoggingSet::unknownSlotNamesWarnAndRequestStillGoesOut_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<QString>("warning");
    QTest::newRow("buffer information, misspelt")
        << 0 << "Kivo LoggingSet: Method 'onInfo(int,kivo::LoggingSet::BufferRead)' not found";
    QTest::newRow("page read, misspelt") << 1 << "Kivo LoggingSet: Method 'onPages(int,kivo::LoggingSet::BufferRead)' not found";
    QTest::newRow("page read takes slots only")
        << 2 << "Kivo LoggingSet: Method 'notASlot(int,kivo::LoggingSet::BufferRead)' not found";
    // The single-event warning comes from Application rather than LoggingSet, so its prefix
    // differs.
    QTest::newRow("single event, misspelt") << 3 << "Kivo Application: Method 'onEvent(int,int,QString)' not found";
}

void TestLoggingSet::unknownSlotNamesWarnAndRequestStillGoesOut()
{
    QFETCH(int, request);
    QFETCH(QString, warning);
    dropSlotNameGuard();   // these names are meant not to resolve
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    bool queued = false;
    switch (request) {
    case 0:
        queued = set()->readBufferInfo(recorder, SLOT(onInfo(int, kivo::LoggingSet::BufferRead)));
        break;
    case 1:
        queued = set()->readEvents(0, 0, recorder, SLOT(onPages(int, kivo::LoggingSet::BufferRead)));
        break;
    case 2:
        queued = set()->readEvents(0, 0, recorder, SIGNAL(notASlot(int, kivo::LoggingSet::BufferRead)));
        break;
    case 3:
        queued = set()->readSingleEvent(1, 1, recorder, SLOT(onEvent(int, int, QString)));
        break;
    }
    QVERIFY(queued);
    QCOMPARE(lower->written.size(), 1);
    // Response code 5 completes the request, and with no resolved slot nothing is called and the
    // queue empties.
    lower->inject(PanelMessage::commandResponse(0, 5));
    QCoreApplication::processEvents();
    QCOMPARE(recorder->count(), 0);
    QCOMPARE(app->queueSize(), 0);
}

void TestLoggingSet::replyAndSignalTypesAreRegistered()
{
    QCOMPARE(unregisteredSignalArguments(&LoggingSet::staticMetaObject), QStringList());
    const QMetaObject& meta = LoggingSet::staticMetaObject;
    // eventNotif(int,int) must be the first signal LoggingSet declares itself. Below, the short
    // name BufferInfo, as onInfo spells it, must map to the same type id as the full name.
    QCOMPARE(meta.indexOfSignal("eventNotif(int,int)"), meta.methodOffset());

    // The names the reply slots spell.
    QCOMPARE(QMetaType::type("BufferInfo"), qMetaTypeId<BufferInfo>());
    QCOMPARE(QMetaType::type("kivo::LoggingSet::BufferInfo"), qMetaTypeId<BufferInfo>());
    QCOMPARE(QMetaType::type("kivo::LoggingSet::BufferRead"), qMetaTypeId<BufferRead>());
    QCOMPARE(QMetaType::type("kivo::LoggingSet::BufferEvent"), qMetaTypeId<BufferEvent>());
    const QMetaObject& receiver = LogRecorder::staticMetaObject;
    for (const char* slot : {"onInfo(int,BufferInfo)", "onPage(int,kivo::LoggingSet::BufferRead)"}) {
        const QMetaMethod method = receiver.method(receiver.indexOfSlot(slot));
        QVERIFY2(method.isValid(), slot);
        // A known second parameter type lets Qt carry the reply value when these slots are invoked
        // through the event loop.
        QVERIFY2(method.parameterType(1) != QMetaType::UnknownType, slot);
    }
}

void TestLoggingSet::slotNamesResolve()
{
    QVERIFY(slotResolves(recorder, SLOT(onInfo(int, BufferInfo))));
    QVERIFY(slotResolves(recorder, SLOT(onPage(int, kivo::LoggingSet::BufferRead))));
    // Both this spelling and the raw string after it must resolve; the raw string has the leading
    // 1 that SLOT adds and spaces left unnormalized.
    QVERIFY(slotResolves(recorder, SLOT(onEvent(int, int, int, const QString&))));
    // The event buffer page's slot name, as the event iterator passes it on.
    QVERIFY(slotResolves(recorder, "1onEvent(int, int, int, const QString &)"));
    QVERIFY(slotResolves(recorder, SLOT(onResult(int))));
}

KEYPAD_TEST_GUILESS_MAIN(TestLoggingSet)
#include "tst_LoggingSet.moc"
