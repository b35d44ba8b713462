/*
 * Maps panel LED numbers to board brightness paths, and pattern ids to blink timings. Both lookups
 * give an empty or zero value outside their tables.
 */
#include "devices/LEDTable.h"

#include <array>

namespace {

// Indexed by LED number. A null entry means the board has no LED of that number, so no LED object
// is made for it.
constexpr std::array<const char*, LEDTable::LEDCount> Paths = {
    nullptr,
    "/sys/class/leds/ready/brightness",
    "/sys/class/leds/armed/brightness",
    nullptr,
    nullptr,
    "/sys/class/leds/trouble/brightness",
    nullptr,
    nullptr,
    nullptr,
    "/sys/class/leds/ac/brightness",
    nullptr,
    "/sys/class/leds/home/brightness",
};

// Ids 0, 1 and 2 carry no timing: 0 is dark, 1 steady on, 2 a single step.
constexpr std::array<LEDTiming, 18> Patterns = {{
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {1000, 1000, 0, 1},
    {800, 800, 0, 1},
    {500, 500, 0, 1},
    {240, 240, 0, 1},
    {250, 250, 500, 2},
    {250, 250, 500, 3},
    {400, 400, 1300, 1},
    {400, 400, 1300, 2},
    {400, 400, 1300, 3},
    {400, 400, 2000, 1},
    {400, 400, 2000, 2},
    {200, 100, 0, 1},
    {100, 5000, 0, 1},
    {100, 900, 0, 1},
    {250, 250, 0, 5},
}};

} // namespace

QString LEDTable::path(int led)
{
    if (!isValidLED(led) || !Paths[led])
        return QString();
    return QString::fromLatin1(Paths[led]);
}

LEDTiming LEDTable::timing(LEDPattern pattern)
{
    // Example: pattern 8 gives three 250 ms flashes, each followed by 250 ms dark, then 500 ms
    // more dark. Ids from 18 up get four zeros.
    if (pattern < 0 || pattern >= int(Patterns.size()))
        return LEDTiming();
    return Patterns[pattern];
}
