// Commands sent at once, and the arming and one-shot user activities.

#include "secpanel/KivoPartition.h"

#include "kivo/Callback.h"
#include "kivo/ModuleControlSet.h"
#include "secpanel/KivoArm.h"
#include "secpanel/KivoPanel.h"
#include "secpanel/KivoUserActivity.h"
#include "secpanel/SecpanelLog.h"

#include <QPointer>

namespace secpanel {

namespace {

// fapAlarm kinds.
constexpr int FireAlarm = 1;
constexpr int AuxAlarm = 2;
constexpr int PanicAlarm = 3;
// Used both as the 0904 action and as the door chime action.
constexpr int ToggleAction = 2;

// Every command here goes through the module-control set of the panel's application.
kivo::ModuleControlSet* control(const KivoPartition* partition)
{
    return partition->kivoPanel()->application()->moduleControlSet;
}

} // namespace

// A global disarm goes to partition 0 and answers the caller directly; a partition disarm routes
// the answer through a callback so the panel sees the result before the caller.
bool KivoPartition::disarm(QObject* receiver, const char* slot, const QString& code, bool global)
{
    if (global)
        return control(this)->disarmPartition(0, code, receiver, slot);
    // The model hears the answer first: a disarm asking for its code is open
    // at the panel on this partition.
    const QPointer<QObject> caller(receiver);
    // The QPointer turns null if the receiver is destroyed before the answer, and the slot is
    // copied because the caller's char pointer need not outlive this call; a null slot becomes an
    // empty one.
    const QByteArray callerSlot(slot ? slot : "");
    return kivo::Callback::request(
        this,
        [this, caller, callerSlot](int result) {
            kivoPanel()->disarmAnswered(m_number, result);
            KivoPanel::answer(caller, callerSlot, result);
        },
        [&](QObject* callback, const char* callbackSlot) {
            return control(this)->disarmPartition(m_number, code, callback, callbackSlot);
        });
}

bool KivoPartition::sendAction0904(QObject* receiver, const char* slot, int action)
{
    // The action is sent for a set holding only this partition.
    return control(this)->send0904(action, {m_number}, receiver, slot);
}

bool KivoPartition::toggle0904(QObject* receiver, const char* slot)
{
    return sendAction0904(receiver, slot, ToggleAction);
}

bool KivoPartition::toggleDoorChimeExtended(QObject* receiver, const char* slot, const QString& code)
{
    qCDebug(lcSecpanel, "[fn] -- %s",
            "virtual bool secpanel::KivoPartition::toggleDoorChimeExtended(QObject*, const char*, const QString&)");
    // The door chime toggle takes the user's code and, like 0904, names only this partition.
    return control(this)->toggleDoorChimeExtended(ToggleAction, {m_number}, code, receiver, slot);
}

bool KivoPartition::activateFireAlarm(QObject* receiver, const char* slot)
{
    // Fire, auxiliary and panic alarms differ only in the fapAlarm kind (1, 2 or 3) sent with the
    // partition number.
    return control(this)->fapAlarm(m_number, FireAlarm, receiver, slot);
}

bool KivoPartition::activateAuxAlarm(QObject* receiver, const char* slot)
{
    return control(this)->fapAlarm(m_number, AuxAlarm, receiver, slot);
}

bool KivoPartition::activatePanicAlarm(QObject* receiver, const char* slot)
{
    return control(this)->fapAlarm(m_number, PanicAlarm, receiver, slot);
}

bool KivoPartition::quickExit(QObject* receiver, const char* slot)
{
    return control(this)->quickExit(m_number, receiver, slot);
}

bool KivoPartition::send0911(QObject* receiver, const char* slot)
{
    return control(this)->send0911(m_number, receiver, slot);
}

bool KivoPartition::setPartitionMode(QObject* receiver, const char* slot, const QString& code, quint8 mode,
                                     bool flag)
{
    qCDebug(lcSecpanel, "[fn] -- %s",
            "virtual bool secpanel::KivoPartition::setPartitionMode(QObject*, const char*, const QString&, quint8, "
            "bool)");
    // The bool flag is sent as 1 or 0.
    return control(this)->setPartitionMode(m_number, mode, flag ? 1 : 0, code, receiver, slot);
}

Activity* KivoPartition::arm(int mode, int partition)
{
    // One KivoArm object serves every arming request: each call overwrites the mode and target
    // partition of the previous one and returns that same object.
    m_arm->setArming(mode, partition);
    return m_arm;
}

Activity* KivoPartition::cancelArm()
{
    // The one-shot accessors return the objects built in the constructor, so they are never null
    // once the partition exists.
    return m_cancelArm;
}

Activity* KivoPartition::wake()
{
    return m_wake;
}

Activity* KivoPartition::wakeFromScreenSaver()
{
    return m_wakeFromScreenSaver;
}

Activity* KivoPartition::unlockGlobalKeypad()
{
    return m_unlockGlobalKeypad;
}

Activity* KivoPartition::unlockPartSelectPage()
{
    return m_unlockPartSelectPage;
}

Activity* KivoPartition::clearBannerMsg()
{
    return m_clearBannerMsg;
}

Activity* KivoPartition::remoteReset()
{
    return m_remoteReset;
}

Activity* KivoPartition::ackTroubles()
{
    return m_ackTroubles;
}

Activity* KivoPartition::cancelUserActivity()
{
    return m_cancelUserActivity;
}

Activity* KivoPartition::localPGMAct()
{
    return m_localPGMAct;
}

} // namespace secpanel
