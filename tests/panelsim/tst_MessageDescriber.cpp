/*
 * Checks the one-line descriptions MessageDescriber gives of panel traffic. describeFromKeypad
 * renders a parsed keypad message as a line starting "K>P"; describeToKeypad renders a panel
 * command and its data as a line starting "P>K". Rows hold hex text, which QByteArray::fromHex
 * turns into bytes while skipping the spaces that group fields. Keypad rows go through
 * PanelProtocol::parse first. The last table checks that access codes and key values never reach a
 * line in any form.
 */
#include "tests/support/PanelMessage.h"
#include "tests/support/TestRegistry.h"
#include "tools/panelsim/MessageDescriber.h"
#include "tools/panelsim/PanelProtocol.h"

#include <QtTest>

using panelsim::MessageDescriber;
using panelsim::PanelProtocol;

namespace {

// Parses, then describes. Returning a marker string instead of failing keeps a row that does not
// parse visible in QCOMPARE's output.
QString fromKeypad(const char* hexMessage)
{
    PanelProtocol::Incoming message;
    if (!PanelProtocol::parse(QByteArray::fromHex(hexMessage), &message))
        return QStringLiteral("(malformed)");
    return MessageDescriber::describeFromKeypad(message);
}

} // namespace

class TestMessageDescriber : public QObject
{
    Q_OBJECT

private slots:
    void keypadMessagesAreDescribed_data();
    void keypadMessagesAreDescribed();
    void panelMessagesAreDescribed_data();
    void panelMessagesAreDescribed();
    void accessCodesNeverShow_data();
    void accessCodesNeverShow();
};

void TestMessageDescriber::keypadMessagesAreDescribed_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("line");

    // Numbers show in decimal: 10 becomes count=16, FFFF becomes 65535. "code=none" marks a
    // request sent without a code.
    QTest::newRow("poll") << QByteArray("0600") << "K>P 0600 Poll";
    QTest::newRow("open session") << QByteArray("060A 07 81 0000 0200 0208 FFFF FFFF 0001 00")
                                  << "K>P 060A Open Session seq=7 type=81 id=0000 swVer=0200 pVer=0208 tx=65535 rx=65535";
    QTest::newRow("zone status request") << QByteArray("0800 03 0811 0101 0110")
                                         << "K>P 0800 Command Request seq=3: 0811 Zone Status first=1 count=16 code=none";
    QTest::newRow("partition status request") << QByteArray("0800 04 0812 01 03")
                                              << "K>P 0800 Command Request seq=4: 0812 Partition Status partitions=[1,2] code=none";
    QTest::newRow("trouble list request") << QByteArray("0800 05 0822 0100 01 0120")
                                          << "K>P 0800 Command Request seq=5: 0822 Trouble List first=0 number=32 code=none";
    // A request the describer does not know falls back to "?" plus its parameter length: 0102 0304
    // is 4 bytes.
    QTest::newRow("unknown request") << QByteArray("0800 06 0899 0102 0304")
                                     << "K>P 0800 Command Request seq=6: 0899 ? (4 bytes of parameters)";
    QTest::newRow("keep-alive") << QByteArray("0912 08 0101 04") << "K>P 0912 User Activity seq=8 partition=1 type=4 code=none";
    QTest::newRow("door chime") << QByteArray("0917 09 02 01 01") << "K>P 0917 Door Chime Toggle seq=9 action=2 partitions=[1] code=none";
    QTest::newRow("bypass") << QByteArray("074A 0A 00 010C 01") << "K>P 074A Bypass Zone seq=10 partition=0 zone=12 bypass=1";
    // Command Error names the failed command and its code, with no seq. Command Response gives the
    // seq it answers, then its code, with 0x10 printed as 16.
    QTest::newRow("command error") << QByteArray("0501 0232 02") << "K>P 0501 Command Error command=0232 code=2";
    QTest::newRow("command response") << QByteArray("0502 00 10") << "K>P 0502 Command Response seq=0 code=16";
    // The key value never appears in the line; accessCodesNeverShow repeats this with key 09.
    QTest::newRow("key press") << QByteArray("0F01 00 0100 05") << "K>P 0F01 Key Press key=hidden";
    QTest::newRow("virtual keypad on") << QByteArray("0F00 0B 0100 0100 02") << "K>P 0F00 Virtual Keypad Enable seq=11 state=2";
    QTest::newRow("activate output") << QByteArray("0902 0C 0101 0102 00")
                                     << "K>P 0902 Activate Output seq=12 partition=1 output=2 state=0 code=none";
}

