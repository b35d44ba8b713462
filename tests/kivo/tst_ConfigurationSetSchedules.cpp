/*
 * Checks ConfigurationSet's date-and-time, late-to-open, auto-arm and phone-number requests
 * against ProtocolRig's simulated panel link. Request rows compare the single message written with
 * an expected byte string. The refusal test feeds phone numbers that cannot be packed. Reply rows
 * send the matching request, then inject a raw reply that begins with its command code. Replies
 * reach the recorder, whose results() and describe() show the callback's result code and parsed
 * values.
 */
#include "kivo/Application.h"
#include "kivo/ConfigurationSet.h"
#include "tests/support/ConfigurationRecorder.h"
#include "tests/support/ConfigurationRequests.h"
#include "tests/support/Hex.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/ProtocolRig.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

using kivo::Application;
using kivo::ConfigurationSet;

namespace {

// Seven times of 08:30, written as 08 1E, with index 2 an invalid QTime, so the write rows can
// show how an invalid day is encoded.
QVector<QTime> weekWithInvalidThird()
{
    QVector<QTime> times(7, QTime(8, 30));
    times[2] = QTime();
    return times;
}

} // namespace

// Date and time, late-to-open and auto-arm schedules, phone numbers.
class TestConfigurationSetSchedules : public QObject, private ProtocolRig<ConfigurationRecorder>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestsSendKnownBytes_data();
    void requestsSendKnownBytes();
    void unencodablePhoneNumberIsRefused_data();
    void unencodablePhoneNumberIsRefused();
    void repliesAreParsed_data();
    void repliesAreParsed();

private:
    ConfigurationSet* set() const { return app->configurationSet; }
};

void TestConfigurationSetSchedules::init()
{
    setUpRig(WithSlotNameGuard);
}

void TestConfigurationSetSchedules::cleanup()
{
    tearDownRig();
}

void TestConfigurationSetSchedules::requestsSendKnownBytes_data()
{
    QTest::addColumn<Send>("send");
    QTest::addColumn<QByteArray>("message");
    // Rows here take ready-made bytes so the phone-number rows can append their fill with
    // QByteArray.
    auto row = [](const char* name, const QByteArray& message, Send send) {
        QTest::newRow(name) << send << message;
    };
    row("readDateTime", hex("0731 00"), [](ConfigurationSet* s, QObject* r) { return s->readDateTime(r, dateTimeSlot); });
    // The message carries the four bytes this test pairs with 2024-03-15 13:45:30.
    // repliesAreParsed shows the same bytes parsing back to that time.
    row("writeDateTime", hex("0741 00 6DAF306F"), [](ConfigurationSet* s, QObject* r) {
        return s->writeDateTime(QDateTime(QDate(2024, 3, 15), QTime(13, 45, 30)), r, resultSlot);
    });
    row("readLateToOpenEnabled", hex("0732 00"), [](ConfigurationSet* s, QObject* r) {
        return s->readLateToOpenEnabled(r, partitionsSlot);
    });
    // Partitions become a bitmask after the byte 02, with partition 1 as bit 0 of the first byte.
    row("lateToOpenControl: toggle {1}", hex("0742 00 02 01"), [](ConfigurationSet* s, QObject* r) {
        return s->lateToOpenControl(2, {1}, r, resultSlot);
    });
    // Partition 9 needs a second mask byte, so the mask is 00 01.
    row("lateToOpenControl: {9}", hex("0742 00 02 0001"), [](ConfigurationSet* s, QObject* r) {
        return s->lateToOpenControl(2, {9}, r, resultSlot);
    });
    // With no partitions, nothing follows the first byte.
    row("lateToOpenControl: no partitions", hex("0742 00 01"), [](ConfigurationSet* s, QObject* r) {
        return s->lateToOpenControl(1, {}, r, resultSlot);
    });
    row("readLateToOpenTimes", hex("0733 00 0102"), [](ConfigurationSet* s, QObject* r) {
        return s->readLateToOpenTimes(2, r, timesSlot);
    });
    // Each day is an hour byte then a minute byte (08 1E for 08:30), and the invalid third day is
    // written as 63 63.
    row("writeLateToOpenTimes: invalid third is 99, 99", hex("0743 00 0101 081E 081E 6363 081E 081E 081E 081E"),
        [](ConfigurationSet* s, QObject* r) { return s->writeLateToOpenTimes(1, weekWithInvalidThird(), r, resultSlot); });
    row("readAutoArmTimes", hex("0739 00 0103"), [](ConfigurationSet* s, QObject* r) {
        return s->readAutoArmTimes(3, r, timesSlot);
    });
    row("writeAutoArmTimes: invalid third is 99, 99", hex("0749 00 0101 081E 081E 6363 081E 081E 081E 081E"),
        [](ConfigurationSet* s, QObject* r) { return s->writeAutoArmTimes(1, weekWithInvalidThird(), r, resultSlot); });
    // Only two times are given, so only two pairs are written and the list is not padded to seven.
    row("writeAutoArmTimes: every time given", hex("0749 00 0101 1700 0000"), [](ConfigurationSet* s, QObject* r) {
        return s->writeAutoArmTimes(1, {QTime(23, 0), QTime(0, 0)}, r, resultSlot);
    });
    // The phone number index goes out as a plain byte, not length-prefixed.
    row("readPhoneNumber", hex("0734 00 04"), [](ConfigurationSet* s, QObject* r) {
        return s->readPhoneNumber(4, r, phoneSlot);
    });
    // Digits are packed two per byte and the rest of the 16 bytes is filled with F digits. So 123
    // becomes 12 3F, then 14 bytes of FF.
    row("writePhoneNumber: 123 filled with F", hex("0744 00 01 123F") + QByteArray(14, '\xFF'),
        [](ConfigurationSet* s, QObject* r) { return s->writePhoneNumber(1, "123", r, resultSlot); });
    // Thirty-two digits fill all 16 bytes exactly, leaving no room for fill.
    row("writePhoneNumber: 32 digits unfilled", hex("0744 00 02") + QByteArray(16, '\x98'),
        [](ConfigurationSet* s, QObject* r) {
            return s->writePhoneNumber(2, QStringLiteral("98").repeated(16), r, resultSlot);
        });
    // The thirty-third digit takes a byte of its own, in the low half, written as 07.
    row("writePhoneNumber: 33 digits, last alone", hex("0744 00 02") + QByteArray(16, '\x11') + hex("07"),
        [](ConfigurationSet* s, QObject* r) {
            return s->writePhoneNumber(2, QString(32, QLatin1Char('1')) + QLatin1Char('7'), r, resultSlot);
        });
    // The letters a to f are accepted in either case and packed like digits, so 0bCd gives the
    // bytes 0B CD.
    row("writePhoneNumber: hex letters pass", hex("0744 00 01 0BcD") + QByteArray(14, '\xFF'),
        [](ConfigurationSet* s, QObject* r) { return s->writePhoneNumber(1, "0bCd", r, resultSlot); });
}

