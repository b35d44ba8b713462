#pragma once

#include "kivo/Application.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace kivo {

// Command set of group 0x0F: the virtual keypad that mirrors the panel's
// text display. The keypad switches it on and off and sends key presses; the
// panel sends display text, the cursor and the LED states.
class VirtualKeypadSet : public QObject, public virtual Application::ICommandSet
{
    Q_OBJECT
    Q_INTERFACES(kivo::Application::ICommandSet)

public:
    static constexpr quint8 Group = 0x0F;

    static constexpr quint16 EnableCommand = 0x0F00;
    static constexpr quint16 KeyPressCommand = 0x0F01;
    static constexpr quint16 LcdUpdateCommand = 0x0F02;
    static constexpr quint16 CursorCommand = 0x0F03;
    static constexpr quint16 LedStatusCommand = 0x0F04;

    // Longest display text the panel sends in one update.
    static constexpr int MaxLcdLength = 32;

    explicit VirtualKeypadSet(Application* parent);

    void handleCommand(quint16 command, const QByteArray& data) override;
    quint16 handleResponse(const Application::Message& message, Application::CommandResponse result,
                           quint16 command, const QByteArray& data) override;
    // The display can show what is typed on the keypad (codes among it):
    // traces show only the size of its text.
    bool carriesCode(quint16 command) const override { return command == LcdUpdateCommand; }

    // Switches the virtual keypad on (state 2) or off (state 0); the slot
    // gets the int result.
    bool enableVK(int first, int second, bool on, QObject* receiver, const char* slot);
    // Sends one key; a message that cannot be written is only logged.
    void sendKeyPress(int number, int key);

signals:
    void lcdUpdate(quint32 type, int row, int col, QString& message);   // never emitted
    // message: the text undecoded, in the panel's display character set.
    void lcdUpdate(quint32 type, int row, int col, QByteArray& message);
    void ledStatus(int led, int status);
    void lcdCursorUpdate(quint8 type, quint8 line, quint8 col);

private:
    void handleLcdUpdate(const QByteArray& data);
    void handleCursorUpdate(const QByteArray& data);
    void handleLedStatus(const QByteArray& data);
    void dropMalformed(quint16 command);

    Application* m_application;
};

} // namespace kivo
