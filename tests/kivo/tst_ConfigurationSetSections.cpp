/*
 * Checks ConfigurationSet's section reads and writes (0721 and 0722) and its handling of 0771
 * Configuration Broadcasts, using ProtocolRig's simulated link. In request rows the byte after the
 * sequence number is a flags byte that announces the header fields which follow. Refusal rows
 * check that a request the header cannot express is neither written nor queued. Reply rows inject
 * a 4721 body after one fixed readConfiguration request. Broadcast rows inject 0771 records and
 * compare the configBroadcast signals in order. The last two tests tie a requestConfigBroadcast
 * callback to the broadcast that answers it.
 */
#include "kivo/Application.h"
#include "kivo/ConfigurationSet.h"
#include "tests/support/ConfigurationRecorder.h"
#include "tests/support/ConfigurationRequests.h"
#include "tests/support/Hex.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/ProtocolRig.h"
#include "tests/support/TestRegistry.h"

#include <QSignalSpy>
#include <QtTest>

using kivo::Application;
using kivo::ConfigurationSet;

namespace {

// Warning logged when a broadcast record runs past the end of the body. Complete records before it
// are still signalled.
const char ranOut[] = "Kivo ConfigurationSet: ran out of bytes while parsing Configuration Broadcast";
// Warning logged when a record's header holds values that cannot be used. Nothing after such a
// record is signalled.
const char malformedRecord[] = "Kivo ConfigurationSet: malformed Configuration Broadcast record dropped";

// "option,offset,[values]" per configBroadcast signal.
QStringList broadcasts(const QSignalSpy& spy)
{
    QStringList list;
    // Argument 0 is the option, argument 1 the first offset and argument 2 the values. So option
    // 33 from offset 1 with values 05 and 06 becomes "33,1,[05, 06]".
    for (const QList<QVariant>& arguments : spy)
        list.append(QStringLiteral("%1,%2,%3")
                        .arg(arguments.at(0).toInt())
                        .arg(arguments.at(1).toInt())
                        .arg(ConfigurationRecorder::describe(arguments.at(2))));
    return list;
}

} // namespace

// Section reads and writes, and configuration broadcasts.
class TestConfigurationSetSections : public QObject, private ProtocolRig<ConfigurationRecorder>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestsSendKnownBytes_data();
    void requestsSendKnownBytes();
    void requestsTheHeaderCannotExpressAreRefused_data();
    void requestsTheHeaderCannotExpressAreRefused();
    void sectionRepliesAreSplitIntoValues_data();
    void sectionRepliesAreSplitIntoValues();
    void broadcastRecordsBecomeSignalsInOrder_data();
    void broadcastRecordsBecomeSignalsInOrder();
    void broadcastRequestCallsBackAfterItsSignals();
    void shortBroadcastAnswerCallsBackWithMinusOne();

private:
    ConfigurationSet* set() const { return app->configurationSet; }
};

void TestConfigurationSetSections::init()
{
    setUpRig(WithSlotNameGuard);
}

void TestConfigurationSetSections::cleanup()
{
    tearDownRig();
}

