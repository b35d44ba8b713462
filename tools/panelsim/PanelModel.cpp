/*
 * Answers questions about the panel's state and applies the few changes that arming, emergencies
 * and disarming make to it. Partitions and zones are found by position, so number n is element
 * n-1, while users are searched by their number field and kept sorted by it when added. The check
 * functions are const and only return a verdict or result code; startArming, finishExitDelay and
 * disarm change the partition. The status-byte functions encode those same fields into the bytes
 * of the partition status record.
 */
#include "tools/panelsim/PanelModel.h"

#include <algorithm>

#include "tools/panelsim/WireFormat.h"

namespace panelsim {

// One flag per bit: a zone that is open and bypassed gives 0x01 | 0x80 = 0x81.
quint8 PanelModel::Zone::statusByte() const
{
    return static_cast<quint8>((open ? 0x01 : 0) | (tamper ? 0x02 : 0) | (fault ? 0x04 : 0)
                               | (lowBattery ? 0x08 : 0) | (alarm ? 0x20 : 0) | (alarmMemory ? 0x40 : 0)
                               | (bypassed ? 0x80 : 0));
}

// Numbers run from 1 to the count of partitions; anything else, 0 included, gives null, which the
// checks below use to reject a partition.
PanelModel::Partition* PanelModel::partition(int number)
{
    return number >= 1 && number <= partitions.size() ? &partitions[number - 1] : nullptr;
}

const PanelModel::Partition* PanelModel::partition(int number) const
{
    return number >= 1 && number <= partitions.size() ? &partitions[number - 1] : nullptr;
}

PanelModel::Zone* PanelModel::zone(int number)
{
    return number >= 1 && number <= zones.size() ? &zones[number - 1] : nullptr;
}

const PanelModel::Zone* PanelModel::zone(int number) const
{
    return number >= 1 && number <= zones.size() ? &zones[number - 1] : nullptr;
}

// Searched by the number field, not by position, since the list need not hold every user number.
const PanelModel::User* PanelModel::user(int number) const
{
    for (const User& candidate : users)
        if (candidate.number == number)
            return &candidate;
    return nullptr;
}

PanelModel::User* PanelModel::user(int number)
{
    return const_cast<User*>(static_cast<const PanelModel*>(this)->user(number));
}

// Numbers outside 1 to highestUser() give null, an existing user comes back unchanged, and a new
// one is inserted where it keeps users sorted: writing user 5 into users 3 and 7 puts it between
// them. The pointer points into users, so a later insertion may move it.
PanelModel::User* PanelModel::userToWrite(int number)
{
    if (number < 1 || number > highestUser())
        return nullptr;
    if (User* existing = user(number))
        return existing;
    User added;
    added.number = number;
    added.label = QStringLiteral("User %1").arg(number);
    added.partitions = partitionNumbers();
    auto at = std::lower_bound(users.begin(), users.end(), number,
                               [](const User& u, int n) { return u.number < n; });
    return users.insert(at, added);
}

QList<int> PanelModel::zonesOf(int partition) const
{
    QList<int> numbers;
    for (const Zone& zone : zones)
        if (zone.partition == partition)
            numbers.append(zone.number);
    return numbers;
}

QList<int> PanelModel::partitionNumbers() const
{
    QList<int> numbers;
    for (const Partition& partition : partitions)
        numbers.append(partition.number);
    return numbers;
}

// A partition with no zones, or a number no zone carries, counts as ready.
bool PanelModel::isReady(int partition) const
{
    for (const Zone& zone : zones)
        if (zone.partition == partition && zone.open && !zone.bypassed)
            return false;
    return true;
}

bool PanelModel::hasBypasses(int partition) const
{
    for (const Zone& zone : zones)
        if (zone.partition == partition && zone.bypassed)
            return true;
    return false;
}

// Each user's code is packed and compared byte for byte, so the first match in list order wins;
// users without a code never match.
int PanelModel::userForCode(const QByteArray& packedCode) const
{
    if (packedCode.isEmpty())
        return 0;
    for (const User& user : users)
        if (!user.code.isEmpty() && WireFormat::packCode(user.code) == packedCode)
            return user.number;
    return 0;
}

// Armed: bit 0, the arm bits and the delay bits, so stay (0x02) during its exit delay gives 0x01 |
// 0x02 | 0x20 = 0x23. Disarmed: 0x02 when ready, 0x08 when an open zone keeps it from arming.
quint8 PanelModel::statusByte1(const Partition& partition) const
{
    if (partition.isArmed())
        return static_cast<quint8>(0x01 | partition.armBits | (partition.exitDelay ? 0x20 : 0)
                                   | (partition.entryDelay ? 0x40 : 0));
    return isReady(partition.number) ? 0x02 : 0x08;   // Ready to Arm, Not Ready
}

// An alarm sets both 0x01 and 0x40; 0x02 stands for any trouble of the panel, the same for every
// partition, and 0x08 for a programming mode on this partition.
quint8 PanelModel::statusByte2(const Partition& partition) const
{
    return static_cast<quint8>((partition.alarm ? 0x01 : 0) | (troubles.isEmpty() ? 0 : 0x02)
                               | (hasBypasses(partition.number) ? 0x04 : 0) | (partition.mode >= 0 ? 0x08 : 0)
                               | (partition.alarmMemory ? 0x10 : 0) | (partition.chime ? 0x20 : 0)
                               | (partition.alarm ? 0x40 : 0));
}

quint8 PanelModel::statusByte3(const Partition& partition) const
{
    // Bit 1: a fire alarm, the fire key's or a fire zone's; bit 6: arming in
    // progress.
    bool fire = partition.fireAlarm;
    for (const Zone& zone : zones)
        fire = fire || (zone.partition == partition.number && zone.fire && zone.alarm);
    return static_cast<quint8>((fire ? 0x02 : 0) | (partition.preAlert ? 0x40 : 0));
}

bool PanelModel::isKnownArmMode(int mode)
{
    return armBitsFor(mode) != 0;
}

bool PanelModel::isGlobalArmMode(int mode)
{
    return mode == 11 || mode == 12;
}

// 0x10 marks the modes without entry delay; quick arm and the global modes share the away or stay
// bits.
quint8 PanelModel::armBitsFor(int mode)
{
    switch (mode) {
    case 1:    // stay
    case 11:   // global stay
        return 0x02;
    case 2:    // away
    case 5:    // quick arm
    case 12:   // global away
        return 0x04;
    case 3:    // away without entry delay
        return 0x04 | 0x10;
    case 4:    // night
        return 0x08;
    case 7:    // instant stay
        return 0x02 | 0x10;
    default:
        return 0;
    }
}

// Works from the arm bits, so modes with equal bits share a type: mode 3 gives 0x14 and so 8, mode
// 5 gives 0x04 and so 2, like away.
int PanelModel::armingTypeFor(int mode)
{
    switch (armBitsFor(mode)) {
    case 0x02:
        return 1;   // Stay Armed
    case 0x04:
        return 2;   // Away Armed
    case 0x08:
        return 4;   // Night Armed
    case 0x12:
        return 7;   // Stay, No Delay
    case 0x14:
        return 8;   // Away, No Delay
    default:
        return 0;
    }
}

// Partition 0 means the keypad's own partition; the code counts only with outputCode, otherwise
// any code or none passes.
int PanelModel::checkOutput(int partitionNumber, int output, const QByteArray& packedCode) const
{
    const int target = partitionNumber == 0 ? keypadPartition : partitionNumber;
    if (!partition(target))
        return InvalidPartition;
    if (output < 1 || output > outputs)
        return OutputNotDefined;
    return outputCode ? checkCode(target, packedCode).result : Ok;
}

// Checks run in order: the partition exists (0 passes), a code is given, it belongs to a user, and
// that user holds the partition. With 0 the verdict lists every partition of the user that the
// panel has; a user lacking the named partition gets InvalidCode and no user.
PanelModel::Verdict PanelModel::checkCode(int partitionNumber, const QByteArray& packedCode) const
{
    Verdict verdict;
    if (partitionNumber != 0 && !partition(partitionNumber)) {
        verdict.result = InvalidPartition;
        return verdict;
    }
    if (packedCode.isEmpty()) {
        verdict.result = CodeRequired;
        return verdict;
    }
    verdict.user = userForCode(packedCode);
    if (verdict.user == 0) {
        verdict.result = InvalidCode;
        return verdict;
    }
    const User* owner = user(verdict.user);
    if (partitionNumber == 0) {
        for (int p : owner->partitions)
            if (partition(p))
                verdict.partitions.append(p);
    } else if (owner->partitions.contains(partitionNumber)) {
        verdict.partitions.append(partitionNumber);
    } else {
        verdict.result = InvalidCode;
        verdict.user = 0;
    }
    return verdict;
}

// A global mode widens the code check to all of the user's partitions. Partitions already armed
// are left out rather than refused, so the verdict can be Ok with no partitions. Busy is tested
// over every target before NotReady.
PanelModel::Verdict PanelModel::checkArm(int partitionNumber, int mode, const QByteArray& packedCode) const
{
    if (!isKnownArmMode(mode)) {
        Verdict verdict;
        verdict.result = InvalidMode;
        return verdict;
    }
    Verdict verdict = checkCode(isGlobalArmMode(mode) ? 0 : partitionNumber, packedCode);
    if (verdict.result != Ok)
        return verdict;
    QList<int> targets;
    for (int p : verdict.partitions)
        if (!partition(p)->isArmed())
            targets.append(p);
    for (int p : targets) {
        if (partition(p)->mode >= 0) {
            Verdict refused;
            refused.result = Busy;
            return refused;
        }
    }
    for (int p : targets) {
        if (!isReady(p)) {
            Verdict refused;
            refused.result = NotReady;
            return refused;
        }
    }
    verdict.partitions = targets;
    return verdict;
}

PanelModel::Verdict PanelModel::checkDisarm(int partitionNumber, const QByteArray& packedCode) const
{
    return checkCode(partitionNumber, packedCode);
}

// Partition 0 is judged only by the global keypad option, the code ignored; without a code any
// existing partition may be shown.
int PanelModel::checkSwitch(int partitionNumber, const QByteArray& packedCode) const
{
    if (partitionNumber == 0)
        return globalKeypad ? Ok : InvalidPartition;
    if (!partition(partitionNumber))
        return InvalidPartition;
    if (packedCode.isEmpty())
        return Ok;
    const User* owner = user(userForCode(packedCode));
    return owner && owner->partitions.contains(partitionNumber) ? Ok : InvalidCode;
}

// Only kind 1 sets fireAlarm, and an earlier fire alarm stays set; emergencyAlarm keeps the
// partition in alarm until disarm.
int PanelModel::raiseEmergency(int number, int kind)
{
    Partition* p = partition(number);
    if (!p)
        return InvalidPartition;
    constexpr int Fire = 1;
    constexpr int Panic = 3;
    if (kind < Fire || kind > Panic)
        return InvalidAlarmType;
    p->alarm = true;
    p->emergencyAlarm = true;
    p->fireAlarm = p->fireAlarm || kind == Fire;
    return Ok;
}

// Checks nothing itself; an unknown mode leaves armBits 0, so the partition stays disarmed.
void PanelModel::startArming(int number, int mode)
{
    if (Partition* p = partition(number)) {
        p->armBits = armBitsFor(mode);
        p->armingType = armingTypeFor(mode);
        p->exitDelay = true;
    }
}

void PanelModel::finishExitDelay(int number)
{
    if (Partition* p = partition(number))
        p->exitDelay = false;
}

// Every standing alarm turns into memory: the partition's, its fire alarm and each of its zones'.
// The programming mode, chime and pre-alert stay as they are.
void PanelModel::disarm(int number)
{
    Partition* p = partition(number);
    if (!p)
        return;
    p->armBits = 0;
    p->armingType = 0;
    p->exitDelay = false;
    p->entryDelay = false;
    p->emergencyAlarm = false;
    if (p->alarm) {
        p->alarm = false;
        p->alarmMemory = true;
    }
    if (p->fireAlarm) {
        p->fireAlarm = false;
        p->fireAlarmMemory = true;
    }
    for (Zone& zone : zones) {
        if (zone.partition == number && zone.alarm) {
            zone.alarm = false;
            zone.alarmMemory = true;
        }
    }
}

// The offset is added on each call, so the panel's clock keeps running after a date write moved
// it.
QDateTime PanelModel::now() const
{
    return QDateTime::currentDateTime().addSecs(clockOffsetSeconds);
}

} // namespace panelsim
