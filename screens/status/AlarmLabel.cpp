/*
 * Removes the panel's "<>" marks, lays the label out in two lines and pads a single line with a
 * newline.
 */
#include "screens/status/AlarmLabel.h"

#include "secpanel/LabelLayout.h"

QString AlarmLabel::lines(const QString& label)
{
    // The marks go before the split, so they take no room in either line.
    const QString shown = secpanel::LabelLayout::twoLines(QString(label).remove(QStringLiteral("<>"))).trimmed();
    if (shown.contains(QLatin1Char('\n')))
        return shown;
    return shown + QLatin1Char('\n');
}
