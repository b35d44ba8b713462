/*
 * Tests that NotificationSet turns raw panel notifications, injected through the rig's lower
 * layer, into Qt signals, and that its meta-object declares those signals exactly. Each
 * data-driven test injects bytes, records emissions with SignalLog and warnings with LogCapture,
 * and compares them with tables written as text by the describe helpers. Rows cover well-formed
 * messages, short ones emitted with zero fields, dropped ones, and refused commands that draw a
 * written Command Error. The last two tests feed replies through Application::dispatchResponse and
 * check the queued callback. init and cleanup build and tear down the rig around each run.
 */
#include "kivo/Application.h"
#include "kivo/Message.h"
#include "kivo/NotificationSet.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/Hex.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MetaTypeCheck.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/ProtocolRig.h"
#include "tests/support/SignalLog.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/TestRegistry.h"

#include <QMetaMethod>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

using kivo::Application;
using kivo::NotificationSet;

namespace {

// One argument as the tables spell it.
QString describe(const QVariant& value)
{
    // The type ids are compared before the switch because BannerMessage, QSet<int> and
    // QMap<int,int> are user types whose ids are only known at run time, so they cannot be case
    // labels.
    const int type = value.userType();
    if (type == qMetaTypeId<NotificationSet::BannerMessage>()) {
        const auto m = value.value<NotificationSet::BannerMessage>();
        // Every field is labelled and the text is printed as lower-case hex, so the "0245 banner
        // line" row reads "text 48656c6c6f" and an empty text prints as "text " with nothing after
        // it.
        return QString("banner{partition %1 keypad %2 control %3 line %4 column %5 duration %6 format %7 length %8 "
                       "text %9}")
            .arg(m.partition)
            .arg(m.keypad)
            .arg(m.controlBits)
            .arg(m.line)
            .arg(m.column)
            .arg(m.duration)
            .arg(m.format)
            .arg(m.length)
            .arg(QString::fromLatin1(m.text.toHex()));
    }
    if (type == qMetaTypeId<QSet<int>>()) {
        QList<int> numbers = value.value<QSet<int>>().values();
        // A QSet has no defined iteration order, so the values are sorted before joining; without
        // this a row expecting {1,2} could come out as {2,1} and fail at random.
        std::sort(numbers.begin(), numbers.end());
        QStringList parts;
        for (const int n : numbers)
            parts.append(QString::number(n));
        return "{" + parts.join(',') + "}";
    }
    if (type == qMetaTypeId<QMap<int, int>>()) {
        const auto map = value.value<QMap<int, int>>();
        QStringList parts;
        // QMap iterates in ascending key order, so chimeBroadcast({1:7,3:9}) needs no sort here.
        for (auto it = map.begin(); it != map.end(); ++it)
            parts.append(QString("%1:%2").arg(it.key()).arg(it.value()));
        return "{" + parts.join(',') + "}";
    }
    switch (type) {
    case QMetaType::Bool:
        return value.toBool() ? "true" : "false";
    case QMetaType::QString:
        return '"' + value.toString() + '"';
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UChar:
    case QMetaType::UInt:
        // Short, UChar and UInt all widen through toLongLong, so a qint16 of -32748 keeps its sign
        // and a quint32 of 4294967295 prints in full.
        return QString::number(value.toLongLong());
    default:
        // Any other type yields a marker naming it, so an unexpected argument type shows up in the
        // compared text instead of passing unnoticed.
        return QString("<unregistered or unexpected %1>").arg(QString::fromLatin1(value.typeName()));
    }
}

// Turns each recorded emission into one line "name(arg,arg)", in emission order, which is the
// shape of every emitted column.
QStringList describe(const QList<SignalLog::Emission>& emissions)
{
    QStringList lines;
    for (const SignalLog::Emission& emission : emissions) {
        QStringList arguments;
        for (const QVariant& argument : emission.arguments)
            arguments.append(describe(argument));
        // The text before the first '(' of the recorded signal is its name, so
        // "zoneStatus(int,bool)" becomes "zoneStatus".
        const QByteArray name = emission.signal.left(emission.signal.indexOf('('));
        lines.append(QString::fromLatin1(name) + "(" + arguments.join(',') + ")");
    }
    return lines;
}

// The argument types of a normalised signature, commas inside template
// arguments left alone.
QList<QByteArray> argumentTypes(const QByteArray& signature)
{
    QList<QByteArray> types;
    QByteArray current;
    int depth = 0;
    // The slice runs from after the first '(' to the end, and chopped(1) drops the closing ')'.
    // For "chimeBroadcast(QMap<int,int>)" the slice is "QMap<int,int>"; a signature with no
    // arguments leaves an empty slice and so no types.
    for (const char c : signature.mid(signature.indexOf('(') + 1).chopped(1)) {
        if (c == ',' && depth == 0) {
            types.append(current);
            current.clear();
            continue;
        }
        // depth rises on '<' and falls on '>', so the comma inside QMap<int,int> is met at depth 1
        // and kept, giving one type instead of "QMap<int" and "int>".
        depth += (c == '<') - (c == '>');
        current.append(c);
    }
    // The last type has no comma after it, so it is appended here; the check keeps an empty
    // argument list from producing one empty type.
    if (!current.isEmpty())
        types.append(current);
    return types;
}

// Returns the captured lines unchanged, so the logged columns list messages in the order they were
// written.
QStringList warnings(const LogCapture& log)
{
    // Debug lines are filtered out by the capture's rules.
    return log.lines();
}

// Callback target whose slot takes the reply result and a second int, so a code-length reply's
// length reaches record() beside the result; the test reads them back as calls.first().result and
// values.
class LengthRecorder : public CallbackRecorder
{
    Q_OBJECT

public slots:
    void onLength(int result, int length) { record(result, length); }
};

} // namespace

