/*
 * Drives one status LED. The blink machine decides each step, and apply carries out its effect on
 * the step timer and the brightness file. setPattern, startSyncTimer and the timer's timeout all
 * pass through apply, so the machine's view of the timer stays in step with m_timer.
 */
#include "devices/LED.h"

#include "devices/DevicesLog.h"
#include "platform/RegularFile.h"
#include "platform/RootPath.h"

LED::LED(const QString& path, QObject* parent)
    : QObject(parent)
    , m_path(path)
    , m_file(RootPath::map(path))
    , m_timer(this)
{
    // A missing LED must not leave a plain file where the device should be,
    // nor may anything under its name hold up the event loop.
    if (!RegularFile::openDevice(m_file, m_file.fileName(), QIODevice::WriteOnly | QIODevice::ExistingOnly))
        qCWarning(lcDevices, "Cannot open sysfs for writing: %s", qPrintable(m_file.fileName()));
    // Each tick fires once; the machine restarts the timer with the next interval when the pattern
    // goes on.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LED::changeLEDState);
}

void LED::setPattern(LEDPattern id, const LEDTiming& timing, bool sync)
{
    // Ids 0 and 1 and sync requests are not warned about. Unknown ids still change nothing on the
    // LED.
    if (!sync && id != 0 && id != 1 && !LEDBlinker::isKnownPattern(id))
        qCWarning(lcDevices, "Warning Pattern 0x%X NOT FOUND!", unsigned(id));
    apply(m_blinker.setPattern(id, timing, sync));
}

void LED::setState(bool on)
{
    // An LED whose file did not open ignores every state change.
    if (!m_file.isOpen())
        return;
    m_file.write(on ? "100" : "0");
    m_file.flush();
}

void LED::startSyncTimer()
{
    apply(m_blinker.startSync());
}

void LED::changeLEDState()
{
    apply(m_blinker.step());
}

void LED::apply(const LEDBlinker::Effect& effect)
{
    switch (effect.timer) {
    case LEDBlinker::Timer::Start:
        m_timer.start(effect.interval);
        break;
    case LEDBlinker::Timer::Stop:
        m_timer.stop();
        break;
    case LEDBlinker::Timer::Unchanged:
        break;
    }
    // The timer is set before the light is written.
    if (effect.light != LEDBlinker::Light::Unchanged)
        setState(effect.light == LEDBlinker::Light::On);
}
