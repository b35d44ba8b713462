#pragma once

#include "app/commands/GeneralCmd.h"

// Toggles auto-arming; the panel answers 2 (now on) or 3 (now off). Plays
// no tone for any result.
class AutoArmToggleCmd : public GeneralCmd
{
    Q_OBJECT

public:
    AutoArmToggleCmd(PageManager* manager, QObject* parent);

    void resultFeedback(int code) override;

protected:
    bool fn(const QString& code) override;
};
