/*
 * Opens the pass-through port through the platform without reading. Before each new write, it
 * first sends bytes still buffered from a write the line refused.
 */
#include "anvil/PassthroughPort.h"

bool PassthroughPort::open(OpenMode mode)
{
    if (mode == NotOpen)
        return isOpen();
    if (!isOpen()) {
        if (!openPlatform(mode))
            return false;
        clearBuffers();
    }
    return QIODevice::open(mode);
}

qint64 PassthroughPort::writeData(const char* data, qint64 size)
{
    if (isOpen() && bytesToWrite() > 0)
        onWrite();
    return kivo::QtSerialPort::writeData(data, size);
}
