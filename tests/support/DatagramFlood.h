#pragma once

#include <QtGlobal>

#include <atomic>
#include <thread>

// A flood of 32-byte datagrams from a port of the loopback address (127.0.0.1,
// or ::1 for IPv6) to another port of it, sent as fast as a thread of its
// own can, until maxDatagrams are sent or maxMs have passed, whichever comes
// first. Loopback only, and bounded both ways, so no test can flood anything
// else or for long.
class DatagramFlood
{
public:
    enum Family { IPv4, IPv6 };

    // Not valid where the family has no loopback address here.
    DatagramFlood(quint16 toPort, int maxDatagrams, int maxMs, Family family = IPv4);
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

    Family m_family;
    int m_fd = -1;
    quint16 m_fromPort = 0;
    std::atomic<int> m_sent{0};
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};
