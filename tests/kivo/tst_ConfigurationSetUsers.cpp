/*
 * Checks ConfigurationSet's user requests against exact panel bytes: reads and writes of access
 * codes, attribute and partition bitmaps, proximity tags and labels. Each data row holds a Send
 * lambda that calls one request with the recorder as its callback target. The rig's fake transport
 * keeps every write and can inject replies. Writes that cannot be encoded must return false before
 * anything is queued or sent. Replies are injected after a real request, so one test checks the
 * parsing, the queued callback result and the recorder's text for the values together.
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

// Users' access codes, attributes, partitions, proximity tags and labels.
class TestConfigurationSetUsers : public QObject, private ProtocolRig<ConfigurationRecorder>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestsSendKnownBytes_data();
    void requestsSendKnownBytes();
    void unwritableListsAreRefused_data();
    void unwritableListsAreRefused();
    void longestLabelIsWritten();
    void repliesAreParsed_data();
    void repliesAreParsed();

private:
    // Read from app on each call, so it follows whatever application the rig built in init.
    ConfigurationSet* set() const { return app->configurationSet; }
};

void TestConfigurationSetUsers::init()
{
    // QtTest calls init before every data row as well as every function, so each row starts with
    // an empty written list and an empty queue.
    setUpRig(WithSlotNameGuard);
}

void TestConfigurationSetUsers::cleanup()
{
    tearDownRig();
}

void TestConfigurationSetUsers::requestsSendKnownBytes_data()
{
    QTest::addColumn<Send>("send");
    QTest::addColumn<QByteArray>("message");
    auto row = [](const char* name, const char* message, Send send) {
        QTest::newRow(name) << send << hex(message);
    };
    // Read requests carry the first user and a count, each as a length byte followed by that many
    // big-endian bytes: 0103 is user 3 and 0101 is a count of 1.
    row("readAccessCodes", "0736 00 0103 0101", [](ConfigurationSet* s, QObject* r) {
        return s->readAccessCodes(3, 1, r, codesSlot);
    });
    row("readUserAttributes", "0737 00 0101 0120", [](ConfigurationSet* s, QObject* r) {
        return s->readUserAttributes(1, 32, r, setsSlot);
    });
    // 300 is 0x012C, so it needs two value bytes: 02 01 2C.
    row("readUserPartitions", "0738 00 0201 2C 0102", [](ConfigurationSet* s, QObject* r) {
        return s->readUserPartitions(300, 2, r, setsSlot);
    });
    row("readProxTags", "073C 00 0101 0102", [](ConfigurationSet* s, QObject* r) {
        return s->readProxTags(1, 2, r, tagsSlot);
    });
    // After first user and count comes the byte size of each code, then the codes as packed hex
    // digits, so "1234" takes the two bytes 12 34.
    row("writeAccessCodes: one code", "0746 00 0105 0101 02 1234", [](ConfigurationSet* s, QObject* r) {
        return s->writeAccessCodes(5, {"1234"}, r, resultSlot);
    });
    // Both codes share one length, three bytes each, so they can go in one message under a single
    // size byte.
    row("writeAccessCodes: two codes", "0746 00 0101 0102 03 123456 aaaaaa", [](ConfigurationSet* s, QObject* r) {
        return s->writeAccessCodes(1, {"123456", "aaaaaa"}, r, resultSlot);
    });
    // The length counts code bytes, so the panel reads the whole odd code.
    row("writeAccessCodes: odd code, length 3", "0746 00 0101 0101 03 123405", [](ConfigurationSet* s, QObject* r) {
        return s->writeAccessCodes(1, {"12345"}, r, resultSlot);
    });
    // Bitmaps are one-based: number n sets bit (n-1)%8 of byte (n-1)/8, so 1 gives 01 in byte one
    // and 9 gives 01 in byte two, and the size byte 02 is the bytes per entry.
    row("writeUserAttributes: {1, 9} for user 3", "0747 00 0103 0101 02 0101", [](ConfigurationSet* s, QObject* r) {
        return s->writeUserAttributes(3, {{1, 9}}, r, resultSlot);
    });
    // Here an empty set still takes one zero byte, so its size byte is 01 and not 0.
    row("writeUserAttributes: one empty set", "0747 00 0101 0101 01 00", [](ConfigurationSet* s, QObject* r) {
        return s->writeUserAttributes(1, {{}}, r, resultSlot);
    });
    // The widest entry sets the entry size. {1, 8} packs to 81, and 0 and -3 are dropped, which
    // leaves 00 for user 3.
    row("writeUserPartitions: two users, numbers below 1 left out", "0748 00 0102 0102 01 81 00",
        [](ConfigurationSet* s, QObject* r) { return s->writeUserPartitions(2, {{1, 8}, {0, -3}}, r, resultSlot); });
    // A last argument of -1 leaves that field out entirely, while 0 adds a bare length byte 00, as
    // the delete row shows.
    row("writeProxTag: enrol", "074C 00 0102 0105", [](ConfigurationSet* s, QObject* r) {
        return s->writeProxTag(2, 5, -1, r, resultSlot);
    });
    row("writeProxTag: delete", "074C 00 0102 0105 00", [](ConfigurationSet* s, QObject* r) {
        return s->writeProxTag(2, 5, 0, r, resultSlot);
    });
    // A zero tag number is also written as the single byte 00 with no value bytes.
    row("writeProxTag: user 0, tag 3", "074C 00 0101 00 0103", [](ConfigurationSet* s, QObject* r) {
        return s->writeProxTag(1, 0, 3, r, resultSlot);
    });
    // Labels go as UTF-16 big-endian behind a byte count: "AB" is 2 characters, so 04, then 0041
    // 0042.
    row("writeUserLabel: AB for user 7", "0750 00 0107 0101 03 04 0041 0042", [](ConfigurationSet* s, QObject* r) {
        return s->writeUserLabel(7, {"AB"}, r, resultSlot);
    });
    // U+00E9 is one character of two bytes, and the empty label is only its length byte 00.
    row("writeUserLabel: two labels, one empty", "0750 00 0101 0102 03 02 00e9 00", [](ConfigurationSet* s, QObject* r) {
        return s->writeUserLabel(1, {QString(QChar(0xE9)), QString()}, r, resultSlot);
    });
}

void TestConfigurationSetUsers::requestsSendKnownBytes()
{
    QFETCH(Send, send);
    QFETCH(QByteArray, message);
    // The send must succeed and produce exactly one write with the expected bytes, with no second
    // message on the transport.
    QVERIFY(send(set(), recorder));
    QCOMPARE(lower->written, QList<QByteArray>{message});
}

void TestConfigurationSetUsers::unwritableListsAreRefused_data()
{
    QTest::addColumn<Send>("send");
    QTest::newRow("no codes") << Send([](ConfigurationSet* s, QObject* r) {
        return s->writeAccessCodes(1, {}, r, resultSlot);
    });
    QTest::newRow("codes of different lengths") << Send([](ConfigurationSet* s, QObject* r) {
        // The lambda runs inside the test function, so ignoreMessage is registered just before the
        // write raises the warning.
        QTest::ignoreMessage(QtWarningMsg, "Kivo ConfigurationSet: access codes of different lengths not written");
        return s->writeAccessCodes(1, {"1234", "123456"}, r, resultSlot);
    });
    QTest::newRow("no attributes") << Send([](ConfigurationSet* s, QObject* r) {
        return s->writeUserAttributes(1, {}, r, resultSlot);
    });
    QTest::newRow("no partitions") << Send([](ConfigurationSet* s, QObject* r) {
        return s->writeUserPartitions(1, {}, r, resultSlot);
    });
    // 2041 would need bit 0 of byte (2041-1)/8 = 255, a 256th byte, which a 255-byte bitmap cannot
    // hold.
    QTest::newRow("number beyond a 255-byte bitmap") << Send([](ConfigurationSet* s, QObject* r) {
        QTest::ignoreMessage(QtWarningMsg, "Kivo ConfigurationSet: number 2041 too large for a user bitmap");
        return s->writeUserAttributes(1, {{2041}}, r, resultSlot);
    });
    QTest::newRow("no labels") << Send([](ConfigurationSet* s, QObject* r) {
        return s->writeUserLabel(1, {}, r, resultSlot);
    });
    QTest::newRow("label too long for its length byte") << Send([](ConfigurationSet* s, QObject* r) {
        // At two bytes per character, 128 characters need 256 bytes, one more than a length byte
        // holds, and this one bad label refuses the whole list.
        QTest::ignoreMessage(QtWarningMsg, "Kivo ConfigurationSet: label of 128 characters too long to write");
        return s->writeUserLabel(1, {"ok", QString(128, QLatin1Char('x'))}, r, resultSlot);
    });
}

void TestConfigurationSetUsers::unwritableListsAreRefused()
{
    QFETCH(Send, send);
    // A refused write must fail at once, so no bytes are written and nothing is left in the
    // application's queue.
    QVERIFY(!send(set(), recorder));
    QVERIFY(lower->written.isEmpty());
    QCOMPARE(app->queueSize(), 0);
}

void TestConfigurationSetUsers::longestLabelIsWritten()
{
    // 127 characters is the longest label that fits: 127 × 2 = 254 bytes, written as FE.
    QVERIFY(set()->writeUserLabel(1, {QString(127, QLatin1Char('x'))}, recorder, resultSlot));
    const QByteArray message = lower->lastWritten();
    QCOMPARE(message.left(9), hex("0750 00 0101 0101 03 FE"));
    // Nine header bytes up to the length byte, then 254 label bytes.
    QCOMPARE(message.size(), 9 + 254);
    // Codes of equal length pass the check that refused the mixed row above.
    QVERIFY(set()->writeAccessCodes(1, {"1234", "5678"}, recorder, resultSlot));   // same lengths are fine
}

void TestConfigurationSetUsers::repliesAreParsed_data()
{
    QTest::addColumn<Send>("send");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("warning");
    // The parsed first user and count come from the reply, not the request, as the tags row
    // answering with user 5 shows.
    const Send codes = [](ConfigurationSet* s, QObject* r) { return s->readAccessCodes(1, 2, r, codesSlot); };
    const Send attributes = [](ConfigurationSet* s, QObject* r) { return s->readUserAttributes(1, 2, r, setsSlot); };
    const Send partitions = [](ConfigurationSet* s, QObject* r) { return s->readUserPartitions(1, 2, r, setsSlot); };
    const Send tags = [](ConfigurationSet* s, QObject* r) { return s->readProxTags(1, 2, r, tagsSlot); };
    // %1 is the reply command as four hex digits.
    const QString fewer = "Kivo ConfigurationSet: reply %1 holds fewer entries than its count, dropped";

    // Reply 4736 repeats first user and count, then entry size 02, and the codes come back as
    // lower-case hex digits.
    QTest::newRow("codes: two of two bytes, lower case")
        << codes << hex("4736 0101 0102 02 12AB 5678") << 0 << "[12ab, 5678]" << "";
    // A count of 3 with only two entries fails the whole reply: result -1 and no values, not a
    // partial list.
    QTest::newRow("codes: count above the entries") << codes << hex("4736 0101 0103 02 1234 5678") << -1 << "[]"
                                                    << fewer.arg("4736");
    // 04FFFFFFFF is a four-byte count the parser takes as negative, and it is refused like a short
    // reply.
    QTest::newRow("codes: negative count") << codes << hex("4736 0101 04FFFFFFFF 02 1234") << -1 << "[]"
                                           << fewer.arg("4736");
    // Entry size 0 with count 0x7FFFFF is refused for codes, while the tags row with the same
    // bytes gives no entries and result 0.
    QTest::newRow("codes: length 0 with a huge count")
        << codes << hex("4736 0101 037FFFFF 00") << -1 << "[]" << fewer.arg("4736");
    // The reply stops after the count, so the entry size byte is missing.
    QTest::newRow("codes: truncated header") << codes << hex("4736 0101 0102") << -1 << "[]" << fewer.arg("4736");
    // A number of five value bytes is refused as well.
    QTest::newRow("codes: first user of five bytes")
        << codes << hex("4736 05 0101 02 1234") << -1 << "[]" << fewer.arg("4736");
    // Bytes 81 01 set bits 0 and 7 of byte one and bit 0 of byte two, giving {1, 8, 9}.
    QTest::newRow("attributes: B 2, bytes 81 01") << attributes << hex("4737 0101 0101 02 8101") << 0 << "[{1,8,9}]"
                                                  << "";
    // With entry size 1, 03 is user 1's {1, 2} and 00 is user 2's empty set.
    QTest::newRow("attributes: two users") << attributes << hex("4737 0101 0102 01 03 00") << 0 << "[{1,2}, {}]"
                                           << "";
    QTest::newRow("attributes: short") << attributes << hex("4737 0101 0102 02 8101 01") << -1 << "[]"
                                       << fewer.arg("4737");
    // 05 sets bits 0 and 2, which are partitions 1 and 3.
    QTest::newRow("partitions: one user") << partitions << hex("4738 0101 0101 01 05") << 0 << "[{1,3}]" << "";
    QTest::newRow("partitions: short") << partitions << hex("4738 0101 0102 01 05") << -1 << "[]"
                                       << fewer.arg("4738");
    // Tag entries are read zero-based, unlike the bitmaps, so 03 gives {0, 1}. The text starts
    // with the parsed first user.
    QTest::newRow("tags: entries 03 and 00") << tags << hex("473C 0101 0102 01 03 00") << 0 << "1; [{0,1}, {}]"
                                             << "";
    // With entry size 02 and bytes 02 FF, only 02 is read, bit 1, so {1}, and FF is skipped.
    QTest::newRow("tags: only the first byte of an entry counts")
        << tags << hex("473C 0105 0101 02 02 FF") << 0 << "5; [{1}]" << "";
    QTest::newRow("tags: entry size 0 gives none") << tags << hex("473C 0101 037FFFFF 00") << 0 << "1; []" << "";
    // On result -1 the description shows the first user as -1 too.
    QTest::newRow("tags: count of five bytes, entry size 0")
        << tags << hex("473C 0101 05 0000000001 00") << -1 << "-1; []" << fewer.arg("473C");
    QTest::newRow("tags: short") << tags << hex("473C 0101 0102 01 03") << -1 << "-1; []" << fewer.arg("473C");
}

void TestConfigurationSetUsers::repliesAreParsed()
{
    QFETCH(Send, send);
    QFETCH(QByteArray, reply);
    QFETCH(int, result);
    QFETCH(QString, values);
    QFETCH(QString, warning);
    QVERIFY(send(set(), recorder));
    // Registered before inject because the warning is logged while inject parses the reply.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    lower->inject(reply);
    // The request leaves the queue as soon as its reply arrives, even when the reply is refused.
    QCOMPARE(app->queueSize(), 0);
    // The callback comes later through the event loop, so the test waits for it instead of
    // checking at once.
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{result});
    QCOMPARE(recorder->describe(0), values);
}

KEYPAD_TEST_GUILESS_MAIN(TestConfigurationSetUsers)
#include "tst_ConfigurationSetUsers.moc"
