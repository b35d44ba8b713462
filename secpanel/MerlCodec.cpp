/*
 * Translates between the keypad display's bytes and Unicode. rom() builds the 256-entry character
 * ROM once, and the first setLanguage fills the static s_map of glyph rows that every codec
 * shares. setLanguage picks a row and rebuilds m_reverse, the character-to-byte map that encoding
 * reads. Decoding sends bytes below 16 to the glyphs and all other bytes to the ROM. Encoding
 * looks up each character in m_reverse and drops any character it does not find.
 */
#include "secpanel/MerlCodec.h"

#include "secpanel/SecpanelLog.h"

#include <QHash>

#include <array>

namespace {

// One glyph per glyph byte: bytes 0-7, and 8-15 through the mask in convertToUnicode.
constexpr int GlyphCount = 8;
// Bytes from here on decode through the ROM; lower bytes address the glyphs.
constexpr int FirstRomByte = 16;
constexpr ushort Space = 0x0020;

struct LangRow
{
    const char* code;
    // Entry i is what bytes i and i + 8 decode to, and is where encoding may send that character.
    ushort glyphs[GlyphCount];
};

// "sl" appears twice; the later row is the one that counts.
const LangRow languageRows[] = {
    {"en", {0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020}},
    {"fr", {0x00E9, 0x00E8, 0x00E0, 0x00F4, 0x00EA, 0x00E7, 0x00B0, 0x00EC}},
    {"es", {0x00ED, 0x00F3, 0x00E1, 0x00F1, 0x00E9, 0x00B0, 0x0020, 0x00FA}},
    {"hr", {0x00E6, 0x010D, 0x0161, 0x017E, 0x0020, 0x0020, 0x0020, 0x0020}},
    {"cs", {0x0159, 0x00ED, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020}},
    {"nl", {0x00E9, 0x00E8, 0x00E0, 0x00F4, 0x00EA, 0x00E7, 0x00B0, 0x00EC}},
    {"de", {0x00F6, 0x00E4, 0x00FC, 0x00DC, 0x00C4, 0x0020, 0x0020, 0x0020}},
    {"hu", {0x00F3, 0x00E9, 0x0171, 0x00F6, 0x0151, 0x00C9, 0x00C1, 0x00E1}},
    {"it", {0x00E8, 0x00E0, 0x00EC, 0x00F9, 0x0020, 0x0020, 0x0020, 0x0020}},
    {"nb", {0x00F8, 0x00E5, 0x00C5, 0x00E6, 0x00C6, 0x00D8, 0x00E5, 0x0020}},
    {"pt", {0x00F3, 0x00E7, 0x00ED, 0x00E1, 0x00E3, 0x00F4, 0x00EA, 0x00FA}},
    {"sv", {0x00E5, 0x00C5, 0x00F6, 0x00D6, 0x00E4, 0x00C4, 0x00E5, 0x0020}},
    {"pl", {0x0104, 0x0106, 0x0118, 0x0141, 0x0143, 0x00D3, 0x015A, 0x0179}},
    {"ro", {0x0103, 0x015F, 0x0163, 0x00CE, 0x00E2, 0x00EC, 0x0020, 0x0020}},
    {"he", {0x005B, 0x005D, 0x00B0, 0x003F, 0x0020, 0x0020, 0x0020, 0x0020}},
    {"ru", {0x0020, 0x00B0, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020}},
    {"bg", {0x0020, 0x00B0, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020}},
    {"fi", {0x0020, 0x00E4, 0x00F6, 0x00C4, 0x0020, 0x0020, 0x0020, 0x0020}},
    {"lv", {0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020}},
    {"sl", {0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020}},
    {"lt", {0x002F, 0x0160, 0x0020, 0x00B9, 0x017E, 0x0130, 0x0072, 0x00E8}},
    {"uk", {0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020}},
    {"sk", {0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020}},
    {"sr", {0x0107, 0x010D, 0x0161, 0x017E, 0x0110, 0x0020, 0x0020, 0x0020}},
    {"et", {0x00F5, 0x00FC, 0x00C4, 0x00E4, 0x0020, 0x0020, 0x0020, 0x0020}},
    {"sl", {0x0160, 0x017E, 0x00E8, 0x00C8, 0x0161, 0x0020, 0x0020, 0x0020}},
    {"el", {0x03AE, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020}},
    {"da", {0x00F8, 0x00E5, 0x00C5, 0x00E6, 0x00C6, 0x00D8, 0x0020, 0x0020}},
};

// ROM entries 0xE0-0xEF, copied in order by buildRom.
const ushort romE0[16] = {0x03B1, 0x00E4, 0x03B2, 0x03B5, 0x03BC, 0x03C3, 0x03C1, 0x0020,
                          0x221A, 0x207B, 0x0130, 0x00D7, 0x00A2, 0x2C60, 0x1E49, 0x00F6};
// ROM entries 0xF0-0xFF, copied in order by buildRom.
const ushort romF0[16] = {0x0020, 0x0020, 0x03B8, 0x221E, 0x03A9, 0x00FC, 0x03A3, 0x03C0,
                          0x1E8B, 0x0427, 0x5342, 0x312A, 0x0020, 0x00F7, 0x0020, 0x2588};

// The display's character ROM. Entries 0-15 stay 0: those bytes are glyphs.
std::array<ushort, 256> buildRom()
{
    std::array<ushort, 256> rom{};
    // These bytes decode to a blank, but setLanguage skips blank ROM entries, so encoding never
    // produces them.
    for (int b = 0x10; b <= 0x1F; ++b)
        rom[b] = Space;
    // ASCII stays itself here except 0x5C below; 0x7E and 0x7F are overwritten after the loop.
    for (int b = 0x20; b <= 0x7D; ++b)
        rom[b] = ushort(b);
    rom[0x5C] = 0x00A5;   // the ROM has a yen sign where ASCII has a backslash
    rom[0x7E] = 0x2192;
    rom[0x7F] = 0x2190;
    // Another blank run that decodes but is never produced by encoding.
    for (int b = 0x80; b <= 0xA0; ++b)
        rom[b] = Space;
    // For example, 0xA1 gives U+FF61 and 0xDE gives U+FF61 + 0x3D = U+FF9E.
    for (int b = 0xA1; b <= 0xDE; ++b)
        rom[b] = ushort(0xFF61 + (b - 0xA1));   // half-width katakana, in order
    rom[0xDF] = 0x00B0;
    // With the loops above, every byte from 0x10 up now has an entry.
    for (int i = 0; i < 16; ++i) {
        rom[0xE0 + i] = romE0[i];
        rom[0xF0 + i] = romF0[i];
    }
    return rom;
}

const std::array<ushort, 256>& rom()
{
    // A function-local static, so the table is built on the first call only.
    static const std::array<ushort, 256> table = buildRom();
    return table;
}

} // namespace

