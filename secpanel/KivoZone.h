#pragma once

#include "kivo/ModuleStatusSet.h"
#include "secpanel/OneShotCallers.h"
#include "secpanel/Zone.h"

namespace secpanel {

class KivoPanel;

// A zone bound to the kivo protocol: status from the module-status set's
// zone status, bypass through the configuration set, label in the label store.
class KivoZone : public Zone
{
    Q_OBJECT

public:
    // Status byte order of updateStatus.
    enum StatusByte { Open, Tamper, Fault, LowBattery, Delinquency, Alarm, AlarmMemory, Bypassed, StatusBytes };

    KivoZone(int number, KivoPanel* panel);

    Panel* panel() const override;
    bool setBypass(Partition* partition, bool bypass, QObject* receiver, const char* slot) override;
    QString label() const override;
    // Stores the text, announces it and writes it to the panel (label id =
    // zone number).
    bool setLabel(const QString& text, QObject* receiver, const char* slot) override;
    // Eight bytes, each 0 or 1, in StatusByte order.
    virtual void updateStatus(const char status[StatusBytes]);
    void updateStatus(const kivo::ModuleStatusSet::ZoneStatus& status);

signals:
    void bypassResult(int result);

public slots:
    // A label from the panel: stored and announced, not written back.
    void updateLabel(const QString& text);

private slots:
    void labelDefaulted();
    void bypassComplete(int result);

private:
    void setFlag(bool& flag, bool value, void (Zone::*changed)(bool));

    KivoPanel* m_kivoPanel;
    OneShotCallers m_bypassCallers;
};

} // namespace secpanel
