/*
 * Builds the application style on Qt's Windows style and draws every item text twice, a shadow
 * pass and then the text, widening the reported text rect to hold the offset shadow.
 */
#include "app/Style.h"

#include <QStyleFactory>

Style::Style()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows")))
{
}

QRect Style::itemTextRect(const QFontMetrics& metrics, const QRect& r, int flags, bool enabled,
                          const QString& text) const
{
    // Grows the rect 2 px right and down to match the shadow's offset, so layouts leave room for
    // it.
    return QProxyStyle::itemTextRect(metrics, r, flags, enabled, text).adjusted(0, 0, 2, 2);
}

void Style::drawItemText(QPainter* painter, const QRect& r, int flags, const QPalette& pal,
                         bool, const QString& text, QPalette::ColorRole role) const
{
    // The shadow pass comes first, so the real text is painted over it.
    QProxyStyle::drawItemText(painter, r.translated(2, 2), flags, pal, true, text,
                              QPalette::AlternateBase);
    QProxyStyle::drawItemText(painter, r, flags, pal, true, text, role);
}
