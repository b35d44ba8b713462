#pragma once

#include "kivo/Application.h"

#include <QDataStream>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QTime>

namespace kivo {

// Field codec of message payloads: QDataStream's big-endian fixed-width
// integers plus the protocol's own encodings. Both constructors set the byte
// order to big-endian.
//
//   variable number   count byte (1-4), then the value's low count bytes,
//                     most significant first
//   hex string        two hex digits per byte, no length of its own
//   UTF-16 string     big-endian 16-bit units, no length of its own
//   packed date/time  32 bits: day 0-4, month 5-8, year-2000 9-14,
//                     second 15-20, minute 21-26, hour 27-31
//   time of day       hour byte, minute byte (99, 99 when invalid)
//   bit set           numbers from 1; the writer puts byte 0 (numbers 1-8)
//                     first, the reader takes the first byte as the highest
//                     group, so the two only agree on one-byte bitmaps
class Application::KivoDataStream : public QDataStream
{
public:
    // Reading the data of a received message.
    explicit KivoDataStream(const QByteArray& data);
    // Writing the data of a message being built (mode WriteOnly).
    KivoDataStream(QByteArray* data, QIODevice::OpenMode mode);
    virtual ~KivoDataStream();

    void writeVarNumber(quint32 value);
    // 0 becomes a lone count byte 0.
    void writeVarNumberOrEmpty(int value);
    // A count above 4 is refused: 0 is returned and only the count consumed.
    int readVarNumber();

    void writeHexString(const QString& digits);
    QString readHexString(int byteCount);

    void writeUtf16String(const QString& text);
    QString readUtf16String(int unitCount);
    // The text of unitCount big-endian UTF-16 units at data.
    static QString utf16Text(const char* data, int unitCount);

    void writePackedDateTime(const QDateTime& dateTime);
    QDateTime readPackedDateTime();

    void writeTime(const QTime& time);

    void writeBitSet(const QSet<int>& numbers, bool withCount);
    QSet<int> readBitSet();
};

} // namespace kivo
