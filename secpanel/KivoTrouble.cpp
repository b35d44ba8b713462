/*
 * Gives one trouble code its facets and forwards its reads and writes to the kivo application's
 * sets. Each facet getter returns this object only when the code qualifies: a group code gives
 * sub-troubles, code 5 or certain device types give devices, and the loss-of-time code gives the
 * clock facet. Reads only send a request and return whether it went out. The answers reach the
 * troubles object, which fills the sub-trouble and device lists through clearSubTroubles,
 * addSubTrouble and setDevices.
 */
#include "secpanel/KivoTrouble.h"

#include "kivo/Application.h"
#include "kivo/ConfigurationSet.h"
#include "kivo/ModuleControlSet.h"
#include "kivo/ModuleStatusSet.h"
#include "secpanel/KivoActivity.h"
#include "secpanel/KivoTroubles.h"

#include <initializer_list>

namespace secpanel {

namespace {

// The loss-of-time trouble ends its activity on partition 1.
constexpr int ClockPartition = 1;

} // namespace

KivoTrouble::KivoTrouble(int code, kivo::Application* application, KivoTroubles* parent)
    : Trouble(code, parent)
    , m_application(application)
{
}

SubTrouble* KivoTrouble::subTrouble()
{
    return KivoTroubles::isGroupCode(code) ? this : nullptr;
}

DeviceTrouble* KivoTrouble::deviceTrouble()
{
    // Code 5 is type 0, number 5, without the group flag. It is the only type-0 code with devices.
    if (code == 5)
        return this;
    // A group-flagged code counts as type 0, which matches no type below, so a group never has
    // devices.
    const int type = (code & KivoTroubles::GroupFlag) ? 0 : deviceType();
    for (const int withDevices : {1, 2, 3, 4, 6, 16, 18, 20, 21, 22, 28}) {
        if (type == withDevices)
            return this;
    }
    // Type 25 has devices only for number 1; its other numbers have none.
    if (type == 25 && number() == 1)
        return this;
    return nullptr;
}

LossOfTimeTrouble* KivoTrouble::lossOfTimeTrouble()
{
    // Not as "?:": GCC's sanitizer build warns of an uninitialised
    // temporary there, wrongly.
    if (code != LossOfTimeCode)
        return nullptr;
    return this;
}

bool KivoTrouble::readSubTroubles(QObject* receiver, const char* slot)
{
    // Cleared before the group check, so the list is empty after any read, even one refused or
    // still unanswered.
    m_subTroubles.clear();
    if (!KivoTroubles::isGroupCode(code))
        return false;
    // Asks for the members of this group by the group's number, for example 0x84 for G | 0x84. A
    // code that is no group returns false and sends nothing.
    return m_application->moduleStatusSet->requestTroubles(0, number(), QString(), receiver, slot);
}

const QVector<Trouble*>& KivoTrouble::subTroubles() const
{
    return m_subTroubles;
}

void KivoTrouble::addSubTrouble(Trouble* trouble)
{
    // The panel may report a member again without the group being opened
    // anew; the screens list it once.
    if (!m_subTroubles.contains(trouble))
        m_subTroubles.append(trouble);
}

bool KivoTrouble::readDevices(QObject* receiver, const char* slot)
{
    // Sends the high half of the code (device type, plus the group flag when set) and the full
    // code. The answer reaches KivoTroubles::troubleDetail, which sets m_devices.
    return m_application->moduleStatusSet->requestTroubleDetail(code >> 16, code, receiver, slot);
}

const QVector<int>& KivoTrouble::devices() const
{
    return m_devices;
}

bool KivoTrouble::readTime(const QString& code, QObject* receiver, const char* slot)
{
    return m_application->configurationSet->readDateTime(code, receiver, slot);
}

bool KivoTrouble::setTime(const QDateTime& time, const QString& code, QObject* receiver, const char* slot)
{
    Q_UNUSED(code)
    return m_application->configurationSet->writeDateTime(time, receiver, slot);
}

bool KivoTrouble::finish(QObject* receiver, const char* slot)
{
    // Always ends the activity on ClockPartition, whatever partition the troubles belong to, and
    // sends an empty code.
    return m_application->moduleControlSet->userActivity(ClockPartition, KivoActivity::EndActivity, receiver, slot,
                                                         QString());
}

} // namespace secpanel

#include "moc_KivoTrouble.cpp"