void TestMessageDescriber::keypadMessagesAreDescribed()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, line);
    QCOMPARE(fromKeypad(message.constData()), line);
}

void TestMessageDescriber::panelMessagesAreDescribed_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("hasSeq");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("line");

    // Panel rows give the command apart from its data. Every row passes seq 0, which only rows
    // with hasSeq print.
    QTest::newRow("capabilities") << 0x0613 << false << QByteArray("0110 0120 0102 0100 0100 0100")
                                  << "P>K 0613 Capabilities zones=16 users=32 partitions=2 fobs=0 prox=0 outputs=0";
    QTest::newRow("exit delay") << 0x0230 << false << QByteArray("0101 81 011E") << "P>K 0230 Exit Delay partition=1 flags=81 delay=30";
    QTest::newRow("arming") << 0x0232 << false << QByteArray("0101 02 01 0101") << "P>K 0232 Arming partition=1 type=2 method=1 user=1";
    QTest::newRow("zone status") << 0x0811 << false << QByteArray("0101 0102 01 01 80")
                                 << "P>K 0811 Zone Status first=1 count=2 status=01 80";
    // A command with no detailed form prints its data bytes raw, in brackets after the seq.
    QTest::newRow("open session") << 0x060A << true << QByteArray("01 0000 0100") << "P>K 060A Open Session seq=0 [01 00 00 01 00]";
    QTest::newRow("force enrol allowed") << 0x0235 << false << QByteArray("0102 0100") << "P>K 0235 Activity type=2 state=0";
    QTest::newRow("poll") << 0x0600 << false << QByteArray() << "P>K 0600 Poll";
    QTest::newRow("alarm memory") << 0x0815 << false << QByteArray("0101 01 1200")
                                  << "P>K 0815 Alarm Memory partition=1 fire=1 co=0 zones=[2,5]";
    QTest::newRow("trouble detail") << 0x0817 << false << QByteArray("1C 84 05")
                                    << "P>K 0817 Trouble Detail deviceType=28 number=132 devices=[1,3]";
    QTest::newRow("trouble list") << 0x0822 << false << QByteArray("0100 02 0121 0184 011C 01 0186")
                                  << "P>K 0822 Trouble List records=0:[33,132] 28:[134]";
    // Empty data gives "records=none", just as the empty Poll row gives a bare name, rather than a
    // malformed line.
    QTest::newRow("empty trouble list") << 0x0822 << false << QByteArray() << "P>K 0822 Trouble List records=none";
    QTest::newRow("output activation") << 0x0244 << false << QByteArray("01 02 0103 01")
                                       << "P>K 0244 Output Activation partitions=[2] output=3 status=1";
    QTest::newRow("display text") << 0x0F02 << false << QByteArray("0100 0100 0100 02 00 04 00 002A 002A")
                                  << "P>K 0F02 Display Text type=0 line=2 col=0 length=4";
    QTest::newRow("cursor") << 0x0F03 << false << QByteArray("0100 0100 02 02 05")
                            << "P>K 0F03 Cursor cursor=2 line=2 col=5";
    QTest::newRow("trouble change") << 0x0823 << false << QByteArray("0100 0184 0100 01 0101 0102 0103 01")
                                    << "P>K 0823 Trouble Change 0:132 module=0 status=1; 1:2 module=3 status=1";
}

