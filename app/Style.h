#pragma once

#include <QProxyStyle>

// Application style: item text gets a drop shadow in the palette's
// alternate-base colour, 2 px right and down, and is never drawn disabled.
class Style : public QProxyStyle
{
    Q_OBJECT

public:
    Style();

    QRect itemTextRect(const QFontMetrics& metrics, const QRect& r, int flags, bool enabled,
                       const QString& text) const override;
    void drawItemText(QPainter* painter, const QRect& r, int flags, const QPalette& pal,
                      bool enabled, const QString& text,
                      QPalette::ColorRole role = QPalette::NoRole) const override;
};
