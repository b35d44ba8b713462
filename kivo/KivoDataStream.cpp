/*
 * Encodes and decodes the panel's field types on a big-endian QDataStream: variable numbers, hex
 * and UTF-16 strings, packed date-times, times and bit sets. Readers that take a count from the
 * data size their buffers from the bytes actually left and flag a short read with ReadPastEnd,
 * keeping what was there.
 */
#include "kivo/KivoDataStream.h"

#include "kivo/FieldCheck.h"
#include "kivo/KivoLog.h"

#include <QDate>
#include <QtEndian>
#include <QVector>

namespace kivo {

namespace {

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    // Any character that is not a hex digit counts as 0.
    return 0;
}

} // namespace

Application::KivoDataStream::KivoDataStream(const QByteArray& data)
    : QDataStream(data)
{
    setByteOrder(QDataStream::BigEndian);
}

Application::KivoDataStream::KivoDataStream(QByteArray* data, QIODevice::OpenMode mode)
    : QDataStream(data, mode)
{
    setByteOrder(QDataStream::BigEndian);
}

Application::KivoDataStream::~KivoDataStream() = default;

void Application::KivoDataStream::writeVarNumber(quint32 value)
{
    // The count is the fewest bytes that hold the value; e.g. 300 is written 02 01 2C and 0 is
    // written 01 00.
    const int count = value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : value <= 0xFFFFFF ? 3 : 4;
    *this << static_cast<quint8>(count);
    for (int i = count - 1; i >= 0; --i)
        *this << static_cast<quint8>(value >> (8 * i));
}

void Application::KivoDataStream::writeVarNumberOrEmpty(int value)
{
    // Zero becomes a lone 00, a count with no value bytes, which readVarNumber() reads back as 0.
    if (value == 0)
        *this << quint8(0);
    else
        writeVarNumber(static_cast<quint32>(value));
}

int Application::KivoDataStream::readVarNumber()
{
    quint8 count = 0;
    *this >> count;
    // A count above 4 returns 0 after consuming only the count byte; the bytes it announced stay
    // unread.
    if (count > 4) {
        qCWarning(lcKivo, "Kivo Application: variable numbers larger than 4 bytes not supported");
        return 0;
    }
    quint32 value = 0;
    for (int i = 0; i < count; ++i) {
        quint8 byte = 0;
        *this >> byte;
        value = (value << 8) | byte;
    }
    return static_cast<int>(value);
}

void Application::KivoDataStream::writeHexString(const QString& digits)
{
    for (int i = 0; i < digits.size(); i += 2) {
        // Digits are packed two per byte, high digit first; an odd last digit becomes a byte of
        // its own, so "1A3" is written 1A 03.
        if (i + 1 < digits.size())
            *this << static_cast<quint8>((hexDigit(digits.at(i)) << 4) | hexDigit(digits.at(i + 1)));
        else
            *this << static_cast<quint8>(hexDigit(digits.at(i)));
    }
}

QString Application::KivoDataStream::readHexString(int byteCount)
{
    if (byteCount <= 0)
        return QString();
    // The count comes from the panel: reserve no more than the data holds.
    QByteArray bytes(static_cast<int>(qMin<qint64>(byteCount, FieldCheck::bytesLeft(*this))), Qt::Uninitialized);
    const int n = readRawData(bytes.data(), bytes.size());
    bytes.resize(qMax(0, n));
    // The digits come back in lower case, two per byte that was actually read.
    if (n < byteCount && status() == QDataStream::Ok)
        setStatus(QDataStream::ReadPastEnd);   // truncated: keep what was there
    return QString::fromLatin1(bytes.toHex());
}

void Application::KivoDataStream::writeUtf16String(const QString& text)
{
    for (const QChar c : text)
        *this << static_cast<quint16>(c.unicode());
}

