/*
 * Implements the fakes for panel-command tests: user functions, user bypass, access codes, a
 * partition and a panel. Nearly every method passes an operation name, its arguments, the receiver
 * and the slot to ModelRequests::add and returns add's result, so the test decides whether and how
 * each request is answered. All fakes of one CommandPanel share its ModelRequests: the panel hands
 * its own to the partition and installer, and the partition hands that same pointer to each
 * activity and sub-fake. arm is the exception: it lists its arguments in armCalls and returns
 * armActivity without recording a request.
 */
#include "tests/support/FakePartition.h"

#include <algorithm>

// events gets the same ModelRequests, so event-log reads land in the same record as the user
// functions' own requests.
FakeUserFunctions::FakeUserFunctions(ModelRequests* requests)
    : events(requests)
    , m_requests(requests)
{
}

bool FakeUserFunctions::enter(const QString& code, QObject* receiver, const char* slot)
{
    // The userFunctions. prefix keeps this apart from the other modes' enter and exit requests,
    // because they all share one record.
    return m_requests->add(QStringLiteral("userFunctions.enter"), {code}, receiver, slot);
}

bool FakeUserFunctions::exit(QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("userFunctions.exit"), {}, receiver, slot);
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
    // QVariant::fromValue stores the whole QVector<QTime> as one argument, because QVariant has no
    // constructor that takes it directly.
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

// The code follows receiver and slot in the signature, yet it is the only argument recorded.
bool FakeUserFunctions::toggleCrane(QObject* receiver, const char* slot, const QString& code)
{
    return m_requests->add(QStringLiteral("toggleCrane"), {code}, receiver, slot);
}

bool FakeUserFunctions::userCallup(QObject* receiver, const char* slot, const QString& code)
{
    return m_requests->add(QStringLiteral("userCallup"), {code}, receiver, slot);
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

namespace {

// Sets as lists of ascending numbers, which compare as values.
QVariantList sortedSets(const QVector<QSet<int> >& sets)
{
    QVariantList lists;
    for (const QSet<int>& set : sets) {
        // QSet iteration order is unspecified, so the values are sorted to make equal sets record
        // the same list. For example, {3, 1} becomes [1, 3].
        QList<int> numbers = set.values();
        std::sort(numbers.begin(), numbers.end());
        // An empty set still adds one entry, an empty list, so each position keeps its user.
        QVariantList list;
        for (const int number : numbers)
            list << number;
        // The list is wrapped in a QVariant so it becomes one entry. Appending the QVariantList
        // itself with << would splice its numbers into lists.
        lists << QVariant(list);
    }
    return lists;
}

} // namespace

FakeAccessCodes::FakeAccessCodes(ModelRequests* requests)
    : m_requests(requests)
{
}

bool FakeAccessCodes::enter(const QString& code, QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("accessCodes.enter"), {code}, receiver, slot);
}

bool FakeAccessCodes::exit(QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("accessCodes.exit"), {}, receiver, slot);
}

bool FakeAccessCodes::getAccessCodes(int first, int count, QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("getAccessCodes"), {first, count}, receiver, slot);
}

bool FakeAccessCodes::setAccessCodes(int first, const QStringList& codes, QObject* receiver, const char* slot)
{
    // The whole QStringList is recorded as one argument after first.
    return m_requests->add(QStringLiteral("setAccessCodes"), {first, codes}, receiver, slot);
}

bool FakeAccessCodes::getUserAttributes(int first, int count, QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("getUserAttributes"), {first, count}, receiver, slot);
}

bool FakeAccessCodes::setUserAttributes(int first, const QVector<QSet<int> >& attributes, QObject* receiver,
                                        const char* slot)
{
    // The sets pass through sortedSets, so a check can compare the lists per user without
    // depending on QSet order.
    return m_requests->add(QStringLiteral("setUserAttributes"), {first, sortedSets(attributes)}, receiver,
                           slot);
}

bool FakeAccessCodes::getUserPartitions(int first, int count, QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("getUserPartitions"), {first, count}, receiver, slot);
}

bool FakeAccessCodes::setUserPartitions(int first, const QVector<QSet<int> >& partitions, QObject* receiver,
                                        const char* slot)
{
    return m_requests->add(QStringLiteral("setUserPartitions"), {first, sortedSets(partitions)}, receiver,
                           slot);
}

bool FakeAccessCodes::setUserLabel(int user, const QString& label, QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("setUserLabel"), {user, label}, receiver, slot);
}

bool FakeAccessCodes::getProxTags(int first, int count, QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("getProxTags"), {first, count}, receiver, slot);
}

bool FakeAccessCodes::enrollProxTag(int user, QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("enrollProxTag"), {user}, receiver, slot);
}

bool FakeAccessCodes::deleteProxTag(int user, QObject* receiver, const char* slot)
{
    return m_requests->add(QStringLiteral("deleteProxTag"), {user}, receiver, slot);
}

// Each activity is named for the prefix its enter and exit are recorded under. For example,
// cancelActivity records cancel.enter and cancel.exit.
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
    , codes(requests)
{
}

secpanel::Activity* FakePartition::arm(int mode, int partition)
{
    // Nothing goes into requests here. The test reads armCalls, and entering the returned activity
    // records arm.enter.
    armCalls.append(qMakePair(mode, partition));
    return &armActivity;
}

bool FakePartition::disarm(QObject* receiver, const char* slot, const QString& code, bool global)
{
    return requests->add(QStringLiteral("disarm"), {code, global}, receiver, slot);
}

bool FakePartition::toggleDoorChimeExtended(QObject* receiver, const char* slot, const QString& code)
{
    // This is recorded under doorChime, not under the method's name.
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

bool FakePartition::setPartitionMode(QObject* receiver, const char* slot, const QString& code, quint8 mode,
                                     bool flag)
{
    // The arguments are recorded as code, then the mode as an int, then flag.
    return requests->add(QStringLiteral("partitionMode"), {code, int(mode), flag}, receiver, slot);
}

bool FakePartition::quickExit(QObject* receiver, const char* slot)
{
    return requests->add(QStringLiteral("quickExit"), {}, receiver, slot);
}

// requests is declared before partition and installer, so it is constructed first, and the pointer
// they keep refers to a built object.
CommandPanel::CommandPanel()
    : partition(&requests)
    , installer(&requests)
{
    // Points the FakePanel member at the installer fake, which is a member of this panel and lives
    // as long as it does.
    m_installerFunctions = &installer;
}

secpanel::Partition* CommandPanel::currentPartition() const
{
    // The method is const, so &partition is a pointer to const. The const is cast away because the
    // interface returns a mutable Partition*.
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
    // No receiver or slot is given, and add's result is dropped because the method returns void.
    requests.add(QStringLiteral("partStatus"), {}, nullptr, nullptr);
}

bool CommandPanel::switchPartition(int partition, QObject* receiver, const char* slot, const QString& code)
{
    // The arguments are recorded as partition, then code.
    return requests.add(QStringLiteral("switchPartition"), {partition, code}, receiver, slot);
}

bool CommandPanel::authorizeUpdate()
{
    // This is recorded with no receiver or slot.
    return requests.add(QStringLiteral("authorizeUpdate"), {}, nullptr, nullptr);
}
