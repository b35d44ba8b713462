#pragma once

#include <QVector>

class QObject;

namespace secpanel {

class Trouble;

// A group trouble: it collects the troubles of its kind, which the panel
// gives when asked.
class SubTrouble
{
public:
    virtual ~SubTrouble() = default;

    // Empties the list and asks the panel for the group's troubles; the
    // answer fills the list before the result reaches receiver's slot.
    virtual bool readSubTroubles(QObject* receiver, const char* slot) = 0;
    virtual const QVector<Trouble*>& subTroubles() const = 0;
};

} // namespace secpanel
