#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace panelsim {

// The panel's two-line, 16-character text display on the keypad's virtual
// keypad, with a small menu behind its keys: digits show masked on line 2
// with a blinking cursor after them, '#' clears them (and leaves the second
// screen), '*' shows a second screen. Plain state and the messages to send;
// the simulator sends them.
class VirtualKeypadMenu
{
public:
    static constexpr int LineLength = 16;
    // Key codes of the keypad's virtual keys.
    static constexpr int StarKey = 10;
    static constexpr int PoundKey = 11;
    // Cursor types.
    static constexpr int NoCursor = 0;
    static constexpr int SteadyCursor = 1;
    static constexpr int BlinkingCursor = 2;

    // One message to the keypad: 0x0F02 display text or 0x0F03 cursor.
    struct Message
    {
        quint16 command;
        QByteArray data;

        bool operator==(const Message& other) const { return command == other.command && data == other.data; }
    };

    bool isOn() const { return m_on; }
    // Switched on: the first screen, both lines and the cursor. Off: nothing.
    QList<Message> enable(bool on);
    // The screen after a key; nothing while off or for a key without a use.
    QList<Message> keyPress(int key);

    // 0x0F02: line (1 or 2) of 16 characters, 16 bits each, most
    // significant byte first, starting at column 0.
    static QByteArray displayText(int line, const QString& text);
    // 0x0F03: cursor type, line, column.
    static QByteArray cursor(int type, int line, int column);

private:
    QList<Message> screen() const;

    bool m_on = false;
    bool m_second = false;
    int m_digits = 0;
};

} // namespace panelsim
