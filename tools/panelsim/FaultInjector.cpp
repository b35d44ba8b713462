/*
 * Draws one uniform number per frame and maps it onto consecutive bands of the drop, duplicate and
 * corrupt shares. Frames outside every band pass unchanged. Each applied fault bumps its own
 * counter, so a run can report how many frames each fault hit.
 */
#include "tools/panelsim/FaultInjector.h"

namespace panelsim {

namespace {

bool isShare(double value)
{
    return value >= 0.0 && value <= 1.0;
}

} // namespace

bool FaultInjector::Rates::valid() const
{
    return isShare(drop) && isShare(duplicate) && isShare(corrupt) && drop + duplicate + corrupt <= 1.0;
}

FaultInjector::FaultInjector(const Rates& rates, quint32 seed)
    : m_rates(rates)
    , m_random(seed)
{
}

QList<QByteArray> FaultInjector::apply(const QByteArray& frame, Fault* fault)
{
    Fault chosen = Fault::None;
    // When every share is zero, no number is drawn, so the generator's sequence is not advanced by
    // such an injector.
    if (m_rates.any()) {
        const double draw = std::uniform_real_distribution<double>(0.0, 1.0)(m_random);
        // With drop 0.1, duplicate 0.2 and corrupt 0.1, a draw of 0.25 falls in [0.1, 0.3) and
        // duplicates. A draw of 0.35 corrupts, and 0.45 passes.
        if (draw < m_rates.drop)
            chosen = Fault::Drop;
        else if (draw < m_rates.drop + m_rates.duplicate)
            chosen = Fault::Duplicate;
        else if (draw < m_rates.drop + m_rates.duplicate + m_rates.corrupt && frame.size() > 2)
            chosen = Fault::Corrupt;
    }
    if (fault)
        *fault = chosen;

    switch (chosen) {
    case Fault::Drop:
        ++m_dropped;
        return {};
    case Fault::Duplicate:
        ++m_duplicated;
        return {frame, frame};
    case Fault::Corrupt: {
        ++m_corrupted;
        // The two flags stay, so the damage lands inside the frame, where the
        // receiver's checks have to refuse it.
        QByteArray copy = frame;
        const int index = std::uniform_int_distribution<int>(1, copy.size() - 2)(m_random);
        // Changes start at 1, so the XOR always alters the chosen byte.
        const int change = std::uniform_int_distribution<int>(1, 255)(m_random);
        copy[index] = static_cast<char>(copy.at(index) ^ change);
        return {copy};
    }
    case Fault::None:
        break;
    }
    return {frame};
}

const char* FaultInjector::name(Fault fault)
{
    switch (fault) {
    case Fault::Drop:
        return "dropped";
    case Fault::Duplicate:
        return "duplicated";
    case Fault::Corrupt:
        return "corrupted";
    case Fault::None:
        break;
    }
    return "passed";
}

} // namespace panelsim
