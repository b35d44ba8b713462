/*
 * Owns one LED object for each LED number that has a brightness path, and routes pattern requests
 * and temporary overrides to them. An override records the LED's current pattern in m_saved and
 * marks it pending. saveLEDPattern replaces that saved value during the override, and
 * restoreLEDPattern puts back only pending LEDs. A sync override also connects the LED to
 * syncPattern, so one startSyncPattern starts all of them together.
 */
#include "devices/LEDWorker.h"

#include "devices/DevicesLog.h"
#include "devices/LED.h"

// The destructor clears this, so instance() builds a fresh worker after the old one is gone.
LEDWorker* LEDWorker::s_instance = nullptr;

LEDWorker* LEDWorker::instance(QObject* parent)
{
    if (!s_instance)
        s_instance = new LEDWorker(parent);
    return s_instance;
}

LEDWorker::LEDWorker(QObject* parent)
    : QObject(parent)
{
    for (int number = 0; number < LEDTable::LEDCount; ++number) {
        const QString path = LEDTable::path(number);
        // Numbers without a path keep a null slot, which every slot below checks for.
        if (!path.isEmpty())
            m_leds[number] = new LED(path, this);
    }
}

LEDWorker::~LEDWorker()
{
    if (s_instance == this)
        s_instance = nullptr;
}

LED* LEDWorker::led(int number) const
{
    return LEDTable::isValidLED(number) ? m_leds[number] : nullptr;
}

void LEDWorker::setLEDPattern(int p, int led)
{
    // Ids up to MaxPattern pass here; the LED itself warns about ids outside its table.
    if (p > LEDTable::MaxPattern || !LEDTable::isValidLED(led)) {
        qCWarning(lcDevices, "Incorrect LED values requested: pattern = %d, led number = %d", p, led);
        return;
    }
    LED* target = m_leds[led];
    // A valid number without an LED is ignored silently.
    if (!target)
        return;
    qCDebug(lcDevices, "LED %s set to %d", qPrintable(target->path()), p);
    target->setPattern(p, LEDTable::timing(p), false);
}

void LEDWorker::overrideLEDPattern(int p, int led, bool sync)
{
    if (LED* target = this->led(led)) {
        qCDebug(lcDevices, "  > LED %s override set to %d", qPrintable(target->path()), p);
        m_saved[led] = target->pattern();
        m_pending.insert(led);
        if (sync)
            connect(this, &LEDWorker::syncPattern, target, &LED::startSyncTimer, Qt::UniqueConnection);
        target->setPattern(p, LEDTable::timing(p), sync);
    } else if (!LEDTable::isValidLED(led)) {
        qCWarning(lcDevices, "Incorrect LED number %d in an override", led);
    }
    // The flag is set even when the number was invalid or had no LED.
    m_overridden = true;
}

void LEDWorker::restoreLEDPattern()
{
    for (int number = 0; number < LEDTable::LEDCount; ++number) {
        LED* target = m_leds[number];
        if (!target || !m_pending.contains(number))
            continue;
        // Switching off first stops the timer and darkens the LED before the saved pattern starts
        // again.
        target->setPattern(LEDTable::PatternOff, LEDTable::timing(LEDTable::PatternOff), false);
        target->setPattern(m_saved[number], LEDTable::timing(m_saved[number]), false);
        // Disconnecting an LED that was never connected for sync does nothing.
        disconnect(this, &LEDWorker::syncPattern, target, &LED::startSyncTimer);
    }
    m_pending.clear();
    m_overridden = false;
}

void LEDWorker::startSyncPattern()
{
    emit syncPattern();
}

LEDPattern LEDWorker::getLEDPattern(int led)
{
    if (LED* target = this->led(led))
        return target->pattern();
    if (!LEDTable::isValidLED(led))
        qCWarning(lcDevices, "Incorrect LED number %d asked for", led);
    // Invalid numbers and numbers without an LED read as off.
    return LEDTable::PatternOff;
}

void LEDWorker::saveLEDPattern(int p, int led)
{
    LED* target = this->led(led);
    if (!target) {
        if (!LEDTable::isValidLED(led))
            qCWarning(lcDevices, "Incorrect LED number %d to save", led);
        return;
    }
    qCDebug(lcDevices, "  > LED %s save set to %d", qPrintable(target->path()), p);
    m_saved[led] = p;
    m_pending.insert(led);
}
