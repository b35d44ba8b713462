#pragma once

// Stand-in for the device layer's screen saver until it is built: start-up
// installs it, the settings store hands it every blanking interval and the
// main page enables it while the home page shows.
class ScreenSaver
{
public:
    static void install();
    static void setEnabled(bool on);
    static void setInterval(int) {}
    static bool isEnabled() { return s_enabled; }

private:
    static bool s_enabled;
};
