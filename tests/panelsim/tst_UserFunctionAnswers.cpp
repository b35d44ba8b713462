/*
 * Drives the panel simulator through a fake packet device with raw hex messages and checks the
 * exact bytes it writes back for user-function requests: schedules, phone numbers, the clock, the
 * event log and remote reset, plus the byte layouts UserFunctionRequests builds. UserFunctionPanel
 * owns the link and the simulator and enters user functions before any test request. Each of its
 * helpers clears link.written, so a check sees only what its own message caused. Rows that share
 * no state go through the data-driven answers test, with a fresh panel for each row; tests that
 * depend on earlier writes reuse one panel in order.
 */
#include "kivo/KivoDataStream.h"
#include "tests/support/FakePacketDevice.h"
#include "tests/support/Hex.h"
#include "tests/support/TestRegistry.h"
#include "tools/panelsim/PanelConfig.h"
#include "tools/panelsim/PanelSimulator.h"
#include "tools/panelsim/UserFunctionRequests.h"

#include <QTemporaryDir>
#include <QtTest>

using panelsim::PanelSimulator;
using panelsim::UserFunctionRequests;

namespace {

// The keypad's Open Session with application sequence 0x07.
const char kUserFunctionAnswersKeypadOpen[] = "060A 07 81 0000 0200 0208 FFFF FFFF 0001 00";

// Decodes the packed date and time at the front of bytes; callers strip the two command bytes with
// mid(2) first, so reading starts at the time itself.
QDateTime packedTime(const QByteArray& bytes)
{
    kivo::Application::KivoDataStream in(bytes);
    return in.readPackedDateTime();
}

// The simulator on a fake transport, asked one message at a time, with
// user functions entered on both partitions (the panel takes their requests
// only there).
struct UserFunctionPanel
{
    // Entering on both 0101 and 0102 lets rows address either partition; the rows use 0103 for one
    // that does not exist and expect 0502 with result 0x14 there. Clearing written afterwards
    // keeps the entry answers out of every later check.
    explicit UserFunctionPanel(const panelsim::PanelModel& model = panelsim::PanelConfig::builtIn())
        : simulator(model)
    {
        simulator.attach(&link);
        link.inject(hex("0704 01 0101 02 02 1234 01"));
        link.inject(hex("0704 02 0102 02 02 1234 01"));
        link.written.clear();
    }

    // What the panel writes in answer to message.
    QList<QByteArray> ask(const char* message)
    {
        // The answer is read right after inject returns, so the simulator must write it during
        // that call; anything written later would not be seen here.
        link.written.clear();
        link.inject(hex(message));
        return link.written;
    }
    QByteArray answer(const char* message)
    {
        const QList<QByteArray> written = ask(message);
        // Zero or several messages both give this sentinel, so a QCOMPARE against the expected
        // bytes fails and prints it instead of comparing just one of them.
        return written.size() == 1 ? written.first() : QByteArray("more than one answer");
    }
    // The keypad's handshake; what the panel pushes once the session stands.
    QList<QByteArray> connect()
    {
        // The three handshake messages go in first and written is cleared only after them, so the
        // returned list holds just what follows the final 0502 01 00; tests pick one push from it
        // with pushed.
        link.inject(hex(kUserFunctionAnswersKeypadOpen));
        link.inject(hex("0502 00 00"));
        link.inject(hex("060E 08 04 12345678"));
        link.written.clear();
        link.inject(hex("0502 01 00"));
        return link.written;
    }

    // Declared before simulator, so it is built first and destroyed after the simulator that is
    // attached to it.
    FakePacketDevice link;
    PanelSimulator simulator;
};

// Returns the first message whose leading bytes equal command, or an empty array when none does,
// which callers test with isEmpty or an exact compare.
QByteArray pushed(const QList<QByteArray>& messages, const char* command)
{
    for (const QByteArray& message : messages)
        if (message.startsWith(hex(command)))
            return message;
    return QByteArray();
}

} // namespace

