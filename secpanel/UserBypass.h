#pragma once

#include "secpanel/Activity.h"

#include <QVector>

namespace secpanel {

class Zone;

// The zone-bypass mode of a partition. While it is entered the screens
// bypass or unbypass single zones, several zones at once, or a bypass group.
// Each request returns whether it was queued; the result code arrives
// through receiver's slot.
class UserBypass : public Activity
{
    Q_OBJECT

public:
    explicit UserBypass(QObject* parent = nullptr);

    // Asking for the zone's current state sends nothing and gives no result.
    virtual bool bypassZone(Zone* zone, bool bypass, QObject* receiver, const char* slot) = 0;
    virtual bool bypassZones(const QVector<Zone*>& zones, int value, QObject* receiver, const char* slot) = 0;
    // Bypass recall and bypass group actions of the panel.
    virtual bool bypassGroup(int action, int value, QObject* receiver, const char* slot) = 0;
};

} // namespace secpanel
