#pragma once

#include "app/commands/GeneralCmd.h"

// Toggles the door chime of the current partition; the panel answers
// 3 (now on) or 4 (now off). Asks for a master code; no success tone.
class ToggleDoorChimeCmd : public GeneralCmd
{
    Q_OBJECT

public:
    ToggleDoorChimeCmd(PageManager* manager, QObject* parent);

    void successFeedback() override;
    int codeType() const override;

protected:
    bool fn(const QString& code) override;
};
