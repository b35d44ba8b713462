/*
 * Sends the two access-level requests through the application's message queue, hands each response
 * back to the caller's callback, and turns the panel's lead-in and lead-out command into the
 * leadInOut signal. Any other command from the panel is answered with a Command Error.
 */
#include "kivo/AccessLevelSet.h"

#include "kivo/FieldReader.h"
#include "kivo/KivoDataStream.h"
#include "kivo/KivoLog.h"
#include "kivo/Message.h"

namespace kivo {

AccessLevelSet::AccessLevelSet(Application* parent)
    : QObject(parent)
    , m_application(parent)
{
}

bool AccessLevelSet::send0400(int number, int value, const QString& code, QObject* receiver, const char* slot)
{
    Application::Message message(Request0400, true);
    message.setCallback(receiver, slot);
    message.carriesCode = true;
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out.writeVarNumberOrEmpty(number);
    // The cast keeps only the low byte of value, so 300 goes out as 44.
    out << static_cast<quint8>(value);
    out.writeHexString(code);
    return m_application->queueMessage(message);
}

bool AccessLevelSet::send0401(int number, QObject* receiver, const char* slot)
{
    Application::Message message(Request0401, true);
    message.setCallback(receiver, slot);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out.writeVarNumberOrEmpty(number);
    return m_application->queueMessage(message);
}

void AccessLevelSet::handleCommand(quint16 command, const QByteArray& data)
{
    // Only the lead-in and lead-out command is accepted from the panel; every other code gets
    // ErrorUnknownCommand.
    if (command == LeadInOutCommand) {
        handleLeadInOut(data);
        return;
    }
    qCWarning(lcKivo, "Kivo AccessLevelSet: received unexpected command");
    m_application->sendCommandError(command, Application::ErrorUnknownCommand);
}

quint16 AccessLevelSet::handleResponse(const Application::Message& message, Application::CommandResponse result,
                                       quint16 command, const QByteArray& data)
{
    Q_UNUSED(command);
    Q_UNUSED(data);
    // A response to some other request is still passed to its callback; it only adds a warning.
    if (message.command != Request0400 && message.command != Request0401)
        qCWarning(lcKivo, "Kivo AccessLevelSet: received unexpected response %04X", message.command);
    message.invokeCallback(result);
    return 0;
}

void AccessLevelSet::handleLeadInOut(const QByteArray& data)
{
    FieldReader in(data);
    const int partition = in.varNumber();
    const quint8 flag = in.byte();
    const int user = in.varNumber();
    const quint8 access = in.byte();
    const quint8 mode = in.byte();
    const QDateTime time = in.packedDateTime();   // invalid fields give an invalid time
    // The reader's state is checked once after all fields are read, so a message short of any
    // field is dropped whole and no signal is emitted.
    if (!in.ok()) {
        qCWarning(lcKivo, "Kivo AccessLevelSet: malformed command %04X dropped", LeadInOutCommand);
        return;
    }
    // A flag of 0 means lead-in; any other value means lead-out.
    emit leadInOut(partition, flag == 0, user, access, mode, time);
}

} // namespace kivo
