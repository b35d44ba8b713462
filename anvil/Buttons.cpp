#include "anvil/Buttons.h"

#include "anvil/AnvilLog.h"
#include "platform/RegularFile.h"
#include "platform/RootPath.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kInputDevice[] = "/dev/input/event0";
const char kTamperValue[] = "/sys/class/gpio/gpio17/value";
const char kGpioExport[] = "/sys/class/gpio/export";
const char kTamperActiveLow[] = "/sys/class/gpio/gpio17/active_low";
const int kReadRecords = 16;

// Later boards are not read: their tamper switch always reads as inactive.
const int kLastTamperRevision = 3;

bool writeFile(const QString& path, const QByteArray& text)
{
    QFile file;
    if (!RegularFile::openDevice(file, path, QIODevice::WriteOnly))
        return false;
    file.write(text);
    return true;
}

// The input device opened to be read, or -1 (with a line). Only an input
// device is read, or a FIFO, which holds only what is written into it: a
// plain file (a large one) or a device such as /dev/zero would hand over
// records as fast as they are read and keep a core busy. The type is
// looked at before the opening, so only a character device is opened, and
// checked again on what was opened.
int openInput(const QByteArray& path)
{
    struct stat info;
    if (::stat(path.constData(), &info) != 0) {
        qCWarning(lcAnvil, "Failed to open %s", path.constData());
        return -1;
    }
    int fd = -1;
    if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))
        fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    int version = 0;
    if (fd >= 0 && ::fstat(fd, &info) == 0
        && (S_ISFIFO(info.st_mode) || (S_ISCHR(info.st_mode) && ::ioctl(fd, EVIOCGVERSION, &version) == 0)))
        return fd;
    if (fd >= 0) {
        ::close(fd);
    } else if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) {
        qCWarning(lcAnvil, "Failed to open %s", path.constData());
        return -1;
    }
    qCWarning(lcAnvil, "%s is not an input device; the home key is not read", path.constData());
    return -1;
}

} // namespace

Buttons::Buttons(int boardRevision, QObject* parent)
    : QObject(parent)
    , m_boardRev(boardRevision)
{
    const QByteArray path = QFile::encodeName(RootPath::map(kInputDevice));
    // Never waited on: read only when the notifier says there is something.
    m_fd = openInput(path);
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &Buttons::read);
        qCDebug(lcAnvil, "Input event opened");
    }
    qCDebug(lcAnvil, "Running on board rev %d", m_boardRev);
}

Buttons::~Buttons()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void Buttons::read()
{
    input_event records[kReadRecords];
    const ssize_t n = ::read(m_fd, records, sizeof records);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        // A FIFO whose writer has gone (or a device gone): it stays
        // readable, and the notifier would fire in a busy loop.
        qCWarning(lcAnvil, "%s: %s; the home key is no longer read", qPrintable(RootPath::map(kInputDevice)),
                  n == 0 ? "end of file" : std::strerror(errno));
        m_notifier->setEnabled(false);
        return;
    }
    // A trailing partial record is dropped.
    for (ssize_t i = 0; i < n / ssize_t(sizeof(input_event)); ++i) {
        const input_event& record = records[i];
        if (record.type != KeyType || record.code != HomeKeyCode)
            continue;
        m_homeDown = record.value != 0;
        emit home(m_homeDown);
    }
}

bool Buttons::tamperActive()
{
    if (m_boardRev > kLastTamperRevision)
        return false;

    const QString valuePath = RootPath::map(kTamperValue);
    if (!QFile::exists(valuePath)) {
        if (!writeFile(RootPath::map(kGpioExport), "17")) {
            qCWarning(lcAnvil, "Unable to export the tamper GPIO to user space");
            return false;
        }
        if (!QFile::exists(valuePath)) {
            qCWarning(lcAnvil, "Failed to export the tamper GPIO to user space");
            return false;
        }
        if (!writeFile(RootPath::map(kTamperActiveLow), "1")) {
            qCWarning(lcAnvil, "Failed to change the tamper GPIO to active low");
            return false;
        }
    }

    QFile value;
    if (!RegularFile::open(value, valuePath)) {
        qCWarning(lcAnvil, "Failed to open tamper value file %s", qPrintable(valuePath));
        return false;
    }
    // The value is one digit; a huge file under the name is never read whole.
    return value.read(1) == "0";
}
