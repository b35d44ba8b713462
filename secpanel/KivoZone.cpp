/*
 * Keeps one zone's flags in step with the kivo panel's status and carries out its bypass and label
 * changes. Both status forms end in the byte-array updateStatus, which sets each flag through
 * setFlag. setBypass answers at once when the zone already has the wanted state. Otherwise it
 * sends the configuration set's bypass request through a one-shot relay, and a successful
 * completion flips the flag. Labels are kept in the panel's label store: setLabel updates the
 * store before writing to the panel, and a defaulting of the store re-emits the current label.
 */
#include "secpanel/KivoZone.h"

#include "kivo/ConfigurationSet.h"
#include "kivo/Message.h"
#include "secpanel/KivoLabels.h"
#include "secpanel/KivoPanel.h"
#include "secpanel/Partition.h"
#include "secpanel/SecpanelLog.h"

namespace secpanel {

KivoZone::KivoZone(int number, KivoPanel* panel)
    : Zone(number, panel, panel)
    , m_kivoPanel(panel)
{
    // Re-emits the label whenever the label store is defaulted.
    connect(panel->labels(), &KivoLabels::defaulted, this, &KivoZone::labelDefaulted);
}

Panel* KivoZone::panel() const
{
    return m_panel;
}

void KivoZone::setFlag(bool& flag, bool value, void (Zone::*changed)(bool))
{
    // An unchanged value emits nothing, so repeated status pushes stay silent.
    if (flag == value)
        return;
    flag = value;
    // changed is a member pointer to a Zone signal, called on this object.
    emit(this->*changed)(value);
}

// Each byte counts as true when nonzero. The flags are updated in this fixed order, so within one
// update alarm signals come before open ones.
void KivoZone::updateStatus(const char status[StatusBytes])
{
    setFlag(alarm, status[Alarm] != 0, &Zone::alarmChanged);
    setFlag(alarmMemory, status[AlarmMemory] != 0, &Zone::alarmMemoryChanged);
    setFlag(bypassed, status[Bypassed] != 0, &Zone::bypassedChanged);
    setFlag(delinquency, status[Delinquency] != 0, &Zone::delinquencyChanged);
    setFlag(fault, status[Fault] != 0, &Zone::faultChanged);
    setFlag(lowBattery, status[LowBattery] != 0, &Zone::lowBatteryChanged);
    setFlag(open, status[Open] != 0, &Zone::openChanged);
    setFlag(tamper, status[Tamper] != 0, &Zone::tamperChanged);
}

void KivoZone::updateStatus(const kivo::ModuleStatusSet::ZoneStatus& status)
{
    // Copies the struct field by field into the byte layout, so both forms share one update path.
    char bytes[StatusBytes];
    bytes[Open] = status.open;
    bytes[Tamper] = status.tamper;
    bytes[Fault] = status.fault;
    bytes[LowBattery] = status.lowBattery;
    bytes[Delinquency] = status.delinquency;
    bytes[Alarm] = status.alarm;
    bytes[AlarmMemory] = status.alarmMemory;
    bytes[Bypassed] = status.bypassed;
    updateStatus(bytes);
}

bool KivoZone::setBypass(Partition* partition, bool bypass, QObject* receiver, const char* slot)
{
    // Compared with the flag as held now, so asking for the present state sends nothing and the
    // callback gets 0.
    if (bypass == bypassed) {
        // Already so: success without asking the panel.
        kivo::Application::Message::callBack(receiver, slot, 0);
        return true;
    }
    // A null partition fails only when a change is needed.
    if (!partition)
        return false;
    // Sends this partition's number, the zone number and bypass as 1 or 0. Completion comes to
    // bypassComplete.
    return m_bypassCallers.request(this, SIGNAL(bypassResult(int)), receiver, slot, [&] {
        return m_kivoPanel->application()->configurationSet->bypassZone(partition->number(), number,
                                                                        bypass ? 1 : 0, this,
                                                                        SLOT(bypassComplete(int)));
    });
}

void KivoZone::bypassComplete(int result)
{
    // The request inverts the flag the zone holds when the result arrives:
    // a status update in between may already have moved it.
    if (result == 0) {
        bypassed = !bypassed;
        emit bypassedChanged(bypassed);
    }
    // Callers get the panel's result whether it is 0 or not; the flag flips only on 0.
    m_bypassCallers.deliver([&] { emit bypassResult(result); });
}

QString KivoZone::label() const
{
    return m_kivoPanel->labels()->zoneLabel(number);
}

bool KivoZone::setLabel(const QString& text, QObject* receiver, const char* slot)
{
    // The store is updated and labelChanged emitted before the write is sent, whatever the write's
    // result.
    updateLabel(text);
    return m_panel->writeLabel(number, text, receiver, slot);
}

void KivoZone::updateLabel(const QString& text)
{
    m_kivoPanel->labels()->setZoneLabel(number, text);
    emit labelChanged(text);
}

void KivoZone::labelDefaulted()
{
    // Emits the text the store now holds for this zone.
    emit labelChanged(label());
}

} // namespace secpanel

#include "moc_KivoZone.cpp"
