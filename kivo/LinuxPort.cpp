/*
 * Implements a serial port over a Linux tty. open() takes the device name and line settings from a
 * QtSerialPort, opens the device non-blocking, discards pending input and applies a raw termios
 * record from buildTermios, whose speed comes from speedFor's descending rate table. The
 * descriptor in m_fd is the only state: -1 means closed, and every other method tests or returns
 * it. read and write report a would-block or interrupted call as 0 bytes, so callers poll rather
 * than wait.
 */
#include "kivo/LinuxPort.h"

#include "kivo/KivoLog.h"
#include "kivo/QtSerialPort.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct SpeedEntry
{
    unsigned rate;
    speed_t speed;
};

// Descending, so the first entry not above the requested rate wins.
const SpeedEntry kSpeeds[] = {
    {4000000, B4000000}, {3500000, B3500000}, {3000000, B3000000},
    {2500000, B2500000}, {2000000, B2000000}, {1500000, B1500000},
    {1152000, B1152000}, {1000000, B1000000}, {921600, B921600},
    {576000, B576000},   {500000, B500000},   {460800, B460800},
    {230400, B230400},   {115200, B115200},   {57600, B57600},
    {38400, B38400},     {19200, B19200},     {9600, B9600},
    {4800, B4800},       {2400, B2400},       {1800, B1800},
    {1200, B1200},       {600, B600},         {300, B300},
    {200, B200},         {150, B150},         {134, B134},
    {110, B110},         {75, B75},           {50, B50},
    {0, B0},
};

// EINTR is grouped with the would-block codes, so an interrupted call counts as no bytes instead
// of an error.
bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

} // namespace

LinuxPort::~LinuxPort()
{
    close();
}

// Example: 100000 passes every entry above it and yields B57600; any rate below 50 reaches the {0,
// B0} entry.
speed_t LinuxPort::speedFor(int baudRate)
{
    for (const SpeedEntry& entry : kSpeeds) {
        if (entry.rate <= static_cast<unsigned>(baudRate))
            return entry.speed;
    }
    return B0;
}

termios LinuxPort::buildTermios(int baudRate, int dataBits, int parity, int stopBits)
{
    termios tio;
    // Zeroing first leaves every flag not set below off, which gives raw input with no echo, no
    // canonical mode and no output processing.
    std::memset(&tio, 0, sizeof tio);
    tio.c_iflag = IGNPAR;
    tio.c_oflag = 0;
    tio.c_lflag = 0;
    // VMIN 1 and VTIME 0 only matter for blocking reads; the descriptor is opened with O_NONBLOCK.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;

    // Any data-bit count other than 5, 6 or 7 gives eight bits.
    tcflag_t size = CS8;
    switch (dataBits) {
    case 5: size = CS5; break;
    case 6: size = CS6; break;
    case 7: size = CS7; break;
    default: break;
    }

    tcflag_t parityFlags = 0;
    // Parity 1 is even (PARENB alone) and 2 is odd; any other value leaves parity off.
    if (parity == 1)
        parityFlags = PARENB;
    else if (parity == 2)
        parityFlags = PARENB | PARODD;

    const tcflag_t stop = static_cast<unsigned>(stopBits) > 1 ? CSTOPB : 0;
    // The speed constant goes into c_cflag's speed bits instead of being set with
    // cfsetispeed/cfsetospeed; CLOCAL ignores the modem control lines and CREAD enables the
    // receiver.
    tio.c_cflag = CREAD | CLOCAL | speedFor(baudRate) | size | parityFlags | stop;
    return tio;
}

int LinuxPort::openFlags(QIODevice::OpenMode mode)
{
    // O_NOCTTY keeps the tty from becoming the process's controlling terminal; O_NONBLOCK keeps
    // open and every later read or write from waiting.
    int flags = O_NOCTTY | O_NONBLOCK;
    // O_RDWR needs both the read and the write bit; a mode with neither, such as NotOpen, falls
    // through to O_RDONLY.
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags |= O_RDWR;
    else if (mode & QIODevice::WriteOnly)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    if (mode & QIODevice::Truncate)
        flags |= O_TRUNC;
    return flags;
}

bool LinuxPort::open(QIODevice::OpenMode mode, kivo::QtSerialPort* settings)
{
    // An already open port is left as it is, and the new settings are not applied.
    if (m_fd >= 0)
        return true;

    const QByteArray path = settings->deviceName().toLocal8Bit();
    m_fd = ::open(path.constData(), openFlags(mode));
    if (m_fd < 0) {
        qCDebug(lcKivo, "Failed to open %s: %s", path.constData(), std::strerror(errno));
        m_fd = -1;
        return false;
    }

    const termios tio = buildTermios(settings->baudRate, settings->dataBits,
                                     settings->parity, settings->stopBits);
    // Input that arrived before configuration is discarded, and then the settings take effect at
    // once.
    if (::tcflush(m_fd, TCIFLUSH) == 0 && ::tcsetattr(m_fd, TCSANOW, &tio) == 0) {
        qCDebug(lcKivo, "%s opened and configured for speed %d\n", path.constData(),
                settings->baudRate);
        return true;
    }
    // The descriptor is closed on failure, so isOpen reports false and a later open starts over.
    qCDebug(lcKivo, "Unable to write serial port settings\n");
    ::close(m_fd);
    m_fd = -1;
    return false;
}

void LinuxPort::close()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
}

qint64 LinuxPort::read(char* buffer, qint64 maxSize)
{
    if (m_fd < 0)
        return -1;
    // Returns the byte count, 0 when no data is waiting or the call was interrupted, and -1 when
    // the port is closed or on any other error.
    const ssize_t n = ::read(m_fd, buffer, static_cast<size_t>(maxSize));
    if (n < 0 && wouldBlock(errno))
        return 0;
    return n;
}

qint64 LinuxPort::write(const char* data, qint64 size)
{
    if (m_fd < 0)
        return -1;
    // As in read, a full output buffer gives 0 and not an error, so a caller that gets back fewer
    // bytes than size has to send the rest itself.
    const ssize_t n = ::write(m_fd, data, static_cast<size_t>(size));
    if (n < 0 && wouldBlock(errno))
        return 0;
    return n;
}

bool LinuxPort::isOpen()
{
    return m_fd >= 0;
}

int LinuxPort::handle()
{
    return m_fd;
}
