#pragma once

#include <QByteArray>
#include <QList>

#include <random>

namespace panelsim {

// Decides the fate of each frame that crosses one direction of the link:
// passed, dropped, sent twice or corrupted (one byte between the flags
// changed), each with its own share. The generator is seeded, so a run with
// the same seed and the same traffic injects the same faults.
class FaultInjector
{
public:
    enum class Fault { None, Drop, Duplicate, Corrupt };

    struct Rates
    {
        double drop = 0.0;
        double duplicate = 0.0;
        double corrupt = 0.0;

        bool any() const { return drop > 0.0 || duplicate > 0.0 || corrupt > 0.0; }
        // Each share within [0, 1] and their sum at most 1.
        bool valid() const;
    };

    FaultInjector(const Rates& rates, quint32 seed);

    // The frames to put on the wire for this one: none, the frame, the frame
    // twice, or a corrupted copy. fault (optional) says which was chosen.
    QList<QByteArray> apply(const QByteArray& frame, Fault* fault = nullptr);

    const Rates& rates() const { return m_rates; }
    int dropped() const { return m_dropped; }
    int duplicated() const { return m_duplicated; }
    int corrupted() const { return m_corrupted; }

    static const char* name(Fault fault);

private:
    Rates m_rates;
    std::mt19937 m_random;
    int m_dropped = 0;
    int m_duplicated = 0;
    int m_corrupted = 0;
};

} // namespace panelsim