class TestUserFunctionAnswers : public QObject
{
    Q_OBJECT

private slots:
    void encodings_data();
    void encodings();
    void answers_data();
    void answers();
    void dateWriteMovesThePanelClock();
    void schedulesAreKeptPerPartitionAndKind();
    void phoneNumbersAreKept();
    void eventLogPagesAndPosition();
    void remoteResetFromACall();
    void remoteResetFromThePanelFile();
    void panelFileKeys();
};

void TestUserFunctionAnswers::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");

    // A page 1, flag 0, format 3, length 4 and the bytes 41 00 42 00: "AB".
    QTest::newRow("event text AB") << UserFunctionRequests::eventText(1, false, "AB") << hex("01 00 03 04 4100 4200");
    // Page 3 with the flag set: U+20AC goes out as the two bytes AC 20, low byte first like the A
    // and B above, so the length byte is 2.
    QTest::newRow("last event page") << UserFunctionRequests::eventText(3, true, QString(QChar(0x20AC)))
                                     << hex("03 01 03 02 AC20");
    // Type 15, mt 1, three code bytes: the keypad keeps five digits.
    QTest::newRow("reset with a 5-digit code") << UserFunctionRequests::remoteResetRequired("12345")
                                               << hex("0101 010F 0101 03 123450");
    // Four digits fill two bytes exactly, so the length is 02 and no filler digit is added, unlike
    // the five-digit row, whose last byte carries a trailing 0.
    QTest::newRow("reset with a 4-digit code") << UserFunctionRequests::remoteResetRequired("0042")
                                               << hex("0101 010F 0101 02 0042");
    QTest::newRow("reset ended") << UserFunctionRequests::remoteResetEnded() << hex("0101 010F 0102");
}

void TestUserFunctionAnswers::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    // Comparing spaced hex makes a failing row print readable bytes instead of raw binary.
    QCOMPARE(bytes.toHex(' '), expected.toHex(' '));
}

void TestUserFunctionAnswers::answers_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");

    // Fourteen bytes of 99 (0x63) are the unset schedule: seven days of two bytes each, and 6363
    // is the day the schedule test calls off.
    const QByteArray unset = QByteArray(14, char(99)).toHex();
    QTest::newRow("auto-arm times at first") << hex("0739 05 0101") << QByteArray::fromHex("4739 0101 " + unset);
    QTest::newRow("late-to-open times at first") << hex("0733 05 0102") << QByteArray::fromHex("4733 0102 " + unset);
    // Partition byte 03 names no partition; the reply is 0502, echoing the sequence byte 05, with
    // result 0x14.
    QTest::newRow("times of no partition") << hex("0739 05 0103") << hex("0502 05 14");
    // A request cut short is answered with 0501, the request's command and 01.
    QTest::newRow("times cut short") << hex("0733 05") << hex("0501 0733 01");
    // Six days are 12 bytes, two short of the 14 a week takes, so this counts as cut short.
    QTest::newRow("a write of six days") << hex("0749 05 0101 0800 0900 0A00 0B00 0C00 0D00") << hex("0501 0749 01");
    QTest::newRow("a write for no partition")
        << hex("0743 05 0109 0800 0900 0A00 0B00 0C00 0D00 0E00") << hex("0502 05 14");
    // A read is answered with its command's first byte raised by 0x40, so 0734 becomes 4734; this
    // number comes from the built-in model, and F fills the 16 bytes, two digits per byte.
    QTest::newRow("phone number 1 of the panel file") << hex("0734 05 01")
                                                      << hex("4734 5550100F FFFFFFFF FFFFFFFF FFFFFFFF");
    QTest::newRow("phone number 3, none") << hex("0734 05 03") << QByteArray::fromHex("4734 " + QByteArray(32, 'F'));
    QTest::newRow("phone number 10") << hex("0734 05 0A") << hex("0502 05 01");
    QTest::newRow("phone number write cut short") << hex("0744 05 02 5551") << hex("0501 0744 01");
    QTest::newRow("date write cut short") << hex("0741 05 6DAF") << hex("0501 0741 01");
    QTest::newRow("date write, month 13") << hex("0741 05 6DAF31AF") << hex("0502 05 01");
    // The answer's last byte is 00 with the built-in model; panelFileKeys expects 01 after
    // clock24Hour=true.
    QTest::newRow("clock mode option, 12-hour") << hex("0800 05 0771 0121 010A 010A") << hex("0771 0121 010A 010A 0101 00");
    QTest::newRow("event text, page 0") << hex("01A2 05 02 00") << hex("0502 05 01");
    QTest::newRow("event text cut short") << hex("01A2 05 02") << hex("0501 01A2 01");
    // A logging request other than 01A2 gets result 0x17 rather than the cut-short answer.
    QTest::newRow("other logging requests") << hex("0100 05 02") << hex("0502 05 17");
    // Without a pending reset any reply gets 0x11, decimal 17, the same code a wrong reply gets in
    // remoteResetFromACall.
    QTest::newRow("remote reset reply, none pending") << hex("0912 05 0101 13 1234") << hex("0502 05 11");
}

