#pragma once

#include <QFile>
#include <QObject>

class QTimer;

// Keeps the hardware watchdog fed from the GUI thread: the board restarts
// when the event loop stops for the watchdog's time-out. Without the device
// the keypad runs unwatched.
class Watchdog : public QObject
{
    Q_OBJECT

public:
    static constexpr char Device[] = "/dev/watchdog";
    static constexpr int TimeoutSeconds = 60;

    explicit Watchdog(QObject* parent = nullptr);

    // For tests: false when the device could not be opened (no kicks).
    bool isOpen() const { return m_device.isOpen(); }
    void setKickInterval(int ms);

private slots:
    void kickDog();

private:
    QFile m_device;
    QTimer* m_timer = nullptr;
};
