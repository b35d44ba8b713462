#include "app/framework/Style.h"

#include <QApplication>
#include <QFile>
#include <QStyleFactory>
#include <QStyleOption>

const char* const Style::KeepsColours = "keepsColours";

Style::Style()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows")))
{
}

void Style::install(QApplication* app)
{
    QFile styleFile(QStringLiteral(":/style.css"));
    styleFile.open(QIODevice::ReadOnly);
    auto* style = new Style;
    app->setStyle(style);
    // Set explicitly: the platform theme's palette would otherwise win over
    // the style's.
    app->setPalette(style->standardPalette());
    const QByteArray css = styleFile.readAll();
    app->setStyleSheet(QString::fromUtf8(css.constData(), qstrnlen(css.constData(), css.size())));
}

QPalette Style::standardPalette() const
{
    // The keypad's slate surfaces under white text.
    const QColor surface(18, 26, 38);
    const QColor well(12, 17, 25);
    const QColor face(45, 60, 80);
    const QColor ink(Qt::white);
    const QColor dimInk(150, 160, 172);

    QPalette palette(face, surface);
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::ButtonText, ink);
    palette.setColor(QPalette::Text, ink);
    palette.setColor(QPalette::BrightText, ink);
    palette.setColor(QPalette::Base, well);
    palette.setColor(QPalette::AlternateBase, QColor(20, 20, 20, 150));
    palette.setColor(QPalette::Light, QColor(70, 89, 114));
    palette.setColor(QPalette::Midlight, QColor(58, 75, 97));
    palette.setColor(QPalette::Mid, QColor(33, 44, 59));
    palette.setColor(QPalette::Dark, QColor(21, 29, 40));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(45, 156, 219));
    palette.setColor(QPalette::HighlightedText, ink);
    palette.setColor(QPalette::Link, QColor(110, 190, 235));
    palette.setColor(QPalette::LinkVisited, QColor(110, 190, 235));
    palette.setColor(QPalette::ToolTipBase, QColor(24, 33, 46));
    palette.setColor(QPalette::ToolTipText, ink);
    palette.setColor(QPalette::PlaceholderText, dimInk);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, dimInk);
    palette.setColor(QPalette::Disabled, QPalette::Button, QColor(40, 46, 55));
    return palette;
}

void Style::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                          const QWidget* widget) const
{
    if (element == PE_FrameFocusRect)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QPixmap Style::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const
{
    if (mode == QIcon::Disabled && option && option->styleObject
        && option->styleObject->property(KeepsColours).toBool())
        return pixmap;
    return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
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
