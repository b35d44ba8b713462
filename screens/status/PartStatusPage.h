#pragma once

#include "app/framework/ButtonPage.h"

// Partition status and selection: one button per partition of the panel
// with its name and state. A tap switches the keypad to that partition and
// goes home; BACK switches back to the keypad's current partition (or, on
// a global keypad, to all of them). The global home page and the options
// menu ask for the same switch through selectPart().
class PartStatusPage : public ButtonPage
{
    Q_OBJECT

public:
    PartStatusPage(PageManager* manager, QWidget* parent);

    void setup() override;

public slots:
    void retranslate() override;
    // Rebuilds the buttons from the partitions' names and status.
    void setStatus();
    // Switches the keypad to partition index + 1 and goes home once the
    // panel has switched.
    void selectPart(int index);
    // Switches back to the keypad's current partition.
    void backhometPart();

private slots:
    void setGoHome();
};
