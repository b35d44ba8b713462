/*
 * Holds the shared parts of the group 0x07 command set: building and queueing requests, reading
 * bitmaps, and routing what comes back from the panel. Each request starts from request(), which
 * ties the receiver and slot to the message and names the reply it waits for. It then goes out
 * through queue() to the application, or through the module-status set when it is wrapped in an
 * 0800 request. Replies come back through handleResponse(), which either calls back with the
 * result alone or hands the body to a per-reply parser. The panel's own commands arrive at
 * handleCommand() and are reported through signals.
 */
#include "kivo/ConfigurationSet.h"

#include "kivo/FieldCheck.h"
#include "kivo/KivoDataStream.h"
#include "kivo/KivoLog.h"
#include "kivo/Message.h"
#include "kivo/ModuleStatusSet.h"

namespace kivo {

ConfigurationSet::ConfigurationSet(Application* parent)
    : QObject(parent)
    , m_application(parent)
{
    // Under the names the callback slots and the signals spell.
    qRegisterMetaType<QVector<QTime> >("QVector<QTime>");
    // The spellings must match the type names in the slot and signal signatures character for
    // character, because a queued call looks its argument types up by those names.
    qRegisterMetaType<QVector<QSet<int> > >("QVector<QSet<int> >");
    qRegisterMetaType<QSet<int> >("QSet<int>");
    qRegisterMetaType<QMap<int, bool> >("QMap<int,bool>");
    qRegisterMetaType<QList<QByteArray> >("QList<QByteArray>");
    qRegisterMetaType<QVector<QByteArray> >("QVector<QByteArray>");
}

QByteArray ConfigurationSet::accessCodePrefix(const QString& code)
{
    QByteArray prefix;
    // For a five-digit code the count byte is (5 + 1) / 2 = 3, and for a four-digit code it is 2;
    // writeHexString then packs the digits after it.
    Application::KivoDataStream out(&prefix, QIODevice::WriteOnly);
    // The byte count of the packed code: an odd last digit has a byte of its own.
    out << quint16(AccessCodeWord) << static_cast<quint8>((code.size() + 1) / 2);
    out.writeHexString(code);
    return prefix;
}

// Writes pass 0 as replyCommand, while reads pass their own number with ReplyBit set, as
// readForPartition does.
Application::Message ConfigurationSet::request(quint16 command, quint16 replyCommand, QObject* receiver,
                                               const char* slot)
{
    Application::Message message(command, true, replyCommand);
    message.setCallback(receiver, slot);
    return message;
}

// Whatever the application answers here is what every public request returns to its caller.
bool ConfigurationSet::queue(Application::Message& message)
{
    return m_application->queueMessage(message);
}

bool ConfigurationSet::readForPartition(quint16 command, int partition, QObject* receiver, const char* slot)
{
    // The awaited reply is the command with ReplyBit set, so 0x0735 waits for 0x4735.
    Application::Message message = request(command, command | Application::ReplyBit, receiver, slot);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out.writeVarNumber(static_cast<quint32>(partition));
    return queue(message);
}

bool ConfigurationSet::sendCommandRequest(quint16 command, const QByteArray& parameters, QObject* receiver,
                                          const char* slot)
{
    // The command is wrapped in the module-status set's 0800 request, and its answer comes back
    // through handleCommandRequestAnswer.
    return m_application->moduleStatusSet->sendCommandRequest(command, receiver, slot, parameters, QString());
}

QSet<int> ConfigurationSet::readBitmap(QDataStream& in, qint64 byteCount)
{
    QSet<int> numbers;
    // Bytes 0x05 0x80 give {1, 3, 16}: bits 0 and 2 of byte 0 give 1 and 3, and bit 7 of byte 1
    // gives 8 + 7 + 1.
    for (int i = 0; i < byteCount; ++i) {
        quint8 byte = 0;
        in >> byte;
        for (int k = 0; k < 8; ++k) {
            if (byte & (1u << k))
                numbers.insert(8 * i + k + 1);
        }
    }
    return numbers;
}

QSet<int> ConfigurationSet::readBitmapToEnd(QDataStream& in)
{
    // bytesLeft counts only what follows the fields already read, so a caller reads its leading
    // fields first.
    return readBitmap(in, FieldCheck::bytesLeft(in));
}

void ConfigurationSet::handleCommand(quint16 command, const QByteArray& data)
{
    // None of these expects a Command Response.
    switch (command) {
    case ZoneAssignmentCommand:
        handleZoneAssignment(nullptr, 0, data);
        return;
    case ModeCommand:
        handleModeCommand(data);
        return;
    case ConfigBroadcastCommand:
        handleConfigBroadcast(nullptr, 0, data);
        return;
    case PartitionAssignmentCommand:
        handlePartitionAssignment(data);
        return;
    // Any other command is answered to the panel with ErrorUnknownCommand.
    default:
        qCWarning(lcKivo, "Kivo ConfigurationSet: received unexpected command");
        m_application->sendCommandError(command, Application::ErrorUnknownCommand);
        return;
    }
}

quint16 ConfigurationSet::handleResponse(const Application::Message& message, Application::CommandResponse result,
                                         quint16 command, const QByteArray& data)
{
    // This switches on the command of the request that was sent, not on the reply's command
    // argument. Writes and mode commands complete with the result code alone, and reads go to a
    // parser that turns the body into the slot's values.
    switch (message.command) {
    case Send0700Command:
    case ExitModeCommand:
    case EnterModeCommand:
    case WriteConfigurationCommand:
    case WriteDateTimeCommand:
    case LateToOpenControlCommand:
    case WriteLateToOpenTimesCommand:
    case WritePhoneNumberCommand:
    case BypassZonesCommand:
    case WriteAccessCodesCommand:
    case WriteUserAttributesCommand:
    case WriteUserPartitionsCommand:
    case WriteAutoArmTimesCommand:
    case BypassZoneCommand:
    case BypassGroupCommand:
    case WriteProxTagCommand:
    case Send074FCommand:
    case WriteUserLabelCommand:
        message.invokeCallback(result);
        break;
    case ReadConfigurationCommand:
        handleSectionRsp(message, result, data);
        break;
    case ReadDateTimeCommand:
        handleDateTimeRsp(message, result, data);
        break;
    case ReadLateToOpenEnabledCommand:
        handleLateToOpenEnabledRsp(message, result, data);
        break;
    case ReadLateToOpenTimesCommand:
    case ReadAutoArmTimesCommand:
        handleScheduleRsp(message, result, data);
        break;
    case ReadPhoneNumberCommand:
        handlePhoneNumberRsp(message, result, data);
        break;
    case ReadZoneBypassesCommand:
        handleZoneBypassesRsp(message, result, data);
        break;
    case ReadAccessCodesCommand:
        handleAccessCodesRsp(message, result, data);
        break;
    case ReadUserAttributesCommand:
    case ReadUserPartitionsCommand:
        handleUserSetsRsp(message, result, data);
        break;
    case ReadProxTagsCommand:
        handleProxTagsRsp(message, result, data);
        break;
    case CommandRequest:
        handleCommandRequestAnswer(message, result, command, data);
        break;
    // An unknown request still gets its callback with the result alone, so its receiver is still
    // called.
    default:
        qCWarning(lcKivo, "Kivo ConfigurationSet: received unexpected response %04X", message.command);
        message.invokeCallback(result);
        break;
    }
    return 0;
}

void ConfigurationSet::handleCommandRequestAnswer(const Application::Message& message,
                                                  Application::CommandResponse result, quint16 command,
                                                  const QByteArray& data)
{
    quint16 requested = command;
    // When the answer does not name the wrapped command, the first 16-bit word of the sent
    // request's own body is read in its place.
    if (requested == 0) {
        Application::KivoDataStream in(message.data);
        in >> requested;
    }
    // Clearing ReplyBit makes a request number and its reply number compare alike, so 0x4770
    // becomes 0x0770.
    requested &= static_cast<quint16>(~Application::ReplyBit);
    // These answers share their layout with the panel's own commands, so the same handlers parse
    // them. They are given the message this time, so the callback runs as well as the signal.
    if (requested == ZoneAssignmentCommand)
        handleZoneAssignment(&message, result, data);
    else if (requested == ConfigBroadcastCommand)
        handleConfigBroadcast(&message, result, data);
    else {
        qCWarning(lcKivo, "Kivo ConfigurationSet: received unexpected response %04X to 0800", requested);
        message.invokeCallback(result);
    }
}

bool ConfigurationSet::carriesCode(quint16 command) const
{
    // The commands whose body holds an access code are the code-read reply, the prefix word, and
    // the three requests that send a code.
    switch (command) {
    case ReadAccessCodesCommand | Application::ReplyBit:
    case Send0700Command:
    case AccessCodeWord:
    case EnterModeCommand:
    case WriteAccessCodesCommand:
        return true;
    default:
        return false;
    }
}

} // namespace kivo
