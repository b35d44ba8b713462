/*
 * Answers the keypad's single-event reads from a short built-in log. A page-1 read first moves the
 * remembered position by its kind. Any later page reads the event left there by the last page-1
 * read.
 */
#include "tools/panelsim/EventLog.h"

#include <algorithm>

namespace panelsim {

EventLog::EventLog()
    : events{
          {QStringLiteral("0041AC Power Failure")},
          {QStringLiteral("0042Armed Away"), QStringLiteral("  Partition 1 House  ")},
          {QStringLiteral("0043Disarmed"), QStringLiteral("User 1 Master")},
          {QStringLiteral("0044Burglary Alarm"), QStringLiteral("Zone 1 Hall Motion"),
           QStringLiteral("Partition 1 House")},
      }
{
}

EventLog::Page EventLog::read(int kind, int page)
{
    Page answer;
    if (events.isEmpty())
        return answer;
    if (page == 1) {
        const int newest = events.size() - 1;
        // Before anything has been read, every kind starts at the newest event. Next and Previous
        // stop at the ends, so with four events Next at position 3 stays at 3.
        if (kind == FirstEvent || m_position < 0)
            m_position = newest;
        else if (kind == NextEvent)
            m_position = std::min(m_position + 1, newest);
        else if (kind == PreviousEvent)
            m_position = std::max(m_position - 1, 0);
        else
            return answer;
    } else if (m_position < 0) {
        return answer;
    }
    const QStringList& pages = events.at(m_position);
    if (page < 1 || page > pages.size())
        return answer;
    answer.ok = true;
    answer.page = page;
    // The newest built-in event has three pages, so only page 3 of it is marked last.
    answer.last = page == pages.size();
    answer.text = pages.at(page - 1);
    return answer;
}

} // namespace panelsim
