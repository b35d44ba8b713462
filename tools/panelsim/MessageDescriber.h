#pragma once

#include "tools/panelsim/PanelProtocol.h"

#include <QString>

namespace panelsim {

// One readable line per message: direction (K>P from the keypad, P>K to it),
// command number and name, sequence byte, and the fields the simulator
// knows. An access code is never shown: where a message carries one the line
// says only whether it was given; a message the describer does not know is
// shown as a byte count only when it comes from the keypad.
class MessageDescriber
{
public:
    static QString describeFromKeypad(const PanelProtocol::Incoming& message);
    static QString describeToKeypad(quint16 command, bool hasSeq, quint8 seq, const QByteArray& data);
    static QString commandName(quint16 command);
};

} // namespace panelsim
