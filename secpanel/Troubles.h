#pragma once

#include "secpanel/Activity.h"

#include <QVector>

namespace secpanel {

class Trouble;

// The panel's troubles as a partition's screens show them. Entering the
// mode with an access code asks the panel for its whole trouble list; the
// top level holds the group troubles (and any trouble that belongs to no
// group), each group collects its members as sub-troubles when opened.
class Troubles : public Activity
{
    Q_OBJECT

public:
    explicit Troubles(QObject* parent = nullptr);

    // The top-level list; the trouble objects belong to this object.
    QVector<Trouble*> troubles;

public slots:
    // Asks for the whole list again; false while the mode is idle.
    virtual bool refresh(QObject* receiver, const char* slot) = 0;
    // The screens are done with the troubles: back to idle.
    virtual void finish() = 0;
};

} // namespace secpanel
