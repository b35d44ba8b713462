/*
 * Builds byte messages in the panel's layout and reads the command word and sequence byte back out
 * of messages the keypad wrote. Every builder starts with a big-endian command word from word().
 * Requests that await an answer put their sequence byte straight after that word.
 */
#include "tests/support/PanelMessage.h"

#include <QStringList>

namespace {

// High byte first: 0x0502 becomes the bytes 05 02.
QByteArray word(quint16 value)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(value >> 8));
    bytes.append(static_cast<char>(value & 0xFF));
    return bytes;
}

} // namespace

QByteArray PanelMessage::commandResponse(quint8 seq, quint8 code)
{
    // commandResponse(7, 0) gives 05 02 07 00.
    return word(0x0502) + char(seq) + char(code);
}

QByteArray PanelMessage::commandError(quint16 command, quint8 code)
{
    return word(0x0501) + word(command) + char(code);
}

QByteArray PanelMessage::command(quint16 command, const char* payloadHex)
{
    // fromHex skips characters that are not hex digits, so spaced and unspaced payloads give the
    // same bytes.
    return word(command) + QByteArray::fromHex(payloadHex);
}

QByteArray PanelMessage::withSequence(quint16 command, quint8 seq, const QByteArray& body)
{
    return word(command) + char(seq) + body;
}

QByteArray PanelMessage::withSequence(quint16 command, quint8 seq, const char* bodyHex)
{
    return withSequence(command, seq, QByteArray::fromHex(bodyHex));
}

quint16 PanelMessage::commandOf(const QByteArray& message, int prefixSize)
{
    // A message too short to hold the word reads as command 0.
    if (message.size() < prefixSize + 2)
        return 0;
    // Each byte is cast to quint8 before shifting, so a byte of 0x80 or more is not sign-extended.
    return static_cast<quint16>((static_cast<quint8>(message.at(prefixSize)) << 8)
                                | static_cast<quint8>(message.at(prefixSize + 1)));
}

quint8 PanelMessage::sequenceOf(const QByteArray& message, int prefixSize)
{
    if (message.size() < prefixSize + 3)
        return 0;
    return static_cast<quint8>(message.at(prefixSize + 2));
}

QString PanelMessage::commandsOf(const QList<QByteArray>& messages)
{
    QStringList words;
    for (const QByteArray& message : messages)
        words << QString::asprintf("%04X", commandOf(message));
    return words.join(QLatin1Char(' '));
}
