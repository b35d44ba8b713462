#pragma once

#include <QImage>

class QPainter;
class QRect;
class QWidget;

// The picture a popup stands on: what lies beneath it with the popup's own
// styled background (the style sheet's dimming) drawn over it, one opaque
// image in the pixel format of the window's backing store. A popup draws it
// instead of its translucent background: nothing on the board composes
// translucent windows (the frame buffer shows black beneath them), and
// blending once is cheaper than at every paint.
class PopupBackdrop
{
public:
    // An empty picture of size for popups over window, in the format of
    // window's backing store; a null image where that store is no image of
    // device pixels (then the popup draws its translucent background).
    static QImage paper(const QWidget* window, const QSize& size);
    // What window shows in area (window's coordinates): a copy of its
    // backing store, where paper() gives one; else a null image.
    static QImage shown(QWidget* window, const QRect& area);
    // Draws popup's styled background over rect.
    static void dim(QPainter* painter, const QRect& rect, const QWidget* popup);
};
