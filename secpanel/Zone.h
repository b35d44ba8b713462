#pragma once

#include "secpanel/ILabel.h"

#include <QObject>

namespace secpanel {

class Panel;
class Partition;

// One detection zone with its status flags and its bypass operation. The
// panel object owns the zones; partitions point to the zones assigned to
// them. Screens read the flags directly and follow the change signals.
class Zone : public QObject, public virtual ILabel
{
    Q_OBJECT

public:
    Zone(int number, Panel* panel, QObject* parent = nullptr);

    int number;               // 1-based
    bool bypassed = false;
    bool bypassable = true;
    bool open = false;
    bool tamper = false;
    bool fault = false;
    bool alarm = false;
    bool alarmMemory = false;
    bool delinquency = false;
    bool lowBattery = false;
    Panel* m_panel;           // the owning panel, also returned by panel()

    virtual Panel* panel() const = 0;
    // Bypasses (true) or unbypasses the zone within partition. Asking for the
    // state the zone already has returns true and sends nothing; then no
    // result follows.
    virtual bool setBypass(Partition* partition, bool bypass, QObject* receiver, const char* slot) = 0;

    // Whether the zone may be bypassed, as the partition's bypass status says.
    void setBypassable(bool value);

signals:
    void bypassedChanged(bool);
    void bypassableChanged(bool);
    void openChanged(bool);
    void faultChanged(bool);
    void tamperChanged(bool);
    void alarmChanged(bool);
    void alarmMemoryChanged(bool);
    void delinquencyChanged(bool);
    void lowBatteryChanged(bool);
    void labelChanged(QString label);
};

} // namespace secpanel
