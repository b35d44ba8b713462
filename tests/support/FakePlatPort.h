#pragma once

#include "kivo/IPlatPort.h"

#include <QByteArray>

// Scriptable IPlatPort: the test sets how many bytes the "line" takes per
// write and what it has to read; everything written is recorded.
class FakePlatPort : public kivo::IPlatPort
{
public:
    bool open(QIODevice::OpenMode mode, kivo::QtSerialPort* settings) override;
    void close() override { m_open = false; }
    qint64 read(char* buffer, qint64 maxSize) override;
    qint64 write(const char* data, qint64 size) override;
    bool isOpen() override { return m_open; }
    int handle() override { return -1; }   // no notifiers

    bool failOpen = false;
    qint64 acceptPerWrite = -1;   // -1: take everything; else at most this many (0 = blocked)
    bool failWrite = false;
    bool failRead = false;
    QByteArray toRead;            // what the line delivers to read()
    QByteArray written;           // what the line took
    int writeCalls = 0;

private:
    bool m_open = false;
};
