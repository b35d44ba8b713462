#pragma once

#include "app/commands/RequestCmd.h"

// Turns the panel's virtual keypad off; no success tone.
class VirtualKeypadDisableCmd : public RequestCmd
{
    Q_OBJECT

public:
    VirtualKeypadDisableCmd(PageManager* manager, QObject* parent);

    void successFeedback() override;
};