void TestConfigurationSetSections::requestsSendKnownBytes_data()
{
    QTest::addColumn<Send>("send");
    QTest::addColumn<QByteArray>("message");
    auto row = [](const char* name, const char* message, Send send) {
        QTest::newRow(name) << send << hex(message);
    };
    // Flags 98 differ from the label row's 18 only by 80, the bit that mark 1 adds. Each section
    // beyond the first adds 10, and the true first argument adds 08. Sections are two-byte numbers
    // (00 0A for 10), and a single value is written without a count byte.
    row("write an option: flag, two sections, mark", "0722 00 98 0000 000A 0404",
        [](ConfigurationSet* s, QObject* r) {
            return s->writeConfiguration(true, {0, 10}, -1, -1, 1, {hex("0404")}, r, resultSlot);
        });
    // Mark 0x100 sets no flag bit, so the flags stay 18.
    row("write a label: no mark", "0722 00 18 0000 0021 00410042",
        [](ConfigurationSet* s, QObject* r) {
            return s->writeConfiguration(true, {0, 33}, -1, -1, 0x100, {hex("00410042")}, r, resultSlot);
        });
    // Flags 07 are 04 for the byte before (09, written ahead of the section), 01 for the byte
    // after (02) and 02 for the value count (02). The last two follow section 00 05 in that order.
    row("write two values with bytes before and after", "0722 00 07 09 0005 02 02 0102 0304",
        [](ConfigurationSet* s, QObject* r) {
            return s->writeConfiguration(false, {5}, 2, 9, 0, {hex("0102"), hex("0304")}, r, resultSlot);
        });
    // Flags 03 announce the byte after (02) and the count (03), both following section 00 05.
    row("read three values after byte 2", "0721 00 03 0005 02 03",
        [](ConfigurationSet* s, QObject* r) { return s->readConfiguration(false, {5}, 3, 2, -1, r, valuesSlot); });
    // Three sections give 20 in the flags, the byte before adds 04 and the true first argument
    // adds 08, for 2C. One value needs no count byte.
    row("read one value of three sections, byte before", "0721 00 2C 07 0000 0021 0004",
        [](ConfigurationSet* s, QObject* r) {
            return s->readConfiguration(true, {0, 33, 4}, 1, -1, 7, r, valuesSlot);
        });
    // Eight sections, the most the flags can express, give 70, and a count of 0 writes no count
    // byte.
    row("read eight sections", "0721 00 70 0001 0002 0003 0004 0005 0006 0007 0008",
        [](ConfigurationSet* s, QObject* r) {
            return s->readConfiguration(false, {1, 2, 3, 4, 5, 6, 7, 8}, 0, -1, -1, r, valuesSlot);
        });
}

void TestConfigurationSetSections::requestsSendKnownBytes()
{
    QFETCH(Send, send);
    QFETCH(QByteArray, message);
    QVERIFY(send(set(), recorder));
    QCOMPARE(lower->written, QList<QByteArray>{message});
}

void TestConfigurationSetSections::requestsTheHeaderCannotExpressAreRefused_data()
{
    QTest::addColumn<Send>("send");
    QTest::newRow("read without sections") << Send([](ConfigurationSet* s, QObject* r) {
        return s->readConfiguration(false, {}, 1, -1, -1, r, valuesSlot);
    });
    QTest::newRow("write without sections") << Send([](ConfigurationSet* s, QObject* r) {
        return s->writeConfiguration(false, {}, -1, -1, 0, {hex("01")}, r, resultSlot);
    });
    QTest::newRow("write without values") << Send([](ConfigurationSet* s, QObject* r) {
        return s->writeConfiguration(false, {5}, -1, -1, 0, {}, r, resultSlot);
    });
    // Nine sections do not fit, while the eight in requestsSendKnownBytes do.
    QTest::newRow("nine sections") << Send([](ConfigurationSet* s, QObject* r) {
        return s->readConfiguration(false, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, -1, -1, r, valuesSlot);
    });
    // A count of 256 does not fit the one-byte count, whether the values are read or written.
    QTest::newRow("256 values to read") << Send([](ConfigurationSet* s, QObject* r) {
        return s->readConfiguration(false, {5}, 256, -1, -1, r, valuesSlot);
    });
    QTest::newRow("256 values to write") << Send([](ConfigurationSet* s, QObject* r) {
        return s->writeConfiguration(false, {5}, -1, -1, 0, QVector<QByteArray>(256, hex("01")), r, resultSlot);
    });
}

void TestConfigurationSetSections::requestsTheHeaderCannotExpressAreRefused()
{
    QFETCH(Send, send);
    // A refused request returns false before anything is written or queued.
    QVERIFY(!send(set(), recorder));
    QVERIFY(lower->written.isEmpty());
    QCOMPARE(app->queueSize(), 0);
}

