#pragma once

// The longest names a panel holds, in the widest letters, and what a page
// may show of one: every line within the widget, measured with the font the
// widget draws in, and the name whole or ending in an ellipsis after a run
// of its first letters. Header-only; link Qt5::Widgets and Qt5::Test.

#include <QFontMetrics>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QtTest>

namespace longnames {

// A zone's, a user's or an output's label.
constexpr int LabelLength = 28;
// A partition's label.
constexpr int PartitionLength = 14;

// Rows of a "name" column: names of length characters in W and in M,
// without blanks and as words laid out as the panel lays them out (no word
// across the middle).
inline void rows(int length)
{
    QTest::addColumn<QString>("name");
    // Words of six letters, the last of seven: none crosses the middle.
    const auto words = [length](QChar letter) {
        QString name;
        while (name.size() + 7 + 1 < length)
            name += QString(6, letter) + QLatin1Char(' ');
        return name + QString(length - name.size(), letter);
    };
    QTest::newRow("W without blanks") << QString(length, QLatin1Char('W'));
    QTest::newRow("M without blanks") << QString(length, QLatin1Char('M'));
    QTest::newRow("W words") << words(QLatin1Char('W'));
    QTest::newRow("M words") << words(QLatin1Char('M'));
}

inline QString withoutBlanks(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.remove(blanks);
}

// Why shown, drawn with metrics in a box of room (lines broken at '\n'
// and, with wrap, where the widget wraps words), overflows it; empty when
// it does not.
inline QString overflow(const QString& shown, const QFontMetrics& metrics, const QSize& room, bool wrap)
{
    const int flags = Qt::AlignLeft | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0);
    const QRect drawn = metrics.boundingRect(QRect(0, 0, room.width(), 1 << 20), flags, shown);
    if (drawn.width() <= room.width() && drawn.height() <= room.height())
        return QString();
    return QStringLiteral("\"%1\" takes %2 x %3 of %4 x %5")
        .arg(shown)
        .arg(drawn.width())
        .arg(drawn.height())
        .arg(room.width())
        .arg(room.height());
}

// Why shown is not name, whole or ending in an ellipsis after a run of its
// first letters (lines may break at its blanks or between two letters);
// empty when it is.
inline QString notTheName(const QString& name, const QString& shown)
{
    const QString letters = withoutBlanks(name);
    if (shown.endsWith(QChar(0x2026))) {
        const QString start = withoutBlanks(shown.chopped(1));
        if (start.isEmpty() || !letters.startsWith(start))
            return QStringLiteral("\"%1\" is not the start of \"%2\"").arg(shown, name);
    } else if (withoutBlanks(shown) != letters) {
        return QStringLiteral("\"%1\" is not \"%2\"").arg(shown, name);
    }
    return QString();
}

// Why shown is not name as a person tells names apart: whole (lines may
// break at its blanks or between two letters) or with an ellipsis inside
// it between a run of its first and a run of its last letters, where names
// that differ late differ; empty when it is.
inline QString notReadApart(const QString& name, const QString& shown)
{
    const QString letters = withoutBlanks(name);
    const int cut = shown.indexOf(QChar(0x2026));
    if (cut < 0) {
        if (withoutBlanks(shown) != letters)
            return QStringLiteral("\"%1\" is not \"%2\"").arg(shown, name);
        return QString();
    }
    const QString start = withoutBlanks(shown.left(cut));
    const QString end = withoutBlanks(shown.mid(cut + 1));
    if (start.isEmpty() || end.isEmpty() || !letters.startsWith(start) || !letters.endsWith(end)
        || start.size() + end.size() >= letters.size())
        return QStringLiteral("\"%1\" does not show the start and the end of \"%2\"").arg(shown, name);
    return QString();
}

// Sets of eight names of a kind that a person must tell apart, each with
// its tag: the first seven differ from the eighth only in their last
// letter. Names of length letters in W and in M, and names held as two full
// display lines of 14 with no blank between them (one word across column
// 14, which starts the second line).
inline QList<QPair<const char*, QStringList>> eightNameSets(int length)
{
    const auto numbered = [](const QString& stem) {
        QStringList names;
        for (int n = 1; n <= 8; ++n)
            names << stem + QString::number(n);
        return names;
    };
    QList<QPair<const char*, QStringList>> sets = {{"W", numbered(QString(length - 1, QLatin1Char('W')))},
                                                   {"M", numbered(QString(length - 1, QLatin1Char('M')))}};
    if (length >= LabelLength)
        sets.append({"two lines", numbered(QStringLiteral("North BuildingLoading Bay 0"))});
    return sets;
}

