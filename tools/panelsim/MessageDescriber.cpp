/*
 * Turns each message on the link into one readable traffic line: a direction tag, the command word
 * in four hex digits, its name and the seq when there is one, followed by fields decoded per
 * command. Keypad messages go through fromKeypadFields, which hands Command Requests on to
 * requestParameters. Panel messages go through toKeypadFields. Access codes, typed keys and
 * display text never appear in a line. Markers such as code=given, key=hidden or a byte count
 * stand in their place.
 */
#include "tools/panelsim/MessageDescriber.h"

#include "kivo/FrameCodec.h"
#include "kivo/KivoDataStream.h"
#include "tools/panelsim/LabelWrites.h"
#include "tools/panelsim/WireFormat.h"

#include <QHash>
#include <QStringList>

namespace panelsim {

namespace {

using Stream = kivo::Application::KivoDataStream;

// Built once on first use and shared by every later call. Replies appear as the request word with
// 0x4000 set, as 0x0721 and 0x4721 show.
const QHash<quint16, const char*>& names()
{
    static const QHash<quint16, const char*> table = {
        {0x0100, "Event Buffer Info"}, {0x0101, "Read Events"}, {0x0110, "Event Notification"},
        {0x01A2, "Read Event Text"}, {0x0220, "Time Broadcast"}, {0x0210, "Zone Status Change"},
        {0x0221, "Temperature"}, {0x0222, "Output Activation"}, {0x0223, "Chime Broadcast"},
        {0x0230, "Exit Delay"}, {0x0231, "Entry Delay"}, {0x0232, "Arming"}, {0x0233, "Arming Pre-Alert"},
        {0x0234, "Enrolment Status"}, {0x0235, "Activity"}, {0x0236, "Code Length"}, {0x0237, "Buzzer"},
        {0x023A, "System Test"}, {0x023C, "Alarm In Memory"}, {0x023F, "Trouble Status"},
        {0x0242, "General Activity"}, {0x0243, "Signal Strength"}, {0x0244, "Output Activation"},
        {0x0245, "Banner"}, {0x0246, "Buzzer Extended"}, {0x0247, "Zone Trouble Extra"},
        {0x02A0, "Partition Switched"}, {0x0301, "Authorise Update"}, {0x0306, "Update Status"},
        {0x0400, "Access Level 0400"}, {0x0401, "Access Level 0401"}, {0x0402, "Lead In/Out"},
        {0x0501, "Command Error"}, {0x0502, "Command Response"},
        {0x0600, "Poll"}, {0x060A, "Open Session"}, {0x060B, "Close Session"}, {0x060C, "Buffer Sizes"},
        {0x060D, "Software Version"}, {0x060E, "Request Access"}, {0x0613, "Capabilities"},
        {0x0614, "Panel Status"}, {0x0615, "Enrolment"},
        {0x0700, "Config 0700"}, {0x0701, "Exit Mode"}, {0x0702, "Mode Lead In/Out"}, {0x0704, "Enter Mode"},
        {0x0721, "Read Configuration"}, {0x0722, "Write Configuration"}, {0x0731, "Read Date/Time"},
        {0x0732, "Read Late-to-Open"}, {0x0733, "Read Late-to-Open Times"}, {0x0734, "Read Phone Number"},
        {0x0735, "Read Zone Bypasses"}, {0x0736, "Read Access Codes"}, {0x0737, "Read User Attributes"},
        {0x0738, "Read User Partitions"}, {0x0739, "Read Auto-Arm Times"}, {0x073C, "Read Prox Tags"},
        {0x0741, "Write Date/Time"}, {0x0742, "Late-to-Open Control"}, {0x0743, "Write Late-to-Open Times"},
        {0x0744, "Write Phone Number"}, {0x0745, "Bypass Zones"}, {0x0746, "Write Access Codes"},
        {0x0747, "Write User Attributes"}, {0x0748, "Write User Partitions"}, {0x0749, "Write Auto-Arm Times"},
        {0x074A, "Bypass Zone"}, {0x074B, "Bypass Group"}, {0x074C, "Write Prox Tag"},
        {0x074F, "Config 074F"}, {0x0750, "Write User Label"}, {0x0770, "Zone Assignment"},
        {0x0771, "Configuration Broadcast"}, {0x0772, "Partition Assignment"},
        {0x0800, "Command Request"}, {0x0810, "Global Status"}, {0x0811, "Zone Status"},
        {0x0812, "Partition Status"}, {0x0813, "Zone Bypass Status"}, {0x0814, "System Troubles"},
        {0x0815, "Alarm Memory"}, {0x0816, "Bus State"}, {0x0817, "Trouble Detail"}, {0x0819, "Door Chime"},
        {0x0820, "Single Zone Bypass"}, {0x0821, "Grouped Troubles"}, {0x0822, "Trouble List"},
        {0x0823, "Trouble Change"}, {0x0840, "Zone Alarms"}, {0x0841, "Misc Alarms"},
        {0x0900, "Arm"}, {0x0901, "Disarm"}, {0x0902, "Activate Output"}, {0x0903, "System Test"},
        {0x0904, "Control 0904"}, {0x0905, "Toggle Remote Access"}, {0x0906, "User Callup"},
        {0x0907, "Auto-Arm Control"}, {0x0908, "Fire/Aux/Panic"}, {0x0909, "Broadcast Labels"},
        {0x0910, "Quick Exit"}, {0x0911, "Control 0911"}, {0x0912, "User Activity"},
        {0x0916, "Set Partition Mode"}, {0x0917, "Door Chime Toggle"}, {0x09A0, "Switch Partition"},
        {0x0F00, "Virtual Keypad Enable"}, {0x0F01, "Key Press"}, {0x0F02, "Display Text"},
        {0x0F03, "Cursor"}, {0x0F04, "LED State"},
        {0x4100, "Event Buffer Info Reply"}, {0x4101, "Events Reply"}, {0x41A2, "Event Text Reply"},
        {0x4721, "Configuration Reply"}, {0x4731, "Date/Time Reply"}, {0x4732, "Late-to-Open Reply"},
        {0x4733, "Late-to-Open Times Reply"}, {0x4734, "Phone Number Reply"}, {0x4735, "Zone Bypasses Reply"},
        {0x4736, "Access Codes Reply"}, {0x4737, "User Attributes Reply"}, {0x4738, "User Partitions Reply"},
        {0x4739, "Auto-Arm Times Reply"}, {0x473C, "Prox Tags Reply"},
    };
    return table;
}

QString hex4(quint16 value)
{
    // Zero-padded, upper-case hex: 0x60A gives "060A".
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

QString numbers(const QList<int>& list)
{
    // An empty list gives "[]"; the list 1, 3 gives "[1,3]".
    QStringList parts;
    for (int n : list)
        parts.append(QString::number(n));
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString given(bool present)
{
    // Only whether code bytes follow is reported, never their value.
    return present ? QStringLiteral("code=given") : QStringLiteral("code=none");
}

quint8 byte(Stream& in)
{
    // On a short read the stream status fails and the value reads as 0, so a truncated message
    // prints zeros rather than stopping the description.
    quint8 value = 0;
    in >> value;
    return value;
}

quint16 word(Stream& in)
{
    quint16 value = 0;
    in >> value;
    return value;
}

bool atEnd(const Stream& in)
{
    // Asks the underlying device whether bytes remain. After the known parameters have been read,
    // any remainder is taken as a code.
    return in.device()->atEnd();
}

// The parameters of a Command Request for requested, and whether a code
// follows them. Unknown requests say only how many bytes follow.
QString requestParameters(quint16 requested, Stream& in, int size)
{
    QString text;
    // Each known request reads exactly its own parameters, and whatever is left is reported as a
    // code. For example, 0x0815 for partition 2 followed by further bytes prints " partition=2
    // code=given".
    switch (requested) {
    case 0x0811: {
        const int first = in.readVarNumber();
        text = QStringLiteral(" first=%1 count=%2").arg(first).arg(in.readVarNumber());
        break;
    }
    case 0x0812:
        text = QStringLiteral(" partitions=%1").arg(numbers(WireFormat::readRequestBitSet(in)));
        break;
    case 0x0813:
    case 0x0815:
    case 0x0841:
    case 0x0770:
        text = QStringLiteral(" partition=%1").arg(in.readVarNumber());
        break;
    case 0x0817: {
        const int type = byte(in);
        text = QStringLiteral(" deviceType=%1 number=%2").arg(type).arg(byte(in));
        break;
    }
    case 0x0820:
        text = QStringLiteral(" zone=%1").arg(in.readVarNumber());
        break;
    case 0x0821:
        text = QStringLiteral(" groups=%1").arg(in.readVarNumber());
        break;
    // The byte between the first number and the list number is read and dropped, so number comes
    // from the third field.
    case 0x0822: {
        const int first = in.readVarNumber();
        byte(in);
        text = QStringLiteral(" first=%1 number=%2").arg(first).arg(in.readVarNumber());
        break;
    }
    case 0x0840: {
        const int partition = in.readVarNumber();
        text = QStringLiteral(" partition=%1 second=%2").arg(partition).arg(in.readVarNumber());
        break;
    }
    case 0x0771: {
        const int section = in.readVarNumber();
        const int first = in.readVarNumber();
        text = QStringLiteral(" section=%1 first=%2 last=%3").arg(section).arg(first).arg(in.readVarNumber());
        break;
    }
    // These requests carry no parameters, so any byte after the requested word counts as a code.
    case 0x0810:
    case 0x0814:
    case 0x0816:
    case 0x0819:
    case 0x0236:
    case 0x060D:
    case 0x0613:
    case 0x0614:
        break;
    default:
        // size includes the two-byte requested word, hence the subtraction: a six-byte request
        // shows 4 bytes of parameters.
        return QStringLiteral(" (%1 bytes of parameters)").arg(size - 2);
    }
    return text + QLatin1Char(' ') + given(!atEnd(in));
}

QString fromKeypadFields(const PanelProtocol::Incoming& message)
{
    Stream in(message.data);
    const int size = message.data.size();
    switch (message.command) {
    // Poll and Close Session add no fields to the line.
    case 0x0600:
    case 0x060B:
        return QString();
    // The type prints as two hex digits and id and both versions as four. The transmit and receive
    // sizes print in decimal, the receive size read last.
    case 0x060A: {
        const int type = byte(in);
        const int id = word(in);
        const int swVer = word(in);
        const int pVer = word(in);
        const int tx = word(in);
        return QStringLiteral(" type=%1 id=%2 swVer=%3 pVer=%4 tx=%5 rx=%6")
            .arg(type, 2, 16, QLatin1Char('0')).arg(hex4(id), hex4(swVer), hex4(pVer))
            .arg(tx).arg(word(in));
    }
    case 0x060C: {
        const int tx = word(in);
        return QStringLiteral(" tx=%1 rx=%2").arg(tx).arg(word(in));
    }
    case 0x060E:
        // The access payload is not decoded at all; the line only marks it hidden.
        return QStringLiteral(" access=hidden");
    case 0x0615: {
        const int type = in.readVarNumber();
        return QStringLiteral(" type=%1").arg(type);
    }
    // The requested command is named from the same table, then its parameters follow.
    case 0x0800: {
        const quint16 requested = word(in);
        return QStringLiteral(": %1 %2").arg(hex4(requested), MessageDescriber::commandName(requested))
            + requestParameters(requested, in, size);
    }
    case 0x0900: {
        const int partition = in.readVarNumber();
        const int mode = byte(in);
        return QStringLiteral(" partition=%1 mode=%2 %3").arg(partition).arg(mode).arg(given(!atEnd(in)));
    }
    case 0x0901:
    case 0x0910:
    case 0x0911:
    case 0x09A0: {
        const int partition = in.readVarNumber();
        return QStringLiteral(" partition=%1 %2").arg(partition).arg(given(!atEnd(in)));
    }
    case 0x0908: {
        const int partition = in.readVarNumber();
        return QStringLiteral(" partition=%1 kind=%2").arg(partition).arg(byte(in));
    }
    case 0x0912: {
        const int partition = in.readVarNumber();
        const int type = byte(in);
        return QStringLiteral(" partition=%1 type=%2 %3").arg(partition).arg(type).arg(given(!atEnd(in)));
    }
    case 0x0917:
    case 0x0907: {
        const int action = byte(in);
        const QList<int> partitions = WireFormat::readRequestBitSet(in);
        return QStringLiteral(" action=%1 partitions=%2 %3").arg(action).arg(numbers(partitions), given(!atEnd(in)));
    }
    case 0x0704: {
        // After partition and mode come a length byte, the code and one trailing flag byte. So
        // only more than one remaining byte means a code was sent; exactly one is the flag alone.
        const int partition = in.readVarNumber();
        const int mode = byte(in);
        byte(in);   // code length
        // The code lies between the length byte and the flag byte at the end.
        return QStringLiteral(" partition=%1 mode=%2 %3").arg(partition).arg(mode).arg(given(in.device()->bytesAvailable() > 1));
    }
    case 0x0701:
    case 0x0733:
    case 0x0735:
    case 0x0739:
        return QStringLiteral(" partition=%1").arg(in.readVarNumber());
    case 0x074A: {
        const int partition = in.readVarNumber();
        const int zone = in.readVarNumber();
        return QStringLiteral(" partition=%1 zone=%2 bypass=%3").arg(partition).arg(zone).arg(byte(in));
    }
    case 0x0722:
        return LabelWrites::describe(message.data);
    // Only first and count are read; code=given is printed unconditionally, without looking at the
    // rest.
    case 0x0746: {   // the codes themselves are never shown
        const int first = in.readVarNumber();
        return QStringLiteral(" first=%1 count=%2 code=given").arg(first).arg(in.readVarNumber());
    }
    case 0x0747:
    case 0x0748:
    case 0x0750: {
        const int first = in.readVarNumber();
        return QStringLiteral(" first=%1 count=%2").arg(first).arg(in.readVarNumber());
    }
    // A partition alone means a tag was presented. Partition and user with nothing after is shown
    // as enrol, and any bytes after the user as delete.
    case 0x074C: {
        const int partition = in.readVarNumber();
        if (atEnd(in))
            return QStringLiteral(" partition=%1 presented").arg(partition);
        const int user = in.readVarNumber();
        return QStringLiteral(" partition=%1 user=%2 %3").arg(partition).arg(user).arg(atEnd(in) ? "enrol" : "delete");
    }
    case 0x0736:
    case 0x0737:
    case 0x0738:
    case 0x073C: {
        const int first = in.readVarNumber();
        return QStringLiteral(" first=%1 count=%2").arg(first).arg(in.readVarNumber());
    }
    case 0x0902: {
        const int partition = in.readVarNumber();
        const int output = in.readVarNumber();
        const int state = byte(in);
        return QStringLiteral(" partition=%1 output=%2 state=%3 %4").arg(partition).arg(output).arg(state).arg(given(!atEnd(in)));
    }
    case 0x0F00: {
        // The two leading numbers are skipped; only the state byte is printed.
        in.readVarNumber();
        in.readVarNumber();
        return QStringLiteral(" state=%1").arg(byte(in));
    }
    case 0x0F01:
        // The keys type access codes.
        return QStringLiteral(" key=hidden");
    // Command Error and Command Response decode the same way in both directions: the refused
    // command and its code, or the answered seq and its code.
    case PanelProtocol::CommandError: {
        const quint16 command = word(in);
        return QStringLiteral(" command=%1 code=%2").arg(hex4(command)).arg(byte(in));
    }
    case PanelProtocol::CommandResponse: {
        const int seq = byte(in);
        return QStringLiteral(" seq=%1 code=%2").arg(seq).arg(byte(in));
    }
    default:
        // Unknown commands show only their payload size, or nothing when the payload is empty.
        return size ? QStringLiteral(" (%1 bytes)").arg(size) : QString();
    }
}

QString toKeypadFields(quint16 command, const QByteArray& data)
{
    Stream in(data);
    switch (command) {
    // These payloads are summarised by size only, in whichever direction they would carry codes or
    // activity.
    case 0x060E:
    case 0x0242:
    case 0x4736:
        return QStringLiteral(" (%1 bytes, not shown)").arg(data.size());
    case PanelProtocol::CommandError: {
        const quint16 refused = word(in);
        return QStringLiteral(" command=%1 code=%2").arg(hex4(refused)).arg(byte(in));
    }
    case PanelProtocol::CommandResponse: {
        const int seq = byte(in);
        return QStringLiteral(" seq=%1 code=%2").arg(seq).arg(byte(in));
    }
    case 0x0613: {
        QStringList values;
        // Capabilities are six variable-length numbers read in this fixed order.
        for (const char* name : {"zones", "users", "partitions", "fobs", "prox", "outputs"})
            values.append(QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(in.readVarNumber()));
        return QLatin1Char(' ') + values.join(QLatin1Char(' '));
    }
    case 0x0230: {
        const int partition = in.readVarNumber();
        const int flags = byte(in);
        // The flags print as two hex digits, so 0x05 shows as "05".
        return QStringLiteral(" partition=%1 flags=%2 delay=%3")
            .arg(partition).arg(flags, 2, 16, QLatin1Char('0')).arg(in.readVarNumber());
    }
    case 0x0231: {
        const int partition = in.readVarNumber();
        const int status = byte(in);
        return QStringLiteral(" partition=%1 status=%2 delay=%3").arg(partition).arg(status).arg(in.readVarNumber());
    }
    case 0x0233: {
        const int partition = in.readVarNumber();
        const int type = byte(in);
        const int active = byte(in);
        return QStringLiteral(" partition=%1 type=%2 active=%3 duration=%4")
            .arg(partition).arg(type).arg(active).arg(in.readVarNumber());
    }
    case 0x0232: {
        const int partition = in.readVarNumber();
        const int type = byte(in);
        const int method = byte(in);
        return QStringLiteral(" partition=%1 type=%2 method=%3 user=%4")
            .arg(partition).arg(type).arg(method).arg(in.readVarNumber());
    }
    case 0x0234:
    case 0x0236:
        return QStringLiteral(" value=%1").arg(byte(in));
    case 0x0235: {
        const int type = in.readVarNumber();
        return QStringLiteral(" type=%1 state=%2").arg(type).arg(in.readVarNumber());
    }
    case 0x02A0:
        return QStringLiteral(" partition=%1").arg(in.readVarNumber());
    case 0x023C:
    case 0x023F: {
        const int partition = in.readVarNumber();
        return QStringLiteral(" partition=%1 flag=%2").arg(partition).arg(byte(in));
    }
    // Bit 0 of the flags byte is printed as fire and bit 1 as co, so 0x03 shows fire=1 co=1. The
    // remaining bytes go through WireFormat::bitNumbers as the zone list.
    case 0x0815: {
        const int partition = in.readVarNumber();
        const int flags = byte(in);
        return QStringLiteral(" partition=%1 fire=%2 co=%3 zones=%4")
            .arg(partition).arg(flags & 1).arg((flags >> 1) & 1).arg(numbers(WireFormat::bitNumbers(WireFormat::readRest(in))));
    }
    case 0x0817: {
        const int type = byte(in);
        const int number = byte(in);
        return QStringLiteral(" deviceType=%1 number=%2 devices=%3")
            .arg(type).arg(number).arg(numbers(WireFormat::bitNumbers(WireFormat::readRest(in))));
    }
    case 0x0822: {
        // Device type: trouble numbers, per record.
        QStringList records;
        // The loop ends at the end of data or on the first failed read, so a truncated answer
        // cannot spin. An empty answer prints records=none.
        while (!atEnd(in) && in.status() == QDataStream::Ok) {
            const int type = in.readVarNumber();
            const int count = byte(in);
            QList<int> list;
            // The count byte bounds the numbers read for one record; a failed read stops the list
            // early.
            for (int i = 0; i < count && in.status() == QDataStream::Ok; ++i)
                list.append(in.readVarNumber());
            records.append(QStringLiteral("%1:%2").arg(type).arg(numbers(list)));
        }
        return QStringLiteral(" records=%1").arg(records.isEmpty() ? QStringLiteral("none") : records.join(QLatin1Char(' ')));
    }
    case 0x0823: {
        // Device type:number, module, status, per record.
        QStringList records;
        // Each record is four fields; an empty answer leaves just the leading space.
        while (!atEnd(in) && in.status() == QDataStream::Ok) {
            const int type = in.readVarNumber();
            const int number = in.readVarNumber();
            const int module = in.readVarNumber();
            records.append(QStringLiteral("%1:%2 module=%3 status=%4").arg(type).arg(number).arg(module).arg(byte(in)));
        }
        return QLatin1Char(' ') + records.join(QStringLiteral("; "));
    }
    case 0x0244: {
        const QList<int> partitions = WireFormat::readRequestBitSet(in);
        const int output = in.readVarNumber();
        return QStringLiteral(" partitions=%1 output=%2 status=%3").arg(numbers(partitions)).arg(output).arg(byte(in));
    }
    case 0x0F02: {
        // Where and how long, not what: a display can show what is typed.
        in.readVarNumber();
        in.readVarNumber();
        const int type = in.readVarNumber();
        const int line = byte(in);
        const int column = byte(in);
        return QStringLiteral(" type=%1 line=%2 col=%3 length=%4").arg(type).arg(line).arg(column).arg(byte(in));
    }
    case 0x0F03: {
        in.readVarNumber();
        in.readVarNumber();
        const int type = byte(in);
        const int line = byte(in);
        return QStringLiteral(" cursor=%1 line=%2 col=%3").arg(type).arg(line).arg(byte(in));
    }
    case 0x0811: {
        const int first = in.readVarNumber();
        const int count = in.readVarNumber();
        // The status bytes are taken as the last count bytes of the data: with count 4 and 10
        // bytes of data, bytes 6 to 9 are dumped.
        return QStringLiteral(" first=%1 count=%2 status=%3")
            .arg(first).arg(count).arg(QString::fromLatin1(kivo::FrameCodec::hexDump(data.mid(data.size() - count)).trimmed()));
    }
    default:
        // Any other panel message is shown as a trimmed hex dump of its payload, or nothing when
        // empty.
        return data.isEmpty() ? QString()
                              : QStringLiteral(" [%1]").arg(QString::fromLatin1(kivo::FrameCodec::hexDump(data).trimmed()));
    }
}

QString head(const char* direction, quint16 command, bool hasSeq, quint8 seq)
{
    // The direction tag is "K>P" or "P>K", followed by the command in hex and its table name.
    QString line = QStringLiteral("%1 %2 %3").arg(QLatin1String(direction), hex4(command),
                                                  MessageDescriber::commandName(command));
    if (hasSeq)
        line += QStringLiteral(" seq=%1").arg(seq);
    return line;
}

} // namespace

QString MessageDescriber::commandName(quint16 command)
{
    // A command missing from the table yields a null pointer from value(), which is shown as "?".
    const char* name = names().value(command);
    return name ? QLatin1String(name) : QStringLiteral("?");
}

QString MessageDescriber::describeFromKeypad(const PanelProtocol::Incoming& message)
{
    QString line = head("K>P", message.command, message.hasSeq, message.seq);
    // A code record attached to the message is only flagged as given, like every other code.
    if (message.hasCodeRecord)
        line += QStringLiteral(" code-record=given");
    return line + fromKeypadFields(message);
}

QString MessageDescriber::describeToKeypad(quint16 command, bool hasSeq, quint8 seq, const QByteArray& data)
{
    return head("P>K", command, hasSeq, seq) + toKeypadFields(command, data);
}

} // namespace panelsim
