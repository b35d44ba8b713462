/*
 * Decodes the panel's sign-and-magnitude temperature reports and formats one for display with its
 * unit suffix.
 */
#include "app/Temperature.h"

#include "app/framework/AppLog.h"

Temperature Temperature::fromReport(qint16 value, int flags)
{
    const auto bits = static_cast<quint16>(value);
    Temperature t;
    t.valid = true;
    t.unit = flags & 3;
    // Example: raw 0x8005 (-32763 as qint16) gives magnitude 5 and negative true, so text()
    // returns "-5" followed by the unit.
    t.magnitude = bits & 0x7FFF;
    t.negative = bits & 0x8000;
    qCDebug(lcApp, "Temp: %d, unit: %d, m_value= %d, m_negtive= %d", value, t.unit, t.magnitude, t.negative);
    return t;
}

QString Temperature::text() const
{
    if (!valid)
        return QString();
    QString suffix;
    switch (unit) {
    case Fahrenheit:
        // The Fahrenheit and Celsius suffixes start with a zero-width non-joiner; the Kelvin one
        // does not.
        suffix = QStringLiteral("\u200C\u00B0F");
        break;
    case Kelvin:
        suffix = QStringLiteral("\u00B0K");
        break;
    default:
        if (unit != Celsius)
            qCWarning(lcApp, "Invalid type for temperature");
        suffix = QStringLiteral("\u200C\u00B0C");
        break;
    }
    // A magnitude of 0 with the sign bit set prints as "-0".
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude) + suffix;
}
