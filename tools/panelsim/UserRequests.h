#pragma once

#include "tools/panelsim/PanelModel.h"
#include "tools/panelsim/PanelProtocol.h"

namespace panelsim {

// User programming, answered from and kept in the panel's users: the reads
// of access codes (0x0736), attributes (0x0737) and code and tag flags
// (0x073C), and the writes of codes (0x0746; a code of codeLength 'a'
// deletes the user's code and tag), attributes (0x0747), partitions
// (0x0748), labels (0x0750) and proximity tags (0x074C). A tag enrolment is
// taken at once and waits for a presentation (PanelModel::proxEnrolUser);
// the keypad's follow-up write without a user assigns the presented tag.
// Answered whether or not access-code programming is entered.
class UserRequests
{
public:
    using Incoming = PanelProtocol::Incoming;

    // False when the message is not one of these.
    static bool handle(PanelProtocol* protocol, PanelModel& model, const Incoming& message);

    // In access-code programming, whether the request takes the panel into
    // a user's sub-function (a step), which the keypad's next cancel ends
    // instead of the mode: the reads of a user's code, attributes and
    // partitions (0x0736-0x0738), the code write that sets or deletes one
    // (0x0746), the label write (0x0750) and a tag enrolment or deletion
    // (0x074C naming a user). The flag reads of the user list (0x073C), the
    // attribute and partition writes and the enrolment's follow-up are
    // taken inside a step and open none.
    static bool opensStep(const Incoming& message);

    // The packed code as its digits: codeLength hex digits.
    static QString unpackCode(const QByteArray& packed, int codeLength);
};

} // namespace panelsim
