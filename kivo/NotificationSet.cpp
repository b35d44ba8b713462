#include "kivo/NotificationSet.h"

#include "kivo/FieldCheck.h"
#include "kivo/KivoDataStream.h"
#include "kivo/KivoLog.h"
#include "kivo/Message.h"

#include <QCoreApplication>

namespace kivo {

namespace {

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
constexpr int MaxResetCodeLength = 5;

const char kMalformedActivity[] = "Kivo NotificationSet: Malformed general activity message";

void warnMalformed(quint16 command, const QByteArray& data)
{
    qCWarning(lcKivo, "Kivo NotificationSet: malformed notification 0x%04X (%d bytes) dropped", command, data.size());
}

// Reads fields of a received message, checking before each read that its
// bytes (and, for counted fields, the bytes the count announces) are all
// there. The first failure sticks: every later read returns 0 and ok()
// stays false, so a parser reads all its fields and checks once.
class FieldReader
{
public:
    explicit FieldReader(const QByteArray& data)
        : m_in(data)
    {
    }

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_in.atEnd(); }
    int remaining() const { return static_cast<int>(FieldCheck::bytesLeft(m_in)); }

    quint8 byte()
    {
        quint8 value = 0;
        if (need(1))
            m_in >> value;
        return value;
    }

    qint16 int16()
    {
        qint16 value = 0;
        if (need(2))
            m_in >> value;
        return value;
    }

    QDateTime packedDateTime() { return need(4) ? m_in.readPackedDateTime() : QDateTime(); }

    int varNumber()
    {
        if (!need(1))
            return 0;
        const int count = FieldCheck::nextByte(m_in);
        if (count > 4) {
            m_in.readVarNumber();   // logs the codec's warning
            m_ok = false;
            return 0;
        }
        return need(1 + count) ? m_in.readVarNumber() : 0;
    }

    // Count byte, then that many bitmap bytes.
    QSet<int> bitSet()
    {
        if (!need(1) || !need(1 + FieldCheck::nextByte(m_in)))
            return QSet<int>();
        return m_in.readBitSet();
    }

    QByteArray bytes(int count)
    {
        if (count <= 0 || !need(count))
            return QByteArray();
        QByteArray out(count, Qt::Uninitialized);
        m_in.readRawData(out.data(), count);
        return out;
    }

    QString hexString(int byteCount)
    {
        if (byteCount <= 0 || !need(byteCount))
            return QString();
        return m_in.readHexString(byteCount);
    }

    QByteArray rest() { return bytes(remaining()); }

    void skip(int count) { bytes(count); }

private:
    bool need(int count)
    {
        if (m_ok && remaining() < count)
            m_ok = false;
        return m_ok;
    }

    Application::KivoDataStream m_in;
    bool m_ok = true;
};

int activityCode(int type, int state)
{
    return static_cast<int>((static_cast<quint32>(type) << 16) | (static_cast<quint32>(state) & 0xFFFFu));
}

} // namespace

NotificationSet::NotificationSet(Application* parent)
    : QObject(parent)
    , m_application(parent)
{
    registerMetaTypes();
}

void NotificationSet::registerMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<BannerMessage>("kivo::NotificationSet::BannerMessage");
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
    bool ok = true;
    switch (command) {
    case ZoneStatusCommand: ok = parseZoneStatus(data); break;
    case TimeBroadcastCommand: ok = parseTimeBroadcast(data); break;
    case TemperatureCommand: ok = parseTemperature(data); break;
    case OutputActivationCommand:
    case OutputActivationNewCommand: ok = parseOutputActivation(data); break;
    case ChimeBroadcastCommand: ok = parseChimeBroadcast(data); break;
    case ExitDelayCommand: ok = parseExitDelay(data); break;
    case EntryDelayCommand: ok = parseEntryDelay(data); break;
    case ArmingCommand: ok = parseArmingNotification(data); break;
    case ArmingPreAlertCommand: ok = parseArmingPreAlert(data); break;
    case EnrolmentCommand: ok = parseEnrolment(data); break;
    case ActivityCommand: parseActivityRecords(data); break;
    case CodeLengthCommand: ok = parseCodeLength(data); break;
    case BuzzerCommand: ok = parseBuzzer(data); break;
    case SystemTestCommand: ok = parseSystemTest(data); break;
    case AlarmInMemoryCommand: ok = parseAlarmInMemory(data); break;
    case TroubleStatusCommand: ok = parseTroubleStatus(data); break;
    case GeneralActivityCommand: parseGeneralActivity(data); break;
    case GsmSignalCommand: ok = parseGsmSignal(data); break;
    case BannerCommand: parseBanner(data); break;
    case BuzzerExtendedCommand: ok = parseBuzzerExtended(data); break;
    case ZoneTroubleExtraInfoCommand: ok = parseZoneTroubleExtraInfo(data); break;
    case PartitionSwitchedCommand: ok = parsePartitionSwitched(data); break;
    default:
        qCWarning(lcKivo, "Kivo NotificationSet: received unexpected command");
        m_application->sendCommandError(command, 2);
        return;
    }
    if (!ok)
        warnMalformed(command, data);
}

