/*
 * Wraps a platform port as a sequential QIODevice driven by the event loop. open() opens the owned
 * port, puts read, write and exception notifiers on its descriptor and empties both buffers.
 * onRead() fills m_readBuffer up to BufferSize and readData() drains it. writeData() writes
 * straight to the port when nothing is queued and buffers the rest, which onWrite() flushes. A
 * port error or an exception closes the device.
 */
#include "kivo/QtSerialPort.h"

#include "kivo/KivoLog.h"
#include "kivo/LinuxPort.h"

#include <QSocketNotifier>

namespace kivo {

QtSerialPort::QtSerialPort(const QString& deviceName, QObject* parent)
    : QtSerialPort(new LinuxPort, deviceName, parent)
{
}

QtSerialPort::QtSerialPort(IPlatPort* port, const QString& deviceName, QObject* parent)
    : QIODevice(parent)
    , m_port(port)
    , m_deviceName(deviceName)
{
}

QtSerialPort::~QtSerialPort()
{
    deleteNotifiers();
}

qint64 QtSerialPort::bytesAvailable() const
{
    return m_readBuffer.size() + QIODevice::bytesAvailable();
}

bool QtSerialPort::canReadLine() const
{
    return m_readBuffer.contains('\n') || QIODevice::canReadLine();
}

bool QtSerialPort::openPlatform(OpenMode mode)
{
    return m_port->open(mode, this);
}

void QtSerialPort::createNotifiers()
{
    const int fd = m_port->handle();
    // Without a descriptor the device still opens, but no notifier moves bytes.
    if (fd < 0)
        return;
    m_readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &QtSerialPort::onRead);
    m_writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    // Enabled only while m_writeBuffer holds bytes; otherwise a writable descriptor would fire it
    // on every loop turn.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &QtSerialPort::onWrite);
    m_exceptNotifier = new QSocketNotifier(fd, QSocketNotifier::Exception, this);
    connect(m_exceptNotifier, &QSocketNotifier::activated, this, &QtSerialPort::onExcept);
}

void QtSerialPort::clearBuffers()
{
    m_readBuffer.clear();
    m_writeBuffer.clear();
}

void QtSerialPort::deleteNotifiers()
{
    // close() can run inside a notifier's own activation, so the notifiers
    // are disabled now and deleted from the event loop.
    for (QSocketNotifier** notifier : {&m_readNotifier, &m_writeNotifier, &m_exceptNotifier}) {
        if (*notifier) {
            (*notifier)->setEnabled(false);
            (*notifier)->deleteLater();
            *notifier = nullptr;
        }
    }
}

bool QtSerialPort::open(OpenMode mode)
{
    if (mode == NotOpen)
        return isOpen();
    // Already open: only the QIODevice mode changes, and the port and buffers are left as they
    // are.
    if (isOpen())
        return QIODevice::open(mode);
    if (!openPlatform(mode))
        return false;
    createNotifiers();
    clearBuffers();
    return QIODevice::open(mode);
}

void QtSerialPort::close()
{
    m_port->close();
    deleteNotifiers();
    QIODevice::close();
}

void QtSerialPort::onRead()
{
    // Reads only what fits: with 200 bytes buffered, at most 56 are read.
    const int space = BufferSize - m_readBuffer.size();
    if (space > 0) {
        char chunk[BufferSize];
        const qint64 n = m_port->read(chunk, space);
        if (n < 0) {
            qCDebug(lcKivo, "An error occurred reading from the port");
            close();
        } else if (n > 0) {
            m_readBuffer.append(chunk, static_cast<int>(n));
        }
        // Emitted after every read attempt, including one that read nothing.
        emit readyRead();
    }
    // Reading pauses while the buffer is full; readData() enables it again once bytes are taken.
    if (m_readBuffer.size() >= BufferSize && m_readNotifier)
        m_readNotifier->setEnabled(false);
}

qint64 QtSerialPort::readData(char* data, qint64 maxSize)
{
    if (m_readBuffer.isEmpty())
        return isOpen() ? 0 : -1;
    const int n = static_cast<int>(qMin<qint64>(maxSize, m_readBuffer.size()));
    memcpy(data, m_readBuffer.constData(), static_cast<size_t>(n));
    m_readBuffer.remove(0, n);
    if (m_readNotifier)
        m_readNotifier->setEnabled(true);
    return n;
}

qint64 QtSerialPort::writeData(const char* data, qint64 size)
{
    if (!isOpen())
        return -1;

    qint64 written = 0;
    // A direct write happens only with nothing queued, so bytes keep their order.
    if (m_writeBuffer.isEmpty()) {
        written = m_port->write(data, size);
        if (written < 0) {
            close();
            return -1;
        }
    }

    const qint64 rest = size - written;
    // For 300 bytes with the port taking 100 and an empty buffer, 200 are queued and 300 are
    // returned. With 100 already queued, min(300, 156) = 156 are queued and 156 are returned, so
    // the caller must offer the rest again.
    const qint64 appended = qMin<qint64>(rest, BufferSize - m_writeBuffer.size());
    if (appended > 0) {
        m_writeBuffer.append(data + written, static_cast<int>(appended));
        if (m_writeNotifier)
            m_writeNotifier->setEnabled(true);
    }
    return written + appended;
}

void QtSerialPort::onWrite()
{
    qCDebug(lcKivo, "%s", "onWrite");
    if (!m_writeBuffer.isEmpty()) {
        const qint64 n = m_port->write(m_writeBuffer.constData(), m_writeBuffer.size());
        if (n < 0) {
            qCDebug(lcKivo, "An error occurred writting to the port");
            close();
            return;
        }
        // A partial write leaves the tail for the next activation.
        m_writeBuffer.remove(0, static_cast<int>(n));
    }
    if (m_writeBuffer.isEmpty() && m_writeNotifier)
        m_writeNotifier->setEnabled(false);
}

void QtSerialPort::onExcept()
{
    qCDebug(lcKivo, "Got a serial port execption");
    close();
}

} // namespace kivo
