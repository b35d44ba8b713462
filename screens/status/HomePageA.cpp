#include "screens/status/HomePageA.h"

HomePageA::HomePageA(PageManager* manager, QWidget* parent)
    : HomeStandIn(manager, parent, QStringLiteral("HomePageAClass"))
{
}
