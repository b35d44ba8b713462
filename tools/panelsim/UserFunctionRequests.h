#pragma once

#include "tools/panelsim/PanelModel.h"
#include "tools/panelsim/PanelProtocol.h"

namespace panelsim {

// The requests of the keypad's user functions, answered from the panel's
// state and kept where they write: the date and time (kept as an offset to
// the machine's clock), the auto-arm and late-to-open times, the phone
// numbers, the event log's text pages, and the reply to a remote reset.
class UserFunctionRequests
{
public:
    using Incoming = PanelProtocol::Incoming;

    // The user activity that carries the reply to a remote reset.
    static constexpr int RemoteResetActivity = 19;
    // The panel's answer to a value it cannot take or give (a page the
    // event does not have, an invalid date, a phone number out of range).
    static constexpr quint8 InvalidValue = 1;

    // 0x0731, 0x0741, 0x0733, 0x0743, 0x0739, 0x0749, 0x0734, 0x0744;
    // false for any other command.
    static bool configuration(PanelProtocol* protocol, PanelModel& model, const Incoming& message);
    // 0x01A2: kind byte, page byte; answered with 0x41A2.
    static void singleEvent(PanelProtocol* protocol, PanelModel& model, const Incoming& message);
    // User activity 19 with the packed reply: 0 and the end of the reset
    // for the reply the panel wants, 17 for another one (or none pending).
    static void remoteResetReply(PanelProtocol* protocol, PanelModel& model, const Incoming& message,
                                 const QByteArray& packedReply);

    // 0x0242 records of a remote reset: asked with its code, ended.
    static QByteArray remoteResetRequired(const QString& code);
    static QByteArray remoteResetEnded();
    // 0x41A2 of one text page.
    static QByteArray eventText(int page, bool last, const QString& text);
    // A phone number of the panel file as the panel keeps it; empty when it
    // is not 1 to 32 digits.
    static QString phoneNumberDigits(const QString& number);
};

} // namespace panelsim
