#include "tools/imagegen/GifWriter.h"

#include <QHash>

namespace {

const int kCodeSize = 8;
const int kClear = 1 << kCodeSize;
const int kEnd = kClear + 1;
const int kMaxCode = 4095;

// Packs codes least significant bit first, as the GIF raster expects.
class BitPacker
{
public:
    void put(int code, int width)
    {
        m_bits |= quint32(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            m_out.append(char(m_bits & 0xff));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    QByteArray finish()
    {
        if (m_count > 0)
            m_out.append(char(m_bits & 0xff));
        return m_out;
    }

private:
    QByteArray m_out;
    quint32 m_bits = 0;
    int m_count = 0;
};

void putWord(QByteArray& out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

} // namespace

QByteArray GifWriter::compress(const QImage& frame)
{
    BitPacker packer;
    QHash<int, int> table;
    int width = kCodeSize + 1;
    int next = kEnd + 1;
    // A code widens the output once the next free code no longer fits; the
    // decoder, one entry behind, widens at the same code.
    auto output = [&](int code) {
        packer.put(code, width);
        if (next >= (1 << width) && width < 12)
            ++width;
    };

    packer.put(kClear, width);
    int prefix = -1;
    for (int y = 0; y < frame.height(); ++y) {
        const uchar* line = frame.constScanLine(y);
        for (int x = 0; x < frame.width(); ++x) {
            const int pixel = line[x];
            if (prefix < 0) {
                prefix = pixel;
                continue;
            }
            const int key = (prefix << 8) | pixel;
            const auto found = table.constFind(key);
            if (found != table.constEnd()) {
                prefix = found.value();
                continue;
            }
            output(prefix);
            // The last code is never assigned: the table starts again instead,
            // as common decoders expect.
            if (next < kMaxCode) {
                table.insert(key, next++);
            } else {
                packer.put(kClear, width);
                table.clear();
                next = kEnd + 1;
                width = kCodeSize + 1;
            }
            prefix = pixel;
        }
    }
    if (prefix >= 0)
        output(prefix);
    packer.put(kEnd, width);
    return packer.finish();
}

QByteArray GifWriter::encode(const QVector<QImage>& frames, const QVector<QRgb>& colours,
                             int delayCentiseconds, int transparentIndex)
{
    if (frames.isEmpty() || colours.isEmpty() || colours.size() > 256)
        return {};
    const QSize size = frames.first().size();
    for (const QImage& frame : frames) {
        if (frame.format() != QImage::Format_Indexed8 || frame.size() != size)
            return {};
    }

    QByteArray out("GIF89a");
    putWord(out, size.width());
    putWord(out, size.height());
    out.append(char(0xf7)); // global table of 256 entries, 8 bits per primary
    out.append(char(transparentIndex >= 0 ? transparentIndex : 0));
    out.append(char(0));
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < colours.size() ? colours.at(i) : 0;
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // Loop for ever.
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);

    for (const QImage& frame : frames) {
        // Graphic control: with transparency each frame is cleared to the
        // background first, so nothing of the previous frame shows through.
        out.append("\x21\xf9\x04", 3);
        out.append(char(transparentIndex >= 0 ? (2 << 2) | 1 : 1 << 2));
        putWord(out, delayCentiseconds);
        out.append(char(transparentIndex >= 0 ? transparentIndex : 0));
        out.append(char(0));

        out.append(char(0x2c));
        putWord(out, 0);
        putWord(out, 0);
        putWord(out, size.width());
        putWord(out, size.height());
        out.append(char(0));

        out.append(char(kCodeSize));
        const QByteArray data = compress(frame);
        for (int at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3b));
    return out;
}