// Runs each test against the rig inherited privately from ProtocolRig<>, which supplies app and
// the lower layer, lower, used to inject panel bytes and read what the set writes back.
class TestNotificationSet : public QObject, private ProtocolRig<>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void signalsAreDeclaredInOrderWithExactSignatures();
    void everySignalArgumentTypeIsRegistered();
    void notificationsBecomeSignals_data();
    void notificationsBecomeSignals();
    void shortNotificationsAreEmittedWithZerosOrDropped_data();
    void shortNotificationsAreEmittedWithZerosOrDropped();
    void bannerHeaderIsTracedInPanelOrder();
    void codeLengthReplyEmitsAndCallsBackWithLength_data();
    void codeLengthReplyEmitsAndCallsBackWithLength();
    void otherRepliesEmitNothingButAreCalledBack();
};

void TestNotificationSet::init()
{
    // The rig is built before each run without a SlotNameGuard; the code-length test declares its
    // own guard locally.
    setUpRig(WithoutSlotNameGuard);
}

void TestNotificationSet::cleanup()
{
    // Pairs with setUpRig in init, so each run gets its own rig.
    tearDownRig();
}

void TestNotificationSet::signalsAreDeclaredInOrderWithExactSignatures()
{
    // The list order is the declaration order the test demands, and each entry is spelled as a
    // string-based connection would name it.
    const QStringList expected{
        "zoneStatus(int,bool)",
        "troubleStatus(int,bool)",
        "alarmInMemory(int,bool)",
        "timeBroadcast(QDateTime)",
        "inOutTemperature(qint16,int,int)",
        "outputActivatedNew(int,int,QSet<int>)",
        "chimeBroadcast(QMap<int,int>)",
        "exitDelay(int,bool,bool,bool,bool,int)",
        "entryDelay(int,int,int)",
        "armingNotification(int,int,bool,int)",
        "armingPreAlert(int,int,bool,int)",
        "enrolmentStatus(bool)",
        "activity(int)",
        "activityData(int,int,int)",
        "activityString(int,int,QString)",
        "codeLength(int)",
        "buzzer(int)",
        "buzzerExtended(quint8)",
        "gsmSignal(int)",
        "bannerCome(kivo::NotificationSet::BannerMessage)",
        "partitionSwitched(int)",
        "systemTestNotification(quint8,quint8)",
        "zoneTrblExtraInfo(quint32)",
    };
    // moc records built-in types by id (qint16 reads back as short), so
    // each signature is looked up as a string connection would spell it.
    const QMetaObject& meta = NotificationSet::staticMetaObject;
    // methodCount minus methodOffset counts only methods NotificationSet itself declares, so this
    // fails if anything is declared beside these 23 signals or one is removed.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QByteArray signature = QMetaObject::normalizedSignature(qPrintable(expected.at(i)));
        // Expecting methodOffset()+i ties each signal to position i, so reordering the
        // declarations or changing an argument type makes indexOfSignal return another index or
        // -1.
        QCOMPARE(meta.indexOfSignal(signature.constData()), meta.methodOffset() + i);
        // Every argument type is known under the name the signature spells.
        for (const QByteArray& type : argumentTypes(signature)) {
            // QMetaType::type looks the type up by the exact name the signature spells, so a type
            // registered only under another spelling still fails.
            if (QMetaType::type(type.constData()) == QMetaType::UnknownType)
                QFAIL(qPrintable(QString("%1: %2 is not registered").arg(expected.at(i), QString::fromLatin1(type))));
        }
    }
    // Parameter names come from the declaration, so renaming exitDelay's arguments breaks this
    // even when the types stay the same.
    QCOMPARE(meta.method(meta.indexOfSignal("exitDelay(int,bool,bool,bool,bool,int)")).parameterNames(),
             (QList<QByteArray>{"partition", "on", "audible", "urgency", "restarted", "delay"}));
}

