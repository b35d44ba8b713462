#pragma once

#include "tools/panelsim/PanelModel.h"
#include "tools/panelsim/PanelProtocol.h"

namespace panelsim {

// The keypad's requests for data, answered from the panel's state without
// changing it (but for opening a view that takes a code): the Command
// Request 0x0800 (answered with the requested command itself) and the reads
// of the configuration group (answered with their 0x4xxx reply).
class DataRequests
{
public:
    using Incoming = PanelProtocol::Incoming;

    static void commandRequest(PanelProtocol* protocol, PanelModel& model, const Incoming& message);
    // False when the message is not a read this class answers.
    static bool configurationRead(PanelProtocol* protocol, const PanelModel& model, const Incoming& message);
};

} // namespace panelsim
