/*
 * Paints a button as its icon over its caption, with the icon's mode taken from enabled and focus
 * and its state from down or checked.
 */
#include "app/framework/ImageButton.h"

#include <QPainter>
#include <QStyle>

ImageButton::ImageButton(QWidget* parent)
    : QAbstractButton(parent)
{
}

void ImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);

    QIcon::Mode mode = QIcon::Normal;
    // Disabled comes first, so a disabled button never shows the Active picture, even with focus.
    if (!isEnabled())
        mode = QIcon::Disabled;
    else if (hasFocus())
        mode = QIcon::Active;
    const QIcon::State state = (isDown() || isChecked()) ? QIcon::On : QIcon::Off;

    QRect iconArea = rect();
    if (state == QIcon::On)
        iconArea.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, nullptr, this),
                           style()->pixelMetric(QStyle::PM_ButtonShiftVertical, nullptr, this));
    style()->drawItemPixmap(&painter, iconArea, Qt::AlignTop | Qt::AlignHCenter,
                            icon().pixmap(iconSize(), mode, state));

    // The caption sits at the bottom, two pixels up from the edge, and is not shifted when the
    // button is down.
    style()->drawItemText(&painter, rect().adjusted(0, 0, 0, -2), Qt::AlignHCenter | Qt::AlignBottom,
                          palette(), isEnabled(), text(), QPalette::ButtonText);
}
