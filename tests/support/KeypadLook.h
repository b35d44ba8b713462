#pragma once

// Pictures of pages as the keypad shows them: while a KeypadLook lives the
// application has the keypad's style, palette, font and compiled-in style sheet, and
// keypadPicture() draws a widget over the main window's background.
// Header-only; link app and resources, and call Q_INIT_RESOURCE(resources)
// first.

#include "app/framework/Style.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

class KeypadLook
{
public:
    KeypadLook()
        : m_previousSheet(qApp->styleSheet())
        , m_previousPalette(QApplication::palette())
        , m_previousFont(QApplication::font())
    {
        Style::install(qApp);
    }
    ~KeypadLook()
    {
        qApp->setStyleSheet(m_previousSheet);
        QApplication::setPalette(m_previousPalette);
        QApplication::setFont(m_previousFont);
    }

    KeypadLook(const KeypadLook&) = delete;
    KeypadLook& operator=(const KeypadLook&) = delete;

private:
    QString m_previousSheet;
    QPalette m_previousPalette;
    QFont m_previousFont;
};

inline QPixmap keypadPicture(QWidget* widget)
{
    QPixmap picture(widget->size());
    const QPixmap background(QStringLiteral(":/images/background.png"));
    QPainter painter(&picture);
    if (background.isNull())
        picture.fill(QColor(28, 36, 52));
    else
        painter.drawPixmap(picture.rect(), background);
    widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}
