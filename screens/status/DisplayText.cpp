/*
 * Turns each pair of bytes into one big-endian 16-bit character; for example, bytes 0x00 0x41 give
 * A, and 0x00 0x0A give a blank.
 */
#include "screens/status/DisplayText.h"

QString DisplayText::decode(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size() / 2);
    for (int i = 0; i + 1 < bytes.size(); i += 2) {
        const ushort code = static_cast<ushort>((static_cast<uchar>(bytes.at(i)) << 8) | static_cast<uchar>(bytes.at(i + 1)));
        text.append(code < 0x20 ? QChar(QLatin1Char(' ')) : QChar(code));
    }
    return text;
}
