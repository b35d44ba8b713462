#pragma once

#include <QObject>

class QTimer;
class ScreenSaverBase;

// The window server's inactivity timer. Every key or pointer event restarts
// it; when it runs out the saver's save(0) is called and the saver is active.
// The first press (key, or pointer button) while it is active calls
// restore(); at or above the block level that press and everything of its
// kind up to its release are swallowed, so the touch that wakes the screen
// presses nothing. Interval 0 switches the timer off.
class ScreenSaverHost : public QObject
{
    Q_OBJECT

public:
    enum InputKind { Key, Pointer };

    explicit ScreenSaverHost(QObject* parent = nullptr);

    void setSaver(ScreenSaverBase* saver);
    ScreenSaverBase* saver() const { return m_saver; }

    void setInterval(int ms);
    int interval() const { return m_interval; }
    // A waking press is swallowed when the saver's level is at least this;
    // -1 lets every waking press through.
    void setBlockLevel(int level);
    int blockLevel() const { return m_blockLevel; }

    // True starts the saver now, false ends an active one.
    void activate(bool on);
    bool isActive() const { return m_active; }

    // One input event; down is a press, or a pointer move with a button
    // held. Returns true when the event is to be swallowed.
    bool input(InputKind kind, bool down);

private:
    void onTimeout();
    void restart();
    void wake();

    ScreenSaverBase* m_saver = nullptr;
    QTimer* m_timer;
    int m_interval = 0;
    int m_blockLevel = 0;
    int m_level = 0;
    bool m_active = false;
    bool m_swallowing[2] = {false, false};
};
