#pragma once

#include "app/framework/ButtonPage.h"

// Partition status and selection: one button per partition of the panel.
class PartStatusPage : public ButtonPage
{
    Q_OBJECT

public:
    PartStatusPage(PageManager* manager, QWidget* parent);

    void setup() override;

public slots:
    void retranslate() override;
    // Switches the current partition to index + 1.
    void selectPart(int index);
};
