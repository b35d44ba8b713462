#include "anvil/Buttons.h"

#include "anvil/AnvilLog.h"
#include "platform/RootPath.h"

#include <QFile>
#include <QSocketNotifier>
#include <QtEndian>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char kInputDevice[] = "/dev/input/event0";
const char kTamperValue[] = "/sys/class/gpio/gpio17/value";
const char kGpioExport[] = "/sys/class/gpio/export";
const char kTamperActiveLow[] = "/sys/class/gpio/gpio17/active_low";
const int kReadSize = 256;

// Later boards are not read: their tamper switch always reads as inactive.
const int kLastTamperRevision = 3;

bool writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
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
    m_fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0) {
        qCWarning(lcAnvil, "Failed to open %s", path.constData());
    } else {
        auto* notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &Buttons::read);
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
    uchar buffer[kReadSize];
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    if (n < RecordSize)
        return;
    // A trailing partial record is dropped.
    for (ssize_t at = 0; at + RecordSize <= n; at += RecordSize) {
        const uchar* record = buffer + at;
        const quint16 type = qFromLittleEndian<quint16>(record + 8);
        const quint16 code = qFromLittleEndian<quint16>(record + 10);
        const qint32 value = qFromLittleEndian<qint32>(record + 12);
        if (type != KeyType || code != HomeKeyCode)
            continue;
        m_homeDown = value != 0;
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

    QFile value(valuePath);
    if (!value.open(QIODevice::ReadOnly)) {
        qCWarning(lcAnvil, "Failed to open tamper value file");
        return false;
    }
    return value.readAll().startsWith('0');
}
