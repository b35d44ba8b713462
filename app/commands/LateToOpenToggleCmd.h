#pragma once

#include "app/commands/GeneralCmd.h"

// Toggles the late-to-open report; the panel answers 1 (now on, success
// tone) or 2 (now off, failure tone).
class LateToOpenToggleCmd : public GeneralCmd
{
    Q_OBJECT

public:
    LateToOpenToggleCmd(PageManager* manager, QObject* parent);

    void resultFeedback(int code) override;

protected:
    bool fn(const QString& code) override;
};
