#pragma once

#include "app/framework/Page.h"

class PageTitle;

// The photo choice: slide-show photos (mode 0) or the background (mode 1).
class PhotoSelectPage : public Page
{
    Q_OBJECT

public:
    PhotoSelectPage(PageManager* manager, QWidget* parent);

    void retranslate() override;

    void setMode(int mode);
    int mode() const { return m_mode; }
    // Fills the choice and shows the page.
    void showPage();

private:
    PageTitle* m_title;
    int m_mode = 0;
};
