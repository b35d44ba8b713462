#pragma once

#include <QString>

namespace secpanel {

// Source of the default label texts the label store falls back to.
class LabelDefaults
{
public:
    virtual ~LabelDefaults() = default;

    virtual QString partitionDefault(int partition) = 0;
    virtual QString zoneDefault(int zone) = 0;
    virtual QString userDefault(int user) = 0;
    virtual QString outputDefault(int partition, int output) = 0;
    virtual QString fireDefault() = 0;
    virtual QString coDefault() = 0;
};

} // namespace secpanel
