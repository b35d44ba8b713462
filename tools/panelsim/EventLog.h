#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace panelsim {

// The panel's event log as the keypad reads it: one event at a time as
// display text of one to three pages, the first page starting with the
// event's four-digit number. The log keeps the position of the event read
// last; asking for page 1 moves it, further pages read the same event.
class EventLog
{
public:
    // Kinds of the single-event read.
    enum Kind {
        NextEvent = 1,      // the event after the last one read (newer)
        FirstEvent = 2,     // the newest event
        PreviousEvent = 3,  // the event before the last one read (older)
    };

    struct Page
    {
        bool ok = false;    // false: no such page (or an empty log)
        int page = 0;
        bool last = false;
        QString text;
    };

    // A short built-in log, oldest first, the newest event of three pages.
    EventLog();

    // Text page page of the event kind asks for.
    Page read(int kind, int page);
    int position() const { return m_position; }

    // Oldest first; each event is its text pages.
    QList<QStringList> events;

private:
    int m_position = -1;
};

} // namespace panelsim
