#include "kivo/VirtualKeypadSet.h"

#include "kivo/FieldCheck.h"
#include "kivo/KivoDataStream.h"
#include "kivo/KivoLog.h"
#include "kivo/Message.h"

#include <QMetaType>

namespace kivo {

namespace {

const char kEnableVKFn[] = "bool kivo::VirtualKeypadSet::enableVK(int, int, bool, QObject*, const char*)";

// The two numbers that open every display message; their meaning is not
// used here.
bool skipLeadingNumbers(Application::KivoDataStream& in)
{
    for (int i = 0; i < 2; ++i) {
        if (!FieldCheck::varNumberFollows(in))
            return false;
        in.readVarNumber();
    }
    return true;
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
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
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
        m_application->sendCommandError(command, 2);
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
    message.invokeCallback(result);
    return 0;
}

void VirtualKeypadSet::handleLcdUpdate(const QByteArray& data)
{
    Application::KivoDataStream in(data);
    if (!skipLeadingNumbers(in) || !FieldCheck::varNumberFollows(in))
        return dropMalformed(LcdUpdateCommand);
    const quint32 type = static_cast<quint32>(in.readVarNumber());
    quint8 row = 0;
    quint8 col = 0;
    quint8 length = 0;
    quint8 unused = 0;
    in >> row >> col >> length >> unused;
    if (in.status() != QDataStream::Ok)
        return dropMalformed(LcdUpdateCommand);
    if (length == 0 || length > MaxLcdLength) {
        qCWarning(lcKivo, "Kivo VirtualKeypadSet: LCD Update length out of range");
        return;
    }
    if (FieldCheck::bytesLeft(in) < length)
        return dropMalformed(LcdUpdateCommand);
    QByteArray text(length, '\0');
    in.readRawData(text.data(), length);
    emit lcdUpdate(type, row, col, text);
}

void VirtualKeypadSet::handleCursorUpdate(const QByteArray& data)
{
    Application::KivoDataStream in(data);
    if (!skipLeadingNumbers(in))
        return dropMalformed(CursorCommand);
    quint8 type = 0;
    quint8 line = 0;
    quint8 col = 0;
    in >> type >> line >> col;
    if (in.status() != QDataStream::Ok)
        return dropMalformed(CursorCommand);
    emit lcdCursorUpdate(type, line, col);
}

void VirtualKeypadSet::handleLedStatus(const QByteArray& data)
{
    Application::KivoDataStream in(data);
    if (!skipLeadingNumbers(in))
        return dropMalformed(LedStatusCommand);
    quint8 status = 0;
    quint8 led = 0;
    in >> status >> led;
    if (in.status() != QDataStream::Ok)
        return dropMalformed(LedStatusCommand);
    // The LED comes second on the wire but first in the signal.
    emit ledStatus(led, status);
}

void VirtualKeypadSet::dropMalformed(quint16 command)
{
    qCWarning(lcKivo, "Kivo VirtualKeypadSet: malformed command %04X dropped", command);
}

} // namespace kivo
