#include "app/framework/TextFit.h"

#include "app/framework/Style.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QTextLayout>
#include <QVector>

#include <algorithm>

namespace {

// What a label's form gave it, kept on the label once it shows a fitted text.
const char* const FormSheet = "textFitFormSheet";
const char* const FormFont = "textFitFormFont";

// Where the lines of paragraph start when it is laid out width wide.
QVector<int> greedyStarts(const QString& paragraph, const QFont& font, int width, QTextOption::WrapMode mode)
{
    QVector<int> starts;
    if (mode == QTextOption::NoWrap || paragraph.isEmpty())
        return {0};
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(mode);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        starts.append(line.textStart());
    }
    layout.endLayout();
    return starts;
}

// As greedyStarts(), but a paragraph broken inside its words has lines of
// even length (14 and 14 letters, not 15 and 13): laid out at the least
// width that takes no more lines.
QVector<int> lineStarts(const QString& paragraph, const QFont& font, int width, QTextOption::WrapMode mode,
                        bool even)
{
    QVector<int> starts = greedyStarts(paragraph, font, width, mode);
    if (!even || mode != QTextOption::WrapAtWordBoundaryOrAnywhere || starts.size() < 2)
        return starts;
    int low = width / int(starts.size());
    int high = width;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (greedyStarts(paragraph, font, middle, mode).size() > starts.size())
            low = middle + 1;
        else
            high = middle;
    }
    return greedyStarts(paragraph, font, high, mode);
}

// Line k of paragraph; a line that ends where the layout broke it loses the
// blanks it ends in.
QString lineAt(const QString& paragraph, const QVector<int>& starts, int k)
{
    if (k + 1 == starts.size())
        return paragraph.mid(starts.at(k));
    QString line = paragraph.mid(starts.at(k), starts.at(k + 1) - starts.at(k));
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line;
}

// How many lines of the font a box of height holds (one at least: a line
// too low for its box shows all the same, as the form placed it).
int linesIn(const QFontMetrics& metrics, int height)
{
    int lines = 1;
    QString probe = QStringLiteral("X\nX");
    while (metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft | Qt::AlignTop, probe).height()
           <= height) {
        ++lines;
        probe += QStringLiteral("\nX");
    }
    return lines;
}

QFont atSize(const QFont& font, int px)
{
    QFont at = font;
    at.setPixelSize(px);
    return at;
}

// Lays the paragraphs out at font (lines of words broken inside even when
// even is set); true when every line is within the box, across and down. Counts the lines
// that break inside a word into wordBreaks.
bool layOut(const QStringList& paragraphs, const QFont& font, const QSize& box, QTextOption::WrapMode mode,
            QStringList* lines, int* wordBreaks = nullptr, bool even = true)
{
    const QFontMetrics metrics(font);
    lines->clear();
    for (const QString& paragraph : paragraphs) {
        const QVector<int> starts = lineStarts(paragraph, font, box.width(), mode, even);
        for (int k = 0; k < starts.size(); ++k) {
            if (wordBreaks && k > 0 && paragraph.at(starts.at(k) - 1) != QLatin1Char(' '))
                ++*wordBreaks;
            lines->append(lineAt(paragraph, starts, k));
            if (TextFit::width(metrics, lines->last()) > box.width())
                return false;
        }
    }
    // A single line shows even in a box too low for it (as its form placed
    // it); more lines must all stand within the box.
    // (linesIn lays out a probe of lines for each size tried: a single line
    // needs none.)
    return lines->size() <= 1 || lines->size() <= linesIn(metrics, box.height());
}

