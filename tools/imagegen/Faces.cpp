/*
 * Paints the keypad's raised controls with QPainter. canvas() gives a transparent premultiplied
 * image. shadow() and face() are the shared pieces: a stack of translucent rounded rectangles, and
 * a gradient body with outline and rim. key(), plate(), field(), toggle(), knob() and optionRow()
 * return whole images, while tile(), roundKey() and the painter form of plate() draw into a
 * caller's painter. In the normal state the raised look comes from a darker lip drawn offset below
 * the face; Down and Disabled drop the lip and shift the face down toward it.
 */
#include "tools/imagegen/Faces.h"

#include "tools/imagegen/Glyphs.h"
#include "tools/imagegen/Palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

using namespace palette;

QImage Faces::canvas(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Draws depth layers from the widest in, each of alpha strength / depth, growing half a pixel per
// side and one pixel down per step, so the band nearest the shape is darkest. Depth 3 and strength
// 90 give layers of 30 that add up to 90 under the shape; depth 0 draws nothing.
void Faces::shadow(QPainter& p, const QRectF& rect, qreal radius, int depth, int strength)
{
    p.setPen(Qt::NoPen);
    for (int i = depth; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, strength / depth));
        p.drawRoundedRect(rect.adjusted(-i * 0.5, 0, i * 0.5, i), radius + i * 0.5,
                          radius + i * 0.5);
    }
}

