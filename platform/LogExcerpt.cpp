/*
 * Turns bytes into a one-line log excerpt of at most maxBytes input bytes. Printable ASCII is
 * kept, every other byte and the backslash become lower-case \xNN, and "..." marks a cut.
 */
#include "platform/LogExcerpt.h"

#include <QFile>

QByteArray LogExcerpt::of(const QByteArray& bytes, int maxBytes)
{
    static const char digits[] = "0123456789abcdef";
    // A negative maxBytes counts as 0, so non-empty input gives just "...".
    const int count = qMin(bytes.size(), qMax(maxBytes, 0));
    QByteArray text;
    text.reserve(count + 3);
    for (int i = 0; i < count; ++i) {
        const uchar byte = uchar(bytes.at(i));
        // The backslash too: input that spells \x1b must not read as an ESC.
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            text += char(byte);
        } else {
            const char escaped[] = {'\\', 'x', digits[byte >> 4], digits[byte & 0xf]};
            text.append(escaped, sizeof escaped);
        }
    }
    if (count < bytes.size())
        text += "...";
    return text;
}

QByteArray LogExcerpt::of(const QString& text, int maxBytes)
{
    // Text is first encoded as a file name.
    return of(QFile::encodeName(text), maxBytes);
}
