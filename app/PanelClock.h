#pragma once

#include <QString>

class QDate;
class QDateTime;
class QTime;

// The side menu's clock and date texts, and the keypad clock that the panel
// sets.
class PanelClock
{
public:
    // 24-hour: "h:mm", the hour right-aligned in two places (07:05 gives
    // " 7:05"). 12-hour: the same with hours 1..12 and the translated "a" or
    // "p" after it (00:30 gives "12:30a", 12:00 "12:00p").
    static QString timeText(const QTime& time, bool twentyFourHour);
    // "dd/MM/yy" for Polish, "MMM d/yy" for every other language; month
    // names in the keypad's current language.
    static QString dateText(const QDate& date, const QString& languageCode);
    // Sets the system clock to a time the panel reported (whole seconds).
    // An invalid time is logged and leaves the clock alone. The setting
    // itself is KeypadClock's, which the commands reach as well.
    static bool setSystemTime(const QDateTime& time);
};