// The sets above as rows of a "names" column, tagged "W", "M", "two lines".
inline void eightNames(int length)
{
    QTest::addColumn<QStringList>("names");
    for (const auto& set : eightNameSets(length))
        QTest::newRow(set.first) << set.second;
}

// Sets of eight names a page shows side by side that look alike: column
// "names" (the labels as the panel holds them) and "as written" (the same
// names not laid out: the panel holds what a panel file wrote). Each set
// comes laid out as the keypad lays a label out and as written; a page shows
// both alike. Words are short enough to stand whole on any line.
inline void lookAlike()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("asWritten");
    const auto set = [](const QString& pattern, const QStringList& parts) {
        QStringList names;
        for (const QString& part : parts)
            names << pattern.arg(part);
        return names;
    };
    const QStringList letters = {"A", "B", "C", "D", "E", "F", "G", "H"};
    const QStringList numbers = {"01", "02", "03", "04", "05", "06", "07", "08"};
    const QList<QPair<const char*, QStringList>> sets = {
        // The one letter that tells them apart stands where two display
        // lines of 14 meet an ellipsis inside.
        {"differing inside", set(QStringLiteral("Warehouse %1 East Dock"), letters)},
        // Too long for one line under a global page's key.
        {"differing inside, shortened", set(QStringLiteral("Warehouse %1 Loading Docks"), letters)},
        {"differing at the start",
         set(QStringLiteral("%1 Wing Fire Exit Door"), {"North", "South", "East", "West", "Upper", "Lower", "Inner", "Outer"})},
        // A word across column 14 where the label is not laid out.
        {"differing at the end", set(QStringLiteral("North Bldg Loading Bay %1"), numbers)},
        {"a word across column 14", set(QStringLiteral("John Smith Senior Flat %1"), letters)},
    };
    for (const auto& named : sets) {
        QStringList laidOut;
        for (const QString& name : named.second) {
            // Laid out as the keypad writes a label of two lines of 14.
            const auto words = name.split(QLatin1Char(' '));
            QString line = words.first();
            for (int i = 1; i < words.size(); ++i) {
                line += QLatin1Char(' ');
                if (line.size() < 14 && line.size() + words.at(i).size() > 14)
                    line = line.leftJustified(14);
                line += words.at(i);
            }
            laidOut << line;
        }
        QTest::addRow("%s, laid out", named.first) << laidOut << named.second;
        QTest::addRow("%s, as written", named.first) << named.second << named.second;
    }
}

// Whether shown reads as name: its letters and blanks in order, a line
// break where the name has a blank (never inside a word, nor a blank put
// there), an ellipsis for letters left out.
inline bool readsAs(const QString& shown, const QString& name)
{
    QString pattern;
    for (const QChar c : shown) {
        if (c == QChar(0x2026))
            pattern += QStringLiteral(".+");
        else if (c == QLatin1Char('\n'))
            pattern += QLatin1Char(' ');
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    const QString text = name.simplified();
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

// Why the texts shown for names (as written, shown in the same order) do
// not each read as their own name and as no other; empty when they do.
inline QString notApart(const QStringList& names, const QStringList& shown)
{
    for (int i = 0; i < shown.size(); ++i) {
        if (!readsAs(shown.at(i), names.at(i)))
            return QStringLiteral("\"%1\" does not read as \"%2\"").arg(shown.at(i), names.at(i));
        for (int j = 0; j < names.size(); ++j) {
            if (names.at(j).simplified() != names.at(i).simplified() && readsAs(shown.at(i), names.at(j)))
                return QStringLiteral("\"%1\" reads as \"%2\" as well as \"%3\"")
                    .arg(shown.at(i), names.at(j), names.at(i));
        }
    }
    return QString();
}

// Both of the above.
inline QString fault(const QString& name, const QString& shown, const QFontMetrics& metrics, const QSize& room,
                     bool wrap)
{
    const QString over = overflow(shown, metrics, room, wrap);
    return over.isEmpty() ? notTheName(name, shown) : over;
}

} // namespace longnames