void TestConfigurationSetSchedules::requestsSendKnownBytes()
{
    QFETCH(Send, send);
    QFETCH(QByteArray, message);
    QVERIFY(send(set(), recorder));
    QCOMPARE(lower->written, QList<QByteArray>{message});
}

void TestConfigurationSetSchedules::unencodablePhoneNumberIsRefused_data()
{
    QTest::addColumn<QString>("number");
    // Each of these rows holds a character that is neither a decimal digit nor a letter a to f.
    QTest::newRow("dash") << "555-1234";
    QTest::newRow("space") << "555 1234";
    QTest::newRow("plus") << "+4912";
    QTest::newRow("letter beyond F") << "12G4";
}

void TestConfigurationSetSchedules::unencodablePhoneNumberIsRefused()
{
    QFETCH(QString, number);
    QTest::ignoreMessage(QtWarningMsg,
                         "Kivo ConfigurationSet: phone number with a character other than a digit not written");
    // The refusal happens at once: writePhoneNumber returns false and logs the warning, and
    // nothing is written or queued.
    QVERIFY(!set()->writePhoneNumber(1, number, recorder, resultSlot));
    QVERIFY(lower->written.isEmpty());
    QCOMPARE(app->queueSize(), 0);
}

void TestConfigurationSetSchedules::repliesAreParsed_data()
{
    QTest::addColumn<Send>("send");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("warning");
    const Send dateTime = [](ConfigurationSet* s, QObject* r) { return s->readDateTime(r, dateTimeSlot); };
    const Send dateTimeWithCode = [](ConfigurationSet* s, QObject* r) {
        // readDateTime also accepts a code, and its reply is parsed the same way as the plain
        // read.
        return s->readDateTime("1234", r, dateTimeSlot);
    };
    const Send enabled = [](ConfigurationSet* s, QObject* r) { return s->readLateToOpenEnabled(r, partitionsSlot); };
    const Send lateToOpen = [](ConfigurationSet* s, QObject* r) { return s->readLateToOpenTimes(1, r, timesSlot); };
    const Send autoArm = [](ConfigurationSet* s, QObject* r) { return s->readAutoArmTimes(1, r, timesSlot); };
    const Send phone = [](ConfigurationSet* s, QObject* r) { return s->readPhoneNumber(1, r, phoneSlot); };
    // Template for the warning logged when a reply is too short, where %1 is the reply's command
    // code.
    const QString tooShort = "Kivo ConfigurationSet: reply %1 too short, dropped";

    QTest::newRow("date and time") << dateTime << hex("4731 6DAF306F") << 0 << "2024-03-15T13:45:30" << "";
    QTest::newRow("date and time read with a code") << dateTimeWithCode << hex("4731 6DAF306F") << 0
                                                    << "2024-03-15T13:45:30" << "";
    // All-zero time bytes still succeed with result 0, but the value is a null QDateTime.
    QTest::newRow("date and time: out of range") << dateTime << hex("4731 00000000") << 0 << "null" << "";
    // Only two of the four time bytes arrive, so the result is -1, the value is null and the
    // too-short warning names 4731.
    QTest::newRow("date and time: short") << dateTime << hex("4731 6DAF") << -1 << "null" << tooShort.arg("4731");
    // Bitmask bytes 05 and 01: bits 0 and 2 give partitions 1 and 3, and bit 0 of the second byte
    // gives partition 9.
    QTest::newRow("late-to-open set: bytes 05 01") << enabled << hex("4732 0501") << 0 << "{1,3,9}" << "";
    // An empty set is a valid reply with result 0.
    QTest::newRow("late-to-open set: empty") << enabled << hex("4732") << 0 << "{}" << "";
    // After partition 01 01 each pair is an hour then a minute. 18 00 is hour 24 and 0C 3C is
    // 12:60, so both show as --, as does 63 63. 17 3B is 23:59 and 09 1E is 09:30.
    QTest::newRow("late-to-open times: hour 24 invalid, 23:59 valid")
        << lateToOpen << hex("4733 0101 1800 173B 0000 0C3C 0800 6363 091E") << 0
        << "[--, 23:59, 00:00, --, 08:00, --, 09:30]" << "";
    // A reply needs all seven pairs, so with six it is dropped with result -1.
    QTest::newRow("late-to-open times: six pairs") << lateToOpen << hex("4733 0101 0800 0800 0800 0800 0800 0800")
                                                   << -1 << "[]" << tooShort.arg("4733");
    // Partition 01 02 is followed by five days of 16 00 (22:00) and two days of 63 63 that read as
    // --.
    QTest::newRow("auto-arm times") << autoArm << hex("4739 0102 1600 1600 1600 1600 1600 6363 6363") << 0
                                    << "[22:00, 22:00, 22:00, 22:00, 22:00, --, --]" << "";
    QTest::newRow("auto-arm times: no pairs") << autoArm << hex("4739 0101") << -1 << "[]" << tooShort.arg("4739");
    // A partition number with length byte 05 is refused in the same way as missing pairs.
    QTest::newRow("auto-arm times: partition of five bytes")
        << autoArm << hex("4739 05 0000000001 1600 1600 1600 1600 1600 1600 1600") << -1 << "[]"
        << tooShort.arg("4739");
    // Phone digits come back as lowercase hex text, and F fill digits are not stripped.
    QTest::newRow("phone number: fill digits stay")
        << phone << hex("4734 123FFFFF") << 0 << "\"123fffff\"" << "";
    // An empty phone reply is a valid empty string.
    QTest::newRow("phone number: empty") << phone << hex("4734") << 0 << "\"\"" << "";
}

void TestConfigurationSetSchedules::repliesAreParsed()
{
    QFETCH(Send, send);
    QFETCH(QByteArray, reply);
    QFETCH(int, result);
    QFETCH(QString, values);
    QFETCH(QString, warning);
    QVERIFY(send(set(), recorder));
    // ignoreMessage only covers later messages, so the row's warning is armed before the inject
    // that logs it.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    // The reply is injected raw, beginning with its command code.
    lower->inject(reply);
    // The reply alone completes the request, leaving nothing queued.
    QCOMPARE(app->queueSize(), 0);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{result});
    QCOMPARE(recorder->describe(0), values);
}

KEYPAD_TEST_GUILESS_MAIN(TestConfigurationSetSchedules)
#include "tst_ConfigurationSetSchedules.moc"
