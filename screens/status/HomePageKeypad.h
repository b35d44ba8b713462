#pragma once

#include "app/framework/Page.h"

class PageTitle;

// The global keypad's lock page; unlocking comes with the full page.
class HomePageKeypad : public Page
{
    Q_OBJECT

public:
    HomePageKeypad(PageManager* manager, QWidget* parent);

    void retranslate() override;

private:
    PageTitle* m_title;
};
