#include "secpanel/LabelLayout.h"

#include <QStringList>

#include <algorithm>

namespace secpanel {

QString LabelLayout::lines(const QString& text, int length)
{
    const int half = length / 2;
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        words.append(QString());

    QString line = words.first();
    for (int i = 1; i < words.size(); ++i) {
        const QString& word = words.at(i);
        line += QLatin1Char(' ');
        // A word that would cross the end of the first display line starts
        // the second one.
        if (line.size() < half && line.size() + word.size() > half)
            line = line.leftJustified(half, QLatin1Char(' '));
        line += word;
    }
    if (line.size() < half)
        line = line.leftJustified(half, QLatin1Char(' '));
    return line;
}

QString LabelLayout::sent(const QString& text, int length)
{
    QString line = lines(text, length);
    line.truncate(std::max(0, length));
    return line;
}

QString LabelLayout::held(const QString& text, int length)
{
    QString line = sent(text, length);
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line;
}

bool LabelLayout::fits(const QString& text, int length)
{
    // Padding never reaches past the first display line, so only a word
    // can stand past length.
    return lines(text, length).size() <= length;
}

QString LabelLayout::oneLine(const QString& label)
{
    const QStringList words = label.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QString();
    // Blanks before the first word are the label's own: the layout never
    // puts any there.
    const int lead = label.indexOf(words.first());
    return label.left(lead) + words.join(QLatin1Char(' '));
}

QString LabelLayout::twoLines(const QString& label)
{
    const QString line = oneLine(label);
    const QString words = line.trimmed();
    const QString laidOut = lines(words, 2 * LineLength);
    QString first = laidOut.left(LineLength);
    while (first.endsWith(QLatin1Char(' ')))
        first.chop(1);
    // Blanks before the first word are the label's own, unless they fill
    // the first display line: then the label has only its second.
    const int lead = int(line.indexOf(words));
    if (lead < LineLength)
        first.prepend(line.left(lead));
    const QString second = laidOut.mid(LineLength).trimmed();
    if (second.isEmpty())
        return first;
    return first + QLatin1Char('\n') + second;
}

} // namespace secpanel
