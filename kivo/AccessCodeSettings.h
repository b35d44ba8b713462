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
// A file that is not a regular file is not read (one line says so), as if
// it set neither key.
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

    // The keypad's code, CodeSize bytes.
    static QByteArray keypadCode();
    // The code expected from the panel; false (code untouched) when none is
    // set or the setting is unusable.
    static bool expectedPanelCode(QByteArray* code);

    // Equality of received and expected in a time that depends only on the
    // size of expected.
    static bool sameCode(const QByteArray& received, const QByteArray& expected);

private:
    // The key's value as CodeSize bytes; false when absent or not 8 hex
    // digits (then with a warning that names the key only).
    static bool readCode(const QString& key, QByteArray* code);
};

} // namespace kivo
