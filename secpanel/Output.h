#pragma once

#include "secpanel/ILabel.h"

#include <QObject>

namespace secpanel {

class Activity;
class Partition;

// A command output of a partition that a user can activate from the keypad.
// Activation is an activity, so the panel can ask for an access code first.
class Output : public QObject, public virtual ILabel
{
    Q_OBJECT

public:
    Output(int number, Partition* partition, QObject* parent = nullptr);

    int number;              // 1-based within the partition
    Partition* partition;

    virtual Activity* activate() = 0;

signals:
    // The panel reported an activation of this output.
    void activated();
    void labelChanged(QString label);
};

} // namespace secpanel
