#include "tools/panelsim/ModeRequests.h"

#include "tools/panelsim/WireFormat.h"

namespace panelsim {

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
