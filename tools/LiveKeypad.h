#pragma once

#include "app/MainPage.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QIODevice>
#include <QTimer>

// For the tools that drive the keypad program live against the panel
// simulator (kestrel_screenshots, keypress_bench).
namespace livekeypad {

// Runs the event loop for ms.
inline void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Counts what arrives on the keypad's link; connect before the program
// takes the link.
class Traffic
{
public:
    explicit Traffic(QIODevice* link)
    {
        QObject::connect(link, &QIODevice::readyRead, [this] { ++m_reads; });
    }

    // Until the main page is ready (false after readyMs without), then until
    // the link has been quiet for quietMs (the model reads labels, troubles
    // and status after ready), at most quietLimitMs.
    bool waitUntilRead(MainPage* main, int readyMs = 30000, int quietMs = 600, int quietLimitMs = 8000) const
    {
        QElapsedTimer clock;
        clock.start();
        while (!main->isReady() && clock.elapsed() < readyMs)
            settle(50);
        if (!main->isReady())
            return false;
        clock.restart();
        for (int seen = -1; seen != m_reads && clock.elapsed() < quietLimitMs;) {
            seen = m_reads;
            settle(quietMs);
        }
        return true;
    }

    // How many reads the link has had.
    int reads() const { return m_reads; }

private:
    int m_reads = 0;
};

} // namespace livekeypad