void TestNotificationSet::everySignalArgumentTypeIsRegistered()
{
    QCOMPARE(unregisteredSignalArguments(&NotificationSet::staticMetaObject), QStringList());
    // The banner struct must resolve by its fully qualified name to the same id, since the
    // bannerCome signature spells it that way.
    QCOMPARE(QMetaType::type("kivo::NotificationSet::BannerMessage"), qMetaTypeId<NotificationSet::BannerMessage>());
}

void TestNotificationSet::notificationsBecomeSignals_data()
{
    // Each row gives the raw notification bytes, the emissions as describe() prints them, the
    // frames written back by the set, and the warnings logged.
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QStringList>("emitted");
    QTest::addColumn<QList<QByteArray>>("written");
    QTest::addColumn<QStringList>("logged");

    // Empty lists shared by the rows that expect no write and no warning.
    const QList<QByteArray> none;
    const QStringList quiet;

    // The first two bytes name the command; a number is a count byte followed by that many bytes,
    // so 0105 is zone 5 and the final 01 marks it open.
    QTest::newRow("0210 zone 5 open") << hex("0210 0105 01") << QStringList{"zoneStatus(5,true)"} << none << quiet;
    // Count 02 followed by 012C gives zone 300, exercising a multi-byte number.
    QTest::newRow("0210 zone 300 closed") << hex("0210 02012C 00") << QStringList{"zoneStatus(300,false)"} << none
                                          << quiet;
    // The open flag is tested for non-zero, not for the value 1.
    QTest::newRow("0210 any non-zero byte is open") << hex("0210 0101 02") << QStringList{"zoneStatus(1,true)"}
                                                    << none << quiet;
    QTest::newRow("0220 2024-03-15 13:45:30") << hex("0220 6DAF306F")
                                              << QStringList{"timeBroadcast(2024-03-15T13:45:30)"} << none << quiet;
    // The word goes out as it came; the model reads bit 15 as the sign.
    QTest::newRow("0221 outdoor sensor 2, word 8014") << hex("0221 80 0102 8014")
                                                      << QStringList{"inOutTemperature(-32748,128,2)"} << none << quiet;
    // Word 0015 is 21; the byte 00 becomes the second argument 0 and 0101 the sensor 1.
    QTest::newRow("0221 indoor 21") << hex("0221 00 0101 0015") << QStringList{"inOutTemperature(21,0,1)"} << none
                                    << quiet;
    // Output 0104 is 4 and status 01; the partitions are a bitmap with count 01 and byte 03, whose
    // bits 0 and 1 give partitions 1 and 2.
    QTest::newRow("0222 output 4 on in 1 and 2") << hex("0222 0103 0104 01")
                                                 << QStringList{"outputActivatedNew(4,1,{1,2})"} << none << quiet;
    QTest::newRow("0244 same bytes as 0222") << hex("0244 0103 0104 01")
                                             << QStringList{"outputActivatedNew(4,1,{1,2})"} << none << quiet;
    // Count 02 with bytes 01 02: the first byte is the higher group, so its bit 0 is partition 9,
    // and the second byte's bit 1 is partition 2.
    QTest::newRow("0244 two bitmap bytes, highest group first")
        << hex("0244 020102 0104 00") << QStringList{"outputActivatedNew(4,0,{2,9})"} << none << quiet;
    QTest::newRow("0244 no partitions") << hex("0244 00 0104 01") << QStringList{"outputActivatedNew(4,1,{})"}
                                        << none << quiet;
    // Bitmap byte 05 sets bits 0 and 2, partitions 1 and 3, and the patterns that follow pair with
    // them in bit order: 1 gets 7 and 3 gets 9.
    QTest::newRow("0223 bitmap 05, patterns 7 and 9") << hex("0223 01 05 07 09")
                                                      << QStringList{"chimeBroadcast({1:7,3:9})"} << none << quiet;
    // In this bitmap the bytes run lowest group first, so 00 01 sets partition 9, the opposite of
    // the 0244 bitmap above.
    QTest::newRow("0223 second bitmap byte is partitions 9-16")
        << hex("0223 02 00 01 04") << QStringList{"chimeBroadcast({9:4})"} << none << quiet;
    // Byte 80 is bit 7, partition 8, and C8 reads as 200 rather than as a negative signed byte.
    QTest::newRow("0223 pattern 200 stays unsigned") << hex("0223 01 80 C8")
                                                     << QStringList{"chimeBroadcast({8:200})"} << none << quiet;
    QTest::newRow("0223 empty bitmap") << hex("0223 00") << QStringList{"chimeBroadcast({})"} << none << quiet;
    // Partition 0102 is 2 and delay 011E is 30; flag byte 85 sets on, audible and urgency but not
    // restarted.
    QTest::newRow("0230 flags 85: on, audible, urgency")
        << hex("0230 0102 85 011E") << QStringList{"exitDelay(2,true,true,true,false,30)"} << none << quiet;
    // Delay count 02 followed by 012C gives 300 seconds.
    QTest::newRow("0230 flags 02: restarted only")
        << hex("0230 0101 02 02012C") << QStringList{"exitDelay(1,false,false,false,true,300)"} << none << quiet;
    QTest::newRow("0231 entry delay") << hex("0231 0101 01 010F") << QStringList{"entryDelay(1,1,15)"} << none
                                      << quiet;
    // Partition 1, mode 02, method 01 and user 0103, which is 3; method 1 turns into true.
    QTest::newRow("0232 armed with a code by user 3")
        << hex("0232 0101 02 01 0103") << QStringList{"armingNotification(1,2,true,3)"} << none << quiet;
    // Method 02 turns into false, and the user number 0 still comes through as read.
    QTest::newRow("0232 method 2 is not a code") << hex("0232 0101 02 02 0100")
                                                 << QStringList{"armingNotification(1,2,false,0)"} << none << quiet;
    QTest::newRow("0233 pre-alert active 60 s") << hex("0233 0101 03 01 013C")
                                                << QStringList{"armingPreAlert(1,3,true,60)"} << none << quiet;
    QTest::newRow("0233 pre-alert over") << hex("0233 0102 03 00 0100")
                                         << QStringList{"armingPreAlert(2,3,false,0)"} << none << quiet;
    QTest::newRow("0234 enrolled") << hex("0234 01") << QStringList{"enrolmentStatus(true)"} << none << quiet;
    // Unlike the zone flag, only the byte value 1 counts as enrolled.
    QTest::newRow("0234 only 1 means enrolled") << hex("0234 02") << QStringList{"enrolmentStatus(false)"} << none
                                                << quiet;
    // 0x30000 and 0x30002.
    QTest::newRow("0235 records (3,0) and (3,2)") << hex("0235 0103 0100 0103 0102")
                                                  << QStringList{"activity(196608)", "activity(196610)"} << none
                                                  << quiet;
    // 0x10000 | 0xFFFF: only the state's low 16 bits are kept.
    QTest::newRow("0235 state above 16 bits") << hex("0235 0101 03 01FFFF") << QStringList{"activity(131071)"}
                                              << none << quiet;
    QTest::newRow("0236 code length 6") << hex("0236 06") << QStringList{"codeLength(6)"} << none << quiet;
    QTest::newRow("0237 buzzer 3") << hex("0237 03") << QStringList{"buzzer(3)"} << none << quiet;
    QTest::newRow("023A system test") << hex("023A 0101 02 01") << QStringList{"systemTestNotification(2,1)"}
                                      << none << quiet;
    QTest::newRow("023C alarm in memory") << hex("023C 0102 01") << QStringList{"alarmInMemory(2,true)"} << none
                                          << quiet;
    QTest::newRow("023F trouble cleared") << hex("023F 0101 00") << QStringList{"troubleStatus(1,false)"} << none
                                          << quiet;
    // Type 010F is 15 and value 0101 is 1; the code bytes 123456 are printed as hex digits and cut
    // to five, giving "12345".
    QTest::newRow("0242 remote reset code cut to five digits")
        << hex("0242 0100 010F 0101 03 123456") << QStringList{"activityString(15,1,\"12345\")"} << none << quiet;
    // The bytes ABCD come out as lower-case "abcd", and four digits are kept whole.
    QTest::newRow("0242 remote reset code of four digits kept")
        << hex("0242 0100 010F 0101 02 ABCD") << QStringList{"activityString(15,1,\"abcd\")"} << none << quiet;
    // Value 2 carries no code, so the string is empty.
    QTest::newRow("0242 remote reset without a code") << hex("0242 0100 010F 0102")
                                                      << QStringList{"activityString(15,2,\"\")"} << none << quiet;
    // Type 10 records carry two more numbers, 0105 and 013C, which is 60, and go out as
    // activityData instead of activity.
    QTest::newRow("0242 type 10 carries data") << hex("0242 0100 010A 0105 013C")
                                               << QStringList{"activityData(10,5,60)"} << none << quiet;
    // 0x1000A: only the low 16 bits choose the layout.
    QTest::newRow("0242 type with high bits, low bits 10")
        << hex("0242 0100 0301000A 0105 013C") << QStringList{"activityData(65546,5,60)"} << none << quiet;
    // Each of the type 22 and 23 records carries its own two data numbers, emitted in message
    // order.
    QTest::newRow("0242 types 22 and 23 carry data")
        << hex("0242 0100 0116 0101 0102 0117 0103 0104")
        << QStringList{"activityData(22,1,2)", "activityData(23,3,4)"} << none << quiet;
    // 0x30005, then a record with data, in message order.
    QTest::newRow("0242 plain code then data") << hex("0242 0100 0103 0105 010A 0100 0107")
                                               << QStringList{"activity(196613)", "activityData(10,0,7)"} << none
                                               << quiet;
    // The header alone produces no signal and no warning.
    QTest::newRow("0242 no records") << hex("0242 0100") << QStringList{} << none << quiet;
    // The three bytes after the command are skipped and the strength is read from 0104.
    QTest::newRow("0243 signal strength 4") << hex("0243 AABBCC 0104") << QStringList{"gsmSignal(4)"} << none
                                            << quiet;
    // Fields in wire order: partition, keypad, control 0180, line, column, duration 0105, format,
    // length 05 and five text bytes.
    QTest::newRow("0245 banner line") << hex("0245 0101 0102 0180 02 03 0105 00 05 48656C6C6F")
                                      << QStringList{"bannerCome(banner{partition 1 keypad 2 control 128 line 2 "
                                                     "column 3 duration 5 format 0 length 5 text 48656c6c6f})"}
                                      << none << quiet;
    // Control bits 020180 read as 0x0180, and only the low byte 0x80 is kept.
    QTest::newRow("0245 control bits keep their low byte")
        << hex("0245 0101 0100 020180 01 00 00 00 00")
        << QStringList{"bannerCome(banner{partition 1 keypad 0 control 128 line 1 column 0 duration 0 format 0 "
                       "length 0 text })"}
        << none << quiet;
    QTest::newRow("0246 buzzer extended") << hex("0246 0101 07 0100") << QStringList{"buzzerExtended(7)"} << none
                                          << quiet;
    QTest::newRow("0247 zone trouble extra info") << hex("0247 0121") << QStringList{"zoneTrblExtraInfo(33)"}
                                                  << none << quiet;
    // Count 04 with FFFFFFFF reaches the largest quint32 with no sign or truncation.
    QTest::newRow("0247 all 32 bits") << hex("0247 04FFFFFFFF") << QStringList{"zoneTrblExtraInfo(4294967295)"}
                                      << none << quiet;
    QTest::newRow("02A0 partition switched") << hex("02A0 0103") << QStringList{"partitionSwitched(3)"} << none
                                             << quiet;
    // Bytes past the last field are not checked and draw no warning.
    QTest::newRow("trailing bytes are ignored") << hex("0237 03 FF") << QStringList{"buzzer(3)"} << none << quiet;
    // A refused command is answered by writing a frame 0501 that names the command with code 02,
    // and one warning is logged.
    QTest::newRow("0211 is refused with Command Error 2")
        << hex("0211 01") << QStringList{} << QList<QByteArray>{hex("0501 0211 02")}
        << QStringList{"Kivo NotificationSet: received unexpected command"};
    QTest::newRow("0238 is refused with Command Error 2")
        << hex("0238") << QStringList{} << QList<QByteArray>{hex("0501 0238 02")}
        << QStringList{"Kivo NotificationSet: received unexpected command"};
}

