#pragma once

#include <QVector>

class QObject;

namespace secpanel {

// A trouble that names the devices (zones, modules) it concerns.
class DeviceTrouble
{
public:
    virtual ~DeviceTrouble() = default;

    // Asks the panel for the devices; the answer fills the list before the
    // result reaches receiver's slot.
    virtual bool readDevices(QObject* receiver, const char* slot) = 0;
    // Device numbers, ascending.
    virtual const QVector<int>& devices() const = 0;
};

} // namespace secpanel
