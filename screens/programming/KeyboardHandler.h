#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// The keyboard behind the on-screen keyboard: it takes Linux input key
// codes, keeps Shift, AltGr and Caps Lock, turns a key into the character
// of its layout string for the current column, and hands each press and
// release to the window server as a key of the keyboard (the keyboard
// filters see it, then the focus widget). Its characters come from the
// same layout strings as the keyboard's captions, so a key types what it
// shows; no key map is read.
class KeyboardHandler
{
public:
    // What processKeycode did to Caps Lock.
    enum KeycodeAction { None, CapsLockOff, CapsLockOn };

    static constexpr int KeyCount = 50;
    // Linux key codes of the keys that are not in the layout.
    static constexpr quint16 Backspace = 14;
    static constexpr quint16 LeftShift = 42;
    static constexpr quint16 Space = 57;
    static constexpr quint16 CapsLock = 58;
    static constexpr quint16 RightAlt = 100;   // AltGr
    // The Linux key code of each key id. Ids 13, 26 and 38 all send the
    // backslash key; a layout labels only one of them.
    static const quint16 keyCodes[KeyCount];

    // layout: one string per key id, one character per column (plain,
    // Shift, AltGr, Shift+AltGr).
    explicit KeyboardHandler(const QStringList& layout);

    // Presses or releases a key. Caps Lock toggles on each press.
    KeycodeAction processKeycode(quint16 keycode, bool pressed, bool autoRepeat);

    // Starts from the modifier state the keyboard's buttons show.
    void setState(bool shift, bool altGr, bool capsLock);
    bool shift() const { return m_shift; }
    bool altGr() const { return m_altGr; }
    bool capsLock() const { return m_capsLock; }

    // The character of a key's layout string in a column, upper-cased with
    // Caps (one character to one, so "ß" stays "ß"); a blank when the key
    // has none there (or its string is too short).
    static QChar character(const QString& keyString, int column, bool capsLock);
    // 0 plain, 1 Shift, 2 AltGr, 3 Shift+AltGr.
    static int column(bool shift, bool altGr) { return (shift ? 1 : 0) + (altGr ? 2 : 0); }

private:
    // The key id of a character key's code, -1 for none.
    int keyId(quint16 keycode) const;
    void deliver(int unicode, int key, bool pressed, bool autoRepeat) const;

    QStringList m_layout;
    bool m_shift = false;
    bool m_altGr = false;
    bool m_capsLock = false;
};
