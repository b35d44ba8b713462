/*
 * Checks MerlCodec, which converts between panel display bytes and Unicode. Most bytes decode
 * through a character ROM that is the same in every language, while the low bytes are glyphs
 * picked by the codec's language. Encoding looks each character up in both, prefers the ROM byte,
 * and drops characters it cannot encode. Data rows pair bytes with expected text. A round-trip
 * test covers every character the codec reports as encodable, and further tests cover the name,
 * the mibEnum and switching language in place.
 */
#include "secpanel/MerlCodec.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

class TestMerlCodec : public QObject
{
    Q_OBJECT

private slots:
    void decodesCharacterRom_data();
    void decodesCharacterRom();
    void decodesLanguageGlyphs_data();
    void decodesLanguageGlyphs();
    void encodes_data();
    void encodes();
    void everyEncodableCharRoundTrips_data();
    void everyEncodableCharRoundTrips();
    void encodableCharsAscendAndCoverRom();
    void namesAndMibFollowLanguage();
    void unknownLanguageHasBlankGlyphs();
    void switchingLanguageChangesGlyphsInPlace();
    void nullInputDecodesToNullString();
};

// Builds a QString from a list of UTF-16 code units, one QChar each, so expected text can be given
// as numbers.
static QString u(std::initializer_list<ushort> codes)
{
    QString s;
    for (ushort c : codes)
        s.append(QChar(c));
    return s;
}

void TestMerlCodec::decodesCharacterRom_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // Each blank range is checked at its first and last byte.
    QTest::newRow("blanks 0x10-0x1f") << QByteArray::fromHex("101f") << u({0x20, 0x20});
    QTest::newRow("ascii") << QByteArray::fromHex("20417a7d") << QString(" Az}");
    QTest::newRow("yen in place of backslash") << QByteArray::fromHex("5c") << u({0x00A5});
    QTest::newRow("arrows") << QByteArray::fromHex("7e7f") << u({0x2192, 0x2190});
    QTest::newRow("blanks 0x80-0xa0") << QByteArray::fromHex("80a0") << u({0x20, 0x20});
    QTest::newRow("katakana first and last") << QByteArray::fromHex("a1b0de")
                                             << u({0xFF61, 0xFF70, 0xFF9E});
    QTest::newRow("degree") << QByteArray::fromHex("df") << u({0x00B0});
    QTest::newRow("row e0") << QByteArray::fromHex("e0e1e7e8eaedef")
                            << u({0x03B1, 0x00E4, 0x0020, 0x221A, 0x0130, 0x2C60, 0x00F6});
    QTest::newRow("row f0") << QByteArray::fromHex("f0f2f5f9fafbfcfdff")
                            << u({0x20, 0x03B8, 0x00FC, 0x0427, 0x5342, 0x312A, 0x20, 0x00F7, 0x2588});
}

void TestMerlCodec::decodesCharacterRom()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // The ROM is the same whatever the language.
    for (const char* language : {"en", "de", "pl", "zz"}) {
        MerlCodec codec(QString::fromLatin1(language));
        QCOMPARE(codec.toUnicode(bytes), text);
    }
}

void TestMerlCodec::decodesLanguageGlyphs_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("en glyph is blank") << "en" << QByteArray::fromHex("03") << u({0x20});
    // Only the first five German glyph bytes carry characters; bytes 5 to 7 decode to a blank.
    QTest::newRow("de glyphs 0-7") << "de" << QByteArray::fromHex("0001020304050607")
                                   << u({0xF6, 0xE4, 0xFC, 0xDC, 0xC4, 0x20, 0x20, 0x20});
    // Bytes 8 to 15 give the glyphs of bytes 0 to 7, so 0x08 matches 0x00 and 0x0b matches 0x03.
    QTest::newRow("de bytes 8-15 repeat 0-7") << "de" << QByteArray::fromHex("080b0f")
                                              << u({0xF6, 0xDC, 0x20});
    QTest::newRow("fr") << "fr" << QByteArray::fromHex("000506") << u({0xE9, 0xE7, 0xB0});
    QTest::newRow("pl") << "pl" << QByteArray::fromHex("0007") << u({0x0104, 0x0179});
    QTest::newRow("sl takes the later row") << "sl" << QByteArray::fromHex("0004")
                                            << u({0x0160, 0x0161});
    QTest::newRow("el") << "el" << QByteArray::fromHex("0001") << u({0x03AE, 0x20});
    QTest::newRow("glyphs amid rom text") << "de" << QByteArray::fromHex("4b0173") << u({'K', 0xE4, 's'});
}

void TestMerlCodec::decodesLanguageGlyphs()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    MerlCodec codec(language);
    QCOMPARE(codec.toUnicode(bytes), text);
}

