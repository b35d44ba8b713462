/*
 * Builds and queues the keypad's control requests of group 0x09 and hands the panel's verdicts
 * back to whoever asked. Each public request method lays out its own fields with a FieldWriter and
 * passes them to the private send. send appends the access code, attaches the receiver and slot as
 * the callback, and queues the message on the Application. When the panel answers, handleResponse
 * passes the result code straight to that callback. handleCommand refuses every command the panel
 * starts in this group, and isOwnRequest is used only to log stray responses.
 */
#include "kivo/ModuleControlSet.h"

#include "kivo/FieldWriter.h"
#include "kivo/KivoDataStream.h"
#include "kivo/KivoLog.h"
#include "kivo/Message.h"

namespace kivo {

namespace {

// The command numbers do not run without gaps: 0x0913 to 0x0915 and 0x0918 to 0x099F have no
// constant and no method here.
constexpr quint16 ArmCommand = 0x0900;
constexpr quint16 DisarmCommand = 0x0901;
constexpr quint16 OutputCommand = 0x0902;
constexpr quint16 SystemTestCommand = 0x0903;
constexpr quint16 Action0904Command = 0x0904;
constexpr quint16 CraneCommand = 0x0905;
constexpr quint16 UserCallupCommand = 0x0906;
constexpr quint16 AutoArmCommand = 0x0907;
constexpr quint16 FapAlarmCommand = 0x0908;
constexpr quint16 BroadcastLabelsCommand = 0x0909;
constexpr quint16 QuickExitCommand = 0x0910;
constexpr quint16 Partition0911Command = 0x0911;
constexpr quint16 UserActivityCommand = 0x0912;
constexpr quint16 PartitionModeCommand = 0x0916;
constexpr quint16 DoorChimeCommand = 0x0917;
constexpr quint16 SwitchPartitionCommand = 0x09A0;

// True for exactly the sixteen constants above. A response to any other number is still passed to
// its callback, but it is logged first.
bool isOwnRequest(quint16 command)
{
    switch (command) {
    case ArmCommand:
    case DisarmCommand:
    case OutputCommand:
    case SystemTestCommand:
    case Action0904Command:
    case CraneCommand:
    case UserCallupCommand:
    case AutoArmCommand:
    case FapAlarmCommand:
    case BroadcastLabelsCommand:
    case QuickExitCommand:
    case Partition0911Command:
    case UserActivityCommand:
    case PartitionModeCommand:
    case DoorChimeCommand:
    case SwitchPartitionCommand:
        return true;
    default:
        return false;
    }
}

} // namespace

ModuleControlSet::ModuleControlSet(Application* parent)
    : QObject(parent)
    , m_application(parent)
{
}

// Every incoming command, whatever its number, is answered with ErrorUnknownCommand, and its data
// is never read.
void ModuleControlSet::handleCommand(quint16 command, const QByteArray& data)
{
    Q_UNUSED(data);
    qCWarning(lcKivo, "Kivo ModuleControlSet: received unexpected command");
    m_application->sendCommandError(command, Application::ErrorUnknownCommand);
}

// The verdict in result reaches the request's callback unchanged, even for a request that is not
// one of this set's. The reply's own command and data are ignored, and returning 0 waits for
// nothing further.
quint16 ModuleControlSet::handleResponse(const Application::Message& message, Application::CommandResponse result,
                                         quint16 command, const QByteArray& data)
{
    Q_UNUSED(command);
    Q_UNUSED(data);
    if (!isOwnRequest(message.command))
        qCWarning(lcKivo, "Kivo ModuleControlSet: received unexpected response");
    message.invokeCallback(result);
    return 0;
}

// fields is taken by value so the code can be appended to this copy. An empty code appends nothing
// and leaves carriesCode false.
bool ModuleControlSet::send(quint16 command, QByteArray fields, const QString& code, QObject* receiver,
                            const char* slot)
{
    Application::Message message(command, true);
    message.setCallback(receiver, slot);
    {
        // Append mode keeps the fields already written and puts the code after them. The block
        // ends the stream before fields is copied into message.data.
        Application::KivoDataStream out(&fields, QIODevice::WriteOnly | QIODevice::Append);
        out.writeHexString(code);
    }
    message.data = fields;
    message.carriesCode = !code.isEmpty();
    // The result is whatever queueMessage reports. The callback runs later, through
    // handleResponse.
    return m_application->queueMessage(message);
}

bool ModuleControlSet::armPartition(int partition, int mode, const QString& code, QObject* receiver,
                                    const char* slot)
{
    // Wire order: partition through varNumberOrEmpty, the mode byte, then the code.
    return send(ArmCommand, FieldWriter().varNumberOrEmpty(partition).byte(mode).bytes(), code, receiver, slot);
}

bool ModuleControlSet::disarmPartition(int partition, const QString& code, QObject* receiver, const char* slot)
{
    // Unlike armPartition, the partition goes through varNumber, not varNumberOrEmpty.
    return send(DisarmCommand, FieldWriter().varNumber(partition).bytes(), code, receiver, slot);
}

bool ModuleControlSet::activateOutput(int partition, int output, int state, const QString& code,
                                      QObject* receiver, const char* slot)
{
    // Wire order: partition through varNumberOrEmpty, output through varNumber, the state byte,
    // then the code.
    return send(OutputCommand, FieldWriter().varNumberOrEmpty(partition).varNumber(output).byte(state).bytes(), code,
                receiver, slot);
}

bool ModuleControlSet::systemTest(int type, int start, const QString& code, QObject* receiver, const char* slot)
{
    // E.g. type 1, start 1 and code "1234" give the fields 01 01, followed by the code packed as
    // 12 34.
    return send(SystemTestCommand, FieldWriter().byte(type).byte(start).bytes(), code, receiver, slot);
}

bool ModuleControlSet::send0904(int action, const QSet<int>& partitions, QObject* receiver, const char* slot)
{
    // QString() sends no code and leaves carriesCode false. The partitions follow the action byte
    // as a bit set.
    return send(Action0904Command, FieldWriter().byte(action).bitSet(partitions).bytes(), QString(), receiver, slot);
}

bool ModuleControlSet::toggleCrane(const QString& code, QObject* receiver, const char* slot)
{
    // No fields of its own: the data is the packed code alone, or empty when code is empty.
    return send(CraneCommand, QByteArray(), code, receiver, slot);
}

bool ModuleControlSet::userCallup(const QString& code, QObject* receiver, const char* slot)
{
    return send(UserCallupCommand, QByteArray(), code, receiver, slot);
}

bool ModuleControlSet::autoArmControl(int action, const QSet<int>& partitions, const QString& code,
                                      QObject* receiver, const char* slot)
{
    // Same layout as send0904, an action byte then the partition bit set, but followed by the
    // code.
    return send(AutoArmCommand, FieldWriter().byte(action).bitSet(partitions).bytes(), code, receiver, slot);
}

bool ModuleControlSet::fapAlarm(int partition, int kind, QObject* receiver, const char* slot)
{
    // Partition and kind byte only; no code is ever sent.
    return send(FapAlarmCommand, FieldWriter().varNumberOrEmpty(partition).byte(kind).bytes(), QString(), receiver,
                slot);
}

bool ModuleControlSet::broadcastLabels(const QString& code, QObject* receiver, const char* slot)
{
    return send(BroadcastLabelsCommand, QByteArray(), code, receiver, slot);
}

bool ModuleControlSet::quickExit(int partition, QObject* receiver, const char* slot)
{
    // One varNumber field and no code, the same layout as send0911.
    return send(QuickExitCommand, FieldWriter().varNumber(partition).bytes(), QString(), receiver, slot);
}

bool ModuleControlSet::send0911(int partition, QObject* receiver, const char* slot)
{
    return send(Partition0911Command, FieldWriter().varNumber(partition).bytes(), QString(), receiver, slot);
}

bool ModuleControlSet::userActivity(int partition, int type, QObject* receiver, const char* slot,
                                    const QString& code)
{
    // Here the code is the last parameter rather than coming before receiver, but on the wire it
    // is still the last field.
    return send(UserActivityCommand, FieldWriter().varNumberOrEmpty(partition).byte(type).bytes(), code, receiver,
                slot);
}

bool ModuleControlSet::setPartitionMode(int partition, int mode, int flag, const QString& code,
                                        QObject* receiver, const char* slot)
{
    // Wire order: partition through varNumber, the mode byte, the flag byte, then the code.
    return send(PartitionModeCommand, FieldWriter().varNumber(partition).byte(mode).byte(flag).bytes(), code,
                receiver, slot);
}

bool ModuleControlSet::toggleDoorChimeExtended(int action, const QSet<int>& partitions, const QString& code,
                                               QObject* receiver, const char* slot)
{
    // Same action-and-bit-set layout as autoArmControl.
    return send(DoorChimeCommand, FieldWriter().byte(action).bitSet(partitions).bytes(), code, receiver, slot);
}

bool ModuleControlSet::switchPartition(int partition, const QString& code, QObject* receiver, const char* slot)
{
    // The partition goes through varNumber, so no empty form is used.
    return send(SwitchPartitionCommand, FieldWriter().varNumber(partition).bytes(), code, receiver, slot);
}

} // namespace kivo
