#pragma once

#include "app/framework/Page.h"

class PageTitle;

// The photo slide show.
class PhotoPage : public Page
{
    Q_OBJECT

public:
    PhotoPage(PageManager* manager, QWidget* parent);

    void retranslate() override;

private:
    PageTitle* m_title;
};
