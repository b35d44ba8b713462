/*
 * Turns the fuzz input into request arguments, each method consuming bytes from the shared Input
 * in a fixed order. Once the input runs out every byte reads 0, so every method still returns:
 * numbers are 0, lists and codes empty, and dateTime gives midnight on the first of January 2000.
 */
#include "fuzz/RequestArgs.h"

RequestArgs::RequestArgs(FuzzEnvironment::Input& in)
    : m_in(in)
{
}

quint8 RequestArgs::byte()
{
    return m_in.byte();
}

quint16 RequestArgs::word()
{
    // high is read into a local first because the two operands of | are unsequenced, and the bytes
    // could otherwise be taken in either order; bytes 0x12 then 0x34 give 0x1234.
    const quint8 high = byte();
    return static_cast<quint16>(high << 8 | byte());
}

bool RequestArgs::flag()
{
    return byte() & 1;
}

int RequestArgs::number()
{
    // The kind byte mod 5 chooses the width. Kind 4 (also 9, 14, …) reads nothing more and gives
    // 0, and kind 2 sign-extends, so 0x80 gives -128.
    switch (byte() % 5) {
    case 0:
        return byte();
    case 1:
        return word();
    case 2:
        return static_cast<qint8>(byte());
    case 3: {
        const quint32 high = word();
        // Two words, high word first: words 0x0001 and 0x0002 give 65538.
        return static_cast<int>(high << 16 | word());
    }
    default:
        return 0;
    }
}

int RequestArgs::command()
{
    // requested keeps only the latest command read.
    requested = word();
    return requested;
}

QString RequestArgs::code()
{
    static const ushort others[] = {'A', 'f', 'x', ' ', 0xE9};
    QString digits;
    const int n = byte() % 10;
    for (int i = 0; i < n; ++i) {
        const quint8 b = byte();
        // A byte below 0xF0 gives the digit of its value mod 10, so 0x25 (37) gives '7'; 0xF0 and
        // above pick one of the five other characters by value mod 5.
        digits.append(QChar(b < 0xF0 ? ushort('0' + b % 10) : others[b % 5]));
    }
    return digits;
}

QString RequestArgs::text()
{
    static const ushort alphabet[] = {'0', '7', 'A', 'f', ' ', '#', 0xE9, 0x20AC, 0xD800};
    const quint8 length = byte();
    // A length of 0xFF gives 200 characters; any other length gives its value mod 40, so 45 gives
    // 5.
    const int n = length == 0xFF ? 200 : length % 40;   // a label longer than the panel takes
    QString result;
    for (int i = 0; i < n; ++i)
        result.append(QChar(alphabet[byte() % (sizeof(alphabet) / sizeof(alphabet[0]))]));
    return result;
}

QSet<int> RequestArgs::numbers()
{
    QSet<int> result;
    const int n = byte() % 6;
    for (int i = 0; i < n; ++i)
        result.insert(static_cast<qint8>(byte()));
    return result;
}

QVector<QSet<int>> RequestArgs::sets()
{
    QVector<QSet<int>> result(byte() % 4);
    for (QSet<int>& set : result)
        set = numbers();
    return result;
}

QByteArray RequestArgs::bytes()
{
    // Up to 11 bytes, fewer when the input ends first.
    return m_in.bytes(byte() % 12);
}

QVector<int> RequestArgs::sections()
{
    QVector<int> result(byte() % 10);
    for (int& section : result)
        section = word();
    return result;
}

QVector<QByteArray> RequestArgs::values()
{
    QVector<QByteArray> result(byte() % 4);
    for (QByteArray& value : result)
        value = m_in.bytes(byte() % 6);
    return result;
}

QStringList RequestArgs::codes()
{
    QStringList result;
    const int n = byte() % 4;
    for (int i = 0; i < n; ++i)
        result.append(code());
    return result;
}

QStringList RequestArgs::labels()
{
    QStringList result;
    const int n = byte() % 4;
    for (int i = 0; i < n; ++i)
        result.append(text());
    return result;
}

QDateTime RequestArgs::dateTime()
{
    const int year = 2000 + byte() % 70;
    const int month = 1 + byte() % 12;
    const QDate date(year, month, 1 + byte() % 31);   // now and then no such day
    // Hour byte mod 25 and minute mod 61 reach 24 and 60, which QTime does not accept as valid.
    const int hour = byte() % 25;
    const int minute = byte() % 61;
    return QDateTime(date, QTime(hour, minute, byte() % 60));
}

QVector<QTime> RequestArgs::times()
{
    QVector<QTime> result(byte() % 9);
    for (QTime& time : result) {
        const int hour = byte() % 26;
        time = QTime(hour, byte() % 61);   // now and then invalid
    }
    return result;
}
