/*
 * Wraps a single-shot QTimer and times each wait with an elapsed timer, so that an expiry arriving
 * too late restarts the wait instead of signalling timeout().
 */
#include "kivo/SilenceTimer.h"

#include "kivo/KivoLog.h"

#include <QTimer>

namespace kivo {

SilenceTimer::SilenceTimer(const QString& name, int ms, QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setObjectName(name);
    m_timer->setSingleShot(true);
    m_timer->setInterval(ms);
    connect(m_timer, &QTimer::timeout, this, &SilenceTimer::expired);
}

void SilenceTimer::setSingleShot(bool singleShot)
{
    m_timer->setSingleShot(singleShot);
}

void SilenceTimer::setInterval(int ms)
{
    m_timer->setInterval(ms);
}

int SilenceTimer::interval() const
{
    return m_timer->interval();
}

void SilenceTimer::start()
{
    m_started.start();
    m_timer->start();
}

void SilenceTimer::stop()
{
    m_timer->stop();
}

bool SilenceTimer::isActive() const
{
    return m_timer->isActive();
}

int SilenceTimer::lateLimit() const
{
    // Ten percent of the interval, but never below 50 ms: 1000 ms allows 100 ms, while 300 ms
    // allows 50 ms.
    return qMax(50, m_timer->interval() / 10);
}

void SilenceTimer::expired()
{
    // With a 1000 ms interval, an expiry measured at 1150 ms is 150 ms late, which is over 100 ms,
    // so the wait restarts.
    const qint64 late = m_started.elapsed() - m_timer->interval();
    if (late > lateLimit()) {
        qCDebug(lcKivo, "Kivo SilenceTimer %s: expired %lld ms late, the program was held: waiting again",
                qPrintable(m_timer->objectName()), late);
        start();
        return;
    }
    // A repeating wait counts its next interval from here.
    if (!m_timer->isSingleShot())
        m_started.start();
    emit timeout();
}

} // namespace kivo
