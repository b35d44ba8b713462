/*
 * Throttles a run of like warnings with one single-shot timer. The first call starts the period
 * and asks for a full log, later calls in that period only count, and when the period ends the
 * count goes to the summary callback.
 */
#include "kivo/CountedWarning.h"

#include <QTimer>

#include <utility>

namespace kivo {

CountedWarning::CountedWarning(Summary summary, int periodMs, QObject* parent)
    : QObject(parent)
    , m_summary(std::move(summary))
    , m_period(new QTimer(this))
{
    m_period->setSingleShot(true);
    m_period->setInterval(periodMs);
    connect(m_period, &QTimer::timeout, this, &CountedWarning::endPeriod);
}

bool CountedWarning::logInFull()
{
    // For example, three calls in one period return true, false and false, and the period then
    // ends with summary(2, periodMs).
    if (m_period->isActive()) {
        ++m_counted;
        return false;
    }
    m_period->start();
    return true;
}

void CountedWarning::setInterval(int ms)
{
    m_period->setInterval(ms);
}

int CountedWarning::interval() const
{
    return m_period->interval();
}

void CountedWarning::endPeriod()
{
    // A period with nothing counted leaves the timer stopped, so the next warning is logged in
    // full.
    if (m_counted == 0)
        return;
    m_summary(m_counted, m_period->interval());
    m_counted = 0;
    // Counted on while they keep coming.
    m_period->start();
}

} // namespace kivo
