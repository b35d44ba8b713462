#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace secpanel {

struct BannerLine
{
    quint16 duration = 0;   // display time in seconds, 0 = no limit
    QString text;
};

// The panel's banner message: up to four lines, each with a display time.
// The panel object assembles it line by line and publishes it by value in
// Panel::bannerReady, so it is a plain copyable value.
class Banner
{
public:
    static constexpr int MaxLines = 4;

    Banner();

    // Stores line 1..4; other line numbers are refused with a warning. A
    // display time above 65535 keeps its low 16 bits.
    void setLine(int duration, const QString& text, int line);
    // Number of lines in use; values outside 1..4 are ignored.
    void setLineCount(int n);
    void clear();
    // The lines in use, line 1 first.
    QList<BannerLine> lines() const;

private:
    QList<BannerLine> m_lines;
    int m_count = 0;
};

} // namespace secpanel

Q_DECLARE_METATYPE(secpanel::Banner)
