/*
 * Simulates a serial line for tests. open can be made to fail, read drains toRead, and write
 * appends to written, taking at most acceptPerWrite bytes per call.
 */
#include "tests/support/FakePlatPort.h"

#include <cstring>

bool FakePlatPort::open(QIODevice::OpenMode, kivo::QtSerialPort*)
{
    if (failOpen)
        return false;
    m_open = true;
    return true;
}

qint64 FakePlatPort::read(char* buffer, qint64 maxSize)
{
    if (!m_open || failRead)
        return -1;
    const int n = static_cast<int>(qMin<qint64>(maxSize, toRead.size()));
    std::memcpy(buffer, toRead.constData(), static_cast<size_t>(n));
    toRead.remove(0, n);
    return n;
}

qint64 FakePlatPort::write(const char* data, qint64 size)
{
    // The count goes up before the failure check, so refused writes are counted too.
    ++writeCalls;
    if (!m_open || failWrite)
        return -1;
    const qint64 n = acceptPerWrite < 0 ? size : qMin(size, acceptPerWrite);
    written.append(data, static_cast<int>(n));
    return n;
}
