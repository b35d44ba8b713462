#pragma once

#include "secpanel/Activity.h"

namespace secpanel {

// The alarm memory of a partition, stepped through with a cursor. Entering
// the mode asks the panel for the list; each entry is an alarm code: 256 and
// above a zone (code - 255), below 256 an alarm type (3 fire, 5 CO).
//
// The cursor sits between entries. next() and previous() must only be
// called when hasNext() or hasPrevious() says there is an entry; outside
// the list they return NoEntry and leave the cursor.
class AlarmMemory : public Activity
{
    Q_OBJECT

public:
    static constexpr int NoEntry = -1;

    explicit AlarmMemory(QObject* parent = nullptr);

    virtual bool hasNext() const = 0;
    virtual bool hasPrevious() const = 0;
    virtual int next() = 0;
    virtual int previous() = 0;
    virtual void toFront() = 0;
    virtual void toBack() = 0;
};

} // namespace secpanel
