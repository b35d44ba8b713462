#include "kivo/FieldCheck.h"

#include <QDataStream>
#include <QIODevice>

namespace kivo {

qint64 FieldCheck::bytesLeft(const QDataStream& in)
{
    const QIODevice* device = in.device();
    return device ? device->bytesAvailable() : 0;
}

bool FieldCheck::varNumberFollows(const QDataStream& in)
{
    QIODevice* device = in.device();
    if (!device)
        return false;
    char count = 0;
    if (device->peek(&count, 1) != 1)
        return false;
    const int n = static_cast<quint8>(count);
    return n <= 4 && device->bytesAvailable() >= 1 + n;
}

} // namespace kivo
