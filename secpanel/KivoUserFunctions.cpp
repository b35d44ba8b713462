/*
 * Enters and leaves programming mode 2 for its partition and maps each user function to one
 * request of the configuration or module-control set. Most operations pass receiver and slot
 * straight through, so the set answers the caller directly. Only the late-to-open state goes
 * through a one-shot relay: the panel answers with a set of enabled partitions, and this object
 * picks out its own. awaitsResult counts that relay as well as the mode's own requests.
 */
#include "secpanel/KivoUserFunctions.h"

#include "kivo/ConfigurationSet.h"
#include "kivo/ModuleControlSet.h"
#include "secpanel/KivoEventIterator.h"
#include "secpanel/KivoPartition.h"

namespace secpanel {

namespace {

constexpr int ToggleAction = 2;
constexpr int WithCode = 1;   // flag byte of the enter request

} // namespace

KivoUserFunctions::KivoUserFunctions(KivoPartition* partition)
    : KivoModeActivity(partition->kivoPanel(), partition->number(), partition, partition)
    , m_partition(partition)
    , m_eventIterator(new KivoEventIterator(this))
{
}

// Defined here, where KivoEventIterator is complete, as unique_ptr's deleter requires.
KivoUserFunctions::~KivoUserFunctions() = default;

kivo::ConfigurationSet* KivoUserFunctions::config() const
{
    return application()->configurationSet;
}

bool KivoUserFunctions::sendEnter(const QString& code)
{
    // Sends flag byte WithCode (1), where the bypass mode sends 0.
    return config()->enterMode(partitionNumber(), Mode, code, WithCode, this, SLOT(handleResult(int)));
}

bool KivoUserFunctions::sendExit()
{
    return kivoPanel()->sendEnd(this, partitionNumber(), true, this, SLOT(handleExit(int)));
}

bool KivoUserFunctions::getDateTime(QObject* receiver, const char* slot)
{
    return config()->readDateTime(receiver, slot);
}

bool KivoUserFunctions::setDateTime(const QDateTime& time, QObject* receiver, const char* slot)
{
    return config()->writeDateTime(time, receiver, slot);
}

// flag18 and flag26 are fixed at true, flag27 at false.
bool KivoUserFunctions::flag18() const
{
    return true;
}

bool KivoUserFunctions::getLateToOpen(QObject* receiver, const char* slot)
{
    // receiver's slot is tied to lateToOpenEnabled through m_lateToOpenCallers. The lambda sends
    // the read, whose answer reaches lateToOpenResult.
    return m_lateToOpenCallers.request(this, SIGNAL(lateToOpenEnabled(int, bool)), receiver, slot, [&] {
        return config()->readLateToOpenEnabled(this, SLOT(lateToOpenResult(int, QSet<int>)));
    });
}

void KivoUserFunctions::lateToOpenResult(int result, QSet<int> enabledParts)
{
    // A failed read delivers an empty set: not enabled.
    const bool enabled = enabledParts.contains(partitionNumber());
    // Every caller gets the same result and this partition's flag; for example, enabledParts {1,
    // 3} gives true for partition 3 and false for partition 2.
    m_lateToOpenCallers.deliver([&] { emit lateToOpenEnabled(result, enabled); });
}

bool KivoUserFunctions::setLateToOpen(int action, QObject* receiver, const char* slot)
{
    // Sent for this partition only, as a one-element set.
    return config()->lateToOpenControl(action, {partitionNumber()}, receiver, slot);
}

bool KivoUserFunctions::toggleLateToOpen(QObject* receiver, const char* slot)
{
    // A toggle is the set operation with action 2, here and in toggleAutoArm.
    return setLateToOpen(ToggleAction, receiver, slot);
}

bool KivoUserFunctions::getLateToOpenTimes(QObject* receiver, const char* slot)
{
    // The times are read and written for this partition's number; phone numbers go by index alone.
    return config()->readLateToOpenTimes(partitionNumber(), receiver, slot);
}

bool KivoUserFunctions::setLateToOpenTimes(const QVector<QTime>& times, QObject* receiver, const char* slot)
{
    return config()->writeLateToOpenTimes(partitionNumber(), times, receiver, slot);
}

bool KivoUserFunctions::getPhoneNumber(int index, QObject* receiver, const char* slot)
{
    return config()->readPhoneNumber(index, receiver, slot);
}

bool KivoUserFunctions::setPhoneNumber(int index, const QString& number, QObject* receiver, const char* slot)
{
    return config()->writePhoneNumber(index, number, receiver, slot);
}

bool KivoUserFunctions::flag26() const
{
    return true;
}

bool KivoUserFunctions::flag27() const
{
    return false;
}

bool KivoUserFunctions::setAutoArm(int action, QObject* receiver, const char* slot)
{
    // Auto-arm control goes through the module-control set with an empty code, while its times are
    // in the configuration set.
    return application()->moduleControlSet->autoArmControl(action, {partitionNumber()}, QString(), receiver, slot);
}

bool KivoUserFunctions::toggleAutoArm(QObject* receiver, const char* slot)
{
    return setAutoArm(ToggleAction, receiver, slot);
}

bool KivoUserFunctions::getAutoArmTimes(QObject* receiver, const char* slot)
{
    return config()->readAutoArmTimes(partitionNumber(), receiver, slot);
}

bool KivoUserFunctions::setAutoArmTimes(const QVector<QTime>& times, QObject* receiver, const char* slot)
{
    return config()->writeAutoArmTimes(partitionNumber(), times, receiver, slot);
}

// Neither crane nor callup sends the partition number; only code, receiver and slot go.
bool KivoUserFunctions::toggleCrane(QObject* receiver, const char* slot, const QString& code)
{
    return application()->moduleControlSet->toggleCrane(code, receiver, slot);
}

bool KivoUserFunctions::userCallup(QObject* receiver, const char* slot, const QString& code)
{
    return application()->moduleControlSet->userCallup(code, receiver, slot);
}

bool KivoUserFunctions::awaitsResult() const
{
    // Busy while a mode request or the late-to-open read is outstanding.
    return KivoModeActivity::awaitsResult() || m_lateToOpenCallers.isWaiting();
}

EventIterator* KivoUserFunctions::eventIterator()
{
    // Ownership stays here, so the pointer is valid only as long as this object.
    return m_eventIterator.get();
}

} // namespace secpanel

#include "moc_KivoUserFunctions.cpp"
