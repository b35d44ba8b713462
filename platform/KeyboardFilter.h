#pragma once

// A key filter of the window server (WindowServer::addKeyboardFilter): it
// sees every key press and release from the keyboard before any widget does
// and takes the event away from the widgets by returning true. unicode is
// the key's character, 0xffff for a key without one; modifiers are
// Qt::KeyboardModifiers. A filter unregisters itself when it is destroyed.
class KeyboardFilter
{
public:
    virtual ~KeyboardFilter();

    virtual bool filter(int unicode, int keycode, int modifiers, bool isPress, bool autoRepeat) = 0;
};
