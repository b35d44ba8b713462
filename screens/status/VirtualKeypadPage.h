#pragma once

#include "app/framework/Page.h"

class PageTitle;

// The virtual keypad: the panel's own display and keys.
class VirtualKeypadPage : public Page
{
    Q_OBJECT

public:
    VirtualKeypadPage(PageManager* manager, QWidget* parent);

    void retranslate() override;

    void onEnter() override;
    void onExit() override;

public slots:
    void vkShowBackButton(bool show);

signals:
    // True while the virtual keypad is up.
    void inVKMode(bool on);

private:
    PageTitle* m_title;
    bool m_backVisible = true;
};
