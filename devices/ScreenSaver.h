#pragma once

// Stand-in for the device layer's screen saver until it is built: the
// settings store hands it every blanking interval it is given.
class ScreenSaver
{
public:
    static void setInterval(int) {}
};
