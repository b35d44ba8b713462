/*
 * Opens a pseudo-terminal pair and keeps both ends open. Frames are written to the master with
 * send() or deliver(). A QSocketNotifier on the master calls readLine(), which splits the tool's
 * output at CR LF into a queue; nextFrame() then takes frames from that queue in order. frame(),
 * typeOf() and dataOf() are pure helpers for the hexadecimal frame layout.
 */
#include "tests/support/TestStation.h"

#include "tests/support/TempRoot.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTest>

#include <fcntl.h>
#include <stdlib.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

QByteArray upperHex(uint value, int width)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(width, '0');
}

quint16 sumOf(const QByteArray& text)
{
    uint sum = 0;
    for (char c : text)
        sum += static_cast<unsigned char>(c);
    return static_cast<quint16>(sum);
}

} // namespace

TestStation::TestStation(QObject* parent)
    : QObject(parent)
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        return;
    m_linePath = QString::fromLocal8Bit(ptsname(m_master));
    m_slave = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
    if (m_slave < 0)
        return;
    termios tio;
    tcgetattr(m_slave, &tio);
    // Raw mode passes bytes through as sent, with no echo, line editing or translation of CR and
    // LF.
    cfmakeraw(&tio);
    tcsetattr(m_slave, TCSANOW, &tio);

    // Non-blocking, so readLine's loop ends when the master is drained instead of stalling the
    // event loop.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TestStation::readLine);
}

TestStation::~TestStation()
{
    delete m_notifier;
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

void TestStation::setReading(bool on)
{
    if (m_notifier)
        m_notifier->setEnabled(on);
}

void TestStation::hangUp()
{
    delete m_notifier;
    m_notifier = nullptr;
    // Each descriptor is reset to -1 after closing, so the destructor does not close it a second
    // time.
    for (int* fd : {&m_slave, &m_master}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

bool TestStation::linkAsLine(const TempRoot& root) const
{
    return QFile::link(m_linePath, root.file("/dev/ttySP0"));
}

QByteArray TestStation::frame(quint16 type, const QByteArray& data)
{
    // For type 0x0101 and no data: "7E", length "000A" (data size plus 10), type "0101", a
    // two-digit sum of those twelve characters, the data, a four-digit sum of everything before
    // it, then "7F".
    QByteArray text = "7E" + upperHex(uint(data.size() + 10), 4) + upperHex(type, 4);
    text += upperHex(sumOf(text) & 0xFF, 2);
    text += data;
    text += upperHex(sumOf(text), 4);
    return text + "7F";
}

quint16 TestStation::typeOf(const QByteArray& frame)
{
    return static_cast<quint16>(frame.mid(6, 4).toUInt(nullptr, 16));
}

QByteArray TestStation::dataOf(const QByteArray& frame)
{
    const int length = frame.mid(2, 4).toInt(nullptr, 16);
    // The data starts at character 12, after "7E", the length, the type and the header sum; the
    // length field minus 10 gives back the data size that frame() put in.
    return frame.mid(12, length - 10);
}

bool TestStation::send(const QByteArray& bytes)
{
    int written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + written, size_t(bytes.size() - written));
        // A failed or zero-byte write ends the send as failed; on this non-blocking master that
        // includes a full buffer (EAGAIN).
        if (n <= 0)
            return false;
        written += int(n);
    }
    return true;
}

int TestStation::queuedOnLine() const
{
    int queued = -1;
    return ::ioctl(m_slave, FIONREAD, &queued) == 0 ? queued : -1;
}

bool TestStation::deliver(const QByteArray& bytes, int timeoutMs)
{
    if (!send(bytes))
        return false;
    QElapsedTimer clock;
    clock.start();
    // The kernel moves the bytes to the slave side on its own; the tool
    // cannot read meanwhile, as its event loop does not run here.
    while (queuedOnLine() < bytes.size()) {
        pollfd slave = {m_slave, POLLIN, 0};
        ::poll(&slave, 1, 10);
        if (clock.elapsed() > timeoutMs)
            return false;
    }
    // Once every byte is on the slave side, the event loop has to run so the tool's own notifier
    // can read them; the count falls only after that read.
    while (queuedOnLine() > 0) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(1);
    }
    return true;
}

bool TestStation::deliverFrame(quint16 type, const QByteArray& data)
{
    return deliver(frame(type, data));
}

void TestStation::readLine()
{
    char chunk[4096];
    ssize_t n;
    while ((n = ::read(m_master, chunk, sizeof chunk)) > 0)
        m_buffer.append(chunk, int(n));
    bool any = false;
    int end;
    // Incomplete trailing bytes stay in m_buffer until the rest arrives; one read can yield
    // several frames, and the signal fires once for them.
    while ((end = m_buffer.indexOf("\r\n")) >= 0) {
        m_frames.append(m_buffer.left(end));
        m_buffer.remove(0, end + 2);
        any = true;
    }
    if (any)
        emit frameReceived();
}

QByteArray TestStation::nextFrame(int timeoutMs)
{
    if (m_frames.isEmpty()) {
        QSignalSpy spy(this, &TestStation::frameReceived);
        spy.wait(timeoutMs);
    }
    return m_frames.isEmpty() ? QByteArray() : m_frames.takeFirst();
}
