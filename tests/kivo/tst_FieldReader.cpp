/*
 * Runs one table of payloads through FieldReader and turns every read into text, so a row can
 * state all its decoded values as one space-separated string. After the reads, the row's ok and
 * atEnd flags show whether a failed read sticks and whether it consumed anything.
 */
#include "kivo/FieldReader.h"
#include "tests/support/Hex.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

#include <algorithm>

using kivo::FieldReader;

// Reads payloads field by field: each row names its reads ("byte word var
// bits bytes:2 ..."), the values they give and whether the reader is still
// ok after them.
class TestFieldReader : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();

private:
    static QString read(FieldReader& in, const QString& field);
};

QString TestFieldReader::read(FieldReader& in, const QString& field)
{
    const QStringList parts = field.split(':');
    // A field without ":count" gets 0; only bytes and hex use the count.
    const int count = parts.size() > 1 ? parts.at(1).toInt() : 0;
    if (field == "byte")
        return QString::number(in.byte());
    if (field == "word")
        return QString::number(in.word());
    if (field == "int16")
        return QString::number(in.int16());
    if (field == "var")
        return QString::number(in.varNumber());
    if (field == "time") {
        const QDateTime time = in.packedDateTime();
        return time.isValid() ? time.toString(Qt::ISODate) : QStringLiteral("invalid");
    }
    if (field == "bits") {
        // The set's order is not defined, so the numbers are sorted before printing.
        QList<int> numbers = in.bitSet().values();
        std::sort(numbers.begin(), numbers.end());
        QStringList texts;
        for (const int number : numbers)
            texts << QString::number(number);
        return "{" + texts.join(',') + "}";
    }
    if (parts.first() == "bytes")
        return QString::fromLatin1(in.bytes(count).toHex());
    if (parts.first() == "hex")
        return in.hexString(count);
    if (field == "rest")
        return QString::fromLatin1(in.rest().toHex());
    // A misspelled field name in a row aborts the whole run instead of passing silently.
    qFatal("unknown field %s", qPrintable(field));
    return QString();
}

void TestFieldReader::reads_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("values");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("atEnd");

    // word reads high byte first, so 12 34 gives 4660. A var number is a length byte then that
    // many bytes: 02 0102 gives 258 and 01 05 gives 5.
    QTest::newRow("every field whole")
        << hex("07 1234 FFFE 02 0102 01 05 6DAF306F 02 0201 AABB 1234")
        << "byte word int16 var var time bits bytes:2 hex:2"
        << "7 4660 -2 258 5 2024-03-15T13:45:30 {1,10} aabb 1234" << true << true;
    // The empty bytes read yields an empty value, hence the two spaces in the expected text.
    QTest::newRow("empty number, zero-length bytes, the rest")
        << hex("00 CAFE") << "var bytes:0 rest" << "0  cafe" << true << true;
    // Only 56 is left for the second word, so that read fails. The byte read after it also gives 0
    // though 56 remains, and the reader is not at its end.
    QTest::newRow("a short field fails, and every read after it")
        << hex("12 34 56") << "word word byte" << "4660 0 0" << false << false;
    // A length byte above 4 is refused with a warning, and the byte read after it fails as well.
    QTest::newRow("a number of more than four bytes")
        << hex("05 0102030405 07") << "var byte" << "0 0" << false << false;
    QTest::newRow("a number cut short")
        << hex("03 0102") << "var" << "0" << false << false;
    QTest::newRow("a bit set whose count passes the end")
        << hex("03 01 02") << "bits" << "{}" << false << false;
    QTest::newRow("bytes past the end")
        << hex("01 02") << "bytes:3" << "" << false << false;
    QTest::newRow("a time cut short")
        << hex("6D AF 30") << "time" << "invalid" << false << false;
}

void TestFieldReader::reads()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, fields);
    QFETCH(QString, values);
    QFETCH(bool, ok);
    QFETCH(bool, atEnd);

    // Only the row whose number is longer than four bytes starts with 05, so the warning is
    // expected just there.
    if (payload.startsWith('\x05'))
        QTest::ignoreMessage(QtWarningMsg, "Kivo Application: variable numbers larger than 4 bytes not supported");
    FieldReader in(payload);
    QStringList got;
    for (const QString& field : fields.split(' '))
        got << read(in, field);
    QCOMPARE(got.join(' '), values);
    QCOMPARE(in.ok(), ok);
    QCOMPARE(in.atEnd(), atEnd);
}

KEYPAD_TEST_GUILESS_MAIN(TestFieldReader)
#include "tst_FieldReader.moc"
