#pragma once

#include "app/framework/OptionPage.h"

// The home page design: "Classic" or "Contemporary", exactly one of them.
// A choice switches the home page at once.
class HomeSelectPage : public OptionPage
{
    Q_OBJECT

public:
    HomeSelectPage(PageManager* manager, QWidget* parent);

    void buildOptions() override;

public slots:
    void homePage();
};
