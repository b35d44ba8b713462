#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QVector>

namespace kivo {

// The replies of the event buffer's reads (LoggingSet), apart from the set
// so that reply handlers need not include it.

// Buffer information, in reply order.
struct BufferInfo
{
    int buffer = 0;       // byte
    int wordA = 0;        // word
    int wordB = 0;        // word
    int byteC = 0;        // byte
    int dataLength = 0;   // byte; extra data of a record that gives no length
};

// One event record; an optional field that the record lacks is -1.
struct BufferEvent
{
    QDateTime time;
    int code = 0;         // word
    int wordA = -1;
    int numberA = -1;
    int wordB = -1;
    int numberB = -1;
    QByteArray data;
};

// One page of records.
struct BufferRead
{
    quint16 first = 0;    // index of the page's first record
    QVector<BufferEvent> events;
};

} // namespace kivo

Q_DECLARE_METATYPE(kivo::BufferInfo)
Q_DECLARE_METATYPE(kivo::BufferEvent)
Q_DECLARE_METATYPE(kivo::BufferRead)
