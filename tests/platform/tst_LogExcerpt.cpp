/*
 * Checks LogExcerpt::of, which turns bytes into printable ASCII for logs: bytes outside 0x20 to
 * 0x7e, and the backslash, become \xNN, and input beyond the bound is cut with ... appended. The
 * rows cover escaping and the bound. A 100 KiB buffer checks that every byte value comes out
 * printable and that MaxBytes applies by default, and a QString is escaped as the bytes shown, c3
 * 9c for Ü.
 */
#include "platform/LogExcerpt.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

class TestLogExcerpt : public QObject
{
    Q_OBJECT

private slots:
    void escapesAndBounds_data();
    void escapesAndBounds();
    void everyByteComesOutPrintable();
    void namesAreEscapedAsFileSystemBytes();
};

void TestLogExcerpt::escapesAndBounds_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("printable ASCII as it stands") << QByteArray("#/media/sd1 a~") << 64
                                                  << QByteArray("#/media/sd1 a~");
    QTest::newRow("empty") << QByteArray() << 64 << QByteArray();
    QTest::newRow("line end and NUL") << QByteArray("#/x\n\0y", 6) << 64 << QByteArray("#/x\\x0a\\x00y");
    QTest::newRow("DEL and high bytes") << QByteArray::fromHex("7f80c3ff") << 64
                                        << QByteArray("\\x7f\\x80\\xc3\\xff");
    QTest::newRow("terminal escape") << QByteArray("\x1b[2J") << 64 << QByteArray("\\x1b[2J");
    // Input that spells an escape must not read like one.
    QTest::newRow("backslash") << QByteArray("\\x1b[2J\\") << 64 << QByteArray("\\x5cx1b[2J\\x5c");
    QTest::newRow("cut at the bound") << QByteArray("abcdef") << 4 << QByteArray("abcd...");
    QTest::newRow("exactly the bound") << QByteArray("abcd") << 4 << QByteArray("abcd");
    // The bound counts input bytes, not output: two newlines become eight characters before the
    // dots.
    QTest::newRow("bound counts input bytes") << QByteArray("\n\n\n") << 2 << QByteArray("\\x0a\\x0a...");
}

void TestLogExcerpt::escapesAndBounds()
{
    QFETCH(QByteArray, input);
    QFETCH(int, maxBytes);
    QFETCH(QByteArray, expected);
    QCOMPARE(LogExcerpt::of(input, maxBytes), expected);
}

void TestLogExcerpt::everyByteComesOutPrintable()
{
    QByteArray all(100 * 1024, Qt::Uninitialized);
    for (int i = 0; i < all.size(); ++i)
        all[i] = char(i * 7 + i / 256);
    const QByteArray text = LogExcerpt::of(all);
    for (const char c : text)
        QVERIFY2(c >= 0x20 && c < 0x7f, qPrintable(QString::number(uchar(c))));
    // Cut to MaxBytes input bytes, the output equals the escaped first MaxBytes bytes plus the
    // three dots.
    QCOMPARE(text.size(), QByteArray(LogExcerpt::of(all.left(LogExcerpt::MaxBytes))).size() + 3);
    // Each input byte grows to at most four characters, as in \xNN.
    QVERIFY(text.size() <= 4 * LogExcerpt::MaxBytes + 3);
}

void TestLogExcerpt::namesAreEscapedAsFileSystemBytes()
{
    QCOMPARE(LogExcerpt::of(QStringLiteral("/media/sd1/IMG.JPG")), QByteArray("/media/sd1/IMG.JPG"));
    QCOMPARE(LogExcerpt::of(QString::fromUtf8("/media/sd1/\xc3\x9c\nx.jpg")),
             QByteArray("/media/sd1/\\xc3\\x9c\\x0ax.jpg"));
}

KEYPAD_TEST_APPLESS_MAIN(TestLogExcerpt)
#include "tst_LogExcerpt.moc"
