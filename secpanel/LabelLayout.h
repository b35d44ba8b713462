#pragma once

#include <QString>

namespace secpanel {

// How the panel lays out a label of at most length characters: two display
// lines of length / 2 characters, a word that would cross into the second
// line starting it, spaces between words collapsed to one, the whole cut
// at length. Pure functions of the text, shared by the label writes, the
// keypad's label cache and the label editor.
class LabelLayout
{
public:
    // The laid-out text before the cut (a short text padded to one line).
    static QString lines(const QString& text, int length);
    // The characters sent to the panel: lines() cut at length.
    static QString sent(const QString& text, int length);
    // The label as the panel holds it and reads it back: sent() without
    // the blanks that pad its end.
    static QString held(const QString& text, int length);
    // True when the cut loses no character of a word.
    static bool fits(const QString& text, int length);
    // A label where it shows on one line: the layout puts one blank
    // between words, so a run of blanks between two is the padding of the
    // first display line and shows as one blank; blanks at the end go. A
    // label the panel holds as written, not laid out, reads the same.
    static QString oneLine(const QString& label);
    // A label where it shows on two lines: its words laid out as lines()
    // lays out a label of two display lines of LineLength, broken where
    // the second display line starts, the second line without blanks
    // around it; one line when the rest is blank. A label held laid out or
    // not reads the same: a word is broken only where it is longer than a
    // display line.
    static QString twoLines(const QString& label);

    // The characters of a label's display line.
    static constexpr int LineLength = 14;
};

} // namespace secpanel
