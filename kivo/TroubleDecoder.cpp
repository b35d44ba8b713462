#include "kivo/TroubleDecoder.h"

#include "kivo/FieldCheck.h"
#include "kivo/KivoDataStream.h"
#include "kivo/KivoLog.h"

namespace kivo {

namespace {

// Code of each bit of trouble groups 0 to 6; 0 where a bit means nothing.
constexpr int kTable[TroubleDecoder::GroupCount][8] = {
    {33, 132, 59, 34, 2, 1, 3, 63},
    {134, 48, 32, 129, 128, 53, 0x140080, 0x140084},
    {0x1C0084, 0x1C0086, 0x1C0050, 0x1C0055, 0x1C0060, 0x1C0006, 0x1C0080, 0x1C0040},
    {0x10002, 0x20002, 0x30002, 0x60002, 0x10004, 0x20004, 0x30004, 0},
    {0x10001, 0x20001, 0x30001, 0x60001, 0, 0, 0, 0},
    {0x10003, 0x40003, 0x20003, 0x30003, 0x50003, 0x60003, 0, 0},
    {0xF10084, 0xF10086, 0xF10035, 0xF10081, 0, 0, 0, 0},
};

constexpr int SystemTroubleBytes = 6;
constexpr int FirstSingleCodeGroup = 4;

void insertCodes(QSet<int>& troubles, int group, quint8 byte)
{
    for (int k = 0; k < 8; ++k) {
        if (((byte >> k) & 1) && kTable[group][k] != 0)
            troubles.insert(kTable[group][k]);
    }
}

// The trouble messages are read as far as their data goes: a field missing
// at the end reads as 0. A variable number of more than four bytes reads as
// 0 and marks the stream corrupt, so that nothing after it is read out of
// step. Once the status is not Ok every read gives 0.
quint32 readNumber(Application::KivoDataStream& in)
{
    if (in.status() != QDataStream::Ok)
        return 0;
    if (FieldCheck::varNumberFollows(in))
        return static_cast<quint32>(in.readVarNumber());
    if (FieldCheck::nextByte(in) > 4) {
        in.readVarNumber();   // logs the codec's warning
        in.setStatus(QDataStream::ReadCorruptData);
        return 0;
    }
    // Cut short: what is left of it is not a number.
    in.skipRawData(static_cast<int>(FieldCheck::bytesLeft(in)));
    in.setStatus(QDataStream::ReadPastEnd);
    return 0;
}

quint8 readByte(Application::KivoDataStream& in)
{
    quint8 byte = 0;
    if (in.status() == QDataStream::Ok)
        in >> byte;   // 0 past the end
    return byte;
}

int makeCode(quint32 deviceType, quint32 number)
{
    return static_cast<int>((deviceType << 16) | number);
}

} // namespace

int TroubleDecoder::code(int group, int k)
{
    if (group < 0 || group >= GroupCount || k < 0 || k > 7)
        return 0;
    return kTable[group][k];
}

QSet<int> TroubleDecoder::decodeSystemTroubles(const QByteArray& data)
{
    QSet<int> troubles;
    const int bytes = qMin(data.size(), SystemTroubleBytes);
    for (int group = 0; group < bytes; ++group) {
        const quint8 byte = static_cast<quint8>(data.at(group));
        if (group < FirstSingleCodeGroup) {
            insertCodes(troubles, group, byte);
            continue;
        }
        for (int k = 0; k < 8; ++k) {
            if (((byte >> k) & 1) && kTable[group][k] != 0) {
                troubles.insert(kTable[group][k]);
                break;
            }
        }
    }
    return troubles;
}

TroubleDecoder::Grouped TroubleDecoder::decodeGroupedTroubles(const QByteArray& data)
{
    Grouped result;
    Application::KivoDataStream in(data);
    const quint32 mask = readNumber(in);
    for (int group = 0; group < GroupCount; ++group) {
        if (!((mask >> group) & 1))
            continue;
        result.types.insert(1 << group);
        insertCodes(result.troubles, group, readByte(in));
    }
    result.complete = in.status() == QDataStream::Ok;
    return result;
}

TroubleDecoder::Grouped TroubleDecoder::decodeTroubleList(const QByteArray& data, int lastNumber)
{
    Grouped result;
    Application::KivoDataStream in(data);
    while (in.status() == QDataStream::Ok && !in.atEnd()) {
        const quint32 deviceType = readNumber(in);
        result.types.insert(1);
        // The count is not trusted: the loop ends with the data.
        const int count = readByte(in);
        for (int i = 0; i < count; ++i) {
            const quint32 number = readNumber(in);
            // A wider field would spill into the other parts of the code
            // (device type 0x2000 would pose as a group trouble).
            if (deviceType > MaxDeviceType || number > MaxNumber) {
                qCWarning(lcKivo, "Kivo ModuleStatusSet: trouble %u of device type %u out of range, dropped", number,
                          deviceType);
            } else {
                int trouble = makeCode(deviceType, number);
                if (deviceType == 0 && lastNumber == WholeListNumber)
                    trouble |= GroupFlag;
                result.troubles.insert(trouble);
            }
            if (in.status() != QDataStream::Ok)
                break;
        }
    }
    result.complete = in.status() == QDataStream::Ok;
    return result;
}

TroubleDecoder::Detail TroubleDecoder::decodeTroubleDetail(const QByteArray& data)
{
    Detail detail;
    const quint32 deviceType = data.size() > 0 ? static_cast<quint8>(data.at(0)) : 0;
    const quint32 number = data.size() > 1 ? static_cast<quint8>(data.at(1)) : 0;
    detail.trouble = static_cast<int>(((deviceType << 16) & 0xFFFFFF) | number);
    detail.complete = data.size() >= 2;
    for (int i = 2; i < data.size(); ++i) {
        const quint8 byte = static_cast<quint8>(data.at(i));
        for (int k = 0; k < 8; ++k) {
            if ((byte >> k) & 1)
                detail.devices.append(8 * (i - 2) + k + 1);
        }
    }
    return detail;
}

TroubleDecoder::Notifications TroubleDecoder::decodeTroubleDetailNotification(const QByteArray& data)
{
    Notifications result;
    Application::KivoDataStream in(data);
    while (in.status() == QDataStream::Ok && !in.atEnd()) {
        const quint32 deviceType = readNumber(in);
        const quint32 number = readNumber(in);
        Notification record;
        record.trouble = makeCode(deviceType, number);
        record.moduleNumber = static_cast<int>(readNumber(in));
        record.status = readByte(in);
        result.records.append(record);
    }
    result.complete = in.status() == QDataStream::Ok;
    return result;
}

} // namespace kivo
