#pragma once

#include "kivo/KivoDataStream.h"

#include <QByteArray>
#include <QList>

namespace panelsim {

// Field forms of the panel link that the codec does not cover from the
// panel's side. Numbers are counted from 1.
class WireFormat
{
public:
    using Stream = kivo::Application::KivoDataStream;

    // A bit set as the keypad writes it into a request: count byte, then
    // the byte of numbers 1-8 first. Sorted.
    static QList<int> readRequestBitSet(Stream& in);
    // Bytes without a count, byte 0 holding numbers 1-8; at least minBytes.
    static QByteArray bitmap(const QList<int>& numbers, int minBytes = 0);
    // The numbers of such bytes, ascending.
    static QList<int> bitNumbers(const QByteArray& bytes);
    // The rest of the stream as raw bytes (an access code packed two digits
    // to a byte runs to the end of its message).
    static QByteArray readRest(Stream& in);
    // Every field read so far was there.
    static bool readOk(const Stream& in) { return in.status() == QDataStream::Ok; }
    // A digit string packed as the keypad packs access codes.
    static QByteArray packCode(const QString& digits);
    static QByteArray varNumber(quint32 value);
};

} // namespace panelsim