quint16 NotificationSet::handleResponse(const Application::Message& message, Application::CommandResponse result,
                                        quint16 command, const QByteArray& data)
{
    if (command != CodeLengthCommand) {
        qCWarning(lcKivo, "Kivo NotificationSet: received unexpected response");
        message.invokeCallback(result);
        return 0;
    }
    int length = 0;
    if (result == 0 && !parseCodeLength(data, &length))
        warnMalformed(command, data);
    message.invokeCallback(result, length);
    return 0;
}

bool NotificationSet::parseZoneStatus(const QByteArray& data)
{
    FieldReader in(data);
    const int zone = in.varNumber();
    const quint8 open = in.byte();
    if (!in.ok())
        return false;
    emit zoneStatus(zone, open != 0);
    return true;
}

bool NotificationSet::parseTimeBroadcast(const QByteArray& data)
{
    FieldReader in(data);
    const QDateTime time = in.packedDateTime();
    if (!in.ok())
        return false;
    // The time sets the system clock: an impossible date must not reach it.
    if (!time.isValid())
        return false;
    emit timeBroadcast(time);
    return true;
}

bool NotificationSet::parseTemperature(const QByteArray& data)
{
    FieldReader in(data);
    const quint8 flags = in.byte();
    const int number = in.varNumber();
    const qint16 temperature = in.int16();
    if (!in.ok())
        return false;
    emit inOutTemperature(temperature, flags, number);
    return true;
}

bool NotificationSet::parseOutputActivation(const QByteArray& data)
{
    FieldReader in(data);
    const QSet<int> partitions = in.bitSet();
    const int output = in.varNumber();
    const quint8 status = in.byte();
    if (!in.ok())
        return false;
    emit outputActivatedNew(output, status, partitions);
    return true;
}

bool NotificationSet::parseChimeBroadcast(const QByteArray& data)
{
    // Unlike a bit set, the first bitmap byte holds partitions 1 to 8; one
    // pattern byte follows for each set bit, in ascending order.
    FieldReader in(data);
    const int count = in.byte();
    const QByteArray bitmap = in.bytes(count);
    QMap<int, int> patterns;
    for (int i = 0; i < bitmap.size() && in.ok(); ++i) {
        const quint8 bits = static_cast<quint8>(bitmap.at(i));
        for (int k = 0; k < 8; ++k) {
            if (bits & (1u << k))
                patterns.insert(8 * i + k + 1, in.byte());
        }
    }
    if (!in.ok())
        return false;
    emit chimeBroadcast(patterns);
    return true;
}

bool NotificationSet::parseExitDelay(const QByteArray& data)
{
    FieldReader in(data);
    const int partition = in.varNumber();
    const quint8 flags = in.byte();
    const int delay = in.varNumber();
    if (!in.ok())
        return false;
    emit exitDelay(partition, flags & 0x80, flags & 0x01, flags & 0x04, flags & 0x02, delay);
    return true;
}

bool NotificationSet::parseEntryDelay(const QByteArray& data)
{
    FieldReader in(data);
    const int partition = in.varNumber();
    const quint8 status = in.byte();
    const int delay = in.varNumber();
    if (!in.ok())
        return false;
    emit entryDelay(partition, status, delay);
    return true;
}

bool NotificationSet::parseArmingNotification(const QByteArray& data)
{
    FieldReader in(data);
    const int partition = in.varNumber();
    const quint8 type = in.byte();
    const quint8 method = in.byte();
    const int user = in.varNumber();
    if (!in.ok())
        return false;
    emit armingNotification(partition, type, method == 1, user);
    return true;
}

