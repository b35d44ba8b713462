#pragma once

#include "anvil/AteFrameType.h"

#include <QByteArray>

// One test-station frame of printable ASCII:
//   "7E" length(4 hex) type(4 hex) headerSum(2 hex) data checksum(4 hex) "7F"
// length counts the data characters plus 10. The tool ends its own frames
// with CR LF.
//
// The writer sums its header with the hexadecimal letters in lower case and
// sends it in upper case; the reader sums the characters as received and
// ignores the header sum. Both belong to what the station expects.
class AteFrame
{
public:
    enum Check {
        Empty,           // nothing to handle, no reply
        Malformed,       // shorter than 18 characters or without its markers
        WrongLength,     // length field disagrees with the text
        WrongChecksum,   // checksum field disagrees with the received text
        Valid,
    };

    static constexpr int MinSize = 18;

    Check check = Empty;
    quint16 length = 0;
    quint16 type = 0;
    quint16 checksum = 0;   // as received
    quint16 sum = 0;        // computed over the received text (validation on)
    QByteArray data;

    // Checks a received frame text (no line end). Without validation the
    // length and checksum fields are not compared: length is taken from the
    // text's size.
    static AteFrame parse(const QByteArray& text, bool validate);

    // The text the tool sends for one frame, line end included.
    static QByteArray encode(AteFrameType type, const QByteArray& data = QByteArray());

    // A hexadecimal number of request data; text that is no number reads 0.
    static uint hexValue(const QByteArray& text);
    // A number as at least `width` upper-case hexadecimal digits.
    static QByteArray hex(int value, int width);

    // Low 16 bits of the sum of the byte values of text, added to start.
    static quint16 byteSum(const QByteArray& text, quint16 start = 0);
};
