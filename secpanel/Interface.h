#pragma once

#include <QObject>

namespace secpanel {

// Outcome of a proximity tag presented to the keypad, as the panel reports
// it; carried by Interface::proxSwiped and Panel::proxSwiped.
enum ProxStatus : int {
    ProxStatusAccepted = 0,
    ProxStatusIgnored = 1,                       // no screen reacts to it
    ProxStatusInvalid = 2,
    ProxStatusOKAccessCodeReq = 3,
    ProxStatusSwipeReq = 4,
    ProxStatusSuccess = 5,
    ProxStatusAcceptedInitArmDisarm = 6,
    ProxStatusAcceptedInitBlankWakeUp = 7,
    ProxStatusRefused = 8,                       // a running panel command fails on it
    ProxStatusAcceptedInitUnlockGlobalKeypad = 9,
};

// The keypad itself as the panel sees it: AC power, tamper switch, RF
// jamming, battery, and proximity tags presented to it.
class Interface : public QObject
{
    Q_OBJECT

public:
    explicit Interface(QObject* parent = nullptr);

    bool ac = true;
    bool tamper = false;
    bool rfJam = false;
    bool lowBattery = false;

    // Asks the panel connection for a poll; false when there is none to ask.
    virtual bool poll() = 0;
    // Index of the panel connection's session state, -1 without one.
    virtual int connectionState() const = 0;

signals:
    void acChanged(bool);
    void tamperChanged(bool);
    void rfJamChanged(bool);
    void lowBatteryChanged(bool);
    void proxSwiped(int);
};

} // namespace secpanel
