/*
 * Sends the virtual keypad's enable and key-press messages through the application's message
 * queue, and turns the panel's display, cursor and LED commands into signals. handleCommand picks
 * a handler by command number. Each handler skips two leading variable numbers and reads its
 * fields with a FieldReader. Once the reader reports a field cut short, the message is dropped
 * with a warning and no signal is emitted. handleResponse passes the response result to the
 * callback stored with the sent message.
 */
#include "kivo/VirtualKeypadSet.h"

#include "kivo/FieldReader.h"
#include "kivo/KivoDataStream.h"
#include "kivo/KivoLog.h"
#include "kivo/Message.h"

#include <QMetaType>

namespace kivo {

namespace {

const char kEnableVKFn[] = "bool kivo::VirtualKeypadSet::enableVK(int, int, bool, QObject*, const char*)";

// The two numbers that open every display message; their meaning is not
// used here.
void skipLeadingNumbers(FieldReader& in)
{
    in.varNumber();
    in.varNumber();
}

} // namespace

VirtualKeypadSet::VirtualKeypadSet(Application* parent)
    : QObject(parent)
    , m_application(parent)
{
    // The display signals pass their text by reference; these names let
    // queued connections and spies copy it.
    qRegisterMetaType<QString>("QString&");
    qRegisterMetaType<QByteArray>("QByteArray&");
}

bool VirtualKeypadSet::enableVK(int first, int second, bool on, QObject* receiver, const char* slot)
{
    qCDebug(lcKivo, "[fn] -- %s", kEnableVKFn);
    Application::Message message(EnableCommand, true);
    // handleResponse later calls this slot with the response result.
    message.setCallback(receiver, slot);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out.writeVarNumber(static_cast<quint32>(first));
    out.writeVarNumber(static_cast<quint32>(second));
    out << static_cast<quint8>(on ? 2 : 0);
    return m_application->queueMessage(message);
}

void VirtualKeypadSet::sendKeyPress(int number, int key)
{
    Application::Message message(KeyPressCommand, false);
    // The keys type access codes: traces show no key.
    message.carriesCode = true;
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    // The message is a zero byte, then the number as a variable number, then the key as one byte,
    // so key 300 goes out as 44.
    out << quint8(0);
    out.writeVarNumber(static_cast<quint32>(number));
    out << static_cast<quint8>(key);
    if (!m_application->queueMessage(message))
        qCWarning(lcKivo, "Kivo VirtualKeypadSet: Key Pressed failed");
}

void VirtualKeypadSet::handleCommand(quint16 command, const QByteArray& data)
{
    switch (command) {
    case LcdUpdateCommand:
        handleLcdUpdate(data);
        return;
    case CursorCommand:
        handleCursorUpdate(data);
        return;
    case LedStatusCommand:
        handleLedStatus(data);
        return;
    default:
        qCWarning(lcKivo, "Kivo VirtualKeypadSet: received unexpected command");
        // Any other command is answered with an unknown-command error, not only logged.
        m_application->sendCommandError(command, Application::ErrorUnknownCommand);
        return;
    }
}

quint16 VirtualKeypadSet::handleResponse(const Application::Message& message, Application::CommandResponse result,
                                         quint16 command, const QByteArray& data)
{
    Q_UNUSED(command);
    Q_UNUSED(data);
    if (message.command != EnableCommand)
        qCWarning(lcKivo, "Kivo VirtualKeypadSet: received unexpected response");
    // The callback runs even after the warning, and 0 is returned in every case.
    message.invokeCallback(result);
    return 0;
}

void VirtualKeypadSet::handleLcdUpdate(const QByteArray& data)
{
    FieldReader in(data);
    skipLeadingNumbers(in);
    const quint32 type = static_cast<quint32>(in.varNumber());
    const quint8 row = in.byte();
    const quint8 col = in.byte();
    const quint8 length = in.byte();
    // The length is followed by one byte that is read past, and the text comes after it.
    in.skip(1);   // not used
    if (!in.ok())
        return dropMalformed(LcdUpdateCommand);
    // This is checked before the text is read: a length of 0 or above 32 drops the update with its
    // own warning, whatever follows.
    if (length == 0 || length > MaxLcdLength) {
        qCWarning(lcKivo, "Kivo VirtualKeypadSet: LCD Update length out of range");
        return;
    }
    // This fails when fewer than length bytes remain; bytes after the text are not read.
    QByteArray text = in.bytes(length);
    if (!in.ok())
        return dropMalformed(LcdUpdateCommand);
    emit lcdUpdate(type, row, col, text);
}

void VirtualKeypadSet::handleCursorUpdate(const QByteArray& data)
{
    FieldReader in(data);
    skipLeadingNumbers(in);
    // Unlike the LCD update, the cursor's type is a single byte, not a variable number.
    const quint8 type = in.byte();
    const quint8 line = in.byte();
    const quint8 col = in.byte();
    if (!in.ok())
        return dropMalformed(CursorCommand);
    emit lcdCursorUpdate(type, line, col);
}

void VirtualKeypadSet::handleLedStatus(const QByteArray& data)
{
    FieldReader in(data);
    skipLeadingNumbers(in);
    const quint8 status = in.byte();
    const quint8 led = in.byte();
    if (!in.ok())
        return dropMalformed(LedStatusCommand);
    // The LED comes second on the wire but first in the signal.
    emit ledStatus(led, status);
}

void VirtualKeypadSet::dropMalformed(quint16 command)
{
    // The command is shown as four hex digits, for example 0F03 for a cursor update.
    qCWarning(lcKivo, "Kivo VirtualKeypadSet: malformed command %04X dropped", command);
}

} // namespace kivo
