/*
 * Sends the status requests of group 0x08 and turns status messages, whether asked for or pushed,
 * into signals. Each request method encodes its parameters and calls sendCommandRequest, which
 * wraps them in a Command Request and queues it. A push enters through handleCommand and a reply
 * through handleResponse. Both reach parse, which picks the parser by command number and sends any
 * malformed error through refuse. Replies whose requested number belongs to another registered
 * group go to Application::dispatchResponse instead. Two pieces of state link messages across
 * calls: the list number of the last requestTroubles, and the alarm types of the last zone-alarm
 * message, which the next alarm memory consumes.
 */
#include "kivo/ModuleStatusSet.h"

#include "kivo/AlarmDecoder.h"
#include "kivo/FieldWriter.h"
#include "kivo/KivoDataStream.h"
#include "kivo/KivoLog.h"
#include "kivo/Message.h"
#include "kivo/ModuleStatusDecoder.h"
#include "kivo/PartitionStatusDecoder.h"
#include "kivo/TroubleDecoder.h"

namespace kivo {

namespace {

// One parser in this file serves each of these numbers, for replies and pushes alike.
constexpr quint16 GlobalStatusCommand = 0x0810;
constexpr quint16 ZoneStatusCommand = 0x0811;
constexpr quint16 PartitionStatusCommand = 0x0812;
constexpr quint16 ZoneBypassStatusCommand = 0x0813;
constexpr quint16 SystemTroublesCommand = 0x0814;
constexpr quint16 AlarmMemoryCommand = 0x0815;
constexpr quint16 BusStateCommand = 0x0816;
constexpr quint16 TroubleDetailCommand = 0x0817;
constexpr quint16 DoorChimeCommand = 0x0819;
constexpr quint16 SingleZoneBypassCommand = 0x0820;
constexpr quint16 GroupedTroublesCommand = 0x0821;
constexpr quint16 TroubleListCommand = 0x0822;
constexpr quint16 TroubleNotificationCommand = 0x0823;
constexpr quint16 ZoneAlarmsCommand = 0x0840;
constexpr quint16 MiscAlarmsCommand = 0x0841;

// A reply refused as malformed reaches its requester as a failure.
constexpr int MalformedResult = -1;

// The messages read as far as their data goes are emitted even when fields
// were missing or out of step; the panel only hears of it in the log.
void warnIfIncomplete(quint16 command, bool complete)
{
    if (!complete)
        qCWarning(lcKivo, "Kivo ModuleStatusSet: %04X cut short, missing fields read as 0", command);
}

// The alarm lists take whole records only.
void warnIfRecordCut(quint16 command, bool cut)
{
    if (cut)
        qCWarning(lcKivo, "Kivo ModuleStatusSet: %04X cut short, its last record dropped", command);
}

// Registers the struct and container types the signals carry, under the same spelling the signal
// signatures use, so queued connections can copy them. It runs in every constructor, and
// registering the same name again is harmless.
void registerTypes()
{
    qRegisterMetaType<ModuleStatusSet::ZoneStatus>("kivo::ModuleStatusSet::ZoneStatus");
    qRegisterMetaType<ModuleStatusSet::PartitionStatus>("kivo::ModuleStatusSet::PartitionStatus");
    qRegisterMetaType<QVector<ModuleStatusSet::ZoneStatus>>("QVector<kivo::ModuleStatusSet::ZoneStatus>");
    qRegisterMetaType<QMap<int, ModuleStatusSet::PartitionStatus>>(
        "QMap<int,kivo::ModuleStatusSet::PartitionStatus>");
    qRegisterMetaType<QMap<int, bool>>("QMap<int,bool>");
    qRegisterMetaType<QMap<int, int>>("QMap<int,int>");
    qRegisterMetaType<QSet<int>>("QSet<int>");
    qRegisterMetaType<QVector<int>>("QVector<int>");
    qRegisterMetaType<QVector<bool>>("QVector<bool>");
}

} // namespace

ModuleStatusSet::ModuleStatusSet(Application* parent)
    : QObject(parent)
    , m_application(parent)
{
    registerTypes();
}

bool ModuleStatusSet::sendCommandRequest(int command, QObject* receiver, const char* slot,
                                         const QByteArray& parameters, const QString& code)
{
    const quint16 requested = static_cast<quint16>(command);
    // The message waits on the requested number with the reply bit cleared. handleResponse returns
    // this same value when another set wants to keep waiting.
    Application::Message message(CommandRequest, true, static_cast<quint16>(requested & ~Application::ReplyBit));
    message.setCallback(receiver, slot);
    message.carriesCode = !code.isEmpty();
    {
        // E.g. requestZoneStatus(1, 8) gives 08 11, then 1 and 8 as variable numbers, then nothing
        // for the empty code.
        Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
        // The requested number is written first because handleResponse and troubleListNumber read
        // it back from the first two bytes.
        out << requested;
        out.writeRawData(parameters.constData(), parameters.size());
        out.writeHexString(code);
    }
    return m_application->queueMessage(message);
}

bool ModuleStatusSet::requestGlobalStatus(QObject* receiver, const char* slot)
{
    return sendCommandRequest(GlobalStatusCommand, receiver, slot, QByteArray(), QString());
}

bool ModuleStatusSet::requestZoneStatus(int first, int count, QObject* receiver, const char* slot)
{
    const QByteArray parameters = FieldWriter().varNumber(first).varNumber(count).bytes();
    return sendCommandRequest(ZoneStatusCommand, receiver, slot, parameters, QString());
}

bool ModuleStatusSet::requestPartitionStatus(const QSet<int>& partitions, QObject* receiver, const char* slot)
{
    const QByteArray parameters = FieldWriter().bitSet(partitions).bytes();
    return sendCommandRequest(PartitionStatusCommand, receiver, slot, parameters, QString());
}

bool ModuleStatusSet::requestZoneBypassStatus(int partition, QObject* receiver, const char* slot)
{
    const QByteArray parameters = FieldWriter().varNumber(partition).bytes();
    return sendCommandRequest(ZoneBypassStatusCommand, receiver, slot, parameters, QString());
}

bool ModuleStatusSet::requestSystemTroublesStatus(const QString& code, QObject* receiver, const char* slot)
{
    // No parameters, only the code.
    return sendCommandRequest(SystemTroublesCommand, receiver, slot, QByteArray(), code);
}

bool ModuleStatusSet::requestAlarmMemory(int partition, const QString& code, QObject* receiver, const char* slot)
{
    const QByteArray parameters = FieldWriter().varNumber(partition).bytes();
    return sendCommandRequest(AlarmMemoryCommand, receiver, slot, parameters, code);
}

bool ModuleStatusSet::requestBusState(QObject* receiver, const char* slot)
{
    return sendCommandRequest(BusStateCommand, receiver, slot, QByteArray(), QString());
}

bool ModuleStatusSet::requestTroubleDetail(int deviceType, int number, QObject* receiver, const char* slot)
{
    const QByteArray parameters = FieldWriter().byte(deviceType).byte(number).bytes();
    return sendCommandRequest(TroubleDetailCommand, receiver, slot, parameters, QString());
}

bool ModuleStatusSet::requestDoorChimeStatus(QObject* receiver, const char* slot)
{
    return sendCommandRequest(DoorChimeCommand, receiver, slot, QByteArray(), QString());
}

bool ModuleStatusSet::requestSingleZoneBypassStatus(int zone, QObject* receiver, const char* slot)
{
    const QByteArray parameters = FieldWriter().varNumber(zone).bytes();
    return sendCommandRequest(SingleZoneBypassCommand, receiver, slot, parameters, QString());
}

bool ModuleStatusSet::requestGroupedTroubleStatus(int groups, const QString& code, QObject* receiver,
                                                  const char* slot)
{
    // groups goes out as a single variable number ahead of the code.
    const QByteArray parameters = FieldWriter().varNumber(groups).bytes();
    return sendCommandRequest(GroupedTroublesCommand, receiver, slot, parameters, code);
}

bool ModuleStatusSet::requestTroubles(int first, int number, const QString& code, QObject* receiver,
                                      const char* slot)
{
    // The byte 1 sits between first and number. troubleListNumber reads the request back in this
    // same order, so both must change together.
    const QByteArray parameters = FieldWriter().varNumber(first).byte(1).varNumber(number).bytes();
    // The answer's system troubles get the group flag when the whole list
    // was asked for; the answer carries no trace of the request. A pushed
    // list is read with the number of the last request.
    m_lastTroubleListNumber = number;
    return sendCommandRequest(TroubleListCommand, receiver, slot, parameters, code);
}

bool ModuleStatusSet::requestZoneAlarms(int partition, int second, const QString& code, QObject* receiver,
                                        const char* slot)
{
    // Both fields use varNumberOrEmpty, as does the single field of requestMiscAlarms.
    const QByteArray parameters = FieldWriter().varNumberOrEmpty(partition).varNumberOrEmpty(second).bytes();
    return sendCommandRequest(ZoneAlarmsCommand, receiver, slot, parameters, code);
}

bool ModuleStatusSet::requestMiscAlarms(int partition, const QString& code, QObject* receiver, const char* slot)
{
    const QByteArray parameters = FieldWriter().varNumberOrEmpty(partition).bytes();
    return sendCommandRequest(MiscAlarmsCommand, receiver, slot, parameters, code);
}

// A push: parse gets no request, so a pushed partition status may report a non-global keypad and a
// pushed trouble list uses m_lastTroubleListNumber. Only an unknown number is answered here; a
// malformed known one has already been refused inside parse.
void ModuleStatusSet::handleCommand(quint16 command, const QByteArray& data)
{
    bool ok = true;
    if (!parse(command, data, nullptr, ok)) {
        qCWarning(lcKivo, "Kivo ModuleStatusSet: received unexpected command");
        m_application->sendCommandError(command, Application::ErrorUnknownCommand);
    }
}

// Returns 0 when the request is finished, or else the requested command number with the reply bit
// cleared, meaning keep waiting for it.
quint16 ModuleStatusSet::handleResponse(const Application::Message& message, Application::CommandResponse result,
                                        quint16 command, const QByteArray& data)
{
    // Only a Command Request holds the requested number in its first two data bytes. Any other
    // message, or one with fewer bytes, is parsed here as this group's own.
    if (message.command == CommandRequest && message.data.size() >= 2) {
        const quint16 requested = static_cast<quint16>((static_cast<quint8>(message.data.at(0)) << 8)
                                                       | static_cast<quint8>(message.data.at(1)));
        const quint8 group = Application::groupOf(requested);
        // An answer for a group no set serves is finished here, so its
        // requester is still called back.
        if (group != Group && m_application->commandSet(group)) {
            // The set of the requested group parses the answer and calls back.
            // The bool of dispatchResponse cannot name the command that set
            // wants to wait for; the only command that answers a Command
            // Request is the requested one, so keep waiting for that.
            const bool keepWaiting =
                m_application->dispatchResponse(message, result, command != 0 ? command : requested, data);
            // When the answer's command is 0, the requested number is dispatched in its place. The
            // callback is then left to the other set, so this path never reaches invokeCallback
            // below.
            return keepWaiting ? static_cast<quint16>(requested & ~Application::ReplyBit) : 0;
        }
    }

    // A failed verdict skips parsing, so no signal goes out and the callback gets result
    // unchanged.
    if (result != 0) {
        qCWarning(lcKivo, "Kivo ModuleStatusSet: command failed");
    } else {
        bool ok = true;
        // m_answering is set only around parse, so receivers of the emitted signals can ask
        // answering() which request they belong to. It is null again before the callback runs.
        m_answering = message.receiver.data();
        const bool known = parse(command, data, &message, ok);
        m_answering = nullptr;
        // An unknown command keeps result 0. A malformed one turns it into -1, after refuse has
        // already sent the Command Error.
        if (!known)
            qCWarning(lcKivo, "Kivo ModuleStatusSet: received unexpected response");
        else if (!ok)
            result = MalformedResult;
    }
    // Every path that gets here calls back, after all of the answer's signals and also for failed
    // or malformed answers.
    message.invokeCallback(result);
    return 0;
}

bool ModuleStatusSet::parse(quint16 command, const QByteArray& data, const Application::Message* request,
                            bool& ok)
{
    // reply only changes parsePartitionStatus. Apart from the trouble list number, every other
    // parser behaves the same for replies and pushes.
    const bool reply = request != nullptr;
    switch (command) {
    case GlobalStatusCommand:
        ok = parseGlobalStatus(data);
        break;
    case ZoneStatusCommand:
        ok = parseZoneStatus(data);
        break;
    case PartitionStatusCommand:
        ok = parsePartitionStatus(data, reply);
        break;
    case ZoneBypassStatusCommand:
        ok = parseZoneBypassStatus(data);
        break;
    case SystemTroublesCommand:
        ok = parseSystemTroubles(data);
        break;
    case AlarmMemoryCommand:
        ok = parseAlarmMemory(data);
        break;
    case BusStateCommand:
        ok = parseBusState(data);
        break;
    case TroubleDetailCommand:
        ok = parseTroubleDetail(data);
        break;
    case DoorChimeCommand:
        ok = parseDoorChime(data);
        break;
    case SingleZoneBypassCommand:
        ok = parseSingleZoneBypass(data);
        break;
    case GroupedTroublesCommand:
        ok = parseGroupedTroubles(data);
        break;
    case TroubleListCommand:
        // A reply reads its number from its own request, while a push falls back to the number of
        // the last request sent.
        ok = parseTroubleList(data, request ? troubleListNumber(*request) : m_lastTroubleListNumber);
        break;
    case TroubleNotificationCommand:
        ok = parseTroubleDetailNotification(data);
        break;
    case ZoneAlarmsCommand:
        ok = parseZoneAlarms(data);
        break;
    case MiscAlarmsCommand:
        ok = parseMiscAlarms(data);
        break;
    default:
        return false;
    }
    // Only the four parsers that can return false (global, zone, partition and zone bypass status)
    // lead here. A refused message still returns true, so callers see a known command with ok
    // false.
    if (!ok)
        refuse(command);
    return true;
}

void ModuleStatusSet::refuse(quint16 command)
{
    qCWarning(lcKivo, "Kivo ModuleStatusSet: malformed %04X dropped", command);
    // Sent for refused replies as well as pushes.
    m_application->sendCommandError(command, Application::ErrorMalformed);
}

bool ModuleStatusSet::parseGlobalStatus(const QByteArray& data)
{
    const PartitionStatusDecoder::GlobalStatus global = PartitionStatusDecoder::decodeGlobalStatus(data);
    if (!global.ok)
        return false;
    // A global status carrying a bitmap marks this keypad as not global even in a reply, unlike
    // parsePartitionStatus.
    if (global.bitmapGiven)
        emit isGlobalKeypad(false);
    emit globalStatus(global.time, global.status, global.zoneAlarms);
    return true;
}

bool ModuleStatusSet::parseZoneStatus(const QByteArray& data)
{
    const ModuleStatusDecoder::Zones zones = ModuleStatusDecoder::decodeZoneStatus(data);
    if (!zones.ok)
        return false;
    emit zoneStatus(zones.first, zones.zones);
    return true;
}

bool ModuleStatusSet::parsePartitionStatus(const QByteArray& data, bool reply)
{
    const PartitionStatusDecoder::Block block = PartitionStatusDecoder::decodePartitionStatus(data);
    if (!block.ok)
        return false;
    // Only a pushed block carrying a bitmap reports the keypad as not global.
    if (!reply && block.bitmapGiven)
        emit isGlobalKeypad(false);
    // Both signals come from the same block, with the chime map sent before the partition map.
    emit doorChimeStatus(block.chime);
    emit partitionStatus(block.status);
    return true;
}

bool ModuleStatusSet::parseZoneBypassStatus(const QByteArray& data)
{
    const AlarmDecoder::ZoneBypass bypass = AlarmDecoder::decodeZoneBypassStatus(data);
    if (!bypass.ok)
        return false;
    emit zoneBypassStatus(bypass.partition, bypass.bypassed);
    return true;
}

bool ModuleStatusSet::parseSystemTroubles(const QByteArray& data)
{
    // Never refused: whatever decodeSystemTroubles returns is emitted.
    emit systemTroublesStatus(TroubleDecoder::decodeSystemTroubles(data));
    return true;
}

bool ModuleStatusSet::parseAlarmMemory(const QByteArray& data)
{
    // The types of the last zone-alarm message are read and then cleared, so they apply to this
    // one alarm memory only. A zone-alarm message must arrive first for them to count; otherwise
    // all are false.
    const AlarmDecoder::AlarmMemory memory = AlarmDecoder::decodeAlarmMemory(data, m_alarmTypes);
    m_alarmTypes.fill(false);
    // Appending a zone code here would show zone 1 in alarm memory.
    if (!memory.zoneBytes)
        qCWarning(lcKivo, "There is no zone alarm data!!!! Error!");
    // alarmMemoryUpdated follows alarmMemory, so listeners can act once the list has been
    // delivered.
    emit alarmMemory(memory.partition, memory.list);
    emit alarmMemoryUpdated();
    return true;
}

bool ModuleStatusSet::parseBusState(const QByteArray& data)
{
    const ModuleStatusDecoder::BusState bus = ModuleStatusDecoder::decodeBusState(data);
    warnIfIncomplete(BusStateCommand, bus.complete);
    emit busState(bus.busType, bus.state);
    return true;
}

bool ModuleStatusSet::parseTroubleDetail(const QByteArray& data)
{
    const TroubleDecoder::Detail detail = TroubleDecoder::decodeTroubleDetail(data);
    warnIfIncomplete(TroubleDetailCommand, detail.complete);
    emit troubleDetail(detail.trouble, detail.devices);
    return true;
}

bool ModuleStatusSet::parseDoorChime(const QByteArray& data)
{
    // Never refused; empty data emits an empty map.
    emit doorChimeStatus(ModuleStatusDecoder::decodeDoorChime(data));
    return true;
}

bool ModuleStatusSet::parseSingleZoneBypass(const QByteArray& data)
{
    const ModuleStatusDecoder::ZoneBypass bypass = ModuleStatusDecoder::decodeSingleZoneBypass(data);
    warnIfIncomplete(SingleZoneBypassCommand, bypass.complete);
    emit singleZoneBypassStatus(bypass.zone, bypass.bypassed);
    return true;
}

bool ModuleStatusSet::parseGroupedTroubles(const QByteArray& data)
{
    const TroubleDecoder::Grouped grouped = TroubleDecoder::decodeGroupedTroubles(data);
    warnIfIncomplete(GroupedTroublesCommand, grouped.complete);
    // Grouped troubles and the trouble list both emit groupedTroubleStatus, so receivers cannot
    // tell them apart by the signal alone.
    emit groupedTroubleStatus(grouped.troubles, grouped.types);
    return true;
}

int ModuleStatusSet::troubleListNumber(const Application::Message& request) const
{
    // Command Request data: 08 22, first number, the byte 1, number. Read
    // from the request itself, as a later request may be queued already.
    Application::KivoDataStream in(request.data);
    quint16 requested = 0;
    quint8 one = 0;
    in >> requested;
    // The first number is read only to reach the fields after it.
    in.readVarNumber();
    in >> one;
    const int number = in.readVarNumber();
    // If the request data is too short for every field, the stream status is not Ok and the last
    // requested number is used instead.
    return in.status() == QDataStream::Ok ? number : m_lastTroubleListNumber;
}

bool ModuleStatusSet::parseTroubleList(const QByteArray& data, int listNumber)
{
    const TroubleDecoder::Grouped list = TroubleDecoder::decodeTroubleList(data, listNumber);
    warnIfIncomplete(TroubleListCommand, list.complete);
    emit groupedTroubleStatus(list.troubles, list.types);
    return true;
}

bool ModuleStatusSet::parseTroubleDetailNotification(const QByteArray& data)
{
    const TroubleDecoder::Notifications notifications = TroubleDecoder::decodeTroubleDetailNotification(data);
    warnIfIncomplete(TroubleNotificationCommand, notifications.complete);
    // One signal per record, in the order the records arrive; no records means no signal.
    for (const TroubleDecoder::Notification& record : notifications.records)
        emit troubleDetailNotification(record.trouble, record.moduleNumber, record.status);
    return true;
}

bool ModuleStatusSet::parseZoneAlarms(const QByteArray& data)
{
    const AlarmDecoder::ZoneAlarms alarms = AlarmDecoder::decodeZoneAlarms(data);
    warnIfIncomplete(ZoneAlarmsCommand, alarms.complete);
    warnIfRecordCut(ZoneAlarmsCommand, alarms.recordCut);
    // Kept for the next alarm-memory message, replacing any types not yet consumed.
    m_alarmTypes = alarms.activeTypes;
    emit zoneAlarms(alarms.partition, alarms.alarms);
    return true;
}

bool ModuleStatusSet::parseMiscAlarms(const QByteArray& data)
{
    const AlarmDecoder::Alarms alarms = AlarmDecoder::decodeMiscAlarms(data);
    warnIfIncomplete(MiscAlarmsCommand, alarms.complete);
    warnIfRecordCut(MiscAlarmsCommand, alarms.recordCut);
    // The zone-alarm and misc-alarm lists carry the same warnings but leave m_alarmTypes
    // untouched.
    emit miscAlarms(alarms.partition, alarms.alarms);
    return true;
}

} // namespace kivo
