#pragma once

// The screen saver the window server calls (WindowServer::setScreenSaver):
// save() when nobody has touched the screen or a key for the saver interval,
// restore() on the first input afterwards. save() returning false keeps the
// saver inactive for another interval. A saver unregisters itself when it is
// destroyed.
class ScreenSaverBase
{
public:
    virtual ~ScreenSaverBase();

    virtual void restore() = 0;
    virtual bool save(int level) = 0;
};
