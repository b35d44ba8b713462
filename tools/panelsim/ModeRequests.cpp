/*
 * Decides whether a keypad request may run under the partitions' current modes, checks the code
 * that Enter Mode is given, and carries out the user-function toggles on a PanelModel.
 * requiredMode reads the request's payload to find the mode it needs and the partitions it names,
 * and inItsMode compares these against each partition's mode. The toggle helpers check every named
 * partition before changing any, so one unknown number leaves the model untouched. Their reply
 * codes come from the first partition's new state.
 */
#include "tools/panelsim/ModeRequests.h"

#include "tools/panelsim/WireFormat.h"

namespace panelsim {

namespace {

// The mode a request belongs to, -1 for none; *partitions the partitions it
// names, none when it names none.
int requiredMode(const PanelProtocol::Incoming& message, QList<int>* partitions)
{
    // The fields are read in wire order, so each case reads a leading partition number before any
    // later byte.
    WireFormat::Stream in(message.data);
    // Cleared first, so that a request naming no partition leaves the caller's list empty.
    partitions->clear();
    switch (message.command) {
    case 0x0736:
    case 0x0737:
    case 0x0738:
    case 0x073C:
    case 0x0746:
    case 0x0747:
    case 0x0748:
    case 0x0750:
        // These name no partition, so any one partition in access-code programming lets them
        // through.
        return ModeRequests::AccessCodesMode;
    case 0x074C:
        partitions->append(in.readVarNumber());
        return ModeRequests::AccessCodesMode;
    case 0x0733:
    case 0x0743:
    case 0x0739:
    case 0x0749:
        partitions->append(in.readVarNumber());
        return ModeRequests::UserFunctionsMode;
    case 0x0742: {   // action, then the partitions as a bitmap without a count
        quint8 action = 0;
        in >> action;
        *partitions = WireFormat::bitNumbers(WireFormat::readRest(in));
        return ModeRequests::UserFunctionsMode;
    }
    case 0x0907: {   // action, then the partitions as a bit set with its count
        quint8 action = 0;
        in >> action;
        *partitions = WireFormat::readRequestBitSet(in);
        return ModeRequests::UserFunctionsMode;
    }
    case 0x0732:
    case 0x0734:
    case 0x0744:
    case 0x0905:
    case 0x0906:
    case 0x01A2:
        return ModeRequests::UserFunctionsMode;
    case 0x0916: {
        partitions->append(in.readVarNumber());
        quint8 mode = 0;
        in >> mode;
        // Set Partition Mode needs user functions only when it asks for the user walk test (3).
        // Other partition modes, such as the system test (1), give -1, so they may be sent at any
        // time.
        return mode == ModeRequests::UserWalkTestPartitionMode ? ModeRequests::UserFunctionsMode : -1;
    }
    case 0x074A:
        partitions->append(in.readVarNumber());
        return ModeRequests::UserBypassMode;
    default:
        return -1;
    }
}

} // namespace

bool ModeRequests::inItsMode(const PanelModel& model, const PanelProtocol::Incoming& message)
{
    QList<int> partitions;
    const int mode = requiredMode(message, &partitions);
    if (mode < 0)
        return true;
    // Partition 0 names none.
    partitions.removeAll(0);
    // A partition the panel lacks is refused as such by the request itself.
    for (int number : qAsConst(partitions))
        if (!model.partition(number))
            return true;
    // With no partition named, including when every named one was 0, one partition in the mode is
    // enough. For example, partitions 1 and 2 in modes 0 and 2 let a user-functions request
    // through.
    if (partitions.isEmpty()) {
        for (const PanelModel::Partition& p : model.partitions)
            if (p.mode == mode)
                return true;
        // No partition is in the required mode, so the request is refused.
        return false;
    }
    // Every partition it names.
    for (int number : qAsConst(partitions))
        if (model.partition(number)->mode != mode)
            return false;
    return true;
}

PanelModel::Verdict ModeRequests::checkEntry(const PanelModel& model, int partition, int mode,
                                             const QByteArray& packedCode)
{
    // Other modes, such as user bypass (3), take any valid code of a user of the partition.
    if (mode != InstallerMode && mode != AccessCodesMode && mode != UserFunctionsMode)
        return model.checkCode(partition, packedCode);
    PanelModel::Verdict verdict;
    // Partition 0 is let through here as naming none, but any other number must exist in the
    // model.
    if (partition != 0 && !model.partition(partition)) {
        verdict.result = PanelModel::InvalidPartition;
        return verdict;
    }
    // An empty code is answered before any comparison, so an empty stored installer code can never
    // match it.
    if (packedCode.isEmpty()) {
        verdict.result = PanelModel::CodeRequired;
        return verdict;
    }
    if (mode == InstallerMode) {
        // When the installer code is set and matches, the default-constructed verdict goes back
        // unchanged.
        if (model.installerCode.isEmpty() || WireFormat::packCode(model.installerCode) != packedCode)
            verdict.result = PanelModel::InvalidCode;
        return verdict;
    }
    verdict = model.checkCode(partition, packedCode);
    // A valid code of any user other than the master is refused. A fresh Verdict is made, so that
    // user's details are not passed on with the refusal.
    if (verdict.result == PanelModel::Ok && verdict.user != model.masterUser) {
        verdict = PanelModel::Verdict();
        verdict.result = PanelModel::InvalidCode;
    }
    return verdict;
}

bool ModeRequests::apply(int action, bool current)
{
    // Any action other than 0 or 1 toggles. For example, action 2 with current true gives false,
    // and so does action 7.
    return action == 0 ? false : action == 1 ? true : !current;
}

int ModeRequests::remoteService(PanelModel& model)
{
    constexpr int NotAllowed = 1;
    if (!model.remoteServiceAllowed)
        return NotAllowed;
    // Each allowed call flips the switch, so two calls in a row restore it.
    model.remoteService = !model.remoteService;
    return model.remoteService ? 2 : 3;
}

int ModeRequests::autoArm(PanelModel& model, int action, const QList<int>& partitions)
{
    if (partitions.isEmpty())
        return PanelModel::InvalidPartition;
    // Every partition is checked before any is changed, so a bad number changes nothing.
    for (int p : partitions)
        if (!model.partition(p))
            return PanelModel::InvalidPartition;
    for (int p : partitions) {
        bool& on = model.partition(p)->autoArm;
        on = apply(action, on);
    }
    // When toggling partitions whose states differ, they stay different. The reply then reflects
    // the first listed partition only.
    return model.partition(partitions.first())->autoArm ? 2 : 3;
}

int ModeRequests::lateToOpen(PanelModel& model, int action, const QList<int>& partitions)
{
    if (partitions.isEmpty())
        return PanelModel::InvalidPartition;
    for (int p : partitions)
        if (!model.partition(p))
            return PanelModel::InvalidPartition;
    for (int p : partitions) {
        bool& on = model.partition(p)->lateToOpen;
        on = apply(action, on);
    }
    // Same order and validation as autoArm, but on replies 1 and off replies 2.
    return model.partition(partitions.first())->lateToOpen ? 1 : 2;
}

QByteArray ModeRequests::lateToOpenBitmap(const PanelModel& model)
{
    QList<int> on;
    // Walks the partitions in the model's order and collects the numbers of those with late to
    // open set.
    for (const PanelModel::Partition& partition : model.partitions)
        if (partition.lateToOpen)
            on.append(partition.number);
    return WireFormat::bitmap(on);
}

QByteArray ModeRequests::testNotice(int partition, int type, bool on)
{
    // The partition is a variable-length number, followed by one byte for the test type and one
    // byte for the state.
    QByteArray data = WireFormat::varNumber(partition);
    data.append(char(type));
    data.append(char(on ? 1 : 0));
    return data;
}

} // namespace panelsim
