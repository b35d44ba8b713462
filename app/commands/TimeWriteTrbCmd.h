#pragma once

#include "app/commands/RequestCmd.h"

#include <QDateTime>

namespace secpanel {
class LossOfTimeTrouble;
}

// Writes the date and time through the panel's loss-of-time trouble (the
// trouble pages' road to the clock). The trouble must outlive the command.
class TimeWriteTrbCmd : public RequestCmd
{
    Q_OBJECT

public:
    TimeWriteTrbCmd(PageManager* manager, secpanel::LossOfTimeTrouble* trouble, const QDateTime& time,
                    QObject* parent);
};