// Chooses the top and bottom of the face gradient by state; Down inverts the normal light-above
// shading so the face reads as sunk.
void Faces::face(QPainter& p, const QRectF& rect, qreal radius, const QColor& base,
                 State state)
{
    QColor top = lighter(base, 0.14);
    QColor bottom = darker(base, 0.16);
    if (state == State::Disabled) {
        top = mix(disabledTop(), base, 0.12);
        bottom = mix(disabledBottom(), base, 0.08);
    } else if (state == State::Down) {
        top = darker(base, 0.10);
        bottom = lighter(base, 0.06);
    }

    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    // A key that can be pressed is outlined light enough to stand out at 3:1
    // from the dark surfaces around it, all the way round (its face alone
    // fades into them at the bottom of its gradient); a disabled one keeps
    // a dark edge and recedes.
    if (state == State::Disabled)
        p.setPen(QPen(darker(base, 0.45), 1));
    else
        p.setPen(QPen(lighter(base, 0.42), 2));
    p.setBrush(fill);
    p.drawRoundedRect(rect, radius, radius);

    // The rim is stroked one pixel inside the outline, with its radius reduced to match.
    const QRectF inner = rect.adjusted(1, 1, -1, -1);
    QLinearGradient rim(inner.topLeft(), inner.bottomLeft());
    if (state == State::Down) {
        // Pressed: the top edge falls into shadow instead of catching light.
        rim.setColorAt(0, QColor(0, 0, 0, 90));
        rim.setColorAt(0.35, QColor(0, 0, 0, 0));
    } else {
        rim.setColorAt(0, QColor(255, 255, 255, state == State::Disabled ? 25 : 95));
        rim.setColorAt(0.5, QColor(255, 255, 255, 0));
        rim.setColorAt(1, QColor(255, 255, 255, state == State::Disabled ? 0 : 18));
    }
    p.setPen(QPen(QBrush(rim), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(inner, radius - 1, radius - 1);
}

QImage Faces::key(QSize size, QMargins slices, const QColor& base, State state,
                  const QColor& downBase)
{
    QImage image = canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The lip and shadow live in the part of the bottom slice that exceeds
    // the top one, so the face's own corners stay inside the corner slices.
    const qreal w = size.width();
    const qreal h = size.height();
    // With slices (12, 12, 12, 20): extra = 10, lip = 50 / 11 = 4 by integer division, radius = 9
    // and side = 3, so raised runs from (3, 2) to (w - 3, h - 10) and the shadow is 5 deep.
    const int extra = std::max(2, slices.bottom() - slices.top() + 2);
    const qreal lip = std::max(2, extra * 5 / 11);
    // Three pixels less than the smallest of the top and side slices, so each corner curve stays
    // inside its slice.
    const qreal radius = std::max(3, std::min({slices.left(), slices.right(), slices.top()}) - 3);
    const qreal side = std::min<qreal>(3, std::min(slices.left(), slices.right()) / 4.0);
    const QRectF raised(side, 2, w - 2 * side, h - extra - 2);

    // No lip: the face sits halfway down and casts a faint two-layer shadow.
    if (state == State::Disabled) {
        const QRectF flat = raised.translated(0, lip / 2);
        shadow(p, flat, radius, 2, 40);
        face(p, flat, radius, base, state);
        return image;
    }

    const qreal shadowDepth = std::max<qreal>(1, extra - lip - 1);
    // Pressed fully onto where the lip would be, with half the shadow depth and the separate
    // downBase colour.
    if (state == State::Down) {
        const QRectF pressed = raised.translated(0, lip);
        shadow(p, pressed, radius, int(shadowDepth / 2), 50);
        face(p, pressed, radius, downBase, state);
        return image;
    }

    // Normal: the lip is the face's shape, darker and offset down by lip, drawn under the face.
    const QRectF lipRect = raised.translated(0, lip);
    shadow(p, lipRect, radius, int(shadowDepth), 90);
    p.setPen(Qt::NoPen);
    p.setBrush(darker(base, 0.58));
    p.drawRoundedRect(lipRect, radius, radius);
    face(p, raised, radius, base, state);
    return image;
}

QImage Faces::plate(QSize size, QMargins slices)
{
    QImage image = canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Uses the same extra and radius formulas as key(); the plate is lowered by extra / 3, which
    // is 3 for extra = 10.
    const int extra = std::max(2, slices.bottom() - slices.top() + 2);
    const qreal radius = std::max(3, std::min({slices.left(), slices.right(), slices.top()}) - 3);
    const QRectF rect = QRectF(3, 2, size.width() - 6, size.height() - extra - 2)
                            .translated(0, extra / 3);
    plate(p, rect, radius);
    return image;
}

void Faces::plate(QPainter& p, const QRectF& rect, qreal radius)
{
    p.setPen(QPen(alpha(panelRim(), 170), 1.5));
    p.setBrush(alpha(panel(), 200));
    p.drawRoundedRect(rect, radius, radius);
}

QImage Faces::field(QSize size, bool focus)
{
    QImage image = canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF rect = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(2, 2, -2, -2);
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, darker(well(), 0.3));
    fill.setColorAt(1, lighter(well(), 0.06));
    p.setPen(QPen(focus ? accent() : keyEdge(), focus ? 3 : 2));
    p.setBrush(fill);
    p.drawRoundedRect(rect, 7, 7);
    // Inner shadow along the top: the field sits below the surface.
    p.setPen(QPen(QColor(0, 0, 0, 120), 2));
    p.setBrush(Qt::NoBrush);
    // Clips to the top 10 pixels, so the dark inner stroke shows only along the upper edge.
    p.setClipRect(QRectF(rect.left(), rect.top(), rect.width(), 10));
    p.drawRoundedRect(rect.adjusted(2, 2, -2, 2), 6, 6);
    p.setClipping(false);
    // A wide translucent accent halo over the outline.
    if (focus) {
        p.setPen(QPen(alpha(accent(), 80), 5));
        p.drawRoundedRect(rect.adjusted(-0.5, -0.5, 0.5, 0.5), 8, 8);
    }
    return image;
}

void Faces::tile(QPainter& p, const QRectF& rect, const QColor& base, State state)
{
    // The corner radius is a fifth of the width. Normal draws a 3-pixel lip and a full shadow.
    // Down drops the face by the whole 3 pixels and Disabled by 1.5, both over a faint one-layer
    // shadow.
    const qreal radius = rect.width() * 0.2;
    if (state == State::Normal) {
        shadow(p, rect.translated(0, 3), radius, 3, 90);
        p.setPen(Qt::NoPen);
        p.setBrush(darker(base, 0.58));
        p.drawRoundedRect(rect.translated(0, 3), radius, radius);
        face(p, rect, radius, base, state);
    } else {
        shadow(p, rect.translated(0, 3), radius, 1, 40);
        face(p, rect.translated(0, state == State::Down ? 3 : 1.5), radius, base, state);
    }
}

void Faces::roundKey(QPainter& p, const QRectF& rect, const QColor& base, State state)
{
    // The lip is 5% of the height and is taken off the disc's height: a 60 x 60 rect gives a lip
    // of 3 and a disc of 58 by 55.
    const qreal lip = rect.height() * 0.05;
    const QRectF disc(rect.left() + 1, rect.top() + 1, rect.width() - 2,
                      rect.height() - 2 - lip);
    const qreal r = disc.width() / 2;
    if (state == State::Normal) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 80));
        p.drawEllipse(disc.translated(0, lip + 1).adjusted(-1, -1, 1, 1));
        p.setBrush(darker(base, 0.58));
        p.drawEllipse(disc.translated(0, lip));
        face(p, disc, r, base, state);
    } else {
        face(p, disc.translated(0, state == State::Down ? lip : lip / 2), r, base, state);
    }
}

