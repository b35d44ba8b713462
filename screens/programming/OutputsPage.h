#pragma once

#include "app/framework/ButtonPage.h"

// The command outputs of the current partition.
class OutputsPage : public ButtonPage
{
    Q_OBJECT

public:
    static constexpr int ActivationPopupMs = 2000;

    OutputsPage(PageManager* manager, QWidget* parent);

public slots:
    void retranslate() override;
    // "Output Activated" or "Output Deactivated" for two seconds.
    void outputActivationChanged(bool activated);
};
