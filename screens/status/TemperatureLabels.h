#pragma once

#include <QString>

class QLabel;

// The indoor and outdoor temperature of a home page: two captions and two
// values, shown by the panel's options. The panel first allows the keypad's
// temperature display at all (local), then says which of the two to show
// (mode 1 indoor, 2 outdoor, 3 both); a mode only counts when it arrives
// while the display is allowed. Every home page with temperatures follows
// these rules through this one class.
class TemperatureLabels
{
public:
    TemperatureLabels(QLabel* indoorCaption, QLabel* indoor, QLabel* outdoorCaption, QLabel* outdoor);

    bool isLocal() const { return m_local; }

    // The formatted report of one temperature.
    void display(const QString& text, bool isOutdoor) const;
    // All four labels shown or hidden; remembers whether the display is allowed.
    void setLocal(bool show);
    // Which temperatures show. Any mode other than 1, 2 or 3 shows the
    // outdoor one as "--".
    void setMode(int mode);
    // The captions and, until the next report, the placeholder value, in
    // the translation context of the page's form.
    void retranslate(const char* formContext) const;

private:
    QLabel* const m_indoorCaption;
    QLabel* const m_indoor;
    QLabel* const m_outdoorCaption;
    QLabel* const m_outdoor;
    bool m_local = false;
};
