#pragma once

#include <QObject>

namespace secpanel {

class DeviceTrouble;
class LossOfTimeTrouble;
class SubTrouble;

// One trouble the panel reports. code: device type in bits 16 to 23, trouble
// number in the low 16 bits, bit 29 on the group troubles of the whole list.
// The facets tell what more the trouble offers; each is null when it does
// not apply.
class Trouble : public QObject
{
    Q_OBJECT

public:
    explicit Trouble(int code, QObject* parent = nullptr);

    int code;

    virtual SubTrouble* subTrouble() = 0;
    virtual DeviceTrouble* deviceTrouble() = 0;
    virtual LossOfTimeTrouble* lossOfTimeTrouble() = 0;
};

} // namespace secpanel
