#pragma once

#include <QIcon>
#include <QString>

// One navigation button of a home page: the action's icon and caption, and
// the navigation action it runs (a PageManager::NavOptions value).
struct NavItem
{
    QIcon icon;
    QString text;
    int action = -1;
};
