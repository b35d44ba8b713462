/*
 * Decodes the panel's unsolicited notifications into Qt signals. handleCommand picks a parser by
 * command code. Each parser walks the payload with a FieldReader, emits its signal and returns a
 * Parsed value: whole, emitted with zero-filled fields, or dropped. warnIfNotWhole turns that
 * value into a log line, while activity records, general activity and banners log their own
 * problems. handleResponse serves only the code-length reply and passes the parsed length to the
 * message's callback. The signal argument types are registered once, from both the constructor and
 * the application startup hook.
 */
#include "kivo/NotificationSet.h"

#include "kivo/FieldReader.h"
#include "kivo/KivoDataStream.h"
#include "kivo/KivoLog.h"
#include "kivo/Message.h"

#include <QCoreApplication>

namespace kivo {

namespace {

// Command codes dispatched by handleCommand; 0x0222 and 0x0244 share one parser.
constexpr quint16 ZoneStatusCommand = 0x0210;
constexpr quint16 TimeBroadcastCommand = 0x0220;
constexpr quint16 TemperatureCommand = 0x0221;
constexpr quint16 OutputActivationCommand = 0x0222;
constexpr quint16 ChimeBroadcastCommand = 0x0223;
constexpr quint16 ExitDelayCommand = 0x0230;
constexpr quint16 EntryDelayCommand = 0x0231;
constexpr quint16 ArmingCommand = 0x0232;
constexpr quint16 ArmingPreAlertCommand = 0x0233;
constexpr quint16 EnrolmentCommand = 0x0234;
constexpr quint16 ActivityCommand = 0x0235;
constexpr quint16 CodeLengthCommand = 0x0236;
constexpr quint16 BuzzerCommand = 0x0237;
constexpr quint16 SystemTestCommand = 0x023A;
constexpr quint16 AlarmInMemoryCommand = 0x023C;
constexpr quint16 TroubleStatusCommand = 0x023F;
constexpr quint16 GeneralActivityCommand = 0x0242;
constexpr quint16 GsmSignalCommand = 0x0243;
constexpr quint16 OutputActivationNewCommand = 0x0244;
constexpr quint16 BannerCommand = 0x0245;
constexpr quint16 BuzzerExtendedCommand = 0x0246;
constexpr quint16 ZoneTroubleExtraInfoCommand = 0x0247;
constexpr quint16 PartitionSwitchedCommand = 0x02A0;

// General activity types that carry a third number, and the remote reset.
constexpr int ActivityWithData1 = 10;
constexpr int ActivityWithData2 = 22;
constexpr int ActivityWithData3 = 23;
constexpr int RemoteResetActivity = 15;
// Upper bound, in characters, on the reset code kept after hex conversion.
constexpr int MaxResetCodeLength = 5;

// Shared text for every malformed-activity warning, logged through "%s".
const char kMalformedActivity[] = "Kivo NotificationSet: Malformed general activity message";

// Logs only the command and the payload size, never the payload bytes.
void warnMalformed(quint16 command, const QByteArray& data)
{
    qCWarning(lcKivo, "Kivo NotificationSet: malformed notification 0x%04X (%d bytes) dropped", command, data.size());
}

// Puts type in the upper 16 bits and the low 16 bits of state in the lower ones; higher bits of
// state are masked off. Example: type 3 and state 2 give 0x00030002.
int activityCode(int type, int state)
{
    return static_cast<int>((static_cast<quint32>(type) << 16) | (static_cast<quint32>(state) & 0xFFFFu));
}

} // namespace

// Registration also runs here, so the types are known even before any QCoreApplication exists;
// repeated calls cost nothing.
NotificationSet::NotificationSet(Application* parent)
    : QObject(parent)
    , m_application(parent)
{
    registerMetaTypes();
}

void NotificationSet::registerMetaTypes()
{
    // The function-local static runs the lambda exactly once, even under concurrent first calls;
    // later calls only touch the flag.
    static const bool registered = [] {
        qRegisterMetaType<BannerMessage>("kivo::NotificationSet::BannerMessage");
        // The names match the spelling used in the signal signatures, which queued connections
        // look up as strings.
        qRegisterMetaType<QSet<int>>("QSet<int>");
        qRegisterMetaType<QMap<int, int>>("QMap<int,int>");
        qRegisterMetaType<qint16>("qint16");
        qRegisterMetaType<quint8>("quint8");
        qRegisterMetaType<quint32>("quint32");
        return true;
    }();
    Q_UNUSED(registered)
}

void NotificationSet::handleCommand(quint16 command, const QByteArray& data)
{
    // Starts as Whole, so the three parsers that return nothing (activity records, general
    // activity, banner) draw no second warning below.
    Parsed parsed = Parsed::Whole;
    switch (command) {
    case ZoneStatusCommand: parsed = parseZoneStatus(data); break;
    case TimeBroadcastCommand: parsed = parseTimeBroadcast(data); break;
    case TemperatureCommand: parsed = parseTemperature(data); break;
    case OutputActivationCommand:
    case OutputActivationNewCommand: parsed = parseOutputActivation(data); break;
    case ChimeBroadcastCommand: parsed = parseChimeBroadcast(data); break;
    case ExitDelayCommand: parsed = parseExitDelay(data); break;
    case EntryDelayCommand: parsed = parseEntryDelay(data); break;
    case ArmingCommand: parsed = parseArmingNotification(data); break;
    case ArmingPreAlertCommand: parsed = parseArmingPreAlert(data); break;
    case EnrolmentCommand: parsed = parseEnrolment(data); break;
    case ActivityCommand: parseActivityRecords(data); break;
    case CodeLengthCommand: parsed = parseCodeLength(data); break;
    case BuzzerCommand: parsed = parseBuzzer(data); break;
    case SystemTestCommand: parsed = parseSystemTest(data); break;
    case AlarmInMemoryCommand: parsed = parseAlarmInMemory(data); break;
    case TroubleStatusCommand: parsed = parseTroubleStatus(data); break;
    case GeneralActivityCommand: parseGeneralActivity(data); break;
    case GsmSignalCommand: parsed = parseGsmSignal(data); break;
    case BannerCommand: parseBanner(data); break;
    case BuzzerExtendedCommand: parsed = parseBuzzerExtended(data); break;
    case ZoneTroubleExtraInfoCommand: parsed = parseZoneTroubleExtraInfo(data); break;
    case PartitionSwitchedCommand: parsed = parsePartitionSwitched(data); break;
    default:
        qCWarning(lcKivo, "Kivo NotificationSet: received unexpected command");
        // Unknown codes are answered with a command error and return before warnIfNotWhole, since
        // nothing was parsed.
        m_application->sendCommandError(command, Application::ErrorUnknownCommand);
        return;
    }
    warnIfNotWhole(parsed, command, data);
}

quint16 NotificationSet::handleResponse(const Application::Message& message, Application::CommandResponse result,
                                        quint16 command, const QByteArray& data)
{
    // Any other reply still runs its callback, with the result only.
    if (command != CodeLengthCommand) {
        qCWarning(lcKivo, "Kivo NotificationSet: received unexpected response");
        message.invokeCallback(result);
        return 0;
    }
    // Stays 0 when the result is not 0, so a failed request hands the callback length 0. A
    // successful reply also emits codeLength through the parser.
    int length = 0;
    if (result == 0)
        warnIfNotWhole(parseCodeLength(data, &length), command, data);
    message.invokeCallback(result, length);
    return 0;
}

void NotificationSet::warnIfNotWhole(Parsed parsed, quint16 command, const QByteArray& data)
{
    // Whole logs nothing. Dropped and WithZeros log different texts, so the log tells a missing
    // signal from a zero-filled one.
    if (parsed == Parsed::Dropped)
        warnMalformed(command, data);
    else if (parsed == Parsed::WithZeros)
        qCWarning(lcKivo, "Kivo NotificationSet: notification 0x%04X (%d bytes) cut short, missing fields read as 0",
                  command, data.size());
}

// The notifications below are emitted with their missing fields read as 0.
// Only where a 0 would be taken for a real value (a zone, partition or
// output number, the clock, the enrolment) is a notification without that
// field dropped.

NotificationSet::Parsed NotificationSet::parseZoneStatus(const QByteArray& data)
{
    FieldReader in(data);
    const int zone = in.varNumber();
    if (!in.ok())
        return Parsed::Dropped;
    // A missing open byte reads as 0, so a cut message reports the zone closed and is logged as
    // WithZeros.
    const quint8 open = in.byte();
    emit zoneStatus(zone, open != 0);
    return outcome(in.ok());
}

NotificationSet::Parsed NotificationSet::parseTimeBroadcast(const QByteArray& data)
{
    FieldReader in(data);
    const QDateTime time = in.packedDateTime();
    // The time sets the system clock: an impossible date must not reach it.
    if (!in.ok() || !time.isValid())
        return Parsed::Dropped;
    emit timeBroadcast(time);
    // Whole without outcome(): the only field was already checked through ok().
    return Parsed::Whole;
}

NotificationSet::Parsed NotificationSet::parseTemperature(const QByteArray& data)
{
    FieldReader in(data);
    // No field is checked early here. A short message still emits, with number or temperature 0,
    // and is logged afterwards.
    const quint8 flags = in.byte();
    const int number = in.varNumber();
    const qint16 temperature = in.int16();
    emit inOutTemperature(temperature, flags, number);
    return outcome(in.ok());
}

NotificationSet::Parsed NotificationSet::parseOutputActivation(const QByteArray& data)
{
    FieldReader in(data);
    // The partition set is read first, but the single ok() check after the output number decides
    // whether the message is dropped.
    const QSet<int> partitions = in.bitSet();
    const int output = in.varNumber();
    if (!in.ok())
        return Parsed::Dropped;
    const quint8 status = in.byte();
    // Both output activation commands come through here and emit outputActivatedNew with the same
    // layout.
    emit outputActivatedNew(output, status, partitions);
    return outcome(in.ok());
}

NotificationSet::Parsed NotificationSet::parseChimeBroadcast(const QByteArray& data)
{
    // Unlike a bit set, the first bitmap byte holds partitions 1 to 8; one
    // pattern byte follows for each set bit, in ascending order. Bitmap
    // bytes beyond the data count as 0, so the count is never trusted.
    FieldReader in(data);
    // Example: count 1 with bitmap 0x05 names partitions 1 and 3, whose two pattern bytes follow.
    // Count 3 with one byte left reads that byte and reports WithZeros.
    const int count = in.byte();
    const bool bitmapCut = count > in.remaining();
    const QByteArray bitmap = in.bytes(qMin(count, in.remaining()));
    QMap<int, int> patterns;
    for (int i = 0; i < bitmap.size(); ++i) {
        const quint8 bits = static_cast<quint8>(bitmap.at(i));
        for (int k = 0; k < 8; ++k) {
            // Bit k of bitmap byte i is partition 8*i+k+1. Pattern bytes are consumed in that
            // ascending order.
            if (bits & (1u << k))
                patterns.insert(8 * i + k + 1, in.byte());
        }
    }
    emit chimeBroadcast(patterns);
    // bitmapCut adds the shortened bitmap to the outcome, because the bitmap read was bounded to
    // the remaining bytes.
    return outcome(in.ok() && !bitmapCut);
}

NotificationSet::Parsed NotificationSet::parseExitDelay(const QByteArray& data)
{
    FieldReader in(data);
    const int partition = in.varNumber();
    if (!in.ok())
        return Parsed::Dropped;
    // Flag bits map to the signal's bool arguments: 0x80 on, 0x01 audible, 0x04 urgency, 0x02
    // restarted. For example, flags 0x81 give on and audible only.
    const quint8 flags = in.byte();
    const int delay = in.varNumber();
    emit exitDelay(partition, flags & 0x80, flags & 0x01, flags & 0x04, flags & 0x02, delay);
    return outcome(in.ok());
}

NotificationSet::Parsed NotificationSet::parseEntryDelay(const QByteArray& data)
{
    FieldReader in(data);
    const int partition = in.varNumber();
    if (!in.ok())
        return Parsed::Dropped;
    // The status passes through undecoded; a missing delay reads as 0.
    const quint8 status = in.byte();
    const int delay = in.varNumber();
    emit entryDelay(partition, status, delay);
    return outcome(in.ok());
}

NotificationSet::Parsed NotificationSet::parseArmingNotification(const QByteArray& data)
{
    FieldReader in(data);
    const int partition = in.varNumber();
    if (!in.ok())
        return Parsed::Dropped;
    const quint8 type = in.byte();
    const quint8 method = in.byte();
    const int user = in.varNumber();
    // Only a method value of 1 counts as a code. Any other value, including a missing byte read as
    // 0, gives usedCode false.
    emit armingNotification(partition, type, method == 1, user);
    return outcome(in.ok());
}

NotificationSet::Parsed NotificationSet::parseArmingPreAlert(const QByteArray& data)
{
    FieldReader in(data);
    const int partition = in.varNumber();
    if (!in.ok())
        return Parsed::Dropped;
    const quint8 type = in.byte();
    const quint8 active = in.byte();
    const int duration = in.varNumber();
    emit armingPreAlert(partition, type, active != 0, duration);
    return outcome(in.ok());
}

NotificationSet::Parsed NotificationSet::parseEnrolment(const QByteArray& data)
{
    // Without its flag a 0 would withdraw the keypad's enrolment.
    FieldReader in(data);
    const quint8 enrolled = in.byte();
    if (!in.ok())
        return Parsed::Dropped;
    // Only the value 1 means enrolled. The flag is the only field, so a message that has it is
    // always Whole.
    emit enrolmentStatus(enrolled == 1);
    return Parsed::Whole;
}

NotificationSet::Parsed NotificationSet::parseCodeLength(const QByteArray& data, int* length)
{
    FieldReader in(data);
    // Emitted even when the byte is missing, with value 0. length is written before the signal, so
    // handleResponse passes the same value to the callback.
    const quint8 value = in.byte();
    if (length)
        *length = value;
    emit codeLength(value);
    return outcome(in.ok());
}

NotificationSet::Parsed NotificationSet::parseBuzzer(const QByteArray& data)
{
    FieldReader in(data);
    const quint8 type = in.byte();
    emit buzzer(type);
    return outcome(in.ok());
}

NotificationSet::Parsed NotificationSet::parseSystemTest(const QByteArray& data)
{
    FieldReader in(data);
    // The leading number is read only to step past it.
    in.varNumber();
    const quint8 type = in.byte();
    const quint8 status = in.byte();
    emit systemTestNotification(type, status);
    return outcome(in.ok());
}

NotificationSet::Parsed NotificationSet::parseAlarmInMemory(const QByteArray& data)
{
    FieldReader in(data);
    const int partition = in.varNumber();
    if (!in.ok())
        return Parsed::Dropped;
    const quint8 flag = in.byte();
    emit alarmInMemory(partition, flag != 0);
    return outcome(in.ok());
}

NotificationSet::Parsed NotificationSet::parseTroubleStatus(const QByteArray& data)
{
    FieldReader in(data);
    const int partition = in.varNumber();
    if (!in.ok())
        return Parsed::Dropped;
    const quint8 flag = in.byte();
    emit troubleStatus(partition, flag != 0);
    return outcome(in.ok());
}

NotificationSet::Parsed NotificationSet::parseGsmSignal(const QByteArray& data)
{
    FieldReader in(data);
    // The strength follows three bytes that are skipped unread.
    in.skip(3);
    const int strength = in.varNumber();
    emit gsmSignal(strength);
    return outcome(in.ok());
}

NotificationSet::Parsed NotificationSet::parseBuzzerExtended(const QByteArray& data)
{
    FieldReader in(data);
    // The numbers before and after the type are read only to advance, yet they still count toward
    // the outcome.
    in.varNumber();
    const quint8 type = in.byte();
    in.varNumber();
    emit buzzerExtended(type);
    return outcome(in.ok());
}

NotificationSet::Parsed NotificationSet::parseZoneTroubleExtraInfo(const QByteArray& data)
{
    FieldReader in(data);
    const int value = in.varNumber();
    // Passed on as an unsigned 32-bit value, with no range check.
    emit zoneTrblExtraInfo(static_cast<quint32>(value));
    return outcome(in.ok());
}

NotificationSet::Parsed NotificationSet::parsePartitionSwitched(const QByteArray& data)
{
    FieldReader in(data);
    const int partition = in.varNumber();
    if (!in.ok())
        return Parsed::Dropped;
    emit partitionSwitched(partition);
    return Parsed::Whole;
}

void NotificationSet::parseActivityRecords(const QByteArray& data)
{
    // At least one record: an empty message is malformed too.
    FieldReader in(data);
    do {
        // Each record is a pair of numbers. Records already emitted stay emitted when a later one
        // proves malformed.
        const int type = in.varNumber();
        const int state = in.varNumber();
        if (!in.ok()) {
            qCWarning(lcKivo, "%s", kMalformedActivity);
            return;
        }
        emit activity(activityCode(type, state));
    } while (!in.atEnd());
}

void NotificationSet::parseGeneralActivity(const QByteArray& data)
{
    qCDebug(lcKivo, " Notification cmd genreal activity recived.........");
    FieldReader in(data);
    // The first number is read only to step past it; without it, nothing at all is emitted.
    in.varNumber();
    if (!in.ok()) {
        qCWarning(lcKivo, "%s", kMalformedActivity);
        return;
    }
    // A message that holds only the first number emits nothing and logs nothing.
    while (!in.atEnd()) {
        const int type = in.varNumber();
        const int mt = in.varNumber();
        if (!in.ok()) {
            qCWarning(lcKivo, "%s", kMalformedActivity);
            return;
        }
        qCDebug(lcKivo, "NEW FIRE type after processing is 0x%02x", static_cast<quint32>(type) << 16);
        // Only the low 16 bits of type choose the branch, but every signal carries the full type.
        const int kind = type & 0xFFFF;
        if (kind == ActivityWithData1 || kind == ActivityWithData2 || kind == ActivityWithData3) {
            const int td = in.varNumber();
            if (!in.ok()) {
                qCWarning(lcKivo, "%s", kMalformedActivity);
                return;
            }
            qCDebug(lcKivo, "---Special GeneralActivity Type=0X%02X, MT=%d, TD=%d", static_cast<quint32>(type), mt, td);
            emit activityData(type, mt, td);
        } else if (kind == RemoteResetActivity) {
            QString resetCode;
            // A reset code follows only when the low 16 bits of mt equal 1; otherwise
            // activityString carries an empty code.
            if ((mt & 0xFFFF) == 1) {
                // One count byte, then that many bytes turned into a hex string.
                const int count = in.byte();
                resetCode = in.hexString(count);
                if (!in.ok()) {
                    qCWarning(lcKivo, "%s", kMalformedActivity);
                    return;
                }
                resetCode.truncate(MaxResetCodeLength);
            }
            emit activityString(type, mt, resetCode);
        } else {
            emit activity(activityCode(type, mt));
        }
    }
}

void NotificationSet::parseBanner(const QByteArray& data)
{
    FieldReader in(data);
    BannerMessage message;
    // Every header field must be present; a missing one drops the banner with the generic
    // malformed warning.
    message.partition = in.varNumber();
    message.keypad = in.varNumber();
    message.controlBits = static_cast<quint8>(in.varNumber());
    message.line = in.byte();
    message.column = in.byte();
    message.duration = in.varNumber();
    message.format = in.byte();
    message.length = in.byte();
    if (!in.ok()) {
        warnMalformed(BannerCommand, data);
        return;
    }
    qCDebug(lcKivo, "Conrolbits: 0x%X", message.controlBits);
    qCDebug(lcKivo, "Partition : 0x%X", static_cast<quint32>(message.partition));
    qCDebug(lcKivo, "Keypad    : 0x%X", static_cast<quint32>(message.keypad));
    qCDebug(lcKivo, "Line #    : 0x%X", message.line);
    qCDebug(lcKivo, "Column #  : 0x%X", message.column);
    qCDebug(lcKivo, "Duration  : 0x%X", static_cast<quint32>(message.duration));
    qCDebug(lcKivo, "Msg Format: 0x%X", message.format);
    qCDebug(lcKivo, "Msg Length: 0x%X", message.length);
    // The text is every byte after the header, so extra trailing data and a short text both fail
    // the length check.
    message.text = in.rest();
    // Example: length 10 with 12 bytes after the header is logged and dropped, and nothing is
    // emitted.
    if (message.text.size() != message.length) {
        qCWarning(lcKivo, "Warning: Invalid length! Copied %d bytes but length is %d bytes", message.text.size(),
                  message.length);
        return;
    }
    emit bannerCome(message);
}

} // namespace kivo

namespace {
// Runs when QCoreApplication is constructed, so the types are registered before any queued
// connection needs them.
void registerNotificationTypes()
{
    kivo::NotificationSet::registerMetaTypes();
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(registerNotificationTypes)
