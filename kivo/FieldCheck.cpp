/*
 * Looks at the device under a stream without consuming anything, so a reader can test a count byte
 * against the bytes actually left.
 */
#include "kivo/FieldCheck.h"

#include <QDataStream>
#include <QIODevice>

namespace kivo {

qint64 FieldCheck::bytesLeft(const QDataStream& in)
{
    const QIODevice* device = in.device();
    return device ? device->bytesAvailable() : 0;
}

int FieldCheck::nextByte(const QDataStream& in)
{
    QIODevice* device = in.device();
    char byte = 0;
    if (!device || device->peek(&byte, 1) != 1)
        return -1;
    return static_cast<quint8>(byte);
}

bool FieldCheck::varNumberFollows(const QDataStream& in)
{
    const int count = nextByte(in);
    // A count byte of 2 needs 3 bytes left: the count itself and the two value bytes it announces.
    return count >= 0 && count <= 4 && bytesLeft(in) >= 1 + count;
}

} // namespace kivo
