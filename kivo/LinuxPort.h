#pragma once

#include "kivo/IPlatPort.h"

#include <termios.h>

// IPlatPort over a Linux tty: non-blocking, raw, line settings from termios.
class LinuxPort : public kivo::IPlatPort
{
public:
    LinuxPort() = default;
    ~LinuxPort() override;

    LinuxPort(const LinuxPort&) = delete;
    LinuxPort& operator=(const LinuxPort&) = delete;

    bool open(QIODevice::OpenMode mode, kivo::QtSerialPort* settings) override;
    void close() override;
    qint64 read(char* buffer, qint64 maxSize) override;
    qint64 write(const char* data, qint64 size) override;
    bool isOpen() override;
    int handle() override;

    // The raw termios record for the given line settings.
    static termios buildTermios(int baudRate, int dataBits, int parity, int stopBits);
    // Termios speed constant for a rate: the highest table rate not above it.
    static speed_t speedFor(int baudRate);
    static int openFlags(QIODevice::OpenMode mode);

private:
    int m_fd = -1;
};
