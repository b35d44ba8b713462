/*
 * Lists the request functions of the kivo command sets for the fuzz targets to call. Each entry
 * pairs a command code with a second code and a function that reads its arguments from RequestArgs
 * and makes the request. The second code is the command asked for in a Command Request, a reply
 * code for reads, and 0 otherwise. Every request names the receiver r and resultSlot, so results
 * go to the receiver's onResult(int) slot. at() picks an entry by an index derived from the input.
 */
#include "fuzz/SetRequest.h"

#include "fuzz/RequestArgs.h"
#include "kivo/AccessLevelSet.h"
#include "kivo/ConfigurationSet.h"
#include "kivo/ConnectionSet.h"
#include "kivo/LoggingSet.h"
#include "kivo/ModuleControlSet.h"
#include "kivo/ModuleStatusSet.h"
#include "kivo/VirtualKeypadSet.h"

#include <QObject>

using kivo::Application;

// Qt's SLOT macro gives the string form of onResult(int) that each request function receives
// together with the receiver r.
const char* const SetRequest::resultSlot = SLOT(onResult(int));

namespace {

// Used by every table entry below; the lambdas read it when they are called, not when the table is
// built.
const char* const kSlot = SetRequest::resultSlot;
// Shared by every entry sent as a Command Request. For those entries the second code is the
// command asked for, or 0 in the first entry, where the input chooses it.
constexpr quint16 kCommandRequest = kivo::ModuleStatusSet::CommandRequest;
// Two entries share this read command, one by index and a second number and one from a date and
// time; both carry the same reply code.
constexpr quint16 kPagedRead = kivo::LoggingSet::ReadEventsCommand;

using CS = kivo::ConfigurationSet;
using Connection = kivo::ConnectionSet;
using Logging = kivo::LoggingSet;
using R = QObject*;

// The reply code of a command: the command with Application::ReplyBit set.
constexpr quint16 reply(quint16 command)
{
    return command | Application::ReplyBit;
}

// The table the fuzz targets index through SetRequest::at. Each lambda takes the application, the
// argument reader and the receiver, reads its arguments in a fixed order, and returns what the
// request function returns. Entries sharing a command, such as the two date-time reads and writes,
// exercise different overloads of one request.
const SetRequest kSetRequests[] = {
    // Module status. The first takes any command; its reply is the one it
    // asked for (RequestArgs::requested).
    {kCommandRequest, 0,
        [](Application& app, RequestArgs& a, R r) {
            // command and parameters go into locals because C++ leaves the order of argument
            // evaluation unspecified. Reading them inline would let the compiler decide which
            // argument takes which bytes, so a saved input could replay a different call. Only the
            // last argument read may stay inline.
            const int command = a.command();
            // bytes() takes a count byte mod 12, so 0 to 11 parameter bytes, fewer if the input
            // ends first.
            const QByteArray parameters = a.bytes();
            return app.moduleStatusSet->sendCommandRequest(command, r, kSlot, parameters, a.code());
        }},
    {kCommandRequest, 0x0810,
        [](Application& app, RequestArgs&, R r) { return app.moduleStatusSet->requestGlobalStatus(r, kSlot); }},
    {kCommandRequest, 0x0811,
        [](Application& app, RequestArgs& a, R r) {
            // first is taken before the second number for the same reason of order. Each number()
            // reads a kind byte and then 0 to 4 bytes, so the two numbers here may use 2 to 10
            // bytes.
            const int first = a.number();
            return app.moduleStatusSet->requestZoneStatus(first, a.number(), r, kSlot);
        }},
    {kCommandRequest, 0x0812,
        [](Application& app, RequestArgs& a, R r) {
            // numbers() yields up to five partitions from signed bytes: bytes 2, 3, 3 give the set
            // {3}.
            return app.moduleStatusSet->requestPartitionStatus(a.numbers(), r, kSlot);
        }},
    {kCommandRequest, 0x0813,
        [](Application& app, RequestArgs& a, R r) {
            return app.moduleStatusSet->requestZoneBypassStatus(a.number(), r, kSlot);
        }},
    {kCommandRequest, 0x0814,
        [](Application& app, RequestArgs& a, R r) {
            // Only a code is read; its count byte mod 10 allows 0 to 9 characters.
            return app.moduleStatusSet->requestSystemTroublesStatus(a.code(), r, kSlot);
        }},
    {kCommandRequest, 0x0815,
        [](Application& app, RequestArgs& a, R r) {
            const int partition = a.number();
            // The partition comes before the code, in the order of the call's arguments.
            return app.moduleStatusSet->requestAlarmMemory(partition, a.code(), r, kSlot);
        }},
    {kCommandRequest, 0x0816,
        [](Application& app, RequestArgs&, R r) { return app.moduleStatusSet->requestBusState(r, kSlot); }},
    {kCommandRequest, 0x0817,
        [](Application& app, RequestArgs& a, R r) {
            const int type = a.number();
            // Both numbers may come out negative or larger than a byte, as number() allows.
            return app.moduleStatusSet->requestTroubleDetail(type, a.number(), r, kSlot);
        }},
    {kCommandRequest, 0x0819,
        [](Application& app, RequestArgs&, R r) { return app.moduleStatusSet->requestDoorChimeStatus(r, kSlot); }},
    {kCommandRequest, 0x0820,
        [](Application& app, RequestArgs& a, R r) {
            return app.moduleStatusSet->requestSingleZoneBypassStatus(a.number(), r, kSlot);
        }},
    {kCommandRequest, 0x0821,
        [](Application& app, RequestArgs& a, R r) {
            const int groups = a.number();
            return app.moduleStatusSet->requestGroupedTroubleStatus(groups, a.code(), r, kSlot);
        }},
    {kCommandRequest, 0x0822,
        [](Application& app, RequestArgs& a, R r) {
            const int first = a.number();
            const int number = a.number();
            // Past the end of the input each read yields 0, so a short input requests first 0,
            // number 0 and an empty code.
            return app.moduleStatusSet->requestTroubles(first, number, a.code(), r, kSlot);
        }},
    {kCommandRequest, 0x0840,
        [](Application& app, RequestArgs& a, R r) {
            const int partition = a.number();
            const int second = a.number();
            // Three reads in the call's order: partition, second number, then the code inline.
            return app.moduleStatusSet->requestZoneAlarms(partition, second, a.code(), r, kSlot);
        }},
    {kCommandRequest, 0x0841,
        [](Application& app, RequestArgs& a, R r) {
            const int partition = a.number();
            return app.moduleStatusSet->requestMiscAlarms(partition, a.code(), r, kSlot);
        }},

    // Module control.
    {0x0900, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int partition = a.number();
            const int mode = a.number();
            // armPartition gets partition, mode and code in that order; mode is any number()
            // result, not only the modes the keypad sends.
            return app.moduleControlSet->armPartition(partition, mode, a.code(), r, kSlot);
        }},
    {0x0901, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int partition = a.number();
            return app.moduleControlSet->disarmPartition(partition, a.code(), r, kSlot);
        }},
    {0x0902, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int partition = a.number();
            const int output = a.number();
            const int state = a.number();
            // Three numbers precede the code; a four-byte kind reads two words per number, so this
            // entry can consume up to 15 bytes before the code.
            return app.moduleControlSet->activateOutput(partition, output, state, a.code(), r, kSlot);
        }},
    {0x0903, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int type = a.number();
            const int start = a.number();
            return app.moduleControlSet->systemTest(type, start, a.code(), r, kSlot);
        }},
    {0x0904, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int action = a.number();
            // send0904 takes no code, only the action and the partition set.
            return app.moduleControlSet->send0904(action, a.numbers(), r, kSlot);
        }},
    {0x0905, 0,
        [](Application& app, RequestArgs& a, R r) { return app.moduleControlSet->toggleCrane(a.code(), r, kSlot); }},
    {0x0906, 0,
        [](Application& app, RequestArgs& a, R r) { return app.moduleControlSet->userCallup(a.code(), r, kSlot); }},
    {0x0907, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int action = a.number();
            const QSet<int> partitions = a.numbers();
            // action before the partitions, then the code read inline.
            return app.moduleControlSet->autoArmControl(action, partitions, a.code(), r, kSlot);
        }},
    {0x0908, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int partition = a.number();
            // fapAlarm takes two numbers and no code; partition is held in a local so it takes its
            // bytes before the second.
            return app.moduleControlSet->fapAlarm(partition, a.number(), r, kSlot);
        }},
    {0x0909, 0,
        [](Application& app, RequestArgs& a, R r) {
            return app.moduleControlSet->broadcastLabels(a.code(), r, kSlot);
        }},
    {0x0910, 0,
        [](Application& app, RequestArgs& a, R r) { return app.moduleControlSet->quickExit(a.number(), r, kSlot); }},
    {0x0911, 0,
        [](Application& app, RequestArgs& a, R r) { return app.moduleControlSet->send0911(a.number(), r, kSlot); }},
    {0x0912, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int partition = a.number();
            const int type = a.number();
            // userActivity takes the code after the slot, yet it is still read last, after
            // partition and type, keeping the same byte order as the other control requests.
            return app.moduleControlSet->userActivity(partition, type, r, kSlot, a.code());
        }},
    {0x0916, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int partition = a.number();
            const int mode = a.number();
            const int flag = a.number();
            // flag here is a full number(), not RequestArgs::flag, so it need not be 0 or 1.
            return app.moduleControlSet->setPartitionMode(partition, mode, flag, a.code(), r, kSlot);
        }},
    {0x0917, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int action = a.number();
            const QSet<int> partitions = a.numbers();
            return app.moduleControlSet->toggleDoorChimeExtended(action, partitions, a.code(), r, kSlot);
        }},
    {0x09A0, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int partition = a.number();
            // switchPartition: a partition number, then the code.
            return app.moduleControlSet->switchPartition(partition, a.code(), r, kSlot);
        }},

    // Configuration: modes and sections.
    {CS::Send0700Command, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int number = a.number();
            const int value = a.number();
            // send0700 reads number, value and code, in that order.
            return app.configurationSet->send0700(number, value, a.code(), r, kSlot);
        }},
    {CS::ExitModeCommand, 0,
        [](Application& app, RequestArgs& a, R r) { return app.configurationSet->exitMode(a.number(), r, kSlot); }},
    {CS::EnterModeCommand, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int partition = a.number();
            const int mode = a.number();
            const QString code = a.code();
            // The code is also held in a local because a number follows it in the call; only that
            // last number is read inline.
            return app.configurationSet->enterMode(partition, mode, code, a.number(), r, kSlot);
        }},
    {CS::Send074FCommand, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int first = a.number();
            // send074F: two numbers, the first held in a local.
            return app.configurationSet->send074F(first, a.number(), r, kSlot);
        }},
    {CS::ReadConfigurationCommand, reply(CS::ReadConfigurationCommand),
        [](Application& app, RequestArgs& a, R r) {
            const bool flag = a.flag();
            const QVector<int> sections = a.sections();
            const int count = a.number();
            const int byteAfter = a.number();
            // flag takes one byte of which only the low bit counts; sections() takes a count byte
            // mod 10 and then one word per section. count, byteAfter and the last number follow.
            return app.configurationSet->readConfiguration(flag, sections, count, byteAfter, a.number(), r, kSlot);
        }},
    {CS::WriteConfigurationCommand, 0,
        [](Application& app, RequestArgs& a, R r) {
            const bool flag = a.flag();
            const QVector<int> sections = a.sections();
            const int byteAfter = a.number();
            const int byteBefore = a.number();
            const int mark = a.number();
            // values() comes last: up to 3 values of 0 to 5 bytes each, taken straight from the
            // input.
            return app.configurationSet->writeConfiguration(
                flag, sections, byteAfter, byteBefore, mark, a.values(), r, kSlot);
        }},
    {kCommandRequest, CS::ConfigBroadcastCommand,
        [](Application& app, RequestArgs& a, R r) {
            const int section = a.number();
            const int first = a.number();
            // Sent as a Command Request; section, first and a third number are read before the
            // call.
            return app.configurationSet->requestConfigBroadcast(section, first, a.number(), r, kSlot);
        }},

    // Configuration: users.
    {CS::ReadAccessCodesCommand, reply(CS::ReadAccessCodesCommand),
        [](Application& app, RequestArgs& a, R r) {
            const int first = a.number();
            // Each user read takes a first number and then a second one, in that order.
            return app.configurationSet->readAccessCodes(first, a.number(), r, kSlot);
        }},
    {CS::ReadUserAttributesCommand, reply(CS::ReadUserAttributesCommand),
        [](Application& app, RequestArgs& a, R r) {
            const int first = a.number();
            return app.configurationSet->readUserAttributes(first, a.number(), r, kSlot);
        }},
    {CS::ReadUserPartitionsCommand, reply(CS::ReadUserPartitionsCommand),
        [](Application& app, RequestArgs& a, R r) {
            const int first = a.number();
            return app.configurationSet->readUserPartitions(first, a.number(), r, kSlot);
        }},
    {CS::ReadProxTagsCommand, reply(CS::ReadProxTagsCommand),
        [](Application& app, RequestArgs& a, R r) {
            const int first = a.number();
            return app.configurationSet->readProxTags(first, a.number(), r, kSlot);
        }},
    {CS::WriteAccessCodesCommand, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int first = a.number();
            // codes() gives up to 3 access codes built as code() builds them, so an empty code or
            // one with other characters can be written.
            return app.configurationSet->writeAccessCodes(first, a.codes(), r, kSlot);
        }},
    {CS::WriteUserAttributesCommand, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int first = a.number();
            // sets() gives up to 3 sets of up to 5 signed values each; a count byte of 0 gives an
            // empty vector.
            return app.configurationSet->writeUserAttributes(first, a.sets(), r, kSlot);
        }},
    {CS::WriteUserPartitionsCommand, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int first = a.number();
            return app.configurationSet->writeUserPartitions(first, a.sets(), r, kSlot);
        }},
    {CS::WriteProxTagCommand, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int partition = a.number();
            const int user = a.number();
            // writeProxTag reads partition, user and a third number, all through number().
            return app.configurationSet->writeProxTag(partition, user, a.number(), r, kSlot);
        }},
    {CS::WriteUserLabelCommand, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int first = a.number();
            // labels() gives up to 3 labels from text(), so one label may be 200 characters long.
            return app.configurationSet->writeUserLabel(first, a.labels(), r, kSlot);
        }},

    // Configuration: date and time, schedules, phone numbers.
    {CS::ReadDateTimeCommand, reply(CS::ReadDateTimeCommand),
        [](Application& app, RequestArgs&, R r) { return app.configurationSet->readDateTime(r, kSlot); }},
    {CS::ReadDateTimeCommand, reply(CS::ReadDateTimeCommand),
        [](Application& app, RequestArgs& a, R r) { return app.configurationSet->readDateTime(a.code(), r, kSlot); }},
    {CS::WriteDateTimeCommand, 0,
        [](Application& app, RequestArgs& a, R r) {
            // dateTime() can carry a day such as the 31st of a 30-day month, which QDate treats as
            // invalid.
            return app.configurationSet->writeDateTime(a.dateTime(), r, kSlot);
        }},
    {CS::WriteDateTimeCommand, 0,
        [](Application& app, RequestArgs& a, R r) {
            const QDateTime time = a.dateTime();
            // The overload with a code reads the date and time first and the code after it.
            return app.configurationSet->writeDateTime(time, a.code(), r, kSlot);
        }},
    {CS::ReadLateToOpenEnabledCommand, reply(CS::ReadLateToOpenEnabledCommand),
        [](Application& app, RequestArgs&, R r) { return app.configurationSet->readLateToOpenEnabled(r, kSlot); }},
    {CS::LateToOpenControlCommand, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int action = a.number();
            // action, then a partition set; lateToOpenControl takes no code.
            return app.configurationSet->lateToOpenControl(action, a.numbers(), r, kSlot);
        }},
    {CS::ReadLateToOpenTimesCommand, reply(CS::ReadLateToOpenTimesCommand),
        [](Application& app, RequestArgs& a, R r) {
            return app.configurationSet->readLateToOpenTimes(a.number(), r, kSlot);
        }},
    {CS::WriteLateToOpenTimesCommand, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int partition = a.number();
            // times() gives up to 8 times; hour is a byte mod 26 and minute a byte mod 61, so
            // hours 24 and 25 and minute 60 give invalid QTime values.
            return app.configurationSet->writeLateToOpenTimes(partition, a.times(), r, kSlot);
        }},
    {CS::ReadAutoArmTimesCommand, reply(CS::ReadAutoArmTimesCommand),
        [](Application& app, RequestArgs& a, R r) {
            return app.configurationSet->readAutoArmTimes(a.number(), r, kSlot);
        }},
    {CS::WriteAutoArmTimesCommand, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int partition = a.number();
            // Same argument layout as the late-to-open times above.
            return app.configurationSet->writeAutoArmTimes(partition, a.times(), r, kSlot);
        }},
    {CS::ReadPhoneNumberCommand, reply(CS::ReadPhoneNumberCommand),
        [](Application& app, RequestArgs& a, R r) {
            return app.configurationSet->readPhoneNumber(a.number(), r, kSlot);
        }},
    {CS::WritePhoneNumberCommand, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int index = a.number();
            // The index first, then a text of 0 to 39 characters, or 200 for a length byte of
            // 0xFF.
            return app.configurationSet->writePhoneNumber(index, a.text(), r, kSlot);
        }},

    // Configuration: bypassing and assignments.
    {CS::ReadZoneBypassesCommand, reply(CS::ReadZoneBypassesCommand),
        [](Application& app, RequestArgs& a, R r) {
            return app.configurationSet->readZoneBypasses(a.number(), r, kSlot);
        }},
    {CS::BypassZonesCommand, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int partition = a.number();
            const int value = a.number();
            // bypassZones: partition, value, then a zone set of up to five signed values.
            return app.configurationSet->bypassZones(partition, value, a.numbers(), r, kSlot);
        }},
    {CS::BypassZoneCommand, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int partition = a.number();
            const int zone = a.number();
            // partition, zone, then a third number read inline.
            return app.configurationSet->bypassZone(partition, zone, a.number(), r, kSlot);
        }},
    {CS::BypassGroupCommand, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int action = a.number();
            const int partition = a.number();
            // bypassGroup reads action, partition, then the group number inline.
            return app.configurationSet->bypassGroup(action, partition, a.number(), r, kSlot);
        }},
    {kCommandRequest, CS::ZoneAssignmentCommand,
        [](Application& app, RequestArgs& a, R r) {
            // Sent as a Command Request with a single number.
            return app.configurationSet->requestZoneAssignment(a.number(), r, kSlot);
        }},

    // Connection.
    {Connection::Enrolment, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int type = a.number();
            // send0615: a type number, then 0 to 11 raw bytes.
            return app.connectionSet->send0615(type, a.bytes(), r, kSlot);
        }},
    {kCommandRequest, Connection::Capabilities,
        [](Application& app, RequestArgs&, R r) { return app.connectionSet->requestCaps(r, kSlot); }},
    {kCommandRequest, Connection::PanelStatus,
        [](Application& app, RequestArgs&, R r) { return app.connectionSet->requestPanelStatus(r, kSlot); }},

    // Event buffer.
    {Logging::BufferInfoCommand, Logging::BufferInfoReply,
        [](Application& app, RequestArgs&, R r) { return app.loggingSet->readBufferInfo(r, kSlot); }},
    {kPagedRead, reply(kPagedRead),
        [](Application& app, RequestArgs& a, R r) {
            const int index = a.number();
            // readEvents: index, then a second number; readEventsFrom below uses the same command
            // with a date and time instead.
            return app.loggingSet->readEvents(index, a.number(), r, kSlot);
        }},
    {kPagedRead, reply(kPagedRead),
        [](Application& app, RequestArgs& a, R r) { return app.loggingSet->readEventsFrom(a.dateTime(), r, kSlot); }},
    {Logging::SingleEventCommand, Logging::SingleEventReply,
        [](Application& app, RequestArgs& a, R r) {
            const int kind = a.number();
            // kind before the second number, for the same fixed byte order.
            return app.loggingSet->readSingleEvent(kind, a.number(), r, kSlot);
        }},

    // Virtual keypad and access levels.
    {kivo::VirtualKeypadSet::EnableCommand, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int first = a.number();
            const int second = a.number();
            // Two numbers and then a flag, the flag read last as one byte of which only the low
            // bit counts.
            return app.virtualKeypadSet->enableVK(first, second, a.flag(), r, kSlot);
        }},
    {0x0400, 0,
        [](Application& app, RequestArgs& a, R r) {
            const int number = a.number();
            const int value = a.number();
            // send0400 reads number, value and code in that order.
            return app.accessLevelSet->send0400(number, value, a.code(), r, kSlot);
        }},
    {0x0401, 0,
        [](Application& app, RequestArgs& a, R r) { return app.accessLevelSet->send0401(a.number(), r, kSlot); }},
};

}   // namespace

const SetRequest& SetRequest::at(int index)
{
    constexpr int count = sizeof(kSetRequests) / sizeof(kSetRequests[0]);
    // An index of 0 or more wraps by the table size; an index equal to the size gives the first
    // entry.
    return kSetRequests[index % count];
}
