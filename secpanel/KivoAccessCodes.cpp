/*
 * Access-code programming for one Kivo partition. sendEnter asks the configuration set to enter
 * the access-codes mode with the given code, and sendExit sends the panel's end command for the
 * partition. Reads and writes go to the application's configuration set with the caller's receiver
 * and slot. Each queued request except the proximity-tag listing marks a step open in m_stepOpen,
 * which the next sendEnter resets.
 */
#include "secpanel/KivoAccessCodes.h"

#include "kivo/ConfigurationSet.h"
#include "secpanel/KivoPartition.h"

namespace secpanel {

namespace {

// Tag values of the proximity-tag write.
constexpr int EnrolTag = -1;
// These are passed as the tag argument of writeProxTag by enrollProxTag and deleteProxTag.
constexpr int DeleteTag = 0;

} // namespace

KivoAccessCodes::KivoAccessCodes(KivoPartition* partition)
    : KivoModeActivity(partition->kivoPanel(), partition->number(), partition, partition)
    , m_partition(partition)
{
}

bool KivoAccessCodes::sendEnter(const QString& code)
{
    // Reset on each entry so that a step from an earlier session does not carry over.
    m_stepOpen = false;
    // The answer goes to this object's handleResult rather than straight to a caller.
    return application()->configurationSet->enterMode(partitionNumber(), AccessCodesMode, code, 1, this,
                                                       SLOT(handleResult(int)));
}

bool KivoAccessCodes::opensStep(bool sent)
{
    // Once any request is queued, this stays true until the next sendEnter; a refused request
    // leaves it unchanged. It returns sent so each request can be wrapped in one expression.
    m_stepOpen = m_stepOpen || sent;
    return sent;
}

bool KivoAccessCodes::sendExit()
{
    return kivoPanel()->sendEnd(this, partitionNumber(), true, this, SLOT(handleExit(int)));
}

bool KivoAccessCodes::getAccessCodes(int first, int count, QObject* receiver, const char* slot)
{
    return opensStep(application()->configurationSet->readAccessCodes(first, count, receiver, slot));
}

bool KivoAccessCodes::setAccessCodes(int first, const QStringList& codes, QObject* receiver, const char* slot)
{
    return opensStep(application()->configurationSet->writeAccessCodes(first, codes, receiver, slot));
}

bool KivoAccessCodes::getUserAttributes(int first, int count, QObject* receiver, const char* slot)
{
    return opensStep(application()->configurationSet->readUserAttributes(first, count, receiver, slot));
}

bool KivoAccessCodes::setUserAttributes(int first, const QVector<QSet<int> >& attributes, QObject* receiver,
                                        const char* slot)
{
    return opensStep(application()->configurationSet->writeUserAttributes(first, attributes, receiver, slot));
}

bool KivoAccessCodes::getUserPartitions(int first, int count, QObject* receiver, const char* slot)
{
    return opensStep(application()->configurationSet->readUserPartitions(first, count, receiver, slot));
}

bool KivoAccessCodes::setUserPartitions(int first, const QVector<QSet<int> >& partitions, QObject* receiver,
                                        const char* slot)
{
    return opensStep(application()->configurationSet->writeUserPartitions(first, partitions, receiver, slot));
}

bool KivoAccessCodes::setUserLabel(int user, const QString& label, QObject* receiver, const char* slot)
{
    // The single label is wrapped in a one-element list.
    return opensStep(application()->configurationSet->writeUserLabel(user, {label}, receiver, slot));
}

bool KivoAccessCodes::getProxTags(int first, int count, QObject* receiver, const char* slot)
{
    // Listing tags does not pass through opensStep, so it never marks a step open.
    return application()->configurationSet->readProxTags(first, count, receiver, slot);
}

bool KivoAccessCodes::enrollProxTag(int user, QObject* receiver, const char* slot)
{
    // Identical to deleteProxTag except for the tag value.
    return opensStep(
        application()->configurationSet->writeProxTag(partitionNumber(), user, EnrolTag, receiver, slot));
}

bool KivoAccessCodes::deleteProxTag(int user, QObject* receiver, const char* slot)
{
    return opensStep(
        application()->configurationSet->writeProxTag(partitionNumber(), user, DeleteTag, receiver, slot));
}

} // namespace secpanel

#include "moc_KivoAccessCodes.cpp"