// At the least size: the lines that fit, every paragraph given a line while
// there are lines left, a line that cannot hold the rest of its paragraph
// (or the paragraphs left out after it) ending in an ellipsis.
QStringList shortened(const QStringList& paragraphs, const QFont& font, const QSize& box, QTextOption::WrapMode mode)
{
    const QFontMetrics metrics(font);
    const int budget = std::max(linesIn(metrics, box.height()), 1);
    QStringList lines;
    for (int p = 0; p < paragraphs.size(); ++p) {
        const QString& paragraph = paragraphs.at(p);
        const int left = budget - lines.size();
        // One line kept for each paragraph still to come, while there is one.
        const int allowed = left - std::min(int(paragraphs.size()) - p - 1, left - 1);
        const QVector<int> starts = lineStarts(paragraph, font, box.width(), mode, true);
        const int shown = std::min(int(starts.size()), allowed);
        for (int k = 0; k < shown; ++k) {
            const QString line = k + 1 == shown ? paragraph.mid(starts.at(k)) : lineAt(paragraph, starts, k);
            lines.append(TextFit::elided(metrics, line, box.width()));
        }
        if (lines.size() == budget && p + 1 < paragraphs.size()) {
            const QString rest = paragraphs.mid(p + 1).join(QLatin1Char(' '));
            if (!lines.last().endsWith(QChar(0x2026)))
                lines.last() = TextFit::elided(metrics, lines.last() + QLatin1Char(' ') + rest, box.width());
            break;
        }
    }
    return lines;
}

// The form's sheet with its font's pixel size changed to px.
QString sheetAt(const QString& sheet, int px)
{
    static const QRegularExpression size(QStringLiteral("(font(?:-size)?\\s*:[^;{}]*?)\\d+(?:\\.\\d+)?px"));
    const QRegularExpressionMatch match = size.match(sheet);
    if (match.hasMatch())
        return QString(sheet).replace(match.capturedStart(), match.capturedLength(),
                                      match.captured(1) + QString::number(px) + QLatin1String("px"));
    // No font of its own: its size alone over the font a sheet above gives.
    const QString declaration = QStringLiteral("font-size: %1px;").arg(px);
    if (sheet.contains(QLatin1Char('{')))
        return sheet + QStringLiteral("\n* { %1 }").arg(declaration);
    const QString given = sheet.trimmed();
    return given.isEmpty() || given.endsWith(QLatin1Char(';')) ? given + declaration
                                                                : given + QLatin1Char(';') + declaration;
}

// text, shortened where mode puts the ellipsis while too wide, then tail:
// within width as drawn.
QString shortenedTo(const QFontMetrics& metrics, const QString& text, int width, const QString& tail,
                    Qt::TextElideMode mode)
{
    QString shown = text + tail;
    for (int room = width - TextFit::width(metrics, tail); room > 0 && TextFit::width(metrics, shown) > width;
         --room)
        shown = metrics.elidedText(text, mode, room) + tail;
    return shown;
}

} // namespace

TextFit::Fitted TextFit::fit(const QString& text, const QFont& font, const QSize& box, int leastPx, bool wrap)
{
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    const int fullPx = QFontInfo(font).pixelSize();
    const int least = std::min(leastPx, fullPx);
    QStringList lines;
    // Blanks first, at every size.
    const QTextOption::WrapMode atBlanks = wrap ? QTextOption::WordWrap : QTextOption::NoWrap;
    for (int px = fullPx; px >= least; --px) {
        const QFont at = px == fullPx ? font : atSize(font, px);
        if (layOut(paragraphs, at, box, atBlanks, &lines))
            return {at, lines.size() == paragraphs.size() ? text : lines.join(QLatin1Char('\n')), true, true};
    }
    // Then as few breaks inside words as any size allows, at the largest
    // such size: 28 letters in two lines of 14 rather than three of ten at
    // a pixel more. The breaks are counted on plain layouts; only the one
    // chosen is evened.
    const QTextOption::WrapMode anywhere = QTextOption::WrapAtWordBoundaryOrAnywhere;
    int bestPx = 0;
    int fewest = -1;
    for (int px = fullPx; wrap && px >= least; --px) {
        int breaks = 0;
        if (layOut(paragraphs, atSize(font, px), box, anywhere, &lines, &breaks, false)
            && (fewest < 0 || breaks < fewest)) {
            fewest = breaks;
            bestPx = px;
        }
    }
    if (fewest >= 0) {
        const QFont at = bestPx == fullPx ? font : atSize(font, bestPx);
        if (!layOut(paragraphs, at, box, anywhere, &lines))
            layOut(paragraphs, at, box, anywhere, &lines, nullptr, false);
        return {at, lines.join(QLatin1Char('\n')), true, false};
    }
    const QFont at = atSize(font, least);
    return {at,
            shortened(paragraphs, at, box, wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap)
                .join(QLatin1Char('\n')),
            false, false};
}

