#pragma once

#include "platform/KeyboardFilter.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>

class QTimer;
class Watchdog;

namespace devices {

// The keypad's home key (the factory tool has a class of its own of this
// name, hence the namespace), taken away from the widgets as a keyboard
// filter: a short
// press goes home (when the keypad is enrolled), a press held longer than
// the calibration hold opens touchscreen calibration, and one held for the
// exit hold ends the program with exit code -1, at once, before the key is
// released; the later release does nothing. A long press while calibration
// is open acts like a short one: home, and the dialog closes. Also runs the
// hardware watchdog.
class Buttons : public QObject, public KeyboardFilter
{
    Q_OBJECT

public:
    explicit Buttons(QObject* parent);

    bool filter(int unicode, int keycode, int modifiers, bool isPress, bool autoRepeat) override;

    Watchdog* watchdog() const { return m_watchdog; }

    // For tests: the two holds, and the clock (ms) that times a press.
    void setHoldTimes(int calibrateMs, int exitMs);
    void setClock(std::function<qint64()> clock);

private slots:
    void onTimeout();

private:
    QTimer* m_holdTimer;
    QElapsedTimer m_elapsed;
    std::function<qint64()> m_clock;
    qint64 m_pressedAt = 0;
    int m_calibrateMs;
    Watchdog* m_watchdog;
};

} // namespace devices
