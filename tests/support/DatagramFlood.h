#pragma once

#include <QtGlobal>

#include <atomic>
#include <thread>

// A flood of 32-byte datagrams from a port of 127.0.0.1 to another port of
// 127.0.0.1, sent as fast as a thread of its own can, until maxDatagrams
// are sent or maxMs have passed, whichever comes first. Loopback only, and
// bounded both ways, so no test can flood anything else or for long.
class DatagramFlood
{
public:
    DatagramFlood(quint16 toPort, int maxDatagrams, int maxMs);
    ~DatagramFlood();

    DatagramFlood(const DatagramFlood&) = delete;
    DatagramFlood& operator=(const DatagramFlood&) = delete;

    bool isValid() const { return m_fd >= 0; }
    quint16 fromPort() const { return m_fromPort; }
    bool finished() const { return m_finished; }
    // Waits for the flood to end.
    void join();
    int sent() const { return m_sent; }

private:
    void run(quint16 toPort, int maxDatagrams, int maxMs);

    int m_fd = -1;
    quint16 m_fromPort = 0;
    std::atomic<int> m_sent{0};
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};
