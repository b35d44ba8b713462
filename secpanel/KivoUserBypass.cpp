/*
 * Enters and leaves programming mode 3 for its partition and sends bypass requests for it.
 * Entering goes through the configuration set's enterMode with flag byte 0, and leaving goes
 * through the panel's end request. Each result folds into the mode state. A single zone is
 * bypassed by the zone itself, and several zones by one configuration-set request carrying their
 * numbers.
 */
#include "secpanel/KivoUserBypass.h"

#include "kivo/ConfigurationSet.h"
#include "secpanel/KivoPartition.h"
#include "secpanel/SecpanelLog.h"
#include "secpanel/Zone.h"

#include <QSet>

namespace secpanel {

namespace {

constexpr int WithoutCode = 0;   // flag byte of the enter request

} // namespace

KivoUserBypass::KivoUserBypass(KivoPartition* partition)
    : KivoModeActivity(partition->kivoPanel(), partition->number(), partition, partition)
    , m_partition(partition)
{
}

bool KivoUserBypass::sendEnter(const QString& code)
{
    // Sends flag byte 0, where user functions send WithCode (1). The code string still goes along.
    return application()->configurationSet->enterMode(partitionNumber(), Mode, code, WithoutCode, this,
                                                      SLOT(handleResult(int)));
}

bool KivoUserBypass::sendExit()
{
    // Passes true, as user functions do; the troubles pass false.
    return kivoPanel()->sendEnd(this, partitionNumber(), true, this, SLOT(handleExit(int)));
}

bool KivoUserBypass::bypassZone(Zone* zone, bool bypass, QObject* receiver, const char* slot)
{
    if (!zone) {
        qCWarning(lcSecpanel, "KivoUserBypass: bypass of no zone refused");
        return false;
    }
    // Hands over this partition, so the zone's request names this partition's number.
    return zone->setBypass(m_partition, bypass, receiver, slot);
}

bool KivoUserBypass::bypassZones(const QVector<Zone*>& zones, int value, QObject* receiver, const char* slot)
{
    QSet<int> numbers;
    // Null entries are skipped. An empty or all-null list still sends the request with no numbers.
    for (const Zone* zone : zones) {
        if (zone)
            numbers.insert(zone->number);
    }
    return application()->configurationSet->bypassZones(partitionNumber(), value, numbers, receiver, slot);
}

bool KivoUserBypass::bypassGroup(int action, int value, QObject* receiver, const char* slot)
{
    // action and value pass through unchanged, together with this partition's number.
    return application()->configurationSet->bypassGroup(action, partitionNumber(), value, receiver, slot);
}

} // namespace secpanel

#include "moc_KivoUserBypass.cpp"
