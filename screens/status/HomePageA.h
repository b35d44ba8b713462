#pragma once

#include "screens/status/HomeStandIn.h"

// The classic home page (stand-in).
class HomePageA : public HomeStandIn
{
    Q_OBJECT

public:
    HomePageA(PageManager* manager, QWidget* parent);
};
