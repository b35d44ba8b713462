/*
 * Watches the SD event FIFO on a thread of its own. The constructor makes an eventfd and makes
 * sure the FIFO exists, and it starts the thread only when both succeed. run opens the FIFO once
 * per writer and checks the opened descriptor with isTrustedFifo. readSession then polls both the
 * FIFO and the eventfd, so stop() can end a wait. The first line of each writer goes through
 * parseLine and mediaDir before dirAdded or dirRemoved is emitted from this thread. m_texts
 * chooses between the keypad's and the factory tool's log texts.
 */
#include "devices/SDMon.h"

#include "devices/DevicesLog.h"
#include "platform/LogExcerpt.h"
#include "platform/RootPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A board path; fifoName maps it through RootPath before every use.
const char FifoPath[] = "/tmp/sdstat";
const char MediaPath[] = "/media";
// Both the read buffer size and the longest line handled: a longer line is cut to this many bytes.
constexpr int MaxLine = 4096;

// The factory tool's texts carry its prefix; a few of them without the
// blank after the comma.
QByteArray text(SDMon::LogTexts texts, const char* message, bool tight = false)
{
    // For example, Factory with tight false turns "No SD monitoring available" into "In ATE
    // Mode--->, No SD monitoring available".
    if (texts == SDMon::LogTexts::Keypad)
        return QByteArray(message);
    return QByteArray(tight ? "In ATE Mode--->," : "In ATE Mode--->, ") + message;
}

// A refused line as the log shows it: whatever a writer sent, its length and
// a bounded, escaped excerpt.
QByteArray described(const QByteArray& line)
{
    // For example, a line of one byte is shown as 1 byte, "…", and one of five as 5 bytes, "…".
    return QByteArray::number(line.size()) + (line.size() == 1 ? " byte, \"" : " bytes, \"") + LogExcerpt::of(line)
         + '"';
}

QByteArray fifoName()
{
    return QFile::encodeName(RootPath::map(QString::fromLatin1(FifoPath)));
}

} // namespace

SDMon::SDMon(QObject* parent, LogTexts texts)
    : QThread(parent)
    , m_texts(texts)
{
    // The wake-up descriptor lets stop() end a wait for a writer.
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Without the eventfd the thread is never started, because stop() could not wake its poll.
    // m_wakeFd stays negative, so the destructor does not close it.
    if (m_wakeFd < 0)
        qCWarning(lcDevices, "%s%s", text(m_texts, "SD monitor cannot be stopped: ").constData(), std::strerror(errno));
    if (m_wakeFd >= 0 && createFifo(texts))
        start();
    else
        qCWarning(lcDevices, "%s", text(m_texts, "No SD monitoring available").constData());
}

