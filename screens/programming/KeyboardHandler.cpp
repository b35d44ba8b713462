/*
 * Turns key codes into key events for the window server. processKeycode handles Shift, AltGr, Caps
 * Lock, space and backspace itself; any other code is mapped to a key id and then to that key's
 * layout character in the column Shift and AltGr select, upper-cased under Caps Lock. The three
 * modifier flags are changed only by processKeycode and setState, and deliver reads them to build
 * the Qt modifiers of each event.
 */
#include "screens/programming/KeyboardHandler.h"

#include "platform/WindowServer.h"
#include "screens/status/ScreensLog.h"

namespace {

constexpr quint16 BackslashKey = 43;
// Passed as the character of modifier keys, which type nothing.
constexpr int NoCharacter = 0xffff;
constexpr int BackspaceCharacter = 0x08;

} // namespace

const quint16 KeyboardHandler::keyCodes[KeyboardHandler::KeyCount] = {
    41, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, BackslashKey,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, BackslashKey,
    30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, BackslashKey,
    86, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53,
};

KeyboardHandler::KeyboardHandler(const QStringList& layout)
    : m_layout(layout)
{
}

void KeyboardHandler::setState(bool shift, bool altGr, bool capsLock)
{
    m_shift = shift;
    m_altGr = altGr;
    m_capsLock = capsLock;
}

QChar KeyboardHandler::character(const QString& keyString, int column, bool capsLock)
{
    // An empty string, as for an id past the layout, gives a blank too.
    if (column < 0 || column >= keyString.size())
        return QLatin1Char(' ');
    const QChar c = keyString.at(column);
    return capsLock ? c.toUpper() : c;
}

int KeyboardHandler::keyId(quint16 keycode) const
{
    // For code 43 (ids 13, 26 and 38) the first id with a plain character wins; if none has one,
    // the first match (13) is kept. A code found once returns its id even if unlabelled.
    int found = -1;
    for (int id = 0; id < KeyCount; ++id) {
        if (keyCodes[id] != keycode)
            continue;
        // The backslash key is the one of its three places that the layout
        // labels.
        if (character(m_layout.value(id), 0, false) != QLatin1Char(' '))
            return id;
        if (found < 0)
            found = id;
    }
    return found;
}

KeyboardHandler::KeycodeAction KeyboardHandler::processKeycode(quint16 keycode, bool pressed, bool autoRepeat)
{
    switch (keycode) {
    case LeftShift:
        m_shift = pressed;
        deliver(NoCharacter, Qt::Key_Shift, pressed, autoRepeat);
        return None;
    case RightAlt:
        m_altGr = pressed;
        deliver(NoCharacter, Qt::Key_AltGr, pressed, autoRepeat);
        return None;
    case CapsLock:
        // Auto-repeated presses and releases leave Caps Lock as it is.
        if (pressed && !autoRepeat)
            m_capsLock = !m_capsLock;
        deliver(NoCharacter, Qt::Key_CapsLock, pressed, autoRepeat);
        if (!pressed)
            return None;
        return m_capsLock ? CapsLockOn : CapsLockOff;
    case Space:
        deliver(' ', Qt::Key_Space, pressed, autoRepeat);
        return None;
    case Backspace:
        deliver(BackspaceCharacter, Qt::Key_Backspace, pressed, autoRepeat);
        return None;
    default:
        break;
    }

    const int id = keyId(keycode);
    if (id < 0) {
        qCDebug(lcScreens, "KeyboardHandler: key code %u is not on the keyboard", keycode);
        return None;
    }
    const QChar c = character(m_layout.value(id), column(m_shift, m_altGr), m_capsLock);
    // Both the press and the release of such a key are dropped, so no event is sent.
    if (c == QLatin1Char(' '))
        return None;   // the key has no character in this column
    // Qt names a character's key by its upper-case form (Qt::Key_A for "a").
    deliver(c.unicode(), c.toUpper().unicode(), pressed, autoRepeat);
    return None;
}

void KeyboardHandler::deliver(int unicode, int key, bool pressed, bool autoRepeat) const
{
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ShiftModifier, m_shift);
    // AltGr is reported as the group switch modifier; Caps Lock adds no modifier and only changes
    // the character.
    modifiers.setFlag(Qt::GroupSwitchModifier, m_altGr);
    // The flags are set before deliver is called, so a Shift press already carries ShiftModifier
    // and its release does not.
    WindowServer::processKeyEvent(unicode, key, int(modifiers), pressed, autoRepeat);
}
