#pragma once

#include "app/framework/OptionPage.h"

// The installer's keypad options: extra power, a higher backlight limit
// that draws more current, switched on only after a confirmation. Leaving
// the page writes the settings stores to storage.
class KeypadOptsPage : public OptionPage
{
    Q_OBJECT

public:
    KeypadOptsPage(PageManager* manager, QWidget* parent);

    void buildOptions() override;
    void onExit() override;

public slots:
    // The option was clicked; it shows its new state.
    void extraPower();
};
