#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

// Process-wide set-up shared by the fuzz targets: one QCoreApplication (for
// timers and queued calls), every message of the libraries under test
// formatted (debug included, so the trace code runs too) and then discarded, and a count of the warnings
// that report a callback which could not be made. FuzzEnvironment.cpp defines
// every target's LLVMFuzzerInitialize(), which calls init().
namespace FuzzEnvironment {

void init();
// Runs every posted event (queued callbacks) without waiting.
void processEvents();
// Warnings "Kivo Application: could not call back ..." since start.
int failedCallbacks();

// Stops the run with a report when an invariant does not hold; libFuzzer
// records the input that caused it.
[[noreturn]] void fail(const char* what);

inline void check(bool condition, const char* what)
{
    if (!condition)
        fail(what);
}

// Deterministic generator for choices derived from the input itself.
class Rng
{
public:
    explicit Rng(quint64 seed)
        : m_state(seed | 1)
    {
    }
    static Rng fromBytes(const uint8_t* data, size_t size);
    quint32 next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return static_cast<quint32>(m_state >> 16);
    }
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<quint32>(n)); }

private:
    quint64 m_state;
};

// Reads an input front to back; past the end every read gives 0.
class Input
{
public:
    Input(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool atEnd() const { return m_pos >= m_size; }
    size_t remaining() const { return m_size - m_pos; }
    quint8 byte() { return atEnd() ? 0 : m_data[m_pos++]; }
    QByteArray bytes(size_t n);
    QByteArray rest() { return bytes(remaining()); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

} // namespace FuzzEnvironment