void TestUserFunctionAnswers::answers()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);

    // A fresh panel per row keeps earlier rows' writes from leaking in, and the whole written list
    // must equal the single answer.
    UserFunctionPanel panel;
    panel.link.inject(request);
    QCOMPARE(panel.link.written, QList<QByteArray>{answer});
}

void TestUserFunctionAnswers::dateWriteMovesThePanelClock()
{
    UserFunctionPanel panel;
    const QDateTime now = QDateTime::currentDateTime();
    // The panel clock starts at the host time; two seconds allow for the clock ticking and for a
    // second boundary between the two reads.
    QVERIFY(qAbs(packedTime(panel.answer("0731 05").mid(2)).secsTo(now)) <= 2);

    // 15 March 2024, 13:45:30.
    QCOMPARE(panel.answer("0741 06 6DAF306F"), hex("0502 06 00"));
    // The request above set this time; reads are compared within two seconds because the panel
    // clock keeps running from it.
    const QDateTime written(QDate(2024, 3, 15), QTime(13, 45, 30));
    const QByteArray reply = panel.answer("0731 07");
    QCOMPARE(reply.left(2), hex("4731"));
    QVERIFY(qAbs(packedTime(reply.mid(2)).secsTo(written)) <= 2);

    // The panel's own time broadcast follows it too.
    const QByteArray broadcast = pushed(panel.connect(), "0220");
    // An empty result means no 0220 broadcast came among the pushes of the session that connect
    // opened on this same panel.
    QVERIFY(!broadcast.isEmpty());
    QVERIFY(qAbs(packedTime(broadcast.mid(2)).secsTo(written)) <= 2);

    // An invalid date changes nothing.
    QCOMPARE(panel.answer("0741 08 6DAF31AF"), hex("0502 08 01"));
    // The refused month-13 write must leave the clock running from the earlier written time.
    QVERIFY(qAbs(packedTime(panel.answer("0731 09").mid(2)).secsTo(written)) <= 2);
}

void TestUserFunctionAnswers::schedulesAreKeptPerPartitionAndKind()
{
    UserFunctionPanel panel;
    // Sunday 08:00, Monday off, ..., Saturday 23:59.
    QCOMPARE(panel.answer("0749 05 0101 0800 6363 091E 091E 6363 072D 173B"), hex("0502 05 00"));
    // The read returns the 14 bytes exactly as written, hour then minute for each day from Sunday
    // on, so 173B is 23:59 and 6363 marks a day off.
    QCOMPARE(panel.answer("0739 06 0101"), hex("4739 0101 0800 6363 091E 091E 6363 072D 173B"));
    // Late to open and the other partition keep theirs.
    const QByteArray unset = QByteArray(14, char(99)).toHex();
    // The 0749 write landed only in the auto-arm times that 0739 reads for partition 1;
    // late-to-open (0733) and partition 2 still read unset.
    QCOMPARE(panel.answer("0733 07 0101"), QByteArray::fromHex("4733 0101 " + unset));
    QCOMPARE(panel.answer("0739 08 0102"), QByteArray::fromHex("4739 0102 " + unset));

    // 0743 writes late-to-open times, read back through 0733, here for partition 2.
    QCOMPARE(panel.answer("0743 09 0102 1100 1100 1100 1100 1100 6363 6363"), hex("0502 09 00"));
    QCOMPARE(panel.answer("0733 0A 0102"), hex("4733 0102 1100 1100 1100 1100 1100 6363 6363"));
    // Partition 1's auto-arm times from the first write survive the second write.
    QCOMPARE(panel.answer("0739 0B 0101"), hex("4739 0101 0800 6363 091E 091E 6363 072D 173B"));
}

