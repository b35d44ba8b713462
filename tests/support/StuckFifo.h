#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// A FIFO under a name where the code under test expects a file. A reader
// that opens it the blocking way waits for a writer for ever; so that such a
// fault fails its test instead of hanging it, the FIFO lets a blocked reader
// go after releaseAfterMs (it opens and closes its write end, and the reader
// sees an empty file). A test that a FIFO is refused at once checks that the
// code under test took well under that time.
class StuckFifo
{
public:
    explicit StuckFifo(const QString& path, int releaseAfterMs = 5000);
    ~StuckFifo();

    StuckFifo(const StuckFifo&) = delete;
    StuckFifo& operator=(const StuckFifo&) = delete;

    bool isValid() const { return m_valid; }
    int releaseAfterMs() const { return m_releaseAfterMs; }

private:
    void release();

    const QString m_path;
    const int m_releaseAfterMs;
    bool m_valid = false;
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stop = false;
    std::thread m_releaser;
};