void TestNotificationSet::notificationsBecomeSignals()
{
    QFETCH(QByteArray, message);
    QFETCH(QStringList, emitted);
    QFETCH(QList<QByteArray>, written);
    QFETCH(QStringList, logged);

    // The log is attached before injecting, so the emissions that inject triggers are caught.
    SignalLog signalLog(app->notificationSet);
    // The rule switches off the kivo.debug category, so only warnings reach the comparison.
    LogCapture log(QStringLiteral("kivo.debug=false"));
    // Everything compared below has already happened when inject returns; nothing here waits on
    // the event loop.
    lower->inject(message);
    QCOMPARE(describe(signalLog.emissions), emitted);
    // written collects the frames the set sends back down; only the refused commands fill it.
    QCOMPARE(lower->written, written);
    QCOMPARE(warnings(log), logged);
}

void TestNotificationSet::shortNotificationsAreEmittedWithZerosOrDropped_data()
{
    // Same as the first table without the written column, which must stay empty for these rows.
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QStringList>("emitted");
    QTest::addColumn<QStringList>("logged");

    // Builds the warning for a notification dropped with no signal; size counts the bytes after
    // the two command bytes, so "0210 0305 00" gives 3.
    const auto dropped = [](const char* command, int size) {
        return QString("Kivo NotificationSet: malformed notification 0x%1 (%2 bytes) dropped")
            .arg(QLatin1String(command))
            .arg(size);
    };
    // Builds the warning for a notification emitted with its missing fields set to 0.
    const auto zeros = [](const char* command, int size) {
        return QString("Kivo NotificationSet: notification 0x%1 (%2 bytes) cut short, missing fields read as 0")
            .arg(QLatin1String(command))
            .arg(size);
    };
    const QString malformedActivity = "Kivo NotificationSet: Malformed general activity message";
    // Extra warning logged by Application when a number's count byte is above four.
    const QString bigNumber = "Kivo Application: variable numbers larger than 4 bytes not supported";

    // Emitted with zeros: fields the keypad skips, ignores or can take as 0.
    QTest::newRow("0210 without its open byte") << hex("0210 0105") << QStringList{"zoneStatus(5,false)"}
                                                << QStringList{zeros("0210", 2)};
    // The flag byte is present, so there is no warning, and the trailing 00 is ignored.
    QTest::newRow("0210 one byte long") << hex("0210 0105 01 00") << QStringList{"zoneStatus(5,true)"}
                                        << QStringList{};
    QTest::newRow("0221 without temperature") << hex("0221 80 0102 FF") << QStringList{"inOutTemperature(0,128,2)"}
                                              << QStringList{zeros("0221", 4)};
    QTest::newRow("0244 without status") << hex("0244 0101 0104") << QStringList{"outputActivatedNew(4,0,{1})"}
                                         << QStringList{zeros("0244", 4)};
    // Count 02 but only one bitmap byte: 05 still gives partitions 1 and 3, each paired with
    // pattern 0.
    QTest::newRow("0223 bitmap cut short, patterns missing") << hex("0223 02 05")
                                                             << QStringList{"chimeBroadcast({1:0,3:0})"}
                                                             << QStringList{zeros("0223", 2)};
    QTest::newRow("0223 pattern missing") << hex("0223 01 05 07") << QStringList{"chimeBroadcast({1:7,3:0})"}
                                          << QStringList{zeros("0223", 3)};
    // Count FF goes far past the end, but the single byte present is still read: its bit 0 gives
    // partition 1.
    QTest::newRow("0223 count 255, one byte") << hex("0223 FF 01") << QStringList{"chimeBroadcast({1:0})"}
                                              << QStringList{zeros("0223", 2)};
    QTest::newRow("0230 without delay") << hex("0230 0102 85")
                                        << QStringList{"exitDelay(2,true,true,true,false,0)"}
                                        << QStringList{zeros("0230", 3)};
    QTest::newRow("0232 without user") << hex("0232 0101 02 01") << QStringList{"armingNotification(1,2,true,0)"}
                                       << QStringList{zeros("0232", 4)};
    QTest::newRow("0233 without duration") << hex("0233 0101 03 01") << QStringList{"armingPreAlert(1,3,true,0)"}
                                           << QStringList{zeros("0233", 4)};
    QTest::newRow("0236 empty") << hex("0236") << QStringList{"codeLength(0)"} << QStringList{zeros("0236", 0)};
    QTest::newRow("0237 empty") << hex("0237") << QStringList{"buzzer(0)"} << QStringList{zeros("0237", 0)};
    QTest::newRow("023A without status") << hex("023A 0101 02") << QStringList{"systemTestNotification(2,0)"}
                                         << QStringList{zeros("023A", 3)};
    QTest::newRow("023C without flag") << hex("023C 0102") << QStringList{"alarmInMemory(2,false)"}
                                       << QStringList{zeros("023C", 2)};
    QTest::newRow("023F without flag") << hex("023F 0102") << QStringList{"troubleStatus(2,false)"}
                                       << QStringList{zeros("023F", 2)};
    QTest::newRow("0243 without strength") << hex("0243 AABBCC") << QStringList{"gsmSignal(0)"}
                                           << QStringList{zeros("0243", 3)};
    QTest::newRow("0243 without the skipped bytes") << hex("0243 0104") << QStringList{"gsmSignal(0)"}
                                                    << QStringList{zeros("0243", 2)};
    // The missing last number does not change the emitted value, yet the zeros warning is still
    // logged.
    QTest::newRow("0246 without the last number") << hex("0246 0101 07") << QStringList{"buzzerExtended(7)"}
                                                  << QStringList{zeros("0246", 3)};
    QTest::newRow("0246 one byte long") << hex("0246 0101 07 0100 FF") << QStringList{"buzzerExtended(7)"}
                                        << QStringList{};
    QTest::newRow("0247 empty") << hex("0247") << QStringList{"zoneTrblExtraInfo(0)"}
                                << QStringList{zeros("0247", 0)};
    // The oversized number reads as 0 and draws both warnings, Application's first.
    QTest::newRow("0247 number of five bytes") << hex("0247 05 0102030405") << QStringList{"zoneTrblExtraInfo(0)"}
                                               << QStringList{bigNumber, zeros("0247", 6)};

    // Dropped: a zero would be taken for a zone, partition or output, the
    // clock or the enrolment.
    QTest::newRow("0210 number longer than the message")
        << hex("0210 0305 00") << QStringList{} << QStringList{dropped("0210", 3)};
    // A five-byte zone number cannot be read, so unlike 0247 the zone message is dropped.
    QTest::newRow("0210 number of five bytes") << hex("0210 05 0102030405 01") << QStringList{}
                                               << QStringList{bigNumber, dropped("0210", 7)};
    QTest::newRow("0220 three bytes") << hex("0220 6DAF30") << QStringList{} << QStringList{dropped("0220", 3)};
    // A date with month 0 is dropped rather than emitted as a time.
    QTest::newRow("0220 month 0 is no time") << hex("0220 00000001") << QStringList{}
                                             << QStringList{dropped("0220", 4)};
    QTest::newRow("0222 bitmap count beyond the message")
        << hex("0222 05 01 0104 01") << QStringList{} << QStringList{dropped("0222", 5)};
    QTest::newRow("0244 without output") << hex("0244 0101") << QStringList{} << QStringList{dropped("0244", 2)};
    QTest::newRow("0230 empty") << hex("0230") << QStringList{} << QStringList{dropped("0230", 0)};
    QTest::newRow("0231 empty") << hex("0231") << QStringList{} << QStringList{dropped("0231", 0)};
    QTest::newRow("0232 partition cut short") << hex("0232 02 01") << QStringList{}
                                              << QStringList{dropped("0232", 2)};
    QTest::newRow("0233 empty") << hex("0233") << QStringList{} << QStringList{dropped("0233", 0)};
    QTest::newRow("0234 empty") << hex("0234") << QStringList{} << QStringList{dropped("0234", 0)};
    QTest::newRow("023C empty") << hex("023C") << QStringList{} << QStringList{dropped("023C", 0)};
    QTest::newRow("023F empty") << hex("023F") << QStringList{} << QStringList{dropped("023F", 0)};
    QTest::newRow("02A0 number cut short") << hex("02A0 02 01") << QStringList{} << QStringList{dropped("02A0", 2)};
    // The activity messages log one fixed warning instead of the dropped or zeros forms.
    QTest::newRow("0235 empty: one warning") << hex("0235") << QStringList{} << QStringList{malformedActivity};
    // Records before the cut one are still emitted; parsing stops at the broken record.
    QTest::newRow("0235 second record cut: first kept")
        << hex("0235 0103 0100 0103") << QStringList{"activity(196608)"} << QStringList{malformedActivity};
    QTest::newRow("0242 empty") << hex("0242") << QStringList{} << QStringList{malformedActivity};
    QTest::newRow("0242 record without mt") << hex("0242 0100 0103") << QStringList{}
                                            << QStringList{malformedActivity};
    QTest::newRow("0242 type 10 without td") << hex("0242 0100 010A 0105") << QStringList{}
                                             << QStringList{malformedActivity};
    QTest::newRow("0242 reset code count beyond the message")
        << hex("0242 0100 010F 0101 05 1234") << QStringList{} << QStringList{malformedActivity};
    QTest::newRow("0242 reset code count missing") << hex("0242 0100 010F 0101") << QStringList{}
                                                   << QStringList{malformedActivity};
    QTest::newRow("0242 good record kept before a cut one")
        << hex("0242 0100 0103 0105 010A") << QStringList{"activity(196613)"} << QStringList{malformedActivity};
    // The length byte is compared with the text bytes present, and a mismatch either way drops the
    // banner with this warning.
    QTest::newRow("0245 length 10, nine text bytes")
        << hex("0245 0101 0100 0100 01 00 0100 00 0A 414243444546474849") << QStringList{}
        << QStringList{"Warning: Invalid length! Copied 9 bytes but length is 10 bytes"};
    QTest::newRow("0245 more text than its length")
        << hex("0245 0101 0100 0100 01 00 0100 00 01 4142") << QStringList{}
        << QStringList{"Warning: Invalid length! Copied 2 bytes but length is 1 bytes"};
    // The header stops after five bytes, so the banner is dropped like the other short
    // notifications.
    QTest::newRow("0245 header cut") << hex("0245 0101 0100 01") << QStringList{} << QStringList{dropped("0245", 5)};
}