QImage Faces::toggle(QSize size, bool on)
{
    QImage image = canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The track is inset 2 pixels with fully rounded ends; the knob is 6 pixels less than the
    // track height and sits 3 inside it. An 80 x 40 switch has a 36-pixel track and a 30-pixel
    // knob at x 5 when off and 45 when on.
    const qreal h = size.height() - 4;
    const QRectF track(2, 2, size.width() - 4, h);
    QLinearGradient fill(track.topLeft(), track.bottomLeft());
    const QColor base = on ? ready() : well();
    fill.setColorAt(0, darker(base, 0.25));
    fill.setColorAt(1, lighter(base, on ? 0.08 : 0.1));
    p.setPen(QPen(on ? darker(ready(), 0.35) : panelRim(), 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(track, h / 2, h / 2);

    // An I or O mark on the free side of the track.
    p.setPen(QPen(on ? ink() : dimInk(), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The mark sits 30% in from the end the knob is not on.
    const qreal markX = on ? track.left() + track.width() * 0.3 : track.right() - track.width() * 0.3;
    const qreal cy = track.center().y();
    if (on)
        p.drawLine(QPointF(markX, cy - h * 0.22), QPointF(markX, cy + h * 0.22));
    else
        p.drawEllipse(QPointF(markX, cy), h * 0.2, h * 0.2);

    const qreal d = h - 6;
    const QRectF knobRect(on ? track.right() - 3 - d : track.left() + 3, track.top() + 3, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(knobRect.translated(0, 1.5));
    face(p, knobRect, d / 2, rgb(222, 229, 237), State::Normal);
    return image;
}

QImage Faces::knob(QSize size)
{
    QImage image = canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The disc is 78% of the smaller side and raised 1 pixel; the accent glow around it reaches
    // 0.64 of the disc width from its centre.
    const qreal d = std::min(size.width(), size.height()) * 0.78;
    const QRectF disc((size.width() - d) / 2, (size.height() - d) / 2 - 1, d, d);
    QRadialGradient glow(disc.center(), d * 0.64);
    glow.setColorAt(0.7, alpha(accent(), 90));
    glow.setColorAt(1, alpha(accent(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(disc.center(), d * 0.64, d * 0.64);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawEllipse(disc.translated(0, 2.5));
    face(p, disc, d / 2, rgb(220, 228, 236), State::Normal);
    // Grip: three short grooves.
    p.setPen(QPen(rgb(120, 136, 156), 2, Qt::SolidLine, Qt::RoundCap));
    // Grooves are 0.14 disc widths apart, each 0.32 of the disc tall.
    for (int i = -1; i <= 1; ++i) {
        const qreal x = disc.center().x() + i * d * 0.14;
        p.drawLine(QPointF(x, disc.center().y() - d * 0.16), QPointF(x, disc.center().y() + d * 0.16));
    }
    return image;
}

QImage Faces::optionRow(QSize size, bool on)
{
    QImage image = canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Seven pixels shorter than the image, leaving room below for a shadow offset by 2 and 3
    // layers deep.
    const QRectF row = QRectF(2, 2, size.width() - 4, size.height() - 7);
    shadow(p, row.translated(0, 2), 10, 3, 80);
    face(p, row, 10, on ? mix(keyBottom(), ready(), 0.28) : mix(keyBottom(), well(), 0.35),
         State::Normal);
    // Status light along the left edge.
    const QRectF light(row.left() + 6, row.top() + 12, 5, row.height() - 24);
    // The glow behind the light is drawn only when on, 3 pixels wider all round.
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(ready(), 90));
        p.drawRoundedRect(light.adjusted(-3, -3, 3, 3), 5, 5);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(on ? lighter(ready(), 0.25) : rgb(78, 88, 101));
    p.drawRoundedRect(light, 2.5, 2.5);
    // A mark at the right end tells the states apart by shape too: a tick
    // on a filled disc when on, an empty ring when off.
    const qreal r = 13;
    // The mark's centre is 12 pixels plus its radius in from the row's right edge.
    const QPointF centre(row.right() - 12 - r, row.center().y());
    if (on) {
        p.setBrush(darker(ready(), 0.2));
        p.setPen(QPen(lighter(ready(), 0.45), 2));
        p.drawEllipse(centre, r, r);
        Glyphs::draw(p, Glyphs::Check, QRectF(centre.x() - r * 0.62, centre.y() - r * 0.62, r * 1.24, r * 1.24),
                     ink(), 1.3);
    } else {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(keyEdge(), 2));
        p.drawEllipse(centre, r - 1, r - 1);
    }
    return image;
}
