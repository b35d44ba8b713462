#pragma once

#include <QString>
#include <QtGlobal>

// One temperature the panel reports (outdoor or indoor). The panel's value
// is sign and magnitude, not two's complement: bit 15 the sign, bits 0-14
// the amount, in the unit it names; the keypad shows it as reported.
struct Temperature
{
    enum Unit { Celsius = 0, Fahrenheit = 1, Kelvin = 2 };

    bool valid = false;   // a report arrived
    quint16 magnitude = 0;
    int unit = Celsius;   // the report's flag bits 0-1
    bool negative = false;

    // flags bit 7 marks the outdoor temperature.
    static bool isOutdoor(int flags) { return flags & 0x80; }
    static Temperature fromReport(qint16 value, int flags);

    // The amount with its unit ("-5" U+200C "°F"); empty while not valid.
    // Unit 3 shows as Celsius, with a warning.
    QString text() const;
};
