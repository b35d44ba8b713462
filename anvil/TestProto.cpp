/*
 * Speaks the test-station protocol on the serial line. Reads arrive through a read notifier and
 * are joined into frames by AteFrameBuffer, with a quiet timer flushing a partial frame. AteFrame
 * checks each frame, and the Handlers table dispatches it to a handler that validates the data,
 * emits a signal for the rest of the tool and returns its immediate reply, if any. Replies and
 * reports pass through sendFrame into a bounded buffer written without blocking, and a write
 * notifier sends the rest. An idle timer ends the tool unless the exit is held, and a hung-up line
 * is closed and looked for again on a timer.
 */
#include "anvil/TestProto.h"

#include "anvil/AnvilLog.h"
#include "anvil/AnvilTiming.h"
#include "anvil/AteFrame.h"
#include "devices/SDMon.h"
#include "platform/LogExcerpt.h"
#include "platform/RegularFile.h"
#include "platform/RootPath.h"

#include <QFile>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

const char kLineDevice[] = "/dev/ttySP0";
const char kSdPowerFile[] = "/sys/class/gpio/sd_power/value";
// One read takes at most this many bytes; a longer burst arrives over several reads, which
// AteFrameBuffer joins.
const int kReadSize = 1024;

// Zero-padded to width but never cut: (7, 3) gives "007" and (1234, 3) gives "1234".
QByteArray decimal(int value, int width)
{
    return QByteArray::number(value).rightJustified(width, '0');
}

QByteArray flag(bool on)
{
    return on ? "01" : "00";
}

// File and directory names end at their first NUL.
QString nameUpToNul(const QByteArray& data)
{
    const int nul = data.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? data : data.left(nul));
}

} // namespace

TestProto::TestProto(const QStringList& arguments, QObject* parent)
    : QObject(parent)
    , m_laterIdleMs(anviltiming::IdleExitMs)
{
    m_sdMon = new SDMon(this, SDMon::LogTexts::Factory);
    // SD power goes on at start; exitAnvil switches it off on the idle time-out.
    setSdPower(true);
    // The monitor's signals come from its thread and arrive queued.
    connect(m_sdMon, &SDMon::dirAdded, this, &TestProto::setSdCardMountPath);
    connect(m_sdMon, &SDMon::dirRemoved, this, &TestProto::clearSdCardMountPath);

    m_quietTimer = new QTimer(this);
    // Restarted by each read that leaves a partial frame kept, so it fires FrameQuietMs after the
    // last such read.
    m_quietTimer->setSingleShot(true);
    m_quietTimer->setInterval(anviltiming::FrameQuietMs);
    connect(m_quietTimer, &QTimer::timeout, this, &TestProto::lineQuiet);

    m_idleTimer = new QTimer(this);
    m_idleTimer->setObjectName(QStringLiteral("idleTimer"));
    // Repeating, not single-shot, so while the exit is held each further interval tries again.
    connect(m_idleTimer, &QTimer::timeout, this, &TestProto::exitAnvil);
    qCDebug(lcAnvil, "In ATE Mode --->, ATE 15 sec Timer started:");
    // The first interval applies until any well-shaped frame arrives; from then on handleFrame
    // restarts the timer with m_laterIdleMs.
    m_idleTimer->start(anviltiming::FirstIdleExitMs);

    m_lineTimer = new QTimer(this);
    m_lineTimer->setInterval(anviltiming::LineCheckMs);
    connect(m_lineTimer, &QTimer::timeout, this, &TestProto::lookForLine);

    // With "-n" the length and checksum fields are not compared.
    if (arguments.contains(QStringLiteral("-n")))
        m_validate = false;

    // m_lineTimer starts only in lineHungUp, so a line that fails to open here is not looked for
    // again.
    if (!openLine())
        qCDebug(lcAnvil, "Failed to open %s", qPrintable(RootPath::map(kLineDevice)));
}

TestProto::~TestProto()
{
    closeLine();
}

