/*
 * Reads and builds test-station frames. parse checks the markers, reads the hexadecimal length,
 * type and checksum fields at fixed offsets and, with validation on, compares them with the text.
 * encode builds the header, its one-byte header sum and the checksum. byteSum, hexValue and hex
 * are helpers shared by both directions and by the request handlers.
 */
#include "anvil/AteFrame.h"

namespace {

// Both marker checks index the text directly, so callers must pass at least two characters; parse
// tests MinSize before calling them.
bool isStartMarker(const QByteArray& text)
{
    return text.at(0) == '7' && (text.at(1) == 'E' || text.at(1) == 'e');
}

bool isEndMarker(const QByteArray& text)
{
    const int n = text.size();
    return text.at(n - 2) == '7' && (text.at(n - 1) == 'F' || text.at(n - 1) == 'f');
}

QByteArray lowerHex(uint value, int width)
{
    return QByteArray::number(value, 16).rightJustified(width, '0');
}

} // namespace

quint16 AteFrame::byteSum(const QByteArray& text, quint16 start)
{
    uint sum = start;
    for (char c : text)
        sum += static_cast<unsigned char>(c);
    return static_cast<quint16>(sum);
}

uint AteFrame::hexValue(const QByteArray& text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    // A failed conversion reads 0. A length field of "ZZZZ" therefore gives length 0, and with
    // validation on 0 + 8 never equals a size of at least 18, so the frame fails as WrongLength.
    return ok ? value : 0;
}

QByteArray AteFrame::hex(int value, int width)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(width, '0');
}

AteFrame AteFrame::parse(const QByteArray& text, bool validate)
{
    AteFrame frame;
    const int n = text.size();
    if (n == 0)
        return frame;
    if (n < MinSize || !isStartMarker(text) || !isEndMarker(text)) {
        frame.check = Malformed;
        return frame;
    }

    // Offsets: 0-1 "7E", 2-5 length, 6-9 type, 10-11 header sum (never read), data from 12. The
    // checksum fills the four characters before the two-character end marker.
    frame.length = static_cast<quint16>(hexValue(text.mid(2, 4)));
    frame.type = static_cast<quint16>(hexValue(text.mid(6, 4)));
    frame.checksum = static_cast<quint16>(hexValue(text.mid(n - 6, 4)));

    if (validate) {
        // The text is length + 8 characters: length already counts the 10 characters before the
        // data, and the checksum and end marker add 6 more. Empty data gives length 10 ("000A")
        // and an 18-character text.
        if (frame.length + 8 != n) {
            frame.check = WrongLength;
            return frame;
        }
        // The checksum covers every character before the checksum field (length + 2 = n - 6),
        // including "7E" and the header-sum digits as received.
        frame.sum = byteSum(text.left(frame.length + 2));
        if (frame.sum != frame.checksum) {
            frame.check = WrongChecksum;
            return frame;
        }
    } else {
        frame.length = static_cast<quint16>(n - 8);
    }
    // With validation off, length is n - 8, so length - 10 is never negative once n >= 18.
    frame.data = text.mid(12, frame.length - 10);
    frame.check = Valid;
    return frame;
}

QByteArray AteFrame::encode(AteFrameType type, const QByteArray& data)
{
    QByteArray header = "7E" + lowerHex(static_cast<uint>(data.size() + 10), 4)
        + lowerHex(static_cast<uint>(type), 4);
    const quint16 headerSum = byteSum(header);
    header += lowerHex(headerSum & 0xFF, 2);
    // The checksum starts from the header sum of the first ten lower-case characters and continues
    // over the two lower-case header-sum digits and then the data as sent. Only the header is
    // upper-cased afterwards, so the data goes out unchanged.
    const quint16 sum = byteSum(data, byteSum(header.mid(10), headerSum));
    return header.toUpper() + data + hex(sum, 4) + "7F\r\n";
}
