#pragma once

#include <QProxyStyle>

class QApplication;

// Application style: item text gets a drop shadow in the palette's
// alternate-base colour, 2 px right and down, and is never drawn disabled.
class Style : public QProxyStyle
{
    Q_OBJECT

public:
    Style();

    // Makes this style and the style sheet ":/style.css" the application's
    // (the resources must be initialised).
    static void install(QApplication* app);

    QRect itemTextRect(const QFontMetrics& metrics, const QRect& r, int flags, bool enabled,
                       const QString& text) const override;
    void drawItemText(QPainter* painter, const QRect& r, int flags, const QPalette& pal,
                      bool enabled, const QString& text,
                      QPalette::ColorRole role = QPalette::NoRole) const override;
};
