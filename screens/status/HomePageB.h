#pragma once

#include "screens/status/HomeStandIn.h"

// The contemporary home page (stand-in).
class HomePageB : public HomeStandIn
{
    Q_OBJECT

public:
    HomePageB(PageManager* manager, QWidget* parent);
};
