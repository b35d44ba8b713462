#include "screens/status/HomePageB.h"

HomePageB::HomePageB(PageManager* manager, QWidget* parent)
    : HomeStandIn(manager, parent, QStringLiteral("HomePageBClass"))
{
}
