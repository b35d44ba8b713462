#pragma once

#include "app/commands/RequestCmd.h"

namespace secpanel {
class Troubles;
}

// Reads the trouble list again while the panel is in its troubles mode; no
// success tone.
class RefreshTroublesCmd : public RequestCmd
{
    Q_OBJECT

public:
    RefreshTroublesCmd(PageManager* manager, secpanel::Troubles* troubles, QObject* parent);

    void successFeedback() override;
};
