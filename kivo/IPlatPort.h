#pragma once

#include <QIODevice>

namespace kivo {

class QtSerialPort;

// The system calls under the serial device, behind an interface so that the
// buffering above it can be tested without a tty.
class IPlatPort
{
public:
    virtual ~IPlatPort() = default;

    // Opens the device named by settings with its line settings.
    virtual bool open(QIODevice::OpenMode mode, QtSerialPort* settings) = 0;
    virtual void close() = 0;
    // Bytes read or written; 0 when the call would block or was interrupted;
    // -1 on a real error or while closed.
    virtual qint64 read(char* buffer, qint64 maxSize) = 0;
    virtual qint64 write(const char* data, qint64 size) = 0;
    virtual bool isOpen() = 0;
    virtual int handle() = 0;
};

} // namespace kivo
