#pragma once

#include <QByteArray>

// Bytes written as hex, spaces allowed: hex("0501 0401 09").
inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}
