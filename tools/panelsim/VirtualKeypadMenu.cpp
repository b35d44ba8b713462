/*
 * Builds the payloads of the keypad's 0x0F02 display-text and 0x0F03 cursor messages, and keeps a
 * small menu state: on, second screen, and a digit count. enable and each accepted keyPress change
 * the state and then return the whole screen again from screen(), two text lines and a cursor, so
 * the keypad never needs earlier messages. keyPress does nothing until enable(true).
 */
#include "tools/panelsim/VirtualKeypadMenu.h"

#include "kivo/KivoDataStream.h"

namespace panelsim {

namespace {

using Stream = kivo::Application::KivoDataStream;

constexpr quint16 DisplayTextCommand = 0x0F02;
constexpr quint16 CursorCommand = 0x0F03;
constexpr int TextType = 0;

// Every display message opens with two numbers the keypad does not use.
void writeHead(Stream& out)
{
    out.writeVarNumber(0);
    out.writeVarNumber(0);
}

} // namespace

QByteArray VirtualKeypadMenu::displayText(int line, const QString& text)
{
    // The text is cut or padded with spaces to exactly 16 characters, which makes the byte count
    // 32.
    const QString padded = text.left(LineLength).leftJustified(LineLength, QLatin1Char(' '));
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    writeHead(out);
    out.writeVarNumber(TextType);
    // The bytes are the line, a zero, the text's byte count, and a zero.
    out << quint8(line) << quint8(0) << quint8(padded.size() * 2) << quint8(0);
    out.writeUtf16String(padded);
    return bytes;
}

QByteArray VirtualKeypadMenu::cursor(int type, int line, int column)
{
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    writeHead(out);
    out << quint8(type) << quint8(line) << quint8(column);
    return bytes;
}

QList<VirtualKeypadMenu::Message> VirtualKeypadMenu::enable(bool on)
{
    m_on = on;
    m_second = false;
    m_digits = 0;
    return on ? screen() : QList<Message>();
}

QList<VirtualKeypadMenu::Message> VirtualKeypadMenu::keyPress(int key)
{
    if (!m_on)
        return {};
    if (key == PoundKey) {
        m_second = false;
        m_digits = 0;
    } else if (key == StarKey) {
        m_second = true;
    } else if (key >= 0 && key <= 9 && !m_second && m_digits < LineLength - 1) {
        ++m_digits;   // only how many: the digits themselves are not kept
    } else {
        // A key with no use returns nothing, so the keypad's display is left as it is.
        return {};
    }
    return screen();
}

QList<VirtualKeypadMenu::Message> VirtualKeypadMenu::screen() const
{
    // The second screen has no cursor.
    if (m_second)
        return {{DisplayTextCommand, displayText(1, QStringLiteral("Function Menu"))},
                {DisplayTextCommand, displayText(2, QStringLiteral("Press # to Exit"))},
                {CursorCommand, cursor(NoCursor, 1, 0)}};
    return {{DisplayTextCommand, displayText(1, QStringLiteral("Enter Your Code"))},
            {DisplayTextCommand, displayText(2, QString(m_digits, QLatin1Char('*')))},
            {CursorCommand, cursor(BlinkingCursor, 2, m_digits)}};
}

} // namespace panelsim
