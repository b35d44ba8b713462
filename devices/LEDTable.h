#pragma once

#include <QString>

// A pattern id of the LED pattern table.
using LEDPattern = int;

// One entry of the LED pattern table: a group is count times (on ms lit,
// off ms dark), followed by pause ms more of dark.
struct LEDTiming
{
    int on = 0;
    int off = 0;
    int pause = 0;
    int count = 0;
};

// The keypad's status LEDs (sysfs LED class devices) and their blink
// patterns. LED numbers are the panel's: the same numbers arrive in its LED
// status messages. Every module that writes an LED file takes the path from
// here.
class LEDTable
{
public:
    static constexpr int LEDCount = 12;   // valid LED numbers: 0..11
    static constexpr int Ready = 1;
    static constexpr int Armed = 2;
    static constexpr int Trouble = 5;
    static constexpr int AC = 9;
    static constexpr int Home = 11;

    static constexpr LEDPattern PatternOff = 0;
    static constexpr LEDPattern PatternOn = 1;
    static constexpr LEDPattern PatternBlink = 4;      // 800 ms on, 800 ms off
    static constexpr LEDPattern PatternTest = 17;      // 2 Hz, system and walk test
    static constexpr LEDPattern MaxPattern = 18;       // highest id the worker accepts

    static bool isValidLED(int led) { return led >= 0 && led < LEDCount; }
    // The board path of the LED's brightness file; empty when the number has
    // no LED or is out of range.
    static QString path(int led);
    // The pattern's timing; four zeros for an id without an entry.
    static LEDTiming timing(LEDPattern pattern);
};