bool TestProto::openLine()
{
    // The line settings are left as they are: the pass-through port sets
    // them for both uses of the line. Non-blocking, so that a station that
    // stops reading never holds up the tool.
    const QByteArray device = QFile::encodeName(RootPath::map(kLineDevice));
    const int fd = ::open(device.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    // Only a terminal is a station's line: a FIFO would hand the tool its own
    // replies to answer, a plain file or another device an end or bytes
    // without end, each in a busy loop. Told once.
    if (!::isatty(fd)) {
        ::close(fd);
        if (!m_toldNotTerminal)
            qCWarning(lcAnvil, "Test station line %s is not a terminal; not used", device.constData());
        m_toldNotTerminal = true;
        return false;
    }
    pollfd line = {fd, POLLIN, 0};
    // A zero-timeout poll: a line whose other end is gone reports POLLHUP at once and is not
    // taken, so lookForLine keeps trying.
    if (::poll(&line, 1, 0) < 0 || (line.revents & POLLHUP)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TestProto::read);
    m_writeNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
    // Enabled only while replies wait; on a writable line it would otherwise fire without end.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &TestProto::write);
    return true;
}

void TestProto::closeLine()
{
    // Off before the descriptor closes; deleted later, as this may run in
    // the read notifier's own signal.
    for (QSocketNotifier* notifier : {m_notifier, m_writeNotifier}) {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    m_notifier = nullptr;
    m_writeNotifier = nullptr;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void TestProto::lineHungUp()
{
    closeLine();
    // What waited was meant for the station that went away.
    if (!m_pending.isEmpty())
        qCWarning(lcAnvil, "Test station line hung up: %d bytes of replies dropped", int(m_pending.size()));
    m_pending.clear();
    m_dropped = 0;
    qCWarning(lcAnvil, "Test station line %s hung up; looking for it every %d ms",
              qPrintable(RootPath::map(kLineDevice)), m_lineTimer->interval());
    // Repeats every m_lineTimer interval until lookForLine opens the line and stops it.
    m_lineTimer->start();
}

void TestProto::lookForLine()
{
    if (!openLine())
        return;
    m_lineTimer->stop();
    qCWarning(lcAnvil, "Test station line %s is back", qPrintable(RootPath::map(kLineDevice)));
}

void TestProto::setLineCheckInterval(int ms)
{
    m_lineTimer->setInterval(ms);
}

void TestProto::setIdleIntervals(int firstMs, int laterMs)
{
    m_laterIdleMs = laterMs;
    // Restarting applies the new interval at once, choosing the later one only after a frame has
    // been seen.
    m_idleTimer->start(m_sawFrame ? laterMs : firstMs);
}

void TestProto::setFrameQuietTime(int ms)
{
    m_quietTimer->setInterval(ms);
}

void TestProto::setExitHeld(bool held)
{
    m_exitHeld = held;
}

void TestProto::sendFrame(AteFrameType type, const QByteArray& data)
{
    const QByteArray frame = AteFrame::encode(type, data);
    // With no line open the frame is discarded, not kept for a later line.
    if (m_fd < 0) {
        qCDebug(lcAnvil, "\n!!!!!!!!!! stream_pointer NULL !!!!!!!!!!!!!!\n");
        return;
    }
    // A frame that would push waiting replies past MaxPendingBytes is dropped whole, never queued
    // in part. An empty buffer accepts any one frame, however large. Only the first drop of a run
    // is logged.
    if (!m_pending.isEmpty() && m_pending.size() + frame.size() > MaxPendingBytes) {
        if (m_dropped++ == 0)
            qCWarning(lcAnvil, "Test station does not read: replies dropped until it does");
        return;
    }
    m_pending += frame;
    // Written at once; whatever the line refuses waits for the write notifier.
    write();
}

void TestProto::write()
{
    while (!m_pending.isEmpty()) {
        const ssize_t n = ::write(m_fd, m_pending.constData(), static_cast<size_t>(m_pending.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The line is full; the write notifier calls write() again once it takes bytes.
            m_writeNotifier->setEnabled(true);
            return;
        }
        // Any other error, or a write of zero bytes, drops every waiting reply instead of retrying
        // without end.
        if (n <= 0) {
            qCWarning(lcAnvil, "Failed to write a frame to the test station");
            m_pending.clear();
            break;
        }
        // After a partial write only the bytes sent are removed, so the rest goes first next time.
        m_pending.remove(0, int(n));
    }
    m_writeNotifier->setEnabled(false);
    // Reached after a full drain or an error; the count of dropped replies is logged once, then
    // reset.
    if (m_dropped > 0)
        qCWarning(lcAnvil, "Test station reads again; %d replies were dropped", m_dropped);
    m_dropped = 0;
}

void TestProto::read()
{
    if (m_fd < 0)
        return;
    char buffer[kReadSize];
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    if (n > 0) {
        const QByteArray bytes(buffer, static_cast<int>(n));
        qCDebug(lcAnvil, "Got_newsocket: %s", LogExcerpt::of(bytes.trimmed()).constData());
        receive(bytes);
        return;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    // Nothing to read though the line said there was: its other end may be
    // gone, which the line would go on saying for ever.
    pollfd line = {m_fd, POLLIN, 0};
    // A read error other than EAGAIN or EINTR always counts as a hang-up. A read of 0 counts only
    // when poll confirms POLLHUP or POLLERR.
    if (n < 0 || (::poll(&line, 1, 0) > 0 && (line.revents & (POLLHUP | POLLERR))))
        lineHungUp();
}

void TestProto::receive(const QByteArray& bytes)
{
    const QByteArray frame = m_frameBuffer.add(bytes);
    // The quiet timer runs only while text is kept and restarts with each read, so a partial frame
    // is handed on FrameQuietMs after its last byte.
    if (m_frameBuffer.hasPending())
        m_quietTimer->start();
    else
        m_quietTimer->stop();
    if (!frame.isEmpty())
        handleFrame(frame);
}

void TestProto::lineQuiet()
{
    m_quietTimer->stop();
    // The kept text is handed on whole even without an end marker, so the frame check answers it
    // instead of joining it to the next frame.
    const QByteArray frame = m_frameBuffer.take();
    if (!frame.isEmpty())
        handleFrame(frame);
}

// Every request type the station sends; any other type is answered NA.
const TestProto::HandlerEntry TestProto::Handlers[] = {
    {AteFrameType::TestExit, &TestProto::onTestExit},
    {AteFrameType::Echo, &TestProto::onEcho},
    {AteFrameType::GetVersion, &TestProto::onGetVersion},
    {AteFrameType::SetBacklight, &TestProto::onSetBacklight},
    {AteFrameType::SetLeds, &TestProto::onSetLeds},
    {AteFrameType::SetBuzzer, &TestProto::onSetBuzzer},
    {AteFrameType::ReadSdCard, &TestProto::onReadSdCard},
    {AteFrameType::SetLCDTestPattern, &TestProto::onSetLCDTestPattern},
    {AteFrameType::SetHomeLed, &TestProto::onSetHomeLed},
    {AteFrameType::SetCalibrate, &TestProto::onSetCalibrate},
    {AteFrameType::TsTestEnable, &TestProto::onTsTestEnable},
    {AteFrameType::PassthroughEnable, &TestProto::onPassthroughEnable},
    {AteFrameType::Passthrough, &TestProto::onPassthrough},
    {AteFrameType::FlashStart, &TestProto::onFlashStart},
    {AteFrameType::FlashQuery, &TestProto::onFlashQuery},
    {AteFrameType::MountStart, &TestProto::onMountStart},
    {AteFrameType::ButtonRequest, &TestProto::onButtonRequest},
    {AteFrameType::ReadVoltage, &TestProto::onReadVoltage},
};

void TestProto::handleFrame(const QByteArray& text)
{
    const AteFrame frame = AteFrame::parse(text, m_validate);
    // Empty text gets no reply and leaves the idle timer alone.
    if (frame.check == AteFrame::Empty)
        return;
    // A malformed text gets Nak but does not count as the station being there, so the idle
    // interval does not change.
    if (frame.check == AteFrame::Malformed) {
        qCDebug(lcAnvil, "Invalid message");
        sendNak();
        return;
    }

    // Any frame of the right shape shows the station is there, valid or not.
    m_sawFrame = true;
    // Every well-shaped frame restarts the idle timer with the later interval.
    m_idleTimer->start(m_laterIdleMs);

    if (frame.check == AteFrame::WrongLength) {
        // Logs the length the text implies, its size minus 8.
        qCDebug(lcAnvil, "Invalid length, should be %u", unsigned(text.size() - 8));
        sendNak();
        return;
    }
    if (frame.check == AteFrame::WrongChecksum) {
        qCDebug(lcAnvil, "checksum does not match, it should be %04X", unsigned(frame.sum));
        sendNak();
        return;
    }

    for (const HandlerEntry& entry : Handlers) {
        if (static_cast<quint16>(entry.type) == frame.type) {
            // A handler returns the reply type to send, or nothing when it has replied itself or a
            // signal's receiver answers later.
            const Reply reply = (this->*entry.handler)(frame.data);
            if (reply)
                sendFrame(*reply);
            return;
        }
    }
    qCDebug(lcAnvil, "Unhandled type: %04X", unsigned(frame.type));
    sendNA();
}

void TestProto::exitAnvil()
{
    // The repeating timer tries again after another interval.
    if (m_exitHeld) {
        qCDebug(lcAnvil, "In ATE Mode--->, idle time-out while a flash or mount runs, not quitting");
        return;
    }
    qCDebug(lcAnvil, "\n************ ATE TEST Quit due to time out ************\n");
    setSdPower(false);
    emit testExit();
}

void TestProto::setSdPower(bool on)
{
    const QString path = RootPath::map(kSdPowerFile);
    // A board without the SD-power file is skipped without a message.
    if (!QFile::exists(path))
        return;
    QFile file;
    if (!RegularFile::openDevice(file, path, QIODevice::WriteOnly)) {
        qCWarning(lcAnvil, "In ATE Mode-->, Failed to open sd power file for writing");
        return;
    }
    file.write(on ? "1" : "0");
    qCDebug(lcAnvil, "In ATE Mode --->, SD card Detection %s", on ? "Enabled" : "Disabled");
}

void TestProto::setSdCardMountPath(QString dir)
{
    m_sdCardMountPath = dir;
    qCDebug(lcAnvil, "In ATE Mode--->, SD Mount to m_sdCardMountPath=%s", LogExcerpt::of(dir).constData());
}

void TestProto::clearSdCardMountPath(QString dir)
{
    qCDebug(lcAnvil, "In ATE Mode--->, SD UnMount from m_sdCardMountPath=%s", LogExcerpt::of(dir).constData());
    m_sdCardMountPath.clear();
}

// Replies and reports.

void TestProto::tsCoords(QPoint p)
{
    // Three decimal digits each: (12, 345) gives "012345". Larger coordinates add digits and
    // lengthen the frame.
    sendFrame(AteFrameType::TsCoords, decimal(p.x(), 3) + decimal(p.y(), 3));
}

void TestProto::calibrateResult(int index, QPoint p)
{
    // Index as two hex digits, coordinates as five decimal digits: index 3 at (1200, 45) gives
    // "030120000045".
    sendFrame(AteFrameType::CalibrateResult,
              AteFrame::hex(index, 2) + decimal(p.x(), 5) + decimal(p.y(), 5));
}

void TestProto::calibrateFinished(bool valid)
{
    sendFrame(AteFrameType::CalibrateFinished, flag(valid));
}

void TestProto::passthroughReply(QByteArray data)
{
    sendFrame(AteFrameType::PassthroughReply, data);
}

void TestProto::flashStatus(int stage, int percent)
{
    // Stage 2 at 100 % gives "0264".
    sendFrame(AteFrameType::FlashStatus, AteFrame::hex(stage, 2) + AteFrame::hex(percent, 2));
}

void TestProto::flashComplete(bool success)
{
    sendFrame(AteFrameType::FlashComplete, flag(success));
}

void TestProto::sendReady()
{
    sendFrame(AteFrameType::Ready);
}

void TestProto::mountComplete(bool success)
{
    sendFrame(AteFrameType::MountComplete, flag(success));
}

void TestProto::sendButtons(uint state)
{
    // The state as two hex digits: 5 gives "05"; values above 0xFF get more digits.
    sendFrame(AteFrameType::ButtonState, AteFrame::hex(int(state), 2));
}

void TestProto::sendVoltage(QByteArray data)
{
    // Padded on the left with '0' to eight characters, or cut to its first eight: "3300" gives
    // "00003300".
    sendFrame(AteFrameType::Voltage, data.rightJustified(8, '0', true));
}

void TestProto::sendAck()
{
    sendFrame(AteFrameType::Ack);
}

void TestProto::sendNak()
{
    sendFrame(AteFrameType::Nak);
}

void TestProto::sendNA()
{
    sendFrame(AteFrameType::NA);
}

void TestProto::sendVersion(QString version)
{
    // A leading eight-digit block and space are dropped; what follows is split on dots for the two
    // numbers.
    static const QRegularExpression datePrefix(QStringLiteral("^\\d{8} (.*)"),
                                               QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = datePrefix.match(version);
    const QString numbers = match.hasMatch() ? match.captured(1) : version;
    QStringList parts = numbers.split(QLatin1Char('.'));
    // A version without a dot gets minor number 0.
    if (parts.size() == 1)
        parts << QStringLiteral("0");

    // Major and minor as two hex digits each (low byte only), then the whole version text padded
    // or cut to 14 characters, then 16 '0's: 34 characters. For "1.2.3" this is "0102", "1.2.3"
    // plus nine spaces, then the zeros. Parts that are no number read 0.
    const QByteArray data = AteFrame::hex(parts.at(0).toInt() & 0xFF, 2)
        + AteFrame::hex(parts.at(1).toInt() & 0xFF, 2)
        + version.leftJustified(14, QLatin1Char(' '), true).toLatin1()
        + QByteArray(16, '0');
    // Upper-casing also changes any letters of the version text.
    sendFrame(AteFrameType::Version, data.toUpper());
}

void TestProto::sendReadSdCardResp(QString respData)
{
    sendFrame(AteFrameType::ReadSdCardResp, respData.toLatin1());
}

// Request handlers. Each checks its data completely before it acts.


TestProto::Reply TestProto::onTestExit(const QByteArray& data)
{
    if (!data.isEmpty())
        return AteFrameType::Nak;
    // Only queues the quit: the Ack still goes out before the loop returns.
    emit testExit();
    return AteFrameType::Ack;
}

TestProto::Reply TestProto::onEcho(const QByteArray& data)
{
    // Answers with the data unchanged and no Ack.
    sendFrame(AteFrameType::EchoReply, data);
    return std::nullopt;
}

TestProto::Reply TestProto::onGetVersion(const QByteArray& data)
{
    if (data.size() != 2) {
        qCDebug(lcAnvil, "In ATE Mode--->, %x Command needs 1 bytes of data (2 ASCII)",
                unsigned(AteFrameType::GetVersion));
        return AteFrameType::Nak;
    }
    // With exactly two characters this means the data must be "01".
    if (!data.startsWith("01")) {
        qCDebug(lcAnvil, "In ATE Mode--->, %x Command, first byte must be 01 (30 31)",
                unsigned(AteFrameType::GetVersion));
        return AteFrameType::NA;
    }
    // Nothing is sent here; the Version frame goes out through sendVersion.
    emit getVersion();
    return std::nullopt;
}

TestProto::Reply TestProto::onSetBacklight(const QByteArray& data)
{
    if (data.size() != 4)
        return AteFrameType::Nak;
    // The second byte is the value and the first picks the target: "00FF" sets backlight 255,
    // "0101" turns bias power on, and "0102" is answered NA.
    const uint value = AteFrame::hexValue(data.mid(2, 2));
    if (data.startsWith("00")) {
        emit setBacklight(value);
    } else if (data.startsWith("01")) {
        if (value > 1)
            return AteFrameType::NA;
        emit setBiasPower(value);
    } else {
        return AteFrameType::NA;
    }
    return AteFrameType::Ack;
}

TestProto::Reply TestProto::onSetLeds(const QByteArray& data)
{
    // Only the first byte is checked and the second used; the remaining ten characters are
    // accepted without being read.
    if (data.size() != 14)
        return AteFrameType::Nak;
    if (!data.startsWith("00"))
        return AteFrameType::NA;
    emit setLeds(AteFrame::hexValue(data.mid(2, 2)));
    return AteFrameType::Ack;
}

TestProto::Reply TestProto::onSetBuzzer(const QByteArray& data)
{
    if (data.size() != 4)
        return AteFrameType::Nak;
    // "00" turns the buzzer off whatever the second byte; "80" passes it on, so "8040" gives
    // setBuzzer(64).
    if (data.startsWith("00"))
        emit setBuzzer(0);
    else if (data.startsWith("80"))
        emit setBuzzer(AteFrame::hexValue(data.mid(2, 2)));
    else
        return AteFrameType::NA;
    return AteFrameType::Ack;
}

TestProto::Reply TestProto::onReadSdCard(const QByteArray& data)
{
    if (data.size() != 6) {
        qCDebug(lcAnvil, "In ATE Mode--->, %x Command needs 3 bytes of data (6 ASCII)",
                unsigned(AteFrameType::ReadSdCard));
        return AteFrameType::Nak;
    }
    if (!data.startsWith("01")) {
        qCDebug(lcAnvil, "In ATE Mode--->, %x Command, first byte must be 01 (30 31)",
                unsigned(AteFrameType::ReadSdCard));
        return AteFrameType::NA;
    }
    // "010203" gives readSdCard(2, 3). The answer goes out later through sendReadSdCardResp.
    emit readSdCard(int(AteFrame::hexValue(data.mid(2, 2))), int(AteFrame::hexValue(data.mid(4, 2))));
    return std::nullopt;
}

TestProto::Reply TestProto::onSetLCDTestPattern(const QByteArray& data)
{
    emit setLCDTestPattern(nameUpToNul(data));
    // A named pattern is answered by the widget, Ack when shown, Nak when
    // it cannot be loaded.
    if (data.isEmpty())
        return AteFrameType::Ack;
    return std::nullopt;
}

TestProto::Reply TestProto::onSetHomeLed(const QByteArray& data)
{
    if (data.size() != 2)
        return AteFrameType::Nak;
    // Read as hexadecimal, so "0A" gives 10 and non-hex text gives 0.
    emit setHomeLed(AteFrame::hexValue(data));
    return AteFrameType::Ack;
}

TestProto::Reply TestProto::onSetCalibrate(const QByteArray& data)
{
    // NA, not Nak, for a wrong size: what the station expects of this type.
    if (data.size() != 2)
        return AteFrameType::NA;
    // Any two characters other than "00" turn it on, "01" and "ZZ" alike.
    emit setCalibrate(data != "00");
    return AteFrameType::Ack;
}

TestProto::Reply TestProto::onTsTestEnable(const QByteArray& data)
{
    if (data.size() != 2)
        return AteFrameType::Nak;
    emit tsTestEnable(data != "00");
    return AteFrameType::Ack;
}

TestProto::Reply TestProto::onPassthroughEnable(const QByteArray& data)
{
    if (data.size() != 2)
        return AteFrameType::Nak;
    emit passthroughEnable(data != "00");
    return AteFrameType::Ack;
}

TestProto::Reply TestProto::onPassthrough(const QByteArray& data)
{
    // Passed on unchecked, of any size, empty included.
    emit passthrough(data);
    return AteFrameType::Ack;
}

TestProto::Reply TestProto::onFlashStart(const QByteArray& data)
{
    // Progress reaches the station only as answers to FlashQuery.
    emit flashStart(false, nameUpToNul(data));
    return AteFrameType::Ack;
}

TestProto::Reply TestProto::onFlashQuery(const QByteArray& data)
{
    if (!data.isEmpty())
        return AteFrameType::Nak;
    // Nothing is sent here; the flash's receiver answers the query.
    emit flashQuery();
    return std::nullopt;
}

TestProto::Reply TestProto::onMountStart(const QByteArray& data)
{
    if (!data.isEmpty())
        return AteFrameType::Nak;
    emit mountStart();
    return AteFrameType::Ack;
}

TestProto::Reply TestProto::onButtonRequest(const QByteArray& data)
{
    if (!data.isEmpty())
        return AteFrameType::Nak;
    emit buttonRequest();
    // Nothing is sent here; the state goes out through sendButtons.
    return std::nullopt;
}

TestProto::Reply TestProto::onReadVoltage(const QByteArray& data)
{
    if (!data.isEmpty())
        return AteFrameType::Nak;
    emit readVoltage();
    // Nothing is sent here; the reading goes out through sendVoltage.
    return std::nullopt;
}
