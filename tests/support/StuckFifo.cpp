#include "tests/support/StuckFifo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

StuckFifo::StuckFifo(const QString& path, int releaseAfterMs)
    : m_path(path)
    , m_releaseAfterMs(releaseAfterMs)
{
    QDir().mkpath(QFileInfo(path).path());
    m_valid = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (m_valid)
        m_releaser = std::thread([this] { release(); });
}

StuckFifo::~StuckFifo()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_stopped.notify_all();
    if (m_releaser.joinable())
        m_releaser.join();
}

void StuckFifo::release()
{
    const QByteArray path = QFile::encodeName(m_path);
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_stopped.wait_for(lock, std::chrono::milliseconds(m_releaseAfterMs), [this] { return m_stop; }))
        return;
    // From now on any reader that waits is let go. A non-blocking open for
    // writing succeeds only while a reader has the FIFO open.
    while (!m_stopped.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_stop; })) {
        const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
}
