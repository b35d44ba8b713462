#pragma once

#include "app/framework/ButtonPage.h"

// The command outputs of the current partition, one button each; a press
// activates the output. The list is built again whenever the current
// partition or an output label changes, so a button's position is always
// the output's position in the partition's list.
class OutputsPage : public ButtonPage
{
    Q_OBJECT

public:
    static constexpr int ActivationPopupMs = 2000;
    static constexpr int PageTimeoutMs = 30000;

    OutputsPage(PageManager* manager, QWidget* parent);

    void onEnter() override;
    void onExit() override;

    // The button texts, in the partition's output order.
    QStringList outputNames() const;

public slots:
    void retranslate() override;
    void btnClicked(int id) override;
    void setOutputNames();
    // Back to this page and its time-out, once an activation has ended.
    void backToMe();
    // "Output Activated" or "Output Deactivated" for two seconds.
    void outputActivationChanged(bool activated);
};
