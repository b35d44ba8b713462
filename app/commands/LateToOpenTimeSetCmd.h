#pragma once

#include "app/commands/RequestCmd.h"

#include <QTime>
#include <QVector>

// Writes the seven late-to-open times (Sunday first; an invalid time switches
// the day off). The command sends the schedule as it was when it was made.
class LateToOpenTimeSetCmd : public RequestCmd
{
    Q_OBJECT

public:
    LateToOpenTimeSetCmd(PageManager* manager, const QVector<QTime>& times, QObject* parent);
};