SDMon::~SDMon()
{
    // Does nothing when the thread never started or has already ended.
    stop();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void SDMon::stop()
{
    if (!isRunning())
        return;
    // Set before the wake-up so the loop in run ends even if poll returned for another reason.
    requestInterruption();
    const quint64 one = 1;
    // Adds one to the eventfd counter, which makes m_wakeFd readable and ends the poll in
    // readSession. Nothing reads it, so it stays readable from then on.
    if (::write(m_wakeFd, &one, sizeof one) != sizeof one)
        qCWarning(lcDevices, "%s%s", text(m_texts, "SD monitor wake-up failed: ").constData(), std::strerror(errno));
    // Blocks until run has returned, so the destructor can then close m_wakeFd.
    wait();
}

bool SDMon::createFifo(LogTexts texts)
{
    const QByteArray path = fifoName();
    struct stat info;
    // lstat does not follow a symbolic link, so a link at the FIFO's path is judged as itself, is
    // not a FIFO, and is refused.
    if (::lstat(path.constData(), &info) == 0) {
        if (!isTrustedFifo(info)) {
            qCWarning(lcDevices, "%s",
                      text(texts, "SD fifo refused: not a FIFO of root that only its owner can write").constData());
            return false;
        }
        qCDebug(lcDevices, "%s", text(texts, "SD fifo already exists").constData());
        return true;
    }
    // Mode 0644 gives group and others no write bit, so a FIFO made here passes isTrustedFifo; the
    // umask can only take bits away.
    if (::mkfifo(path.constData(), 0644) != 0) {
        qCWarning(lcDevices, "%s%s", text(texts, "Failed to create SD fifo: ").constData(), std::strerror(errno));
        return false;
    }
    qCDebug(lcDevices, "%s", text(texts, "SD fifo created at /tmp/sdstat").constData());
    return true;
}

// For example, a root FIFO of mode 0666 fails on S_IWOTH, and one of mode 0600 owned by another
// non-root user fails on the owner.
bool SDMon::isTrustedFifo(const struct stat& info)
{
    // Whoever can write the FIFO chooses the directories the keypad reads
    // photos and update packages from.
    return S_ISFIFO(info.st_mode) && (info.st_uid == 0 || info.st_uid == ::geteuid())
        && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

SDMon::Event SDMon::parseLine(const QByteArray& line)
{
    // Only an empty line stays None, and handle ignores it.
    Event event;
    if (line.isEmpty())
        return event;
    const char first = line.at(0);
    if (first == '#')
        event.kind = Event::Added;
    else if (first == '!')
        event.kind = Event::Removed;
    else
        event.kind = Event::Malformed;
    // For example, "#/media/sda1\n" gives Added with dir "/media/sda1", since trimmed drops the
    // line end. A Malformed event keeps an empty dir.
    if (event.kind != Event::Malformed)
        event.dir = QString::fromLatin1(line.mid(1).trimmed());
    return event;
}

QString SDMon::mediaDir(const QString& dir, bool mustExist)
{
    // A relative path is refused before anything is looked up.
    if (!dir.startsWith(QLatin1Char('/')))
        return QString();
    const QFileInfo info(RootPath::map(dir));
    if (info.exists()) {
        // /media is mapped and made canonical too, so links are resolved on both sides. The prefix
        // includes the slash, which refuses /media itself and siblings such as /media2.
        const QString media = QFileInfo(RootPath::map(QString::fromLatin1(MediaPath))).canonicalFilePath();
        const QString canonical = info.canonicalFilePath();
        if (!info.isDir() || media.isEmpty() || !canonical.startsWith(media + QLatin1Char('/')))
            return QString();
        // Turns the host path back into a board path. With media "/x/media" and canonical
        // "/x/media/sda1", the result is "/media" + "/sda1".
        return QLatin1String(MediaPath) + canonical.mid(media.size());
    }
    // An Added directory must exist; only a Removed one is judged by name alone.
    if (mustExist)
        return QString();
    // cleanPath resolves "..", so "/media/../etc" becomes "/etc" and is refused.
    const QString cleaned = QDir::cleanPath(dir);
    return cleaned.startsWith(QLatin1String(MediaPath) + QLatin1Char('/')) ? cleaned : QString();
}

void SDMon::run()
{
    qCDebug(lcDevices, "%s", text(m_texts, "SDMon thread started").constData());
    const QByteArray path = fifoName();
    while (!isInterruptionRequested()) {
        if (m_texts == LogTexts::Factory)
            qCDebug(lcDevices, "%s", text(m_texts, "Waiting for SD event").constData());
        // Non-blocking, so the wait for a writer happens in poll(), where
        // stop() can end it.
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            qCWarning(lcDevices, "%s", text(m_texts, "Failed to open pipe", true).constData());
            return;
        }
        struct stat info;
        // fstat checks the object that was actually opened, so swapping the path after
        // createFifo's lstat does not get past the check.
        if (::fstat(fd, &info) != 0 || !isTrustedFifo(info)) {
            qCWarning(lcDevices, "%s",
                      text(m_texts, "SD fifo refused: not a FIFO of root that only its owner can write").constData());
            ::close(fd);
            return;
        }
        if (m_texts == LogTexts::Keypad)
            qCDebug(lcDevices, "Waiting for SD event");
        // One iteration serves one writer. After its close the loop opens the FIFO again for the
        // next writer.
        const bool keepGoing = readSession(fd);
        ::close(fd);
        if (!keepGoing)
            return;
    }
}

bool SDMon::readSession(int fd)
{
    // The first line is handled as soon as it is complete; the rest of what
    // the writer sends is dropped, up to its close, so that the next opening
    // starts with the next writer.
    QByteArray line;
    // handled marks that this writer's line was dispatched; announced limits the factory log to
    // once per session.
    bool handled = false;
    bool announced = false;
    for (;;) {
        // Waits without a timeout on both the FIFO and the wake-up descriptor.
        struct pollfd fds[2] = {{fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            qCWarning(lcDevices, "%s%s", text(m_texts, "SD monitor poll failed: ").constData(), std::strerror(errno));
            return false;
        }
        // The wake-up is checked before the FIFO, so stop() ends the session even while a writer
        // is still sending.
        if (fds[1].revents != 0 || isInterruptionRequested())
            return false;
        if (fds[0].revents == 0)
            continue;
        if (!announced && m_texts == LogTexts::Factory)
            qCDebug(lcDevices, "%s", text(m_texts, "Received SD event").constData());
        announced = true;
        char buffer[MaxLine];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // With O_NONBLOCK an empty FIFO gives EAGAIN; both this and an interrupted read just go
        // back to poll.
        if (count < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // Zero means the writer closed. Any other read error also ends this session, and run then
        // opens the FIFO again.
        if (count <= 0)
            break;   // the writer has closed
        // Everything after the first line is read only to drain it.
        if (handled)
            continue;
        line.append(buffer, int(count));
        const int end = line.indexOf('\n');
        // For example, the chunk "#/media/sda1\n!/media/sdb1\n" has its line end at 12, so it is
        // cut to 13 bytes. Only the mount is handled; the removal is drained and lost.
        if (end >= 0 || line.size() >= MaxLine) {
            line.truncate(end >= 0 ? end + 1 : MaxLine);
            handle(line);
            handled = true;
        }
    }
    // A last line without a line end.
    if (!handled)
        handle(line);
    return true;
}

void SDMon::handle(const QByteArray& line)
{
    const Event event = parseLine(line);
    if (event.kind == Event::None)
        return;
    qCDebug(lcDevices, "%s%s", text(m_texts, "SD mon read: ", true).constData(),
            LogExcerpt::of(line.trimmed()).constData());
    switch (event.kind) {
    case Event::Added:
    case Event::Removed: {
        // Only an Added directory must still exist; a Removed one may already be unmounted.
        const QString dir = mediaDir(event.dir, event.kind == Event::Added);
        if (dir.isEmpty()) {
            qCWarning(lcDevices, "%s%s", text(m_texts, "SD event refused, not a directory below /media: ").constData(),
                      described(line).constData());
            return;
        }
        // Emitted from the monitor's thread; receivers living in other threads get the signal
        // queued under Qt's automatic connection.
        if (event.kind == Event::Added)
            emit dirAdded(dir);
        else
            emit dirRemoved(dir);
        break;
    }
    case Event::Malformed:
        qCWarning(lcDevices, "%s: %s", text(m_texts, "Unexpected character at beginning of msg", true).constData(),
                  described(line).constData());
        break;
    case Event::None:
        break;
    }
}