void TestUserFunctionAnswers::phoneNumbersAreKept()
{
    UserFunctionPanel panel;
    // Number 02 is written as seven digits with F filler; the answer 0502 echoes sequence 05 with
    // result 00.
    QCOMPARE(panel.answer("0744 05 02 5551234F FFFFFFFF FFFFFFFF FFFFFFFF"), hex("0502 05 00"));
    QCOMPARE(panel.answer("0734 06 02"), hex("4734 5551234F FFFFFFFF FFFFFFFF FFFFFFFF"));
    QCOMPARE(panel.answer("0734 07 01"), hex("4734 5550100F FFFFFFFF FFFFFFFF FFFFFFFF"));
    // Number 10 is refused with result 01, as in the answers row, and changes nothing.
    QCOMPARE(panel.answer("0744 08 0A 5551234F FFFFFFFF FFFFFFFF FFFFFFFF"), hex("0502 08 01"));
    // Index 1 holds number 2 because the list is zero-based, and 7 digits plus 25 F fill the 32
    // digit places.
    QCOMPARE(panel.simulator.model().phoneNumbers.at(1), QStringLiteral("5551234") + QString(25, 'F'));
}

void TestUserFunctionAnswers::eventLogPagesAndPosition()
{
    UserFunctionPanel panel;
    // Expected answers are 41A2 followed by the bytes UserFunctionRequests::eventText builds, so
    // the layout checked in encodings covers them too.
    const auto page = [](int number, bool last, const char* text) {
        return hex("41A2") + UserFunctionRequests::eventText(number, last, QLatin1String(text));
    };
    // The newest event, three pages; further pages come through "previous".
    QCOMPARE(panel.answer("01A2 05 02 01"), page(1, false, "0044Burglary Alarm"));
    QCOMPARE(panel.answer("01A2 06 03 02"), page(2, false, "Zone 1 Hall Motion"));
    QCOMPARE(panel.answer("01A2 07 03 03"), page(3, true, "Partition 1 House"));
    // There is no page 4; the position stays.
    QCOMPARE(panel.answer("01A2 08 03 04"), hex("0502 08 01"));
    // One back, one back, one forward.
    QCOMPARE(panel.answer("01A2 09 03 01"), page(1, false, "0043Disarmed"));
    QCOMPARE(panel.answer("01A2 0A 03 02"), page(2, true, "User 1 Master"));
    QCOMPARE(panel.answer("01A2 0B 03 01"), page(1, false, "0042Armed Away"));
    // Forward from Armed Away reaches Disarmed again, so a step back and then a step forward
    // return to the same event.
    QCOMPARE(panel.answer("01A2 0C 01 01"), page(1, false, "0043Disarmed"));
    // Past the ends it stays at the oldest and the newest.
    for (const char* step : {"01A2 0D 03 01", "01A2 0E 03 01", "01A2 0F 03 01"})
        panel.ask(step);
    // From Disarmed the three steps reach Armed Away, then AC Power Failure, then stay. This
    // fourth step still shows AC Power Failure, the oldest event, whose one page is also its last.
    QCOMPARE(panel.answer("01A2 10 03 01"), page(1, true, "0041AC Power Failure"));
    QCOMPARE(panel.answer("01A2 11 02 01"), page(1, false, "0044Burglary Alarm"));
    // Forward from the newest event stays there.
    QCOMPARE(panel.answer("01A2 12 01 01"), page(1, false, "0044Burglary Alarm"));
}

