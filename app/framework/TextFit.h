#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>

class QFontMetrics;
class QLabel;

// Fits a text (a label from the panel, a banner line) into a box: the
// largest pixel size, from the given font's down to a least one, at which
// every character shows. Lines break at blanks first; only where no size
// lets a word stand whole on a line does a line break inside the word,
// between two letters. At the least size a text still too large keeps the
// lines that fit, the last ending in an ellipsis at a letter boundary.
// Nothing is ever cut through a glyph.
class TextFit
{
public:
    struct Fitted
    {
        QFont font;
        // The lines as shown, joined by '\n'; the text as given when it fits
        // on its own lines.
        QString text;
        // Every character of the text shows.
        bool whole = true;
        // Every line breaks between words (or not at all).
        bool atBlanks = true;
    };

    // The least pixel size of a text a person must read (a name, a state):
    // capitals some 8 pixels high.
    static constexpr int LegiblePx = 11;

    // Lines break only where wrap allows; without it each line of text
    // stays one line.
    static Fitted fit(const QString& text, const QFont& font, const QSize& box, int leastPx, bool wrap);

    // A line's width as it is drawn (a little over the sum of its letters'
    // advances).
    static int width(const QFontMetrics& metrics, const QString& line);
    // text, shortened with an ellipsis at a letter boundary where it is
    // too wide, then tail: within width as drawn.
    static QString elided(const QFontMetrics& metrics, const QString& text, int width,
                          const QString& tail = QString());
    // text, shortened with an ellipsis inside it where it is too wide: its
    // start and its end show (two names that differ at their end, as names
    // numbered in turn do, still read apart), then tail: within width as
    // drawn.
    static QString elidedInside(const QFontMetrics& metrics, const QString& text, int width,
                                const QString& tail = QString());

    // text, shortened with an ellipsis where it is too wide so that it
    // still reads apart from each of neighbours (the other names its page
    // shows beside it): the ellipsis stands where the letters that tell it
    // from them show, as near its middle as they allow; then tail, within
    // width as drawn. Where no such shortening fits, as elidedInside().
    static QString elidedApart(const QFontMetrics& metrics, const QString& text, const QStringList& neighbours,
                               int width, const QString& tail = QString());

    // The box a label's text is fitted to: its contents, less the room of
    // the text's shadow.
    static QSize box(const QLabel* label);

    // Shows text in label fitted to its box (or to width, when given, if
    // narrower), at most largestPx (when given) large; lines break
    // where the label wraps words. A smaller size goes through the label's
    // own style sheet (a sheet names the font of every label), the form's
    // sheet with only its pixel size changed.
    static Fitted show(QLabel* label, const QString& text, int leastPx, const QSize& room = QSize(),
                       int largestPx = 0);
};
