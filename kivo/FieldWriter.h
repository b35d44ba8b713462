#pragma once

#include "kivo/KivoDataStream.h"

#include <QByteArray>
#include <QSet>

namespace kivo {

// Builds the fields of a request on a fresh byte array, one call per field,
// for requests whose fields are handed on as bytes:
//
//   FieldWriter().varNumber(first).varNumber(count).bytes()
class FieldWriter
{
public:
    FieldWriter();
    FieldWriter(const FieldWriter&) = delete;
    FieldWriter& operator=(const FieldWriter&) = delete;

    FieldWriter& varNumber(quint32 value);
    // 0 as a lone count byte 0.
    FieldWriter& varNumberOrEmpty(int value);
    FieldWriter& byte(int value);
    // Count byte, then the bitmap.
    FieldWriter& bitSet(const QSet<int>& numbers);

    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    Application::KivoDataStream m_out;
};

} // namespace kivo
