#pragma once

#include "kivo/QtSerialPort.h"

// The pass-through port to the serial module. It shares "/dev/ttySP0" with
// the test-station line, whose reader must stay the line's only reader, so
// it opens without socket notifiers: it never reads, and it writes straight
// to the line.
class PassthroughPort : public kivo::QtSerialPort
{
    Q_OBJECT

public:
    using kivo::QtSerialPort::QtSerialPort;

    bool open(OpenMode mode) override;

protected:
    // Without a write notifier, bytes the line refused stay buffered until
    // the next write, which sends them first.
    qint64 writeData(const char* data, qint64 size) override;
};