void TestNotificationSet::shortNotificationsAreEmittedWithZerosOrDropped()
{
    QFETCH(QByteArray, message);
    QFETCH(QStringList, emitted);
    QFETCH(QStringList, logged);

    SignalLog signalLog(app->notificationSet);
    LogCapture log(QStringLiteral("kivo.debug=false"));
    lower->inject(message);
    QCOMPARE(describe(signalLog.emissions), emitted);
    QCOMPARE(warnings(log), logged);
    // No notification draws a Command Error or a Command Response.
    QCOMPARE(lower->written, QList<QByteArray>{});

    // The set keeps working.
    lower->inject(hex("0210 0107 01"));
    QCOMPARE(describe(signalLog.emissions).last(), QString("zoneStatus(7,true)"));
}

void TestNotificationSet::bannerHeaderIsTracedInPanelOrder()
{
    // No rules are given, so debug lines are kept and the header trace can be read.
    LogCapture log;
    lower->inject(hex("0245 0101 0102 0180 02 03 0105 00 01 41"));
    // Only lines with a colon, spaces and a 0x value are kept, which leaves the header trace and
    // drops other output.
    const QStringList lines = log.lines().filter(QRegularExpression(":\\s+0x"));
    // The expected order puts control bits first although they sit third on the wire, after
    // partition and keypad.
    QCOMPARE(lines, (QStringList{"Conrolbits: 0x80", "Partition : 0x1", "Keypad    : 0x2", "Line #    : 0x2",
                                 "Column #  : 0x3", "Duration  : 0x5", "Msg Format: 0x0", "Msg Length: 0x1"}));
}

