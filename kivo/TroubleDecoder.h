#pragma once

#include <QByteArray>
#include <QSet>
#include <QVector>

namespace kivo {

// Turns the trouble messages of the module-status group into trouble codes.
// Bytes in, codes out.
//
// A trouble code is (device type << 16) | trouble number, device type 0 for
// the system itself; system troubles of a whole trouble list (asked for with
// the number 32) carry the group flag 0x20000000.
//
// No message is refused: a field missing at the end of the data reads as 0.
// A variable number of more than four bytes reads as 0 too and ends the
// reading there, as the fields after it would be read out of step; what was
// read before it is kept. complete says that neither happened.
class TroubleDecoder
{
public:
    static constexpr int GroupFlag = 0x20000000;
    static constexpr int WholeListNumber = 32;
    static constexpr int GroupCount = 7;
    // Widest device type and trouble number of a trouble list; a record
    // entry beyond them is dropped.
    static constexpr quint32 MaxDeviceType = 0xFF;
    static constexpr quint32 MaxNumber = 0xFFFF;

    struct Grouped
    {
        bool complete = true;
        QSet<int> troubles;
        QSet<int> types;
    };

    struct Detail
    {
        int trouble = 0;
        QVector<int> devices;
        bool complete = true;   // false: the device type or the number was missing, read as 0
    };

    struct Notification
    {
        int trouble = 0;
        int moduleNumber = 0;
        int status = 0;
    };

    struct Notifications
    {
        bool complete = true;
        QVector<Notification> records;
    };

    // The code that bit k of trouble group g stands for; 0 for none.
    static int code(int group, int k);

    // 0x0814: byte g is group g (0-5); bytes 4 and 5 give at most one code
    // each, that of their lowest named bit.
    static QSet<int> decodeSystemTroubles(const QByteArray& data);
    // 0x0821: a group mask (variable number), then one byte per group of
    // the mask (bits 0-6). Every group of the mask is in the types, also
    // one whose byte is missing; bytes after the last group are ignored.
    static Grouped decodeGroupedTroubles(const QByteArray& data);
    // 0x0822: records of device type, count, numbers to the end.
    // lastNumber is the number of the last trouble-list request. A number
    // that is missing gives the code of number 0 and ends the list.
    static Grouped decodeTroubleList(const QByteArray& data, int lastNumber);
    // 0x0817: device type, trouble number, device bitmap to the end.
    static Detail decodeTroubleDetail(const QByteArray& data);
    // 0x0823: records of device type, number, module number, status; a
    // record cut short is kept with its missing fields 0 and is the last.
    static Notifications decodeTroubleDetailNotification(const QByteArray& data);
};

} // namespace kivo
