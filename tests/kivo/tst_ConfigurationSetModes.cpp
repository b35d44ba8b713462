/*
 * Checks how ConfigurationSet enters and leaves programming modes and turns the panel's 0702
 * announcements into mode signals, over ProtocolRig's simulated link. Requests are compared with
 * the bytes left in lower->written. Announcements are injected and caught by a QSignalSpy on the
 * mode signal, with log lines gathered by LogCapture. The round-trip test chains each request, its
 * Command Response and the matching announcement, answering each request with the sequence number
 * lower reports.
 */
#include "kivo/Application.h"
#include "kivo/ConfigurationSet.h"
#include "tests/support/ConfigurationRecorder.h"
#include "tests/support/ConfigurationRequests.h"
#include "tests/support/Hex.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/ProtocolRig.h"
#include "tests/support/TestRegistry.h"

#include <QSignalSpy>
#include <QtTest>

using kivo::Application;
using kivo::ConfigurationSet;

// Entering and leaving programming modes and the panel's announcements.
class TestConfigurationSetModes : public QObject, private ProtocolRig<ConfigurationRecorder>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestsSendKnownBytes_data();
    void requestsSendKnownBytes();
    void announcementsBecomeModeSignals_data();
    void announcementsBecomeModeSignals();
    void enterAndExitRoundTrip();

private:
    ConfigurationSet* set() const { return app->configurationSet; }
};

void TestConfigurationSetModes::init()
{
    setUpRig(WithSlotNameGuard);
}

void TestConfigurationSetModes::cleanup()
{
    tearDownRig();
}

void TestConfigurationSetModes::requestsSendKnownBytes_data()
{
    QTest::addColumn<Send>("send");
    QTest::addColumn<QByteArray>("message");
    auto row = [](const char* name, const char* message, Send send) {
        QTest::newRow(name) << send << hex(message);
    };
    // Partition 1 goes out as 01 01 and mode 0 as 00. Then come the code length 02 in bytes, the
    // code 1234 packed two digits per byte, and the flag 01.
    row("enterMode: installer, partition 1, four digits", "0704 00 0101 00 02 1234 01",
        [](ConfigurationSet* s, QObject* r) { return s->enterMode(1, 0, "1234", 1, r, resultSlot); });
    // A six-digit code fills three bytes, so the length byte is 03.
    row("enterMode: user bypass, flag 0", "0704 00 0102 03 03 123456 00",
        [](ConfigurationSet* s, QObject* r) { return s->enterMode(2, 3, "123456", 0, r, resultSlot); });
    // The length counts code bytes, so the flag keeps its place.
    row("enterMode: odd code, length 3", "0704 00 0101 01 03 123405 01",
        [](ConfigurationSet* s, QObject* r) { return s->enterMode(1, 1, "12345", 1, r, resultSlot); });
    row("exitMode: partition 1", "0701 00 0101",
        [](ConfigurationSet* s, QObject* r) { return s->exitMode(1, r, resultSlot); });
    // send0700 writes no length byte. After 01 05 and the byte 02, the packed code fills the rest
    // of the message.
    row("send0700: code runs to the end", "0700 00 0105 02 1234",
        [](ConfigurationSet* s, QObject* r) { return s->send0700(5, 2, "1234", r, resultSlot); });
    // send074F writes its two arguments as raw bytes, 81 then 03.
    row("send074F", "074F 00 8103",
        [](ConfigurationSet* s, QObject* r) { return s->send074F(0x81, 0x03, r, resultSlot); });
}

void TestConfigurationSetModes::requestsSendKnownBytes()
{
    QFETCH(Send, send);
    QFETCH(QByteArray, message);
    QVERIFY(send(set(), recorder));
    QCOMPARE(lower->written, QList<QByteArray>{message});
}

void TestConfigurationSetModes::announcementsBecomeModeSignals_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QStringList>("logged");
    const QDateTime time(QDate(2024, 3, 15), QTime(13, 45, 30));
    // The body is partition 01 01, lead byte 00 (true), the number 01 05 (5), then 02 and 01. The
    // last four bytes are the ones the row pairs with 2024-03-15 13:45:30.
    QTest::newRow("lead-in, access code mode") << hex("0101 00 0105 02 01 6DAF306F")
                                               << QVariantList{1, true, 5, 2, 1, time} << QStringList();
    // Lead byte 02 gives false, and 01 28 is the number 40.
    QTest::newRow("lead byte 2 is a lead-out") << hex("0102 02 0128 00 03 6DAF306F")
                                               << QVariantList{2, false, 40, 0, 3, time} << QStringList();
    // With only the partition and the lead byte, the missing numbers become 0, the time is an
    // invalid QDateTime and one line is logged.
    QTest::newRow("short: zeros and an invalid time")
        << hex("0101 00") << QVariantList{1, true, 0, 0, 0, QDateTime()}
        << QStringList{"Kivo ConfigurationSet: 0702 cut short, missing fields read as 0"};
}

void TestConfigurationSetModes::announcementsBecomeModeSignals()
{
    QFETCH(QByteArray, body);
    QFETCH(QVariantList, arguments);
    QFETCH(QStringList, logged);
    QSignalSpy modes(set(), &ConfigurationSet::mode);
    // LogCapture, set up with the filter rule kivo.debug=false, gathers the logged lines that the
    // row's list is compared with.
    LogCapture log(QStringLiteral("kivo.debug=false"));
    lower->inject(PanelMessage::command(0x0702) + body);
    QCOMPARE(modes.count(), 1);
    // The signal's arguments are, in order, partition, lead flag, the three numbers, then the
    // time.
    QCOMPARE(modes.first(), arguments);
    QCOMPARE(log.lines(), logged);
    QVERIFY(lower->written.isEmpty());   // no answer to the panel
}

void TestConfigurationSetModes::enterAndExitRoundTrip()
{
    QSignalSpy modes(set(), &ConfigurationSet::mode);
    QVERIFY(set()->enterMode(1, 2, "1234", 1, recorder, resultSlot));
    // lastSequence() answers the request just written, whatever number it was given.
    lower->inject(PanelMessage::commandResponse(lower->lastSequence(), 0));
    lower->inject(PanelMessage::command(0x0702, "0101 00 0101 02 02 6DAF306F"));
    QVERIFY(recorder->waitFor(1));

    QVERIFY(set()->exitMode(1, recorder, resultSlot));
    // exitMode is the second request of the test, so its sequence byte is 01.
    QCOMPARE(lower->lastWritten(), hex("0701 01 0101"));
    lower->inject(PanelMessage::commandResponse(lower->lastSequence(), 0));
    // The exit announcement uses lead byte 01, which the mode signal reports as false.
    lower->inject(PanelMessage::command(0x0702, "0101 01 0101 02 02 6DAF306F"));
    QVERIFY(recorder->waitFor(2));

    QCOMPARE(recorder->results(), (QList<int>{0, 0}));
    QCOMPARE(modes.count(), 2);
    // The first signal is the entry (true) and the second is the exit (false), whose fifth
    // argument is the 02 from its announcement.
    QCOMPARE(modes.at(0).at(1).toBool(), true);
    QCOMPARE(modes.at(1).at(1).toBool(), false);
    QCOMPARE(modes.at(1).at(4).toInt(), 2);
}

KEYPAD_TEST_GUILESS_MAIN(TestConfigurationSetModes)
#include "tst_ConfigurationSetModes.moc"