void TestNotificationSet::codeLengthReplyEmitsAndCallsBackWithLength_data()
{
    // Columns: the reply result code, the reply data, the signals expected, and the length the
    // callback should receive.
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("emitted");
    QTest::addColumn<int>("length");

    QTest::newRow("reply with length 6") << 0 << hex("06") << QStringList{"codeLength(6)"} << 6;
    // Rows with a non-zero result carry no data and expect no signal and a length of 0.
    QTest::newRow("panel refused") << 261 << QByteArray() << QStringList{} << 0;
    QTest::newRow("no reply in time") << -2 << QByteArray() << QStringList{} << 0;
    QTest::newRow("protocol reset") << -3 << QByteArray() << QStringList{} << 0;
    // A successful empty reply still emits, with length 0, and logs the zeros warning.
    QTest::newRow("empty reply: length 0") << 0 << QByteArray() << QStringList{"codeLength(0)"} << 0;
}

void TestNotificationSet::codeLengthReplyEmitsAndCallsBackWithLength()
{
    QFETCH(int, result);
    QFETCH(QByteArray, data);
    QFETCH(QStringList, emitted);
    QFETCH(int, length);

    SlotNameGuard guard;
    LengthRecorder recorder;
    SignalLog signalLog(app->notificationSet);
    // The code length is asked for inside a module-status Command Request.
    Application::Message request(0x0800, true, 0x0236);
    // The slot is named by string, so its signature must match onLength(int,int) for the callback
    // to reach the recorder.
    request.setCallback(&recorder, SLOT(onLength(int, int)));
    // ignoreMessage fails the test if the message never arrives, so it is armed only for the one
    // row that logs it.
    if (result == 0 && data.isEmpty())
        QTest::ignoreMessage(QtWarningMsg,
                             "Kivo NotificationSet: notification 0x0236 (0 bytes) cut short, missing fields read as 0");
    // dispatchResponse returns false in every row here, and the emissions are compared right after
    // it returns.
    QCOMPARE(app->dispatchResponse(request, result, 0x0236, data), false);
    QCOMPARE(describe(signalLog.emissions), emitted);
    QCOMPARE(recorder.count(), 0);   // queued
    // The callback arrives only once events are processed, which waitFor(1) allows.
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.calls.first().result, result);
    // The length is the only value after the result; the rows with a non-zero result pass 0.
    QCOMPARE(recorder.calls.first().values, QVariantList{length});
}

void TestNotificationSet::otherRepliesEmitNothingButAreCalledBack()
{
    // A plain recorder is enough here, since onResult(int) takes only the result.
    CallbackRecorder recorder;
    SignalLog signalLog(app->notificationSet);
    Application::Message request(0x0800, true, 0x0210);
    request.setCallback(&recorder, SLOT(onResult(int)));
    // A reply for 0x0210 is not one the set handles, so it warns; ignoreMessage also makes that
    // warning required.
    QTest::ignoreMessage(QtWarningMsg, "Kivo NotificationSet: received unexpected response");
    QCOMPARE(app->dispatchResponse(request, 0, 0x0210, hex("0101 01")), false);
    QVERIFY(recorder.waitFor(1));
    // The callback still runs, with the original result 0.
    QCOMPARE(recorder.results(), QList<int>{0});
    // The zone bytes in the reply do not become a zoneStatus signal.
    QVERIFY(signalLog.emissions.isEmpty());
}

// The moc include that follows is needed because Q_OBJECT classes are defined in this .cpp file.
KEYPAD_TEST_GUILESS_MAIN(TestNotificationSet)
#include "tst_NotificationSet.moc"
