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

} // namespace

Buttons::Buttons(int boardRevision, QObject* parent)
    : QObject(parent)
    , m_boardRev(boardRevision)
{
    const QByteArray path = QFile::encodeName(RootPath::map(kInputDevice));
    // Never waited on: read only when the notifier says there is something.
    m_fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0) {
        qCWarning(lcAnvil, "Failed to open %s", path.constData());
    } else {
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
        // A plain file under the device's name (or a device gone): at its end
        // it stays readable, and the notifier would fire in a busy loop.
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
    return value.readAll().startsWith('0');
}
