#pragma once

#include <QByteArray>

#include <linux/input.h>

// One input record as this machine's kernel writes it (struct input_event:
// 16 bytes on 32-bit ARM, 24 on x86-64).
inline QByteArray inputRecord(quint16 type, quint16 code, qint32 value, long usec = 10000)
{
    input_event event{};
    event.time.tv_sec = 0x3a5f;
    event.time.tv_usec = usec;
    event.type = type;
    event.code = code;
    event.value = value;
    return QByteArray(reinterpret_cast<const char*>(&event), sizeof event);
}
