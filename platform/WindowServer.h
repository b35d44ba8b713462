#pragma once

#include "platform/PointerCalibration.h"

#include <QList>
#include <QObject>

class KeyboardFilter;
class QKeyEvent;
class QMouseEvent;
class QWindow;
class ScreenSaverBase;
class ScreenSaverHost;

// What the embedded window server used to do for the keypad, on Qt 5: one
// application-wide event filter that sees input as it reaches a top-level
// window, before any widget. It
// - restarts the screen-saver timer and swallows the input that wakes it;
// - hands key presses and releases to the keyboard filters, most recently
//   added first, and drops a key a filter takes;
// - remaps pointer positions through the pointer calibration.
// Key injection (sendKeyEvent) goes straight to the focus widget and passes
// neither filters nor saver; a keyboard of our own hands its keys to
// processKeyEvent, which treats them as keys from the keyboard. Touch events pass unmapped: the widgets take
// the mouse events Qt makes of them, which are mapped.
//
// The one instance is made on first use, as a child of the application.
class WindowServer : public QObject
{
    Q_OBJECT

public:
    static WindowServer* instance();

    static void addKeyboardFilter(KeyboardFilter* filter);
    // The most recently added filter goes.
    static void removeKeyboardFilter();
    static void removeKeyboardFilter(KeyboardFilter* filter);

    static void sendKeyEvent(int unicode, int keycode, int modifiers, bool isPress, bool autoRepeat);
    // A key from a keyboard: the saver and the keyboard filters see it as
    // they see a key of the window system, and unless they take it the
    // focus widget gets it. unicode 0xffff: a key without a character.
    static void processKeyEvent(int unicode, int keycode, int modifiers, bool isPress, bool autoRepeat);

    static void setScreenSaver(ScreenSaverBase* saver);
    static void removeScreenSaver(ScreenSaverBase* saver);
    static void setScreenSaverInterval(int ms);
    static void setScreenSaverBlockLevel(int level);
    static void screenSaverActivate(bool activate);
    static bool screenSaverActive();
    static int screenSaverInterval();

    static PointerCalibration* mouseHandler();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowServer(QObject* parent);
    ~WindowServer() override;

    bool keyEvent(QKeyEvent* event);
    // True when the saver or a filter takes the key.
    bool filterKey(int unicode, int keycode, int modifiers, bool isPress, bool autoRepeat);
    bool mouseEvent(QWindow* window, QMouseEvent* event);

    static WindowServer* s_instance;

    QList<KeyboardFilter*> m_keyFilters;   // most recent first
    ScreenSaverHost* m_saver;
    PointerCalibration m_calibration;
};
