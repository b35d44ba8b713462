#pragma once

#include "tools/panelsim/PanelModel.h"
#include "tools/panelsim/PanelProtocol.h"

#include <QByteArray>
#include <QList>

namespace panelsim {

// The code checks of the programming modes and the user functions' toggles,
// worked out on the panel's state: the simulator sends what they decide.
class ModeRequests
{
public:
    // Mode numbers of Enter Mode (0x0704) and the lead-in notice.
    static constexpr int InstallerMode = 0;
    static constexpr int AccessCodesMode = 1;
    static constexpr int UserFunctionsMode = 2;
    static constexpr int UserBypassMode = 3;
    // Partition modes of Set Partition Mode (0x0916).
    static constexpr int SystemTestPartitionMode = 1;
    static constexpr int UserWalkTestPartitionMode = 3;
    // Test types of the test notice (0x023A).
    static constexpr int SystemTestType = 1;
    static constexpr int UserWalkTestType = 4;

    // Enter Mode's code check: installer programming takes only the
    // installer code, access-code programming and user functions only the
    // master user's code (17 for another code, 18 without one); the other
    // modes any user's code of the partition.
    static PanelModel::Verdict checkEntry(const PanelModel& model, int partition, int mode,
                                          const QByteArray& packedCode);

    // Whether the request may be taken now: the work of access-code
    // programming (the reads and writes of users), of user functions (the
    // schedules and the late-to-open switch, phone numbers, remote service,
    // call-up, auto-arm, the user walk test, the event buffer) and of user
    // bypass (a zone's bypass) only while that mode runs, on every partition
    // the request names (any partition when it names none). Anything else
    // at any time.
    static bool inItsMode(const PanelModel& model, const PanelProtocol::Incoming& message);

    // Action of a toggle request: 0 off, 1 on, 2 toggle.
    static bool apply(int action, bool current);
    // Remote service (0x0905): 1 when not allowed, else 2 on, 3 off.
    static int remoteService(PanelModel& model);
    // Auto-arm control (0x0907) of the named partitions: 2 on, 3 off (the
    // first partition's new state); InvalidPartition for one it lacks.
    static int autoArm(PanelModel& model, int action, const QList<int>& partitions);
    // Late-to-open control (0x0742): 1 on, 2 off, as for auto-arm.
    static int lateToOpen(PanelModel& model, int action, const QList<int>& partitions);
    // The partitions with late to open on, as 0x0732 reports them.
    static QByteArray lateToOpenBitmap(const PanelModel& model);

    // 0x023A: partition, test type, on (1) or off (0).
    static QByteArray testNotice(int partition, int type, bool on);
};

} // namespace panelsim