void TestMessageDescriber::panelMessagesAreDescribed()
{
    QFETCH(int, command);
    QFETCH(bool, hasSeq);
    QFETCH(QByteArray, data);
    QFETCH(QString, line);
    // The hex column is decoded here, so the describer sees raw data without the command bytes.
    QCOMPARE(MessageDescriber::describeToKeypad(static_cast<quint16>(command), hasSeq, 0, QByteArray::fromHex(data)),
             line);
}

void TestMessageDescriber::accessCodesNeverShow_data()
{
    QTest::addColumn<bool>("fromKeypad");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("shown");

    // Every code below is 9 8 7 6 (or its bytes).
    QTest::newRow("arm") << true << QByteArray("0900 01 0101 02 9876") << "code=given";
    QTest::newRow("disarm") << true << QByteArray("0901 01 0101 9876") << "code=given";
    QTest::newRow("user activity") << true << QByteArray("0912 01 0101 03 9876") << "code=given";
    QTest::newRow("alarm memory request") << true << QByteArray("0800 01 0815 0101 9876") << "code=given";
    QTest::newRow("trouble list request") << true << QByteArray("0800 01 0822 0100 01 0120 9876") << "code=given";
    // An unknown request is shown by its parameter length only, so its code bytes never appear.
    QTest::newRow("unknown request") << true << QByteArray("0800 01 0830 9876") << "bytes of parameters";
    QTest::newRow("enter mode") << true << QByteArray("0704 01 0101 02 02 9876 01") << "code=given";
    // A code record placed before the command is reported as given, just like a trailing code.
    QTest::newRow("code record in front") << true << QByteArray("0703 02 9876 0731 01") << "code-record=given";
    QTest::newRow("write access codes") << true << QByteArray("0746 01 0101 0101 02 9876") << "code=given";
    // Both directions of 060E hide the access bytes: the keypad's line says "access=hidden", and
    // the panel's (the row "panel's request access") says "not shown".
    QTest::newRow("keypad's request access") << true << QByteArray("060E 01 04 98769876") << "access=hidden";
    // An unknown command's line only has to contain an opening parenthesis, as long as no form of
    // the code appears in it.
    QTest::newRow("unknown command") << true << QByteArray("0999 01 9876") << "(";
    QTest::newRow("panel's request access") << false << QByteArray("060E 04 98769876") << "not shown";
    QTest::newRow("access codes reply") << false << QByteArray("4736 0101 0101 02 9876") << "not shown";
    QTest::newRow("key press") << true << QByteArray("0F01 00 0100 09") << "key=hidden";
    QTest::newRow("display text") << false << QByteArray("0F02 0100 0100 0100 01 00 08 00 0039 0038 0037 0036")
                                  << "length=8";
    QTest::newRow("activate output with a code") << true << QByteArray("0902 01 0101 0101 00 9876") << "code=given";
    QTest::newRow("remote reset code") << false << QByteArray("0242 0100 010F 0101 02 9876") << "not shown";
}

void TestMessageDescriber::accessCodesNeverShow()
{
    QFETCH(bool, fromKeypad);
    QFETCH(QByteArray, message);
    QFETCH(QString, shown);

    const QByteArray bytes = QByteArray::fromHex(message);
    QString line;
    if (fromKeypad) {
        // These go through the same parse-and-describe helper as the first table. The :: qualifier
        // is needed because the local bool fromKeypad hides the helper.
        line = ::fromKeypad(message.constData());
    } else {
        // Panel rows are whole frames: PanelMessage::commandOf gives the command, and the data is
        // everything after its two bytes, described without a seq.
        line = MessageDescriber::describeToKeypad(PanelMessage::commandOf(bytes), false, 0, bytes.mid(2));
    }
    QVERIFY2(line.contains(shown), qPrintable(line));
    // Checking "98" and "76" on their own also catches a code split across fields or spaced
    // differently. It also means no other value in these lines may render as 98 or 76.
    for (const char* form : {"9876", "98 76", "98", "76"})
        QVERIFY2(!line.contains(QLatin1String(form)), qPrintable(line));
}

KEYPAD_TEST_GUILESS_MAIN(TestMessageDescriber)
#include "tst_MessageDescriber.moc"
