#pragma once

#include <QtGlobal>

class QDataStream;

namespace kivo {

// Checks on a payload being read, made before a field is read, so that a
// count or length from the panel is never trusted beyond the bytes that are
// actually there. Works on a stream reading a byte array (KivoDataStream).
class FieldCheck
{
public:
    // Bytes not yet read.
    static qint64 bytesLeft(const QDataStream& in);
    // The next byte, left unread; -1 at the end of the data.
    static int nextByte(const QDataStream& in);
    // True when the next field is a variable number (count byte of at most
    // 4) that is present whole.
    static bool varNumberFollows(const QDataStream& in);
};

} // namespace kivo