int TextFit::width(const QFontMetrics& metrics, const QString& line)
{
    return metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft | Qt::AlignTop, line).width();
}

QString TextFit::elided(const QFontMetrics& metrics, const QString& text, int width, const QString& tail)
{
    return shortenedTo(metrics, text, width, tail, Qt::ElideRight);
}

QString TextFit::elidedInside(const QFontMetrics& metrics, const QString& text, int width, const QString& tail)
{
    return shortenedTo(metrics, text, width, tail, Qt::ElideMiddle);
}

QString TextFit::elidedApart(const QFontMetrics& metrics, const QString& text, const QStringList& neighbours,
                             int width, const QString& tail)
{
    if (TextFit::width(metrics, text + tail) <= width)
        return text + tail;
    // The start and the end kept around the ellipsis, blanks next to it
    // dropped; a neighbour that has both, with letters between them, would
    // read the same.
    const auto shown = [&text](int start, int end) {
        return std::make_pair(text.left(start).trimmed(), text.right(end).trimmed());
    };
    const auto apart = [&](const QString& start, const QString& end) {
        for (const QString& neighbour : neighbours) {
            if (neighbour != text && neighbour.size() > start.size() + end.size() && neighbour.startsWith(start)
                && neighbour.endsWith(end))
                return false;
        }
        return true;
    };
    // The ellipsis inside, where it keeps the name apart.
    const QString inside = elidedInside(metrics, text, width, tail);
    const int cut = int(inside.lastIndexOf(QChar(0x2026)));
    if (cut >= 0 && apart(inside.left(cut).trimmed(), inside.mid(cut + 1).chopped(tail.size()).trimmed()))
        return inside;
    // Else the most letters, each count with the ellipsis nearest the
    // middle that keeps the name apart.
    for (int kept = int(text.size()) - 1; kept > 0; --kept) {
        const int middle = (kept + 1) / 2;
        for (int off = 0; off <= 2 * kept + 1; ++off) {
            const int start = off % 2 ? middle - (off + 1) / 2 : middle + off / 2;
            if (start < 0 || start > kept)
                continue;
            const auto [head, end] = shown(start, kept - start);
            if (!apart(head, end))
                continue;
            const QString candidate = head + QChar(0x2026) + end + tail;
            if (TextFit::width(metrics, candidate) <= width)
                return candidate;
            break;
        }
    }
    return elidedInside(metrics, text, width, tail);
}

QSize TextFit::box(const QLabel* label)
{
    return label->contentsRect().size() - QSize(Style::ShadowOffset, Style::ShadowOffset);
}

TextFit::Fitted TextFit::show(QLabel* label, const QString& text, int leastPx, const QSize& room, int largestPx)
{
    label->ensurePolished();
    // While the label shows its form's size, the font the sheets give it
    // now is its full size (a sheet above may have come since).
    if (!label->property(FormSheet).isValid() || label->styleSheet() == label->property(FormSheet).toString()) {
        label->setProperty(FormSheet, label->styleSheet());
        label->setProperty(FormFont, label->font());
    }
    const QString sheet = label->property(FormSheet).toString();
    const QFont font = label->property(FormFont).value<QFont>();
    QFont start = font;
    if (largestPx > 0 && QFontInfo(font).pixelSize() > largestPx)
        start.setPixelSize(largestPx);
    Fitted fitted = fit(text, start, room.isValid() ? room : box(label), qMin(leastPx, QFontInfo(start).pixelSize()),
                        label->wordWrap());
    if (fitted.atBlanks)
        fitted.text = text;
    const int px = QFontInfo(fitted.font).pixelSize();
    const QString wanted = px == QFontInfo(font).pixelSize() ? sheet : sheetAt(sheet, px);
    if (label->styleSheet() != wanted)
        label->setStyleSheet(wanted);
    label->setText(fitted.text);
    return fitted;
}
