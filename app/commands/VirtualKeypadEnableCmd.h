#pragma once

#include "app/commands/GeneralCmd.h"

// Turns the panel's virtual keypad on; no success tone.
class VirtualKeypadEnableCmd : public GeneralCmd
{
    Q_OBJECT

public:
    VirtualKeypadEnableCmd(PageManager* manager, QObject* parent);

    void successFeedback() override;

protected:
    bool fn(const QString& code) override;
};
