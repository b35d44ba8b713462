/*
 * Stands in for a serial port in memory: fed bytes queue until read, and writes append to written
 * unless refuseAfter caps them.
 */
#include "tests/support/FakeByteDevice.h"

#include <cstring>

FakeByteDevice::FakeByteDevice(QObject* parent)
    : QIODevice(parent)
{
    // Opened unbuffered, so each write reaches writeData directly.
    open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

void FakeByteDevice::feed(const QByteArray& bytes)
{
    m_incoming.append(bytes);
    emit readyRead();
}

QByteArray FakeByteDevice::takeWritten()
{
    QByteArray bytes;
    bytes.swap(written);
    return bytes;
}

qint64 FakeByteDevice::bytesAvailable() const
{
    return m_incoming.size() + QIODevice::bytesAvailable();
}

qint64 FakeByteDevice::readData(char* data, qint64 maxSize)
{
    const int n = static_cast<int>(qMin<qint64>(maxSize, m_incoming.size()));
    std::memcpy(data, m_incoming.constData(), static_cast<size_t>(n));
    m_incoming.remove(0, n);
    return n;
}

qint64 FakeByteDevice::writeData(const char* data, qint64 size)
{
    // Once the allowance is spent, one write is refused and limits end; e.g. with refuseAfter 3, a
    // 5-byte write takes 3, the next returns 0 and sets -1, and later writes take everything.
    if (refuseAfter == 0) {
        refuseAfter = -1;
        return 0;
    }
    qint64 n = size;
    if (refuseAfter > 0) {
        n = qMin(size, refuseAfter);
        refuseAfter -= n;
    }
    written.append(data, static_cast<int>(n));
    return n;
}
