#pragma once

#include "app/framework/Page.h"

class PageTitle;

// The fire, auxiliary and panic keys. The page manager recognises it by its
// object name; while it shows, the main window is in emergency mode.
class EmergencyPage : public Page
{
    Q_OBJECT

public:
    EmergencyPage(PageManager* manager, QWidget* parent);

    void retranslate() override;

    void onEnter() override;
    void onExit() override;

    static constexpr int PageTimeoutMs = 30000;

private:
    PageTitle* m_title;
};
