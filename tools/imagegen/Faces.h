#pragma once

#include <QColor>
#include <QImage>
#include <QMargins>
#include <QRectF>

class QPainter;

// Button faces and other controls: raised keys with a darker lip below the
// face, a soft shadow and a light rim along the top edge. A key drawn for a
// style-sheet border image keeps its rounded corners inside the fixed
// corner slices, so any stretch of the middle keeps the shape.
class Faces
{
public:
    enum class State { Normal, Down, Disabled };

    // A transparent picture to draw on.
    static QImage canvas(QSize size);

    // A soft shadow under `rect`, `depth` pixels deep.
    static void shadow(QPainter& p, const QRectF& rect, qreal radius, int depth, int strength);

    // A key face for a border image sliced at `slices` (left, top, right,
    // bottom, in pixels of the image). `base` is the face colour of the
    // normal state; Down draws it pressed into its lip, in `downBase`.
    static QImage key(QSize size, QMargins slices, const QColor& base, State state,
                      const QColor& downBase);

    // A flat, unraised plate for buttons that only show information.
    static QImage plate(QSize size, QMargins slices);
    // That plate drawn in `rect`.
    static void plate(QPainter& p, const QRectF& rect, qreal radius);

    // A text field sunk into the surface; `focus` rings it in the accent.
    static QImage field(QSize size, bool focus);

    // A square tile in `rect` as the side-menu icons use, with the same
    // three looks as a key.
    static void tile(QPainter& p, const QRectF& rect, const QColor& base, State state);

    // A round key filling `rect`.
    static void roundKey(QPainter& p, const QRectF& rect, const QColor& base, State state);

    // An on/off switch: a pill track with its knob at the left (off) or the
    // right (on).
    static QImage toggle(QSize size, bool on);

    // The round handle of a slider.
    static QImage knob(QSize size);

    // A row of a settings list, lit in the ready colour when on.
    static QImage optionRow(QSize size, bool on);

    // Face gradient and rim of a raised surface in `rect`; shared by the
    // shapes above and the larger pictures.
    static void face(QPainter& p, const QRectF& rect, qreal radius, const QColor& base,
                     State state);
};
