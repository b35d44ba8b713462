/*
 * Formats the side menu's time and date texts and passes the setting of the system clock on to
 * KeypadClock.
 */
#include "app/PanelClock.h"

#include "app/framework/KeypadClock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

QString PanelClock::timeText(const QTime& time, bool twentyFourHour)
{
    int hour = time.hour();
    QString suffix;
    if (!twentyFourHour) {
        // hour > 11 puts 12 to 23 in the afternoon: 12:00 gives "12:00p" and 13:05 gives " 1:05p".
        suffix = hour > 11 ? QCoreApplication::translate("MainPage", "p")
                           : QCoreApplication::translate("MainPage", "a");
        if (hour > 12)
            hour -= 12;
        else if (hour == 0)
            hour = 12;
    }
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char(' ')).arg(time.minute(), 2, 10, QLatin1Char('0'))
        + suffix;
}

QString PanelClock::dateText(const QDate& date, const QString& languageCode)
{
    // An exact match on "pl" only. QLocale() is the default locale, which decides the month names.
    const QString format = languageCode == QLatin1String("pl") ? QStringLiteral("dd/MM/yy")
                                                               : QStringLiteral("MMM d/yy");
    return QLocale().toString(date, format);
}

bool PanelClock::setSystemTime(const QDateTime& time)
{
    return KeypadClock::setSystemTime(time);
}
