#include "devices/ui/Buttons.h"

#include "app/framework/PageManager.h"
#include "devices/DevicesLog.h"
#include "devices/DevicesTiming.h"
#include "devices/ui/Calibrate.h"
#include "devices/Watchdog.h"

#include <QCoreApplication>
#include <QTimer>

namespace devices {

Buttons::Buttons(QObject* parent)
    : QObject(parent)
    , m_holdTimer(new QTimer(this))
    , m_calibrateMs(devices::timing::HomeCalibrateMs)
    // Lives as long as the filter, which lives as long as the program.
    , m_watchdog(new Watchdog(this))
{
    m_holdTimer->setSingleShot(true);
    m_holdTimer->setInterval(devices::timing::HomeExitMs);
    connect(m_holdTimer, &QTimer::timeout, this, &Buttons::onTimeout);
    m_elapsed.start();
    m_clock = [this] { return m_elapsed.elapsed(); };
}

void Buttons::setHoldTimes(int calibrateMs, int exitMs)
{
    m_calibrateMs = calibrateMs;
    m_holdTimer->setInterval(exitMs);
}

void Buttons::setClock(std::function<qint64()> clock)
{
    m_clock = std::move(clock);
}

bool Buttons::filter(int unicode, int keycode, int modifiers, bool isPress, bool autoRepeat)
{
    Q_UNUSED(unicode)
    Q_UNUSED(modifiers)
    if (keycode != Qt::Key_Home)
        return false;
    // A held key repeats (the board's input layer as well as X): the
    // repeated presses and releases belong to the hold. Taken as a release
    // or a new press they would end or restart it, and no hold would ever
    // reach calibration or the exit.
    if (autoRepeat)
        return true;
    if (isPress) {
        m_holdTimer->start();
        m_pressedAt = m_clock();
        return true;
    }
    // The release after the exit hold, or one without a press.
    if (!m_holdTimer->isActive())
        return true;
    m_holdTimer->stop();

    if (m_clock() - m_pressedAt > m_calibrateMs && !Calibrate::current()) {
        qCDebug(lcDevices, "%s: Start calibration...", Q_FUNC_INFO);
        Calibrate::instance(nullptr)->exec();
        return true;
    }
    PageManager* pages = PageManager::instance;
    if (!pages || !pages->isEnrolled())
        return true;
    qCDebug(lcDevices, "%s: Going Home...", Q_FUNC_INFO);
    pages->onHomeButton();
    if (Calibrate* dialog = Calibrate::current())
        dialog->close();
    return true;
}

void Buttons::onTimeout()
{
    qCDebug(lcDevices, "Button held down for 10 seconds, exiting");
    QCoreApplication::exit(-1);
}

} // namespace devices
