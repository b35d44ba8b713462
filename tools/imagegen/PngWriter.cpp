/*
 * Builds a PNG file by hand. encode checks the alpha to choose RGB or RGBA, puts each scanline
 * behind a zero filter byte and deflates the whole buffer with qCompress. It then writes the IHDR,
 * IDAT and IEND chunks through putChunk, which frames each chunk with its length and a CRC from
 * crc32.
 */
#include "tools/imagegen/PngWriter.h"

#include <QtEndian>

#include <array>

namespace {

quint32 crc32(const QByteArray& bytes)
{
    // Built once, on the first call. Entry n is the CRC of the single byte n after eight
    // shift-and-xor rounds, so the main loop needs one lookup per byte.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // The CRC starts from all ones and is inverted at the end, as the PNG chunk CRC requires.
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

void putWord(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// type must point to four characters. The CRC covers the type and the data but not the length
// word.
void putChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    putWord(out, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out.append(typed);
    putWord(out, crc32(typed));
}

bool opaque(const QImage& image)
{
    // A format without alpha counts as opaque with no scan. An empty image also returns true.
    if (!image.hasAlphaChannel())
        return true;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

} // namespace

QByteArray PngWriter::encode(const QImage& image)
{
    const bool rgb = opaque(image);
    const QImage pixels = image.convertToFormat(rgb ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
    const int rowBytes = pixels.width() * (rgb ? 3 : 4);
    QByteArray raw;
    raw.reserve((rowBytes + 1) * pixels.height());
    for (int y = 0; y < pixels.height(); ++y) {
        // Each row starts with its filter byte, 0 here, followed by exactly rowBytes of pixels, so
        // any scanline padding is left out.
        raw.append('\0');
        raw.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes);
    }

    QByteArray header;
    putWord(header, quint32(pixels.width()));
    putWord(header, quint32(pixels.height()));
    // Bit depth 8, colour type 2 (RGB) or 6 (RGBA), deflate, adaptive-filter
    // method, not interlaced.
    header.append('\x08');
    header.append(rgb ? '\x02' : '\x06');
    header.append("\x00\x00\x00", 3);

    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    putChunk(out, "IHDR", header);
    // qCompress puts the length in front of the zlib stream IDAT holds.
    putChunk(out, "IDAT", qCompress(raw, 9).mid(4));
    putChunk(out, "IEND", QByteArray());
    return out;
}
