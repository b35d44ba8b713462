#pragma once

#include "kivo/KivoDataStream.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>

namespace kivo {

// Reads the fields of a received payload, checking before each read that
// its bytes (and, for counted fields, the bytes the count announces) are all
// there, so a count or length from the panel is never trusted beyond the
// data. The first failure sticks: every later read returns 0 or empty and
// ok() stays false, so a parser reads all its fields and checks once:
//
//   FieldReader in(data);
//   const int partition = in.varNumber();
//   const quint8 mode = in.byte();
//   if (!in.ok())
//       return dropMalformed();
class FieldReader
{
public:
    explicit FieldReader(const QByteArray& data);

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_in.atEnd(); }
    // Bytes not yet read.
    int remaining() const;

    quint8 byte();
    quint16 word();
    qint16 int16();
    // Four bytes; an invalid time when they do not make one.
    QDateTime packedDateTime();
    // Count byte and that many bytes, big-endian; more than four bytes fail.
    int varNumber();
    // Count byte, then that many bitmap bytes.
    QSet<int> bitSet();
    // count bytes as they are; nothing for a count of 0 or less.
    QByteArray bytes(int count);
    // byteCount bytes as hexadecimal digits.
    QString hexString(int byteCount);
    QByteArray rest() { return bytes(remaining()); }
    void skip(int count) { bytes(count); }

private:
    // False, and from then on always, when fewer than count bytes are left.
    bool need(int count);
    // A big-endian number of its own size.
    template <typename Number>
    Number number();

    Application::KivoDataStream m_in;
    bool m_ok = true;
};

} // namespace kivo