// Shared by every codec and filled only by the first setLanguage.
QMap<QString, MerlCodec::LangData> MerlCodec::s_map;

MerlCodec::MerlCodec(const QString& language)
{
    // Sets the glyphs, name, mib and reverse map before any conversion can run.
    setLanguage(language);
}

void MerlCodec::setUpMap()
{
    qCDebug(lcSecpanel, "Setting up map");
    // Rows go in table order and QMap::insert replaces, so a later row with the same code replaces
    // the earlier one.
    for (const LangRow& row : languageRows) {
        LangData data;
        for (ushort glyph : row.glyphs)
            data.glyphs.append(QChar(glyph));
        s_map.insert(QString::fromLatin1(row.code), data);
    }
}

void MerlCodec::setLanguage(const QString& language)
{
    m_language = language;
    if (s_map.isEmpty())
        setUpMap();
    qCDebug(lcSecpanel, "Finding conversions for %s", qPrintable(language));

    const auto found = s_map.constFind(language);
    if (found != s_map.constEnd()) {
        m_glyphs = found->glyphs;
        // For "de" the name becomes "Merlxx_de"; the mib is 2000 plus the hash of the code, cast
        // to int.
        m_mib = int(2000u + qHash(language));
        m_name = QStringLiteral("Merlxx_") + language;
    } else {
        // With eight blank glyphs, bytes 0-15 decode to blanks.
        m_glyphs = QString(GlyphCount, QChar(Space));
        m_mib = 2000;
        m_name = QStringLiteral("Merlxx");
    }

    // A character that is both a glyph and in the ROM encodes to its ROM byte.
    m_reverse.clear();
    // When a glyph repeats, its last index wins: in the "en" row every glyph is a blank, so the
    // blank maps to 7 until the line at the end replaces it.
    for (int i = 0; i < GlyphCount; ++i)
        m_reverse.insert(m_glyphs.at(i), quint8(i));
    const auto& table = rom();
    // ROM entries go in after the glyphs and so replace them; when a character sits at two ROM
    // bytes, the higher byte wins.
    for (int b = FirstRomByte; b < 256; ++b) {
        if (table[b] != 0 && table[b] != Space)
            m_reverse.insert(QChar(table[b]), quint8(b));
    }
    // The blank was skipped in the ROM loop because many bytes decode to it; this pins it to 0x20,
    // above any blank glyph.
    m_reverse.insert(QChar(Space), 0x20);

    qCDebug(lcSecpanel, "Codec created, has %d chars", int(m_glyphs.size()));
}

QList<QChar> MerlCodec::encodableChars() const
{
    // QMap keeps its keys sorted by QChar, which gives the code-point order.
    return m_reverse.keys();
}

QByteArray MerlCodec::name() const
{
    return m_name.toLatin1();
}

QList<QByteArray> MerlCodec::aliases() const
{
    return {};
}

int MerlCodec::mibEnum() const
{
    return m_mib;
}

QString MerlCodec::convertToUnicode(const char* in, int length, ConverterState*) const
{
    // A null input gives an empty string whatever the length.
    if (!in)
        return QString();
    const auto& table = rom();
    QString out(length, Qt::Uninitialized);
    QChar* dst = out.data();
    for (int i = 0; i < length; ++i) {
        const quint8 byte = quint8(in[i]);
        // The mask & 7 folds bytes 8-15 onto the glyphs, so byte 0x0A decodes to glyph 2.
        dst[i] = byte < FirstRomByte ? m_glyphs.at(byte & 7) : QChar(table[byte]);
    }
    return out;
}

QByteArray MerlCodec::convertFromUnicode(const QChar* in, int length, ConverterState*) const
{
    // Characters the display cannot show are left out, without replacement.
    QByteArray out;
    // The output never grows past one byte per input character.
    out.reserve(length);
    for (int i = 0; i < length; ++i) {
        // Each QChar is looked up alone. A backslash is not found, because byte 0x5C decodes to
        // the yen sign, so it adds nothing and the output gets shorter.
        const auto found = m_reverse.constFind(in[i]);
        if (found != m_reverse.constEnd())
            out.append(char(*found));
    }
    return out;
}
