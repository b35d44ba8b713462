/*
 * Keeps one KivoTrouble per code and rebuilds the partition's top-level trouble list from the
 * module-status set's answers. Entering clears the list and requests the whole list. The
 * grouped-status signal then reaches systemTroublesStatus, which sorts the codes and places each
 * one under its group or at the top. Trouble-detail signals fill each trouble's devices. groupOf
 * maps a member code to its group by device type and number, while isValidCode and MaxTroubles
 * keep the cache bounded.
 */
#include "secpanel/KivoTroubles.h"

#include "kivo/ModuleStatusSet.h"
#include "secpanel/KivoPartition.h"
#include "secpanel/KivoTrouble.h"
#include "secpanel/SecpanelLog.h"

#include <QList>

#include <algorithm>
#include <initializer_list>

namespace secpanel {

namespace {

constexpr int G = KivoTroubles::GroupFlag;

bool inList(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

KivoTroubles::KivoTroubles(KivoPartition* partition)
    : KivoModeActivity(partition->kivoPanel(), partition->number(), partition, partition)
    , m_partition(partition)
{
    // Both signals stay connected for the object's lifetime. Their slots check no state, so a push
    // rebuilds the list even while Idle.
    kivo::ModuleStatusSet* status = application()->moduleStatusSet;
    connect(status, &kivo::ModuleStatusSet::groupedTroubleStatus, this, &KivoTroubles::systemTroublesStatus);
    connect(status, &kivo::ModuleStatusSet::troubleDetail, this, &KivoTroubles::troubleDetail);
}

bool KivoTroubles::isGroupCode(int code)
{
    // Twelve group codes, each the group flag with a small number and no device type.
    return inList(code, {G | 0x01, G | 0x02, G | 0x03, G | 0x04, G | 0x0C, G | 0x21, G | 0x22, G | 0x80, G | 0x81,
                         G | 0x84, G | 0x86, G | 0x8A});
}

bool KivoTroubles::isValidCode(int code)
{
    // Rejects any bit above the low 24 other than the group flag; for example, 0x40000000 fails.
    if (code & ~(GroupFlag | 0xFFFFFF))
        return false;
    // A flagged code must have type 0: G | 0x84 passes, while G | 0x010084 fails.
    return !(code & GroupFlag) || (code & 0xFF0000) == 0;
}

int KivoTroubles::groupOf(int code)
{
    // A trouble of the whole list (group flag) that is no group itself
    // belongs to none: it stays at the top level where it can be seen.
    if (code & GroupFlag)
        return 0;
    const int type = (code >> 16) & 0xFF;
    const int number = code & 0xFFFF;

    // With no device type, the number alone decides; for example, code 63 (LossOfTimeCode) goes to
    // G | 0x21.
    if (type == 0) {
        if (inList(number, {5, 59}))
            return G | 0x22;
        if (inList(number, {48, 53, 58, 63, 140}))
            return G | 0x21;
        if (inList(number, {55, 56, 144, 145, 146, 147}))
            return G | 0x02;
        if (number == 132)
            return G | 0x84;
        if (inList(number, {134, 135, 136}))
            return G | 0x86;
        return 0;
    }
    if (inList(type, {1, 2, 3, 6})) {
        // Numbers 1 to 4 name their own group: type 2, number 3 (code 0x020003) gives G | 0x03.
        if (number >= 1 && number <= 4)
            return G | number;
        if (number == 9)
            return G | 0x84;
    }
    if (inList(type, {1, 2, 3, 4, 6}) && number == 12)
        return G | 0x0C;
    if (type == 4 && number == 3)
        return G | 0x03;
    if (type == 25 && number == 1)
        return G | 0x01;
    // The first match wins. Type 2, number 128 has passed the checks above and lands here in G |
    // 0x80.
    if (inList(type, {2, 16, 18, 19, 20, 21, 22, 23, 25})) {
        if (number == 128)
            return G | 0x80;
        if (number == 129)
            return G | 0x81;
        if (number == 138)
            return G | 0x8A;
    }
    // Types 20 and 21 share type 0's groups for numbers 132 and 134 to 136.
    if (inList(type, {20, 21})) {
        if (number == 132)
            return G | 0x84;
        if (inList(number, {134, 135, 136}))
            return G | 0x86;
    }
    // Type 28 has its own mapping: its number 128 goes to G | 0x22, not G | 0x80, since 28 is
    // absent from the list above.
    if (type == 28) {
        if (inList(number, {5, 6, 8, 80, 85, 96, 128}))
            return G | 0x22;
        if (number == 129)
            return G | 0x81;
    }
    // Any other type or number belongs to no group and stays at the top level.
    return 0;
}

KivoTrouble* KivoTroubles::trouble(int code)
{
    // value() gives null for an unknown code, so only known codes return here, before the range
    // checks.
    if (KivoTrouble* known = m_cache.value(code))
        return known;
    if (!isValidCode(code)) {
        qCWarning(lcSecpanel, "KivoTroubles: trouble code %x out of range, dropped", unsigned(code));
        return nullptr;
    }
    // m_cache never removes entries. Once 1024 distinct codes were made, every new code is
    // dropped, while known ones still resolve.
    if (m_cache.size() >= MaxTroubles) {
        qCWarning(lcSecpanel, "KivoTroubles: more than %d troubles, %x dropped", MaxTroubles, unsigned(code));
        return nullptr;
    }
    auto* made = new KivoTrouble(code, application(), this);
    m_cache.insert(code, made);
    return made;
}

bool KivoTroubles::enter(const QString& code, QObject* receiver, const char* slot)
{
    // Cleared before the request goes out, so the list stays empty until the answer arrives.
    troubles.clear();
    return KivoModeActivity::enter(code, receiver, slot);
}

bool KivoTroubles::sendEnter(const QString& code)
{
    // 0 and WholeList ask for every trouble. handleResult only folds the result into the mode's
    // enter state; the codes come through groupedTroubleStatus.
    return application()->moduleStatusSet->requestTroubles(0, WholeList, code, this, SLOT(handleResult(int)));
}

bool KivoTroubles::sendExit()
{
    // Passes false, where the bypass and user-functions modes pass true.
    return kivoPanel()->sendEnd(this, partitionNumber(), false, this, SLOT(handleExit(int)));
}

bool KivoTroubles::refresh(QObject* receiver, const char* slot)
{
    // Refused while Idle. Otherwise it re-enters without a code.
    if (state == Idle)
        return false;
    return enter(QString(), receiver, slot);
}

void KivoTroubles::finish()
{
    // Calls setState only, not sendExit.
    setState(Idle);
}

void KivoTroubles::systemTroublesStatus(const QSet<int>& codes, const QSet<int>& types)
{
    qCDebug(lcSecpanel, "[fn] - %s",
            "void secpanel::KivoTroubles::systemTroublesStatus(const QSet<int>&, const QSet<int>&)");
    // Each answer replaces the whole top-level list.
    troubles.clear();
    // With no types, the list stays empty after the clear.
    if (types.isEmpty()) {
        qCWarning(lcSecpanel, "!!! Trouble type list empty !!!");
        return;
    }
    // A QSet has no order, so sorting gives the list ascending code order. Group codes carry
    // 0x20000000 and therefore sort after every member code.
    QList<int> ascending = codes.values();
    std::sort(ascending.begin(), ascending.end());
    for (const int c : ascending) {
        // Null for an invalid code or one beyond MaxTroubles; that code is skipped.
        KivoTrouble* t = trouble(c);
        if (!t)
            continue;
        if (isGroupCode(c)) {
            t->clearSubTroubles();
            troubles.append(t);
        } else if (const int group = groupOf(c)) {
            t->setDevices({});
            // The group object is made on demand even when its code is absent from this answer. It
            // is not put into the top list here.
            if (KivoTrouble* owner = trouble(group))
                owner->addSubTrouble(t);
        } else {
            qCDebug(lcSecpanel, "unresolved trouble receive: %x", unsigned(c));
            troubles.append(t);
        }
    }
}

void KivoTroubles::troubleDetail(int code, const QVector<int>& devices)
{
    // May create the object for a code not yet listed, within the same limits.
    KivoTrouble* t = trouble(code);
    if (!t)
        return;
    QVector<int> known;
    for (const int device : devices) {
        // Keeps only 1 to MaxDevice in their given order; for example, 0 and 257 are logged and
        // dropped.
        if (device >= 1 && device <= MaxDevice)
            known.append(device);
        else
            qCWarning(lcSecpanel, "KivoTroubles: device %d of trouble %x out of range, dropped", device,
                      unsigned(code));
    }
    // Replaces the list, so an answer with no valid device leaves it empty.
    t->setDevices(known);
}

} // namespace secpanel

#include "moc_KivoTroubles.cpp"