void TestConfigurationSetSections::sectionRepliesAreSplitIntoValues_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("warning");
    // Flags 00 mean one section and no count, so all six remaining bytes form one value.
    QTest::newRow("one value of six bytes") << hex("00 0005 010203040506") << 0 << "[010203040506]" << "";
    // Count 04 over six bytes gives four values of 6 / 4 = 1 byte each. The last two bytes are
    // left out and a warning is logged.
    QTest::newRow("count 4 of six bytes: a warning, four of one byte")
        << hex("02 0005 04 010203040506") << 0 << "[01, 02, 03, 04]"
        << "Kivo ConfigurationSet: size of data not a multiple of count!";
    // A count byte of 00 is read as one value, so both bytes stay together.
    QTest::newRow("count byte 0 counts as 1") << hex("02 0005 00 0102") << 0 << "[0102]" << "";
    // Flags 17 mean two sections (10) and the byte before, 09 (04). After the sections come the
    // byte after, 02 (01), and the count, 03 (02). So six bytes make three values of two bytes.
    QTest::newRow("bytes before and after and two sections skipped")
        << hex("17 09 0000 0021 02 03 aabbccddeeff") << 0 << "[aabb, ccdd, eeff]" << "";
    // With no bytes after the header, the single value is empty, shown as <>.
    QTest::newRow("no value bytes: one empty value") << hex("00 0005") << 0 << "[<>]" << "";
    // Flags 10 announce two sections but only one and a half follow, so the reply is dropped with
    // -1.
    QTest::newRow("header runs past the end") << hex("10 0000 00") << -1 << "[]"
                                              << "Kivo ConfigurationSet: reply 4721 shorter than its header, dropped";
}

void TestConfigurationSetSections::sectionRepliesAreSplitIntoValues()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, result);
    QFETCH(QString, values);
    QFETCH(QString, warning);
    // One fixed request serves every row, and only the injected reply changes.
    QVERIFY(set()->readConfiguration(false, {5}, 1, -1, -1, recorder, valuesSlot));
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    lower->inject(PanelMessage::command(0x4721) + reply);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{result});
    QCOMPARE(recorder->describe(0), values);
}

void TestConfigurationSetSections::broadcastRecordsBecomeSignalsInOrder_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("signalList");
    QTest::addColumn<QString>("warning");
    // Each record holds option, first offset, last offset and value size, all length-prefixed
    // numbers, then last - first + 1 values of that size. Option 217 from 1 to 2 with size 2 takes
    // 41 00 and 42 00.
    QTest::newRow("two records in order")
        << hex("01D9 0101 0102 0102 41004200 01D9 0103 0103 0101 7F") << QStringList{"217,1,[4100, 4200]", "217,3,[7f]"}
        << "";
    // Last 4 is one below first 5, which gives zero values and a record that is empty but still
    // signalled.
    QTest::newRow("last one below first: empty") << hex("0121 0105 0104 0102") << QStringList{"33,5,[]"} << "";
    // Size 00 is a zero-length number, so first 1 to last 3 gives three empty values and consumes
    // no bytes.
    QTest::newRow("size 0 with a few values") << hex("0121 0101 0103 00") << QStringList{"33,1,[<>, <>, <>]"} << "";
    // The second record needs three values of two bytes but has only four bytes, so only the first
    // record is signalled.
    QTest::newRow("short record: earlier kept, short one dropped")
        << hex("0121 0101 0101 0101 AA 0122 0101 0103 0102 0102 0304")
        << QStringList{"33,1,[aa]"} << ranOut;
    QTest::newRow("truncated record header") << hex("0121 0101 0101 0101 AA 0122 01") << QStringList{"33,1,[aa]"}
                                             << ranOut;
    // First 0 to last 7FFFFFFE with size 0 is rejected as malformed, and the valid record after it
    // is not signalled either.
    QTest::newRow("size 0 with a huge count") << hex("0121 0100 047FFFFFFE 00 0121 0101 0101 0101 AA")
                                              << QStringList{} << malformedRecord;
    // Last 01 01 (257) from first 1 means 257 values, one more than is allowed.
    QTest::newRow("size 0 with one value too many") << hex("0121 0101 020101 00") << QStringList{} << malformedRecord;
    // Last 01 00 (256) from first 1 gives the 256 values allowed, all of them empty.
    QTest::newRow("size 0 with the most values")
        << hex("0121 0101 020100 00") << QStringList{"33,1," + ConfigurationRecorder::describe(
                                                                QVariant::fromValue(QVector<QByteArray>(256)))}
        << "";
    // First 5 to last 2 gives a negative count, which is malformed, unlike last = first - 1.
    QTest::newRow("negative count") << hex("0121 0105 0102 0101 AA") << QStringList{} << malformedRecord;
    // A second record whose option has length byte 05 is malformed, but the first record is kept.
    QTest::newRow("option of five bytes: earlier kept")
        << hex("0121 0101 0101 0101 AA 05 0101 0101 00") << QStringList{"33,1,[aa]"} << malformedRecord;
    // With size 1 the same huge range runs out of bytes instead, and nothing is signalled.
    QTest::newRow("huge count of one byte each") << hex("0121 0100 047FFFFFFE 0101 AABB") << QStringList{} << ranOut;
}

