/*
 * Turns panel notifications into the keypad's interface flags: grouped trouble reports of type 64
 * set the four trouble flags, and activity codes of type 3 become proximity statuses. Without a
 * KivoPanel that has an application, nothing is connected, poll returns false and the connection
 * state is -1.
 */
#include "secpanel/KivoInterface.h"

#include "kivo/ConnectionSet.h"
#include "kivo/ModuleStatusSet.h"
#include "kivo/NotificationSet.h"
#include "secpanel/KivoPanel.h"
#include "secpanel/SecpanelLog.h"

namespace secpanel {

KivoInterface::KivoInterface(Panel* panel)
    : Interface(panel)
{
    if (auto* kivoPanel = qobject_cast<KivoPanel*>(panel))
        m_app = kivoPanel->application();
    if (!m_app)
        return;
    connect(m_app->moduleStatusSet, &kivo::ModuleStatusSet::groupedTroubleStatus, this,
            &KivoInterface::groupedTroubleStatus);
    connect(m_app->notificationSet, &kivo::NotificationSet::activity, this, &KivoInterface::activity);
}

bool KivoInterface::poll()
{
    if (!m_app)
        return false;
    m_app->connectionSet->poll();
    return true;
}

int KivoInterface::connectionState() const
{
    return m_app ? m_app->connectionSet->stateIndex() : -1;
}

void KivoInterface::refresh()
{
    qCDebug(lcSecpanel, "KivoInterface: getting current interface troubles");
}

// Each report sets all four flags at once, so a trouble missing from it clears; ac is true while
// the AC trouble is absent. A flag's signal goes out only when that flag changed.
void KivoInterface::groupedTroubleStatus(const QSet<int>& troubles, const QSet<int>& types)
{
    if (!types.contains(KeypadTroubleType))
        return;
    const bool oldAc = ac;
    const bool oldTamper = tamper;
    const bool oldRfJam = rfJam;
    const bool oldLowBattery = lowBattery;
    ac = !troubles.contains(AcTrouble);
    tamper = troubles.contains(TamperTrouble);
    rfJam = troubles.contains(RfJamTrouble);
    lowBattery = troubles.contains(LowBatteryTrouble);
    if (ac != oldAc)
        emit acChanged(ac);
    if (tamper != oldTamper)
        emit tamperChanged(tamper);
    if (rfJam != oldRfJam)
        emit rfJamChanged(rfJam);
    if (lowBattery != oldLowBattery)
        emit lowBatteryChanged(lowBattery);
}

// The type sits from bit 16 up and the status below it. For example, 0x30002 gives type 3 and
// ProxStatusIgnored, and 0x300A3 gives ProxStatusOKAccessCodeReq + 3. Other statuses emit nothing.
void KivoInterface::activity(int code)
{
    if ((code >> 16) != ProximityActivity)
        return;
    int status = -1;
    switch (code & 0xFFFF) {
    case 0:
        qCDebug(lcSecpanel, "ProxSwiped");
        status = ProxStatusAccepted;
        break;
    case 2:
        status = ProxStatusIgnored;
        break;
    case 1:
        status = ProxStatusInvalid;
        break;
    case 0xA0:
    case 0xA1:
    case 0xA2:
    case 0xA3:
    case 0xA4:
    case 0xA5:
    case 0xA6:
        status = ProxStatusOKAccessCodeReq + ((code & 0xFFFF) - 0xA0);
        break;
    default:
        return;
    }
    emit proxSwiped(status);
}

} // namespace secpanel

#include "moc_KivoInterface.cpp"
