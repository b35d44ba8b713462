#pragma once

#include "app/commands/RequestCmd.h"

// Sends one key of the virtual keypad to the panel. The panel answers a key
// with its display, not with a result, so the command succeeds once the key
// is sent; no status text, no tone.
class KeyPressedCmd : public RequestCmd
{
    Q_OBJECT

public:
    KeyPressedCmd(PageManager* manager, int key, QObject* parent);

    void successFeedback() override;
};
