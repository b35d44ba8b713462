#include "app/framework/Style.h"

#include <QApplication>
#include <QFile>
#include <QStyleFactory>

Style::Style()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows")))
{
}

void Style::install(QApplication* app)
{
    QFile styleFile(QStringLiteral(":/style.css"));
    styleFile.open(QIODevice::ReadOnly);
    app->setStyle(new Style);
    const QByteArray css = styleFile.readAll();
    app->setStyleSheet(QString::fromUtf8(css.constData(), qstrnlen(css.constData(), css.size())));
}

QRect Style::itemTextRect(const QFontMetrics& metrics, const QRect& r, int flags, bool enabled,
                          const QString& text) const
{
    return QProxyStyle::itemTextRect(metrics, r, flags, enabled, text).adjusted(0, 0, 2, 2);
}

void Style::drawItemText(QPainter* painter, const QRect& r, int flags, const QPalette& pal,
                         bool, const QString& text, QPalette::ColorRole role) const
{
    QProxyStyle::drawItemText(painter, r.translated(2, 2), flags, pal, true, text,
                              QPalette::AlternateBase);
    QProxyStyle::drawItemText(painter, r, flags, pal, true, text, role);
}
