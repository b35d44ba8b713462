#include "tests/support/FakePartition.h"

FakeUserFunctions::FakeUserFunctions(ModelRequests* requests)
    : events(requests)
    , m_requests(requests)
{
}

bool FakeUserFunctions::getDateTime(QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("getDateTime"), {}, receiver, slot);
}

bool FakeUserFunctions::setDateTime(const QDateTime& time, QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("setDateTime"), {time}, receiver, slot);
}

bool FakeUserFunctions::setLateToOpenTimes(const QVector<QTime>& times, QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("setLateToOpenTimes"), {QVariant::fromValue(times)}, receiver, slot);
}

bool FakeUserFunctions::setPhoneNumber(int index, const QString& number, QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("setPhoneNumber"), {index, number}, receiver, slot);
}

bool FakeUserFunctions::getAutoArmTimes(QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("getAutoArmTimes"), {}, receiver, slot);
}

bool FakeUserFunctions::setAutoArmTimes(const QVector<QTime>& times, QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("setAutoArmTimes"), {QVariant::fromValue(times)}, receiver, slot);
}

bool FakeUserFunctions::toggleLateToOpen(QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("toggleLateToOpen"), {}, receiver, slot);
}

bool FakeUserFunctions::getLateToOpenTimes(QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("getLateToOpenTimes"), {}, receiver, slot);
}

bool FakeUserFunctions::getPhoneNumber(int index, QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("getPhoneNumber"), {index}, receiver, slot);
}

bool FakeUserFunctions::toggleAutoArm(QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("toggleAutoArm"), {}, receiver, slot);
}

bool FakeUserFunctions::toggleCrane(QObject* receiver, const char* slot, const QString& code)
{
    return m_requests->add(QStringLiteral("toggleCrane"), {code}, receiver, slot);
}

FakeUserBypass::FakeUserBypass(ModelRequests* requests)
    : m_requests(requests)
{
}

bool FakeUserBypass::enter(const QString& code, QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("userBypass.enter"), {code}, receiver, slot);
}

bool FakeUserBypass::bypassGroup(int action, int value, QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("bypassGroup"), {action, value}, receiver, slot);
}

FakePartition::FakePartition(ModelRequests* requests)
    : requests(requests)
    , armActivity(QStringLiteral("arm"), requests)
    , cancelActivity(QStringLiteral("cancel"), requests)
    , wakeActivity(QStringLiteral("wake"), requests)
    , localPgmActivity(QStringLiteral("localPgm"), requests)
    , remoteResetActivity(QStringLiteral("remoteReset"), requests)
    , unlockGlobalActivity(QStringLiteral("unlockGlobal"), requests)
    , unlockPartSelectActivity(QStringLiteral("unlockPartSelect"), requests)
    , functions(requests)
    , bypass(requests)
    , troublesActivity(requests)
{
}

secpanel::Activity* FakePartition::arm(int mode, int partition)
{
    armCalls.append(qMakePair(mode, partition));
    return &armActivity;
}

bool FakePartition::disarm(QObject* receiver, const char* slot, const QString& code, bool global)
{
    return requests->add(QStringLiteral("disarm"), {code, global}, receiver, slot);
}

bool FakePartition::toggleDoorChimeExtended(QObject* receiver, const char* slot, const QString& code)
{
    return requests->add(QStringLiteral("doorChime"), {code}, receiver, slot);
}

bool FakePartition::activateFireAlarm(QObject* receiver, const char* slot)
{
    return requests->add(QStringLiteral("fireAlarm"), {}, receiver, slot);
}

bool FakePartition::activateAuxAlarm(QObject* receiver, const char* slot)
{
    return requests->add(QStringLiteral("auxAlarm"), {}, receiver, slot);
}

bool FakePartition::activatePanicAlarm(QObject* receiver, const char* slot)
{
    return requests->add(QStringLiteral("panicAlarm"), {}, receiver, slot);
}

bool FakePartition::quickExit(QObject* receiver, const char* slot)
{
    return requests->add(QStringLiteral("quickExit"), {}, receiver, slot);
}

CommandPanel::CommandPanel()
    : partition(&requests)
{
}

secpanel::Partition* CommandPanel::currentPartition() const
{
    return const_cast<FakePartition*>(&partition);
}

bool CommandPanel::virtualKeypadEnable(bool on, QObject* receiver, const char* slot)
{
    return requests.add(QStringLiteral("virtualKeypad"), {on}, receiver, slot);
}

bool CommandPanel::enroll(QObject* receiver, const char* slot)
{
    return requests.add(QStringLiteral("enroll"), {}, receiver, slot);
}

void CommandPanel::getGbPartStatus()
{
    requests.add(QStringLiteral("partStatus"), {}, nullptr, nullptr);
}

bool CommandPanel::switchPartition(int partition, QObject* receiver, const char* slot, const QString& code)
{
    return requests.add(QStringLiteral("switchPartition"), {partition, code}, receiver, slot);
}
