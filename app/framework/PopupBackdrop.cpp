/*
 * Copies part of a window's raster backing store into an image of the same format, and draws a
 * popup's styled background over a rectangle. paper() gives a null image when the store is not an
 * image or the pixel ratio is not 1, and shown() then returns it null.
 */
#include "app/framework/PopupBackdrop.h"

#include <QBackingStore>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

QImage PopupBackdrop::paper(const QWidget* window, const QSize& size)
{
    QBackingStore* store = window ? window->backingStore() : nullptr;
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    // At ratio 1, logical coordinates equal store pixels, so area can be copied one to one.
    if (!device || device->devType() != QInternal::Image || window->devicePixelRatioF() != 1.0)
        return QImage();
    return QImage(size, static_cast<QImage*>(device)->format());
}

QImage PopupBackdrop::shown(QWidget* window, const QRect& area)
{
    QImage picture = paper(window, area.size());
    if (picture.isNull())
        return picture;
    const QImage* store = static_cast<QImage*>(window->backingStore()->paintDevice());
    // The black fill covers any part of area lying outside the store. Source mode then copies
    // pixels, alpha included, without blending.
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), *store, area);
    return picture;
}

void PopupBackdrop::dim(QPainter* painter, const QRect& rect, const QWidget* popup)
{
    QStyleOption option;
    option.initFrom(popup);
    option.rect = rect;
    // PE_Widget draws the popup's own styled background into rect.
    popup->style()->drawPrimitive(QStyle::PE_Widget, &option, painter, popup);
}
