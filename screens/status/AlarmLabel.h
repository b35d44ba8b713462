#pragma once

#include <QString>

// A zone's, the fire or the CO label where the alarm pages show it: the
// label's two lines as every page lays a name out in two lines
// (LabelLayout::twoLines), without the panel's "<>" filler marks. A name of
// one line keeps an empty second, so that it stands where the first line
// of every other entry of the list stands.
class AlarmLabel
{
public:
    static QString lines(const QString& label);
};
