#include "secpanel/Banner.h"

#include "secpanel/SecpanelLog.h"

#include <algorithm>

namespace secpanel {

Banner::Banner()
{
    for (int i = 0; i < MaxLines; ++i)
        m_lines.append(BannerLine());
}

void Banner::setLine(int duration, const QString& text, int line)
{
    qCDebug(lcSecpanel, "Duration: %d, line %d", duration, line);
    if (line < 1 || line > MaxLines) {
        qCWarning(lcSecpanel, "Banner line number exceeds capacity! Not adding to banner data.");
        return;
    }
    BannerLine& entry = m_lines[line - 1];
    entry.duration = quint16(duration);
    entry.text = text;
    // Counts stored lines, also a line stored again; the panel's last line of
    // a message sets the real count through setLineCount.
    ++m_count;
}

void Banner::setLineCount(int n)
{
    if (n >= 1 && n <= MaxLines)
        m_count = n;
}

void Banner::clear()
{
    for (BannerLine& entry : m_lines)
        entry = BannerLine();
    m_count = 0;
}

QList<BannerLine> Banner::lines() const
{
    // The count can pass four when lines are stored again before a message
    // is complete; never hand out more lines than there are.
    return m_lines.mid(0, std::min(m_count, MaxLines));
}

} // namespace secpanel
