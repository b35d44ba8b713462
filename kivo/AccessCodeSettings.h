#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace kivo {

// The access codes of the session handshake (Request Access), read from the
// INI file KivoIniFile (through RootPath) each time they are needed:
//
//   accessCode       the keypad's own code, 8 hex digits; DefaultKeypadCode
//                    when the key is absent or unusable
//   panelAccessCode  the code the panel must send, 8 hex digits; when the
//                    key is absent the panel's code is not checked
//
// Only a missing file sets neither key. One that cannot be read (its
// permissions), is not a regular file or is above StoreFile::MaxBytes is
// not read: the panel's code cannot be checked, so no panel is accepted
// (one line says so while it stays so), and the keypad sends its default.
//
// No code ever reaches a log line.
class AccessCodeSettings
{
public:
    static constexpr int CodeSize = 4;
    static constexpr std::array<quint8, CodeSize> DefaultKeypadCode = {0x12, 0x34, 0x56, 0x78};

    static const QString KivoIniFile;
    static const QString KeypadCodeKey;
    static const QString PanelCodeKey;

    // What reading a code found.
    enum Read {
        Found,     // the code
        Absent,    // no key, or a value that is not a code (a warning)
        Unknown,   // the file is there but was not read (a warning)
    };

    // The keypad's code, CodeSize bytes.
    static QByteArray keypadCode();
    // The code expected from the panel; code is set only when Found.
    static Read expectedPanelCode(QByteArray* code);

    // Equality of received and expected in a time that depends only on the
    // size of expected.
    static bool sameCode(const QByteArray& received, const QByteArray& expected);

private:
    // The key's value as CodeSize bytes; Absent when the key is absent or
    // not 8 hex digits (then with a warning that names the key only).
    static Read readCode(const QString& key, QByteArray* code);
};

} // namespace kivo