void TestMerlCodec::encodes_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("en blank") << "en" << " " << QByteArray::fromHex("20");
    QTest::newRow("en ascii") << "en" << "Zone 1" << QByteArray::fromHex("5a6f6e652031");
    // A character with no byte is dropped, not replaced, so the output is shorter than the text.
    QTest::newRow("en accent not encodable") << "en" << u({'a', 0xE9, 'b'}) << QByteArray::fromHex("6162");
    QTest::newRow("backslash not encodable") << "en" << "a\\b" << QByteArray::fromHex("6162");
    QTest::newRow("yen") << "en" << u({0xA5}) << QByteArray::fromHex("5c");
    QTest::newRow("katakana") << "en" << u({0xFF61, 0xFF9E}) << QByteArray::fromHex("a1de");
    // Text with nothing encodable gives an empty byte array.
    QTest::newRow("unicode outside everything") << "en" << u({0x20AC, 0x4E2D}) << QByteArray();
    // For a character found both in the ROM and among the language glyphs, the ROM byte 0xef is
    // chosen over glyph byte 0x00.
    QTest::newRow("de rom wins over glyph 0") << "de" << u({0xF6}) << QByteArray::fromHex("ef");
    QTest::newRow("de a umlaut from rom") << "de" << u({0xE4}) << QByteArray::fromHex("e1");
    QTest::newRow("de glyphs outside rom") << "de" << u({0xDC, 0xC4}) << QByteArray::fromHex("0304");
    QTest::newRow("de O umlaut dropped") << "de" << u({'x', 0xD6, 'y'}) << QByteArray::fromHex("7879");
    QTest::newRow("fr degree from rom") << "fr" << u({0xB0, 0xE9}) << QByteArray::fromHex("df00");
    // When a language's glyphs hold the same character twice, encoding uses the later position.
    QTest::newRow("nb repeated glyph takes later position") << "nb" << u({0xE5}) << QByteArray::fromHex("06");
    QTest::newRow("he brackets from rom") << "he" << "[]" << QByteArray::fromHex("5b5d");
    QTest::newRow("sl later row") << "sl" << u({0x0160, 0xC8}) << QByteArray::fromHex("0003");
    QTest::newRow("unknown language") << "zz" << u({'A', 0xE9}) << QByteArray::fromHex("41");
}

void TestMerlCodec::encodes()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    MerlCodec codec(language);
    QCOMPARE(codec.fromUnicode(text), bytes);
}

void TestMerlCodec::everyEncodableCharRoundTrips_data()
{
    QTest::addColumn<QString>("language");
    for (const char* language : {"en", "fr", "de", "nb", "pl", "lt", "sl", "zz"})
        QTest::newRow(language) << QString::fromLatin1(language);
}

void TestMerlCodec::everyEncodableCharRoundTrips()
{
    QFETCH(QString, language);
    MerlCodec codec(language);
    // Each reported character must encode to exactly one byte and decode back to itself, whichever
    // table it came from.
    const QList<QChar> chars = codec.encodableChars();
    QVERIFY(!chars.isEmpty());
    for (QChar c : chars) {
        const QByteArray byte = codec.fromUnicode(QString(c));
        QCOMPARE(byte.size(), 1);
        QCOMPARE(codec.toUnicode(byte), QString(c));
    }
}

void TestMerlCodec::encodableCharsAscendAndCoverRom()
{
    MerlCodec codec("en");
    const QList<QChar> chars = codec.encodableChars();
    // Strictly ascending, so the list also holds no duplicates.
    for (int i = 1; i < chars.size(); ++i)
        QVERIFY(chars.at(i - 1) < chars.at(i));
    // 93 printable ASCII places (yen for backslash), 2 arrows, 62 katakana,
    // degree, 15 + 12 symbols of the last two rows, and the blank.
    QCOMPARE(chars.size(), 186);
    QVERIFY(chars.contains(QChar(' ')));
    QVERIFY(!chars.contains(QChar('\\')));

    MerlCodec polish("pl");
    // The Polish glyphs add eight characters that the ROM does not already encode.
    QCOMPARE(polish.encodableChars().size(), 186 + 8);
}

void TestMerlCodec::namesAndMibFollowLanguage()
{
    MerlCodec codec("de");
    QCOMPARE(codec.name(), QByteArray("Merlxx_de"));
    // The MIB is 2000 plus the hash of the language code, and the name carries the language as a
    // suffix.
    QCOMPARE(codec.mibEnum(), int(2000u + qHash(QString("de"))));
    QVERIFY(codec.aliases().isEmpty());
}

void TestMerlCodec::unknownLanguageHasBlankGlyphs()
{
    MerlCodec codec("zz");
    // Without a known language the name has no suffix, the MIB is plain 2000, and glyph bytes from
    // both halves of the low range decode to a blank.
    QCOMPARE(codec.name(), QByteArray("Merlxx"));
    QCOMPARE(codec.mibEnum(), 2000);
    QCOMPARE(codec.toUnicode(QByteArray::fromHex("0007080f")), QString(4, QChar(' ')));
}

void TestMerlCodec::switchingLanguageChangesGlyphsInPlace()
{
    MerlCodec codec("de");
    // setLanguage swaps the glyph table of the same object: the former German glyph no longer
    // encodes, the French character at 0x03 does, and the name follows.
    QCOMPARE(codec.fromUnicode(u({0xDC})), QByteArray::fromHex("03"));
    codec.setLanguage("fr");
    QCOMPARE(codec.name(), QByteArray("Merlxx_fr"));
    QCOMPARE(codec.toUnicode(QByteArray::fromHex("03")), u({0xF4}));
    QCOMPARE(codec.fromUnicode(u({0xDC, 0xF4})), QByteArray::fromHex("03"));
}

void TestMerlCodec::nullInputDecodesToNullString()
{
    MerlCodec codec("en");
    // A null pointer with length zero gives a null QString, not merely an empty one.
    QVERIFY(codec.toUnicode(nullptr, 0).isNull());
}

KEYPAD_TEST_GUILESS_MAIN(TestMerlCodec)
#include "tst_MerlCodec.moc"