void TestUserFunctionAnswers::remoteResetFromACall()
{
    UserFunctionPanel panel;
    panel.connect();
    panel.link.written.clear();
    // Queues a reset with its code and the reply it expects. The keypad is connected, so the
    // required message is pushed at once; the five-digit code takes three bytes, with a 0 after
    // the last digit.
    panel.simulator.startRemoteReset("12345", "54321");
    QCOMPARE(panel.link.written, QList<QByteArray>{hex("0242 0101 010F 0101 03 123450")});

    // A wrong reply: 17, the reset stays.
    QCOMPARE(panel.answer("0912 05 0101 13 111110"), hex("0502 05 11"));
    // The right one, filled up with one 0: done, and the reset ends.
    QCOMPARE(panel.ask("0912 06 0101 13 543210"),
             (QList<QByteArray>{hex("0502 06 00"), hex("0242 0101 010F 0102")}));
    // Repeating the accepted reply gets 0x11 because no reset is pending any more.
    QCOMPARE(panel.answer("0912 07 0101 13 543210"), hex("0502 07 11"));
    // Other user activities are untouched.
    QCOMPARE(panel.answer("0912 08 0101 01"), hex("0502 08 00"));
}

void TestUserFunctionAnswers::remoteResetFromThePanelFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("panel.ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The panel file sets a four-digit code, so the required message carries length 02 and the
    // digits 4711 as they stand.
    file.write("[panel]\npartitions=1\nzones=2\n\n[remoteReset]\ncode=4711\nreply=1174\n");
    file.close();
    panelsim::PanelModel model;
    QVERIFY(panelsim::PanelConfig::load(path, &model, nullptr));

    // The loaded model replaces the built-in one; the reset is pushed once the keypad session
    // stands and is found among connect's pushes.
    UserFunctionPanel panel(model);
    QCOMPARE(pushed(panel.connect(), "0242"), hex("0242 0101 010F 0101 02 4711"));
    // The right reply gets 00 and then the ended message 0242 0101 010F 0102, both written during
    // this one call.
    QCOMPARE(panel.ask("0912 05 0101 13 1174"), (QList<QByteArray>{hex("0502 05 00"), hex("0242 0101 010F 0102")}));
    // Over: a later session asks for nothing.
    QVERIFY(panel.simulator.model().remoteResetCode.isEmpty());
}

void TestUserFunctionAnswers::panelFileKeys()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("panel.ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Number 2 is valid and number 3 has letters. Number 10 lies outside the numbers the panel
    // keeps, number 4 has 33 digits, one more than the 32 places, and the reset code has three
    // digits.
    file.write("[panel]\nclock24Hour=true\n\n[phoneNumbers]\n2=0123456789\n3=12ab\n10=555\n"
               "4=123456789012345678901234567890123\n\n[remoteReset]\ncode=123\nreply=321\n");
    file.close();
    panelsim::PanelModel model;
    QStringList warnings;
    QVERIFY(panelsim::PanelConfig::load(path, &model, &warnings));
    QVERIFY(model.clock24Hour);
    // Phone numbers are stored in 32 digit places: 10 digits plus 22 F.
    QCOMPARE(model.phoneNumbers.at(1), QStringLiteral("0123456789") + QString(22, 'F'));
    // A refused entry keeps the all-F number rather than part of its value.
    QCOMPARE(model.phoneNumbers.at(2), QString(32, 'F'));
    QCOMPARE(model.phoneNumbers.at(3), QString(32, 'F'));
    // The three-digit reset code is not taken, so no reset is queued.
    QVERIFY(model.remoteResetCode.isEmpty());
    QCOMPARE(warnings.size(), 4);
    // No warning shows a code or a number.
    for (const QString& warning : warnings) {
        // The substrings 123, 555 and 12ab cover the refused reset code, number 10's value and
        // number 3's value.
        QVERIFY2(!warning.contains("123") && !warning.contains("555") && !warning.contains("12ab"),
                 qPrintable(warning));
    }

    UserFunctionPanel panel(model);
    // With clock24Hour set, the option answer ends in 01 where the built-in model gave 00.
    QCOMPARE(panel.answer("0800 05 0771 0121 010A 010A"), hex("0771 0121 010A 010A 0101 01"));
}

KEYPAD_TEST_MAIN(TestUserFunctionAnswers)
#include "tst_UserFunctionAnswers.moc"
