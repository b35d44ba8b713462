#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Builders of application messages as the panel sends them (what a test
// injects into a FakePacketDevice), and readers of the keypad's messages.
// Messages start with the command word; a request that awaits an answer
// carries its sequence byte right after it.
class PanelMessage
{
public:
    // 05 02 seq code: answers the request that carried sequence seq.
    static QByteArray commandResponse(quint8 seq, quint8 code);
    // 05 01 command code: refuses the request with that command.
    static QByteArray commandError(quint16 command, quint8 code);
    // Command word then the payload, given as hex ("0a 01 ff" or "0a01ff").
    static QByteArray command(quint16 command, const char* payloadHex = "");
    // Command word, sequence byte, then the body (as bytes or as hex): a
    // message that awaits a Command Response, from either side.
    static QByteArray withSequence(quint16 command, quint8 seq, const QByteArray& body);
    static QByteArray withSequence(quint16 command, quint8 seq, const char* bodyHex);

    // Command word and sequence byte of a message the keypad wrote, after
    // prefixSize bytes of prefix (an access-code record).
    static quint16 commandOf(const QByteArray& message, int prefixSize = 0);
    static quint8 sequenceOf(const QByteArray& message, int prefixSize = 0);
    // Command words of the messages, as "060A 0502 ...".
    static QString commandsOf(const QList<QByteArray>& messages);
};
