#include "tools/panelsim/ModeRequests.h"

#include "tools/panelsim/WireFormat.h"

namespace panelsim {

namespace {

// The mode a request belongs to, -1 for none; *partition the partition it
// names, 0 when it names none.
int requiredMode(const PanelProtocol::Incoming& message, int* partition)
{
    WireFormat::Stream in(message.data);
    *partition = 0;
    switch (message.command) {
    case 0x0736:
    case 0x0737:
    case 0x0738:
    case 0x073C:
    case 0x0746:
    case 0x0747:
    case 0x0748:
    case 0x0750:
        return ModeRequests::AccessCodesMode;
    case 0x074C:
        *partition = in.readVarNumber();
        return ModeRequests::AccessCodesMode;
    case 0x0733:
    case 0x0743:
    case 0x0739:
    case 0x0749:
        *partition = in.readVarNumber();
        return ModeRequests::UserFunctionsMode;
    case 0x0732:
    case 0x0742:
    case 0x0734:
    case 0x0744:
    case 0x0905:
    case 0x0906:
    case 0x0907:
    case 0x01A2:
        return ModeRequests::UserFunctionsMode;
    case 0x0916: {
        *partition = in.readVarNumber();
        quint8 mode = 0;
        in >> mode;
        return mode == ModeRequests::UserWalkTestPartitionMode ? ModeRequests::UserFunctionsMode : -1;
    }
    case 0x074A:
        *partition = in.readVarNumber();
        return ModeRequests::UserBypassMode;
    default:
        return -1;
    }
}

} // namespace

bool ModeRequests::inItsMode(const PanelModel& model, const PanelProtocol::Incoming& message)
{
    int partition = 0;
    const int mode = requiredMode(message, &partition);
    if (mode < 0)
        return true;
    // A partition the panel lacks is refused as such by the request itself.
    if (partition != 0 && !model.partition(partition))
        return true;
    for (const PanelModel::Partition& p : model.partitions)
        if (p.mode == mode && (partition == 0 || p.number == partition))
            return true;
    return false;
}

PanelModel::Verdict ModeRequests::checkEntry(const PanelModel& model, int partition, int mode,
                                             const QByteArray& packedCode)
{
    if (mode != InstallerMode && mode != AccessCodesMode && mode != UserFunctionsMode)
        return model.checkCode(partition, packedCode);
    PanelModel::Verdict verdict;
    if (partition != 0 && !model.partition(partition)) {
        verdict.result = PanelModel::InvalidPartition;
        return verdict;
    }
    if (packedCode.isEmpty()) {
        verdict.result = PanelModel::CodeRequired;
        return verdict;
    }
    if (mode == InstallerMode) {
        if (model.installerCode.isEmpty() || WireFormat::packCode(model.installerCode) != packedCode)
            verdict.result = PanelModel::InvalidCode;
        return verdict;
    }
    verdict = model.checkCode(partition, packedCode);
    if (verdict.result == PanelModel::Ok && verdict.user != model.masterUser) {
        verdict = PanelModel::Verdict();
        verdict.result = PanelModel::InvalidCode;
    }
    return verdict;
}

bool ModeRequests::apply(int action, bool current)
{
    return action == 0 ? false : action == 1 ? true : !current;
}

int ModeRequests::remoteService(PanelModel& model)
{
    constexpr int NotAllowed = 1;
    if (!model.remoteServiceAllowed)
        return NotAllowed;
    model.remoteService = !model.remoteService;
    return model.remoteService ? 2 : 3;
}

int ModeRequests::autoArm(PanelModel& model, int action, const QList<int>& partitions)
{
    if (partitions.isEmpty())
        return PanelModel::InvalidPartition;
    for (int p : partitions)
        if (!model.partition(p))
            return PanelModel::InvalidPartition;
    for (int p : partitions) {
        bool& on = model.partition(p)->autoArm;
        on = apply(action, on);
    }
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
    return model.partition(partitions.first())->lateToOpen ? 1 : 2;
}

QByteArray ModeRequests::lateToOpenBitmap(const PanelModel& model)
{
    QList<int> on;
    for (const PanelModel::Partition& partition : model.partitions)
        if (partition.lateToOpen)
            on.append(partition.number);
    return WireFormat::bitmap(on);
}

QByteArray ModeRequests::testNotice(int partition, int type, bool on)
{
    QByteArray data = WireFormat::varNumber(partition);
    data.append(char(type));
    data.append(char(on ? 1 : 0));
    return data;
}

} // namespace panelsim