void TestConfigurationSetSections::broadcastRecordsBecomeSignalsInOrder()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, signalList);
    QFETCH(QString, warning);
    QSignalSpy spy(set(), &ConfigurationSet::configBroadcast);
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    lower->inject(PanelMessage::command(0x0771) + body);
    QCOMPARE(broadcasts(spy), signalList);
    QVERIFY(lower->written.isEmpty());   // no answer to the panel
}

void TestConfigurationSetSections::broadcastRequestCallsBackAfterItsSignals()
{
    QSignalSpy spy(set(), &ConfigurationSet::configBroadcast);
    int signalsAtCallback = -1;
    // Records how many configBroadcast signals had fired when the callback ran.
    connect(recorder, &CallbackRecorder::called, this, [&] { signalsAtCallback = spy.count(); });

    // The request goes out as Command Request 0800 carrying 0771, option 33 (01 21), first 1 and
    // last 14 (01 0E).
    QVERIFY(set()->requestConfigBroadcast(33, 1, 14, recorder, resultSlot));
    QCOMPARE(lower->written, QList<QByteArray>{hex("0800 00 0771 0121 0101 010E")});
    lower->inject(PanelMessage::commandResponse(0, 0));
    QCOMPARE(app->queueSize(), 1);   // waits for the broadcast itself
    // The answering broadcast has one record of two one-byte values, 05 and 06.
    lower->inject(PanelMessage::command(0x0771, "0121 0101 0102 0101 0506"));

    QCOMPARE(app->queueSize(), 0);
    QCOMPARE(broadcasts(spy), QStringList{"33,1,[05, 06]"});
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0});
    // The callback ran after the signal, so by then one broadcast had already been seen.
    QCOMPARE(signalsAtCallback, 1);
}

void TestConfigurationSetSections::shortBroadcastAnswerCallsBackWithMinusOne()
{
    QSignalSpy spy(set(), &ConfigurationSet::configBroadcast);
    // Here the 0771 is injected without a Command Response first, and it still ends the request.
    QVERIFY(set()->requestConfigBroadcast(217, 1, 2, recorder, resultSlot));
    QTest::ignoreMessage(QtWarningMsg, ranOut);
    // The first record (217, offset 1, value 41) is complete. The second asks for one value of 4
    // bytes, but only 41 00 remain.
    lower->inject(PanelMessage::command(0x0771, "01D9 0101 0101 0101 41 01D9 0102 0102 0104 4100"));
    QVERIFY(recorder->waitFor(1));
    // The broadcast that runs out of bytes calls back with -1, yet the complete record before the
    // break was already signalled.
    QCOMPARE(recorder->results(), QList<int>{-1});
    QCOMPARE(broadcasts(spy), QStringList{"217,1,[41]"});
}

KEYPAD_TEST_GUILESS_MAIN(TestConfigurationSetSections)
#include "tst_ConfigurationSetSections.moc"
