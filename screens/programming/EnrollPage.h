#pragma once

#include "app/framework/Page.h"

class PageTitle;

// Keypad enrolment.
class EnrollPage : public Page
{
    Q_OBJECT

public:
    EnrollPage(PageManager* manager, QWidget* parent);

    void retranslate() override;
    void onExit() override;

signals:
    void enrollPageExit();

private:
    PageTitle* m_title;
};