QString Application::KivoDataStream::readUtf16String(int unitCount)
{
    if (unitCount <= 0 || status() != QDataStream::Ok)
        return QString();
    // The count comes from the panel: reserve no more than the data holds.
    const qint64 wanted = 2 * qint64(unitCount);
    QByteArray bytes(static_cast<int>(qMin<qint64>(wanted, FieldCheck::bytesLeft(*this))), Qt::Uninitialized);
    const int n = qMax(0, readRawData(bytes.data(), bytes.size()));
    if (n < wanted)
        setStatus(QDataStream::ReadPastEnd);   // truncated: keep the whole units that were there
    // An odd trailing byte is dropped, since n / 2 counts whole units only.
    return utf16Text(bytes.constData(), n / 2);
}

QString Application::KivoDataStream::utf16Text(const char* data, int unitCount)
{
    QString text(qMax(0, unitCount), Qt::Uninitialized);
    // Turns each big-endian pair of bytes into one UTF-16 unit, written straight into the string's
    // storage.
    qFromBigEndian<quint16>(data, text.size(), text.data());
    return text;
}

void Application::KivoDataStream::writePackedDateTime(const QDateTime& dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    const quint32 year = static_cast<quint32>(date.year() - 2000) & 0x3F;
    // Bits 0-4 day, 5-8 month, 9-14 year minus 2000, 15-20 second, 21-26 minute, 27-31 hour; e.g.
    // 2001-01-01 00:00:00 gives 1 | 1 << 5 | 1 << 9 = 0x221. Years outside 2000-2063 wrap through
    // the 6-bit mask.
    const quint32 word = (static_cast<quint32>(date.day()) & 0x1F)
                         | ((static_cast<quint32>(date.month()) & 0x0F) << 5)
                         | (year << 9)
                         | ((static_cast<quint32>(time.second()) & 0x3F) << 15)
                         | ((static_cast<quint32>(time.minute()) & 0x3F) << 21)
                         | ((static_cast<quint32>(time.hour()) & 0x1F) << 27);
    *this << word;
}

QDateTime Application::KivoDataStream::readPackedDateTime()
{
    quint32 word = 0;
    *this >> word;
    // Unpacks the same layout; a day or month of 0 gives an invalid date, and milliseconds are
    // always 0.
    const QDate date(2000 + static_cast<int>((word >> 9) & 0x3F), static_cast<int>((word >> 5) & 0x0F),
                     static_cast<int>(word & 0x1F));
    const QTime time(static_cast<int>((word >> 27) & 0x1F), static_cast<int>((word >> 21) & 0x3F),
                     static_cast<int>((word >> 15) & 0x3F), 0);
    // QDateTime would turn an invalid time into midnight of a valid date.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::LocalTime);
}

void Application::KivoDataStream::writeTime(const QTime& time)
{
    // An invalid time travels as hour 99 and minute 99.
    if (time.isValid())
        *this << static_cast<quint8>(time.hour()) << static_cast<quint8>(time.minute());
    else
        *this << quint8(99) << quint8(99);
}

void Application::KivoDataStream::writeBitSet(const QSet<int>& numbers, bool withCount)
{
    int size = 0;
    // Number n sets bit n - 1 and numbers below 1 count as 1; e.g. {1, 10} needs (10 - 1) / 8 + 1
    // = 2 bytes and is written 01 02. An empty set writes no bitmap bytes.
    for (const int n : numbers)
        size = qMax(size, (qMax(n, 1) - 1) / 8 + 1);
    QVector<quint8> bitmap(size, 0);
    for (const int n : numbers) {
        const int bit = qMax(n, 1) - 1;
        bitmap[bit / 8] |= static_cast<quint8>(1u << (bit % 8));
    }
    if (withCount)
        *this << static_cast<quint8>(size & 0xFF);
    for (const quint8 byte : bitmap)
        *this << byte;
}

QSet<int> Application::KivoDataStream::readBitSet()
{
    quint8 count = 0;
    *this >> count;
    QSet<int> numbers;
    for (int i = 0; i < count; ++i) {
        quint8 byte = 0;
        *this >> byte;
        // The first byte read holds the highest numbers: byte i covers 8 * (count - 1 - i) + 1
        // upward, so count 2 with bytes 01 02 gives {9, 2}.
        const int base = 8 * (count - 1 - i);
        for (int k = 0; k < 8; ++k) {
            if (byte & (1u << k))
                numbers.insert(base + k + 1);
        }
    }
    return numbers;
}

} // namespace kivo
