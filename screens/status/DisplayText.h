#pragma once

#include <QByteArray>
#include <QString>

// The text of the panel's virtual keypad display as the panel sends it:
// 16-bit characters, most significant byte first, so that the longest text
// of one update, 32 bytes, is one 16-character line. The protocol stack and
// the panel model pass the bytes on undecoded; this is the one place that
// reads them.
class DisplayText
{
public:
    // A trailing odd byte is no character and is dropped; a character below
    // U+0020 shows as a blank, so one display line never becomes two.
    static QString decode(const QByteArray& bytes);
};
