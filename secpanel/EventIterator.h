#pragma once

class QObject;

namespace secpanel {

// Walks the panel's event buffer one event at a time, as display text. The
// panel keeps the position: next and previous ask for the event after or
// before the last one read, or, with first set, for the newest event.
// page selects the text page of the event. The slot gets
// (int result, int page, int flag, QString text).
class EventIterator
{
public:
    virtual ~EventIterator();

    virtual bool previous(bool first, int page, QObject* receiver, const char* slot) = 0;
    virtual bool next(bool first, int page, QObject* receiver, const char* slot) = 0;
};

} // namespace secpanel
