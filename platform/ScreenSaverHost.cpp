/*
 * A single-shot timer leads to onTimeout(), which asks the saver to save. input() either restarts
 * the timer, or wakes an active saver and may swallow that kind's events until their release.
 * restart() keeps the timer stopped while the saver is active, when there is no saver, or with
 * interval 0.
 */
#include "platform/ScreenSaverHost.h"

#include "platform/ScreenSaverBase.h"

#include <QTimer>

ScreenSaverHost::ScreenSaverHost(QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("screenSaverTimer"));
    // Single shot: after a timeout only restart() starts it again, so save() runs once per idle
    // period.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ScreenSaverHost::onTimeout);
}

void ScreenSaverHost::setSaver(ScreenSaverBase* saver)
{
    m_saver = saver;
    if (!saver)
        m_active = false;
    restart();
}

void ScreenSaverHost::setInterval(int ms)
{
    m_interval = qMax(0, ms);
    restart();
}

void ScreenSaverHost::setBlockLevel(int level)
{
    m_blockLevel = level;
}

void ScreenSaverHost::activate(bool on)
{
    if (on && !m_active) {
        m_timer->stop();
        onTimeout();
    } else if (!on && m_active) {
        wake();
    }
}

bool ScreenSaverHost::input(InputKind kind, bool down)
{
    if (m_swallowing[kind]) {
        if (!down)
            m_swallowing[kind] = false;
        return true;
    }
    if (m_active && down) {
        // Each timeout sets m_level to 0, so with the default block level 0 every waking press is
        // swallowed.
        const bool block = m_blockLevel >= 0 && m_level >= m_blockLevel;
        m_swallowing[kind] = block;
        wake();
        return block;
    }
    restart();
    return false;
}

void ScreenSaverHost::onTimeout()
{
    if (!m_saver)
        return;
    m_level = 0;
    if (m_saver->save(m_level))
        m_active = true;
    else
        restart();
}

void ScreenSaverHost::restart()
{
    if (m_active || !m_saver || m_interval <= 0)
        m_timer->stop();
    else
        m_timer->start(m_interval);
}

void ScreenSaverHost::wake()
{
    m_active = false;
    if (m_saver)
        m_saver->restore();
    restart();
}
