#pragma once

#include "app/commands/RequestCmd.h"

namespace secpanel {
class Zone;
}

// Bypasses a zone that is not bypassed, or unbypasses one that is, through
// the current partition's user bypass mode. The panel answers 1 when the
// zone may not be bypassed.
class ToggleZoneBypassCmd : public RequestCmd
{
    Q_OBJECT

public:
    ToggleZoneBypassCmd(PageManager* manager, secpanel::Zone* zone, QObject* parent);
};
