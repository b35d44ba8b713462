#pragma once

#include "app/commands/RequestCmd.h"

#include <QTime>
#include <QVector>

// Writes the seven auto-arm times (Sunday first; an invalid time switches
// the day off). The command sends the schedule as it was when it was made.
class AutoArmTimeSetCmd : public RequestCmd
{
    Q_OBJECT

public:
    AutoArmTimeSetCmd(PageManager* manager, const QVector<QTime>& times, QObject* parent);
};
