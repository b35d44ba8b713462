#pragma once

#include "secpanel/EventIterator.h"
#include "secpanel/KivoUserFunctions.h"

namespace secpanel {

// The event iterator of the user functions: single events as display text
// through the logging set. The panel keeps the position.
class KivoUserFunctions::KivoEventIterator : public EventIterator
{
public:
    // Kinds of the single-event read.
    static constexpr int NextEvent = 1;
    static constexpr int FirstEvent = 2;
    static constexpr int PreviousEvent = 3;

    explicit KivoEventIterator(KivoUserFunctions* userFunctions);

    bool previous(bool first, int page, QObject* receiver, const char* slot) override;
    bool next(bool first, int page, QObject* receiver, const char* slot) override;

private:
    bool read(int kind, int page, QObject* receiver, const char* slot);

    KivoUserFunctions* m_userFunctions;
};

} // namespace secpanel