bool NotificationSet::parseArmingPreAlert(const QByteArray& data)
{
    FieldReader in(data);
    const int partition = in.varNumber();
    const quint8 type = in.byte();
    const quint8 active = in.byte();
    const int duration = in.varNumber();
    if (!in.ok())
        return false;
    emit armingPreAlert(partition, type, active != 0, duration);
    return true;
}

bool NotificationSet::parseEnrolment(const QByteArray& data)
{
    FieldReader in(data);
    const quint8 enrolled = in.byte();
    if (!in.ok())
        return false;
    emit enrolmentStatus(enrolled == 1);
    return true;
}

bool NotificationSet::parseCodeLength(const QByteArray& data, int* length)
{
    FieldReader in(data);
    const quint8 value = in.byte();
    if (!in.ok())
        return false;
    if (length)
        *length = value;
    emit codeLength(value);
    return true;
}

bool NotificationSet::parseBuzzer(const QByteArray& data)
{
    FieldReader in(data);
    const quint8 type = in.byte();
    if (!in.ok())
        return false;
    emit buzzer(type);
    return true;
}

bool NotificationSet::parseSystemTest(const QByteArray& data)
{
    FieldReader in(data);
    in.varNumber();
    const quint8 type = in.byte();
    const quint8 status = in.byte();
    if (!in.ok())
        return false;
    emit systemTestNotification(type, status);
    return true;
}

bool NotificationSet::parseAlarmInMemory(const QByteArray& data)
{
    FieldReader in(data);
    const int partition = in.varNumber();
    const quint8 flag = in.byte();
    if (!in.ok())
        return false;
    emit alarmInMemory(partition, flag != 0);
    return true;
}

bool NotificationSet::parseTroubleStatus(const QByteArray& data)
{
    FieldReader in(data);
    const int partition = in.varNumber();
    const quint8 flag = in.byte();
    if (!in.ok())
        return false;
    emit troubleStatus(partition, flag != 0);
    return true;
}

bool NotificationSet::parseGsmSignal(const QByteArray& data)
{
    FieldReader in(data);
    in.skip(3);
    const int strength = in.varNumber();
    if (!in.ok())
        return false;
    emit gsmSignal(strength);
    return true;
}

bool NotificationSet::parseBuzzerExtended(const QByteArray& data)
{
    FieldReader in(data);
    in.varNumber();
    const quint8 type = in.byte();
    in.varNumber();
    if (!in.ok())
        return false;
    emit buzzerExtended(type);
    return true;
}

bool NotificationSet::parseZoneTroubleExtraInfo(const QByteArray& data)
{
    FieldReader in(data);
    const int value = in.varNumber();
    if (!in.ok())
        return false;
    emit zoneTrblExtraInfo(static_cast<quint32>(value));
    return true;
}

bool NotificationSet::parsePartitionSwitched(const QByteArray& data)
{
    FieldReader in(data);
    const int partition = in.varNumber();
    if (!in.ok())
        return false;
    emit partitionSwitched(partition);
    return true;
}

void NotificationSet::parseActivityRecords(const QByteArray& data)
{
    // At least one record: an empty message is malformed too.
    FieldReader in(data);
    do {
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
    in.varNumber();
    if (!in.ok()) {
        qCWarning(lcKivo, "%s", kMalformedActivity);
        return;
    }
    while (!in.atEnd()) {
        const int type = in.varNumber();
        const int mt = in.varNumber();
        if (!in.ok()) {
            qCWarning(lcKivo, "%s", kMalformedActivity);
            return;
        }
        qCDebug(lcKivo, "NEW FIRE type after processing is 0x%02x", static_cast<quint32>(type) << 16);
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
            if ((mt & 0xFFFF) == 1) {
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
    message.text = in.rest();
    if (message.text.size() != message.length) {
        qCWarning(lcKivo, "Warning: Invalid length! Copied %d bytes but length is %d bytes", message.text.size(),
                  message.length);
        return;
    }
    emit bannerCome(message);
}

} // namespace kivo

namespace {
void registerNotificationTypes()
{
    kivo::NotificationSet::registerMetaTypes();
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(registerNotificationTypes)
