/*
 * Paints the larger keypad pictures with QPainter; each function returns one QImage at the size
 * asked. Most start from Faces::canvas and build their panels and keys from panelShape here and
 * Faces::face, mixing palette colours towards a signal colour. The wheel functions share
 * wheelCentre and the k constants, so wheel and its overlays wheelSector, wheelCentreDisc and
 * wheelCentrePlate line up pixel for pixel when stacked at the same size. sectorPath turns a
 * kSectors span into a ring-sector outline, for the full wheel and for the single-sector overlay.
 */
#include "tools/imagegen/Scenes.h"

#include "tools/imagegen/Faces.h"
#include "tools/imagegen/Glyphs.h"
#include "tools/imagegen/Palette.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>

using namespace palette;

namespace {

// Sector n (1..6) of the wheel spans these angles, in radians with y
// growing downwards: the hit test compares atan2 against 0.94 and 2.2.
struct SectorSpan {
    qreal from;
    qreal to;
};
// Indexed by sector number minus one. Sectors 1 and 4 span 1.26 rad, about 72 degrees, and the
// four side sectors about 0.94 rad each. The spans meet end to end and cover the whole circle.
const SectorSpan kSectors[] = {
    {-2.2, -0.94},       // 1 top
    {-0.94, 0.0},        // 2 upper right
    {0.0, 0.94},         // 3 lower right
    {0.94, 2.2},         // 4 bottom
    {2.2, M_PI},         // 5 lower left
    {-M_PI, -2.2},       // 6 upper left
};
// Radii in pixels about wheelCentre. The sectors run from kWheelInner to kWheelOuter, which leaves
// 6 px of well between the centre disc and the sectors; kGap is the space between neighbouring
// sectors.
const qreal kWheelOuter = 204;
const qreal kWheelInner = 72;
const qreal kCentreRadius = 66;
const qreal kGap = 4;

// A ring sector between two screen angles (radians, y down), with the
// straight edges pulled in by half the gap so neighbours stay apart.
QPainterPath sectorPath(QPointF c, qreal from, qreal to, qreal inner, qreal outer)
{
    // Trimming by half the gap divided by the radius cuts the same 2 px of arc at both radii:
    // 2/204 ≈ 0.0098 rad outside and 2/72 ≈ 0.028 rad inside. The gap therefore stays about 4 px
    // wide instead of widening outwards.
    const qreal outerTrim = (kGap / 2) / outer;
    const qreal innerTrim = (kGap / 2) / inner;
    auto point = [&](qreal r, qreal a) { return c + QPointF(qCos(a) * r, qSin(a) * r); };
    // Qt arc angles are in degrees, counter-clockwise with y up. Negating converts screen angles,
    // which grow clockwise, so a negative sweep runs clockwise.
    auto degrees = [](qreal a) { return -qRadiansToDegrees(a); };
    QPainterPath path;
    const QRectF outerRect(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer);
    const QRectF innerRect(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner);
    // Moving to the arc's exact start keeps arcTo from adding a joining line. The path runs
    // clockwise along the outer arc, in along the to edge, back along the inner arc, and
    // closeSubpath draws the from edge.
    path.moveTo(point(outer, from + outerTrim));
    path.arcTo(outerRect, degrees(from + outerTrim),
               degrees(to - outerTrim) - degrees(from + outerTrim));
    path.lineTo(point(inner, to - innerTrim));
    path.arcTo(innerRect, degrees(to - innerTrim),
               degrees(from + innerTrim) - degrees(to - innerTrim));
    path.closeSubpath();
    return path;
}

void panelShape(QPainter& p, const QRectF& rect, qreal radius, const QColor& fill,
                const QPen& edge = QPen(panelRim(), 1.5))
{
    p.setPen(Qt::NoPen);
    // Drop shadow: four rounded rects, 1 to 4 px larger and 2 px lower, each at alpha 22. They
    // stack up to 88 near the panel, thin out outwards and reach 6 px below it; they are drawn
    // first so the panel covers their middle.
    for (int i = 4; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, 22));
        p.drawRoundedRect(rect.adjusted(-i, -i + 2, i, i + 2), radius + i, radius + i);
    }
    p.setBrush(fill);
    p.setPen(edge);
    p.drawRoundedRect(rect, radius, radius);
    // A 1.2 px highlight just inside the border, white at alpha 40 along the top and gone by 12%
    // of the height.
    QLinearGradient rim(rect.topLeft(), rect.bottomLeft());
    rim.setColorAt(0, QColor(255, 255, 255, 40));
    rim.setColorAt(0.12, QColor(255, 255, 255, 0));
    p.setPen(QPen(QBrush(rim), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(rect.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1.5, radius - 1.5);
}

} // namespace

QColor Scenes::popupFill()
{
    return rgb(30, 41, 57);
}

QImage Scenes::screen(QSize size)
{
    // The radial fill covers every pixel, so the buffer's initial contents never show.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(QPointF(0, 0), QSizeF(size));
    QRadialGradient base(QPointF(size.width() * 0.38, size.height() * 0.3),
                         size.width() * 0.75);
    base.setColorAt(0, screenCentre());
    base.setColorAt(1, screenEdge());
    p.fillRect(all, base);

    // Faint concentric arcs from the lower right, like a sensor's sweep.
    const QPointF origin(size.width() * 0.92, size.height() * 1.05);
    p.setBrush(Qt::NoBrush);
    // Nine circles, 0.16 of the height apart, with alpha falling from 13 to 5 outwards. The origin
    // sits below the bottom edge, so only arcs show.
    for (int i = 1; i <= 9; ++i) {
        const qreal r = i * size.height() * 0.16;
        p.setPen(QPen(QColor(120, 170, 220, 14 - i), 1.5));
        p.drawEllipse(origin, r, r);
    }
    // A soft light across the top edge.
    QLinearGradient sheen(all.topLeft(), QPointF(0, size.height() * 0.35));
    sheen.setColorAt(0, QColor(255, 255, 255, 14));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(all, sheen);
    return image;
}

QImage Scenes::popup(QSize size, int margin, bool alarm)
{
    QImage image = Faces::canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The extra 3 px at the bottom leaves room for panelShape's shadow, which reaches 6 px below
    // the panel.
    const QRectF rect = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(margin, margin, -margin, -margin - 3);
    // With alarm the panel is inset 1.5 px and its radius cut by 1. The 4 px red ring is centred
    // on the outline, so it reaches only 0.5 px past the plain panel's edge.
    if (alarm)
        panelShape(p, rect.adjusted(1.5, 1.5, -1.5, -1.5), 17, popupFill(), QPen(armed(), 4));
    else
        panelShape(p, rect, 18, popupFill());
    return image;
}

QImage Scenes::titleBackdrop(QSize size)
{
    QImage image = Faces::canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(QPointF(0, 0), QPointF(size.width(), 0));
    // The accent fades from alpha 70 at the left, through 26 at 45%, to nothing at the right. The
    // bottom 5 rows stay unpainted.
    band.setColorAt(0, alpha(accent(), 70));
    band.setColorAt(0.45, alpha(accent(), 26));
    band.setColorAt(1, alpha(accent(), 0));
    p.fillRect(QRectF(0, 0, size.width(), size.height() - 5), band);
    // The accent mark in front of the title.
    p.setPen(Qt::NoPen);
    p.setBrush(accent());
    // 6 px wide at x 16, running from y 20 down to 25 px above the bottom.
    p.drawRoundedRect(QRectF(16, 20, 6, size.height() - 45), 3, 3);
    return image;
}

QImage Scenes::band(QSize size)
{
    QImage image = Faces::canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The 6 px inset above and 8 px below leave room for the panel's shadow, which sits 2 px low.
    const QRectF rect = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(20, 6, -20, -8);
    panelShape(p, rect, 14, alpha(popupFill(), 225));
    return image;
}

QImage Scenes::userPanel(QSize size, bool withKeypad)
{
    QImage image = Faces::canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF rect = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(4, 4, -4, -7);
    panelShape(p, rect, 16, alpha(popupFill(), 235));
    // Side of the centred user glyph: 55% of the panel's shorter side.
    const qreal side = std::min(rect.width(), rect.height()) * 0.55;
    if (withKeypad) {
        // The digit keys sit on this panel: only a faint well behind them.
        p.setPen(QPen(alpha(panelRim(), 120), 1.2));
        p.setBrush(alpha(well(), 120));
        p.drawRoundedRect(rect.adjusted(14, 14, -14, -14), 10, 10);
    } else {
        Glyphs::draw(p, Glyphs::User,
                     QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side),
                     alpha(ink(), 40));
    }
    return image;
}

QImage Scenes::armBar(QSize size, int touchWidth, ArmLook look)
{
    QImage image = Faces::canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Any look other than Armed or Ready falls to the amber not-ready colour.
    const QColor signal = look == ArmLook::Armed ? palette::armed() : look == ArmLook::Ready ? ready() : notReady();
    // The brighter the signal colour, the less of it, so the face stays dark
    // enough for white text.
    const qreal strength = look == ArmLook::Armed ? 0.62 : look == ArmLook::Ready ? 0.46 : 0.36;
    const QColor base = mix(keyBottom(), signal, strength);
    const qreal lip = 6;
    // The face is h tall, with a 6 px lip under it. Example at height 80: h is 68, the slot covers
    // y 2 to 76, the face 2 to 70 and the lip 70 to 76.
    const qreal h = size.height() - lip - 6;

    // One bar: a slot sunk into the surface the whole length of the picture,
    // and the raised key in it over the touch area. The slot's end beyond
    // the touch area takes no touch, so it stays flat and empty: nothing
    // there looks like a key of its own. The light outline runs round the
    // whole bar, so it ends where the bar does.
    const QRectF slot(1, 2, size.width() - 2, h + lip);
    const QColor floor = mix(well(), signal, 0.22);
    p.setPen(QPen(keyEdge(), 2));
    QLinearGradient sunk(slot.topLeft(), slot.bottomLeft());
    sunk.setColorAt(0, darker(floor, 0.45));
    sunk.setColorAt(0.3, floor);
    sunk.setColorAt(1, lighter(floor, 0.04));
    p.setBrush(sunk);
    p.drawRoundedRect(slot, 14, 14);
    // Shade under the top edge, light along the bottom edge: sunk, not raised.
    QLinearGradient edge(slot.topLeft(), slot.bottomLeft());
    edge.setColorAt(0, QColor(0, 0, 0, 150));
    edge.setColorAt(0.2, QColor(0, 0, 0, 0));
    edge.setColorAt(0.85, alpha(lighter(signal, 0.3), 0));
    edge.setColorAt(1, alpha(lighter(signal, 0.3), 70));
    p.setPen(QPen(QBrush(edge), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(slot.adjusted(1.75, 1.75, -1.75, -1.75), 12.25, 12.25);

    // The key starts at the slot's left and ends at x touchWidth − 4, just inside the touch
    // boundary; from there the flat slot end runs on.
    const QRectF main(slot.left(), slot.top(), touchWidth - 4 - slot.left(), h);
    // Order matters: shadow first, then a darker copy 6 px lower, then the face. The copy's lower
    // 6 px show as the key's side, so the key stands out of the slot.
    Faces::shadow(p, main.translated(0, lip), 14, 4, 96);
    p.setPen(Qt::NoPen);
    p.setBrush(darker(base, 0.55));
    p.drawRoundedRect(main.translated(0, lip), 14, 14);
    Faces::face(p, main, 14, base, Faces::State::Normal);
    // A broad soft light from the left, where the padlock sits.
    QRadialGradient glow(QPointF(main.left() + 60, main.center().y()), 170);
    glow.setColorAt(0, alpha(lighter(signal, 0.4), 40));
    glow.setColorAt(1, alpha(signal, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawRoundedRect(main.adjusted(1, 1, -1, -1), 13, 13);
    return image;
}

QImage Scenes::statusBadge(QSize size, bool armed)
{
    QImage image = Faces::canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor signal = armed ? palette::armed() : ready();
    const QRectF all(QPointF(0, 0), QSizeF(size));
    const QPointF c = all.center();
    // Example at 48 × 48: r is 21, the face radius 17.64, the ring radius 20.64 and the padlock
    // about 20.3 px square.
    const qreal r = std::min(size.width(), size.height()) / 2.0 - 3;
    QRadialGradient halo(c, r + 2);
    // Inside 78% of the radius the gradient pads with its first stop. The halo is therefore solid
    // behind the face and fades only in its outer part.
    halo.setColorAt(0.78, alpha(signal, 110));
    halo.setColorAt(1, alpha(signal, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(c, r + 2, r + 2);
    const qreal inner = r * 0.84;
    Faces::face(p, QRectF(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner), inner,
                mix(keyBottom(), signal, 0.7), Faces::State::Normal);
    p.setPen(QPen(lighter(signal, 0.3), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, inner + 3, inner + 3);
    const qreal g = inner * 1.15;
    Glyphs::draw(p, armed ? Glyphs::LockClosed : Glyphs::LockOpen,
                 QRectF(c.x() - g / 2, c.y() - g / 2, g, g), ink());
    return image;
}

QPointF Scenes::wheelCentre()
{
    // Fixed, not derived from size. wheel and every overlay draw about this point, so they line up
    // when stacked at the same origin.
    return QPointF(209, 205);
}

QImage Scenes::wheel(QSize size)
{
    QImage image = Faces::canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = wheelCentre();

    // Well behind the ring.
    QRadialGradient well(c, kWheelOuter + 4);
    well.setColorAt(0.8, alpha(palette::well(), 200));
    well.setColorAt(0.97, alpha(palette::well(), 200));
    well.setColorAt(1, alpha(palette::well(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(well);
    p.drawEllipse(c, kWheelOuter + 4, kWheelOuter + 4);

    for (const SectorSpan& span : kSectors) {
        const QPainterPath sector = sectorPath(c, span.from, span.to, kWheelInner, kWheelOuter);
        // The gradient begins at 72/204 ≈ 0.35 of its radius, the sectors' inner edge. Each sector
        // shades from keyBottom inside to a lightened keyTop at the rim.
        QRadialGradient fill(c, kWheelOuter);
        fill.setColorAt(kWheelInner / kWheelOuter, keyBottom());
        fill.setColorAt(1, lighter(keyTop(), 0.05));
        // Outlined as every key that can be pressed: 3:1 against the page
        // all round, the lower sectors too.
        p.setPen(QPen(keyEdge(), 2));
        p.setBrush(fill);
        p.drawPath(sector);
        // One vertical gradient over the wheel's full height serves every sector, so the top
        // sectors catch more highlight than the bottom ones. It strokes a copy inset 1.2 px at
        // both radii.
        QLinearGradient rim(QPointF(0, c.y() - kWheelOuter), QPointF(0, c.y() + kWheelOuter));
        rim.setColorAt(0, QColor(255, 255, 255, 70));
        rim.setColorAt(0.5, QColor(255, 255, 255, 10));
        rim.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(QPen(QBrush(rim), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(sectorPath(c, span.from, span.to, kWheelInner + 1.2, kWheelOuter - 1.2));
    }
    // The centre disc in its arm look; the armed look is an overlay.
    const QRectF disc(c.x() - kCentreRadius, c.y() - kCentreRadius, 2 * kCentreRadius,
                      2 * kCentreRadius);
    p.setPen(Qt::NoPen);
    // Shadow 4 px below the disc, the same offset wheelCentreDisc uses at rest and
    // wheelCentrePlate covers.
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawEllipse(disc.translated(0, 4));
    // The same 0.7 mix towards ready that wheelCentreDisc draws when neither armed nor down.
    Faces::face(p, disc, kCentreRadius, mix(keyBottom(), ready(), 0.7), Faces::State::Normal);
    return image;
}

QImage Scenes::wheelSector(QSize size, int sector)
{
    QImage image = Faces::canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = wheelCentre();
    // Numbers outside 1..6 clamp to the nearest end, so 0 lights sector 1 and 9 lights sector 6.
    const SectorSpan span = kSectors[std::clamp(sector, 1, 6) - 1];
    const QPainterPath path = sectorPath(c, span.from, span.to, kWheelInner, kWheelOuter);
    QRadialGradient fill(c, kWheelOuter);
    fill.setColorAt(kWheelInner / kWheelOuter, darker(accent(), 0.25));
    fill.setColorAt(1, accent());
    p.setPen(QPen(lighter(accent(), 0.35), 2));
    p.setBrush(fill);
    p.drawPath(path);
    // Pressed in: shadow along the inner edge.
    p.setPen(QPen(QColor(0, 0, 0, 70), 4));
    p.setBrush(Qt::NoBrush);
    p.setClipPath(path);
    p.drawEllipse(c, kWheelInner + 1, kWheelInner + 1);
    return image;
}

QImage Scenes::wheelCentreDisc(QSize size, bool armed, bool down)
{
    QImage image = Faces::canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = wheelCentre();
    const QColor signal = armed ? palette::armed() : ready();
    const QRectF disc(c.x() - kCentreRadius, c.y() - kCentreRadius, 2 * kCentreRadius,
                      2 * kCentreRadius);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    // Pressed, the face drops 3 px and its shadow moves up to 1 px below rest, so the key looks
    // pushed in. A translucent ring 3 px outside the sunk face then marks the press.
    p.drawEllipse(disc.translated(0, down ? 1 : 4));
    Faces::face(p, disc.translated(0, down ? 3 : 0), kCentreRadius, mix(keyBottom(), signal, 0.7),
                down ? Faces::State::Down : Faces::State::Normal);
    if (down) {
        p.setPen(QPen(alpha(lighter(signal, 0.3), 200), 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(disc.translated(0, 3).adjusted(-3, -3, 3, 3));
    }
    return image;
}

QImage Scenes::wheelCentrePlate(QSize size)
{
    QImage image = Faces::canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = wheelCentre();
    // Opaque over the background's disc, its shadow 4 px below it, and
    // short of the sectors' inner edge.
    p.setPen(Qt::NoPen);
    p.setBrush(palette::well());
    // Radius 69, moved 2 px down, reaches 67 px above and 71 px below the centre. That is past the
    // disc's 66 and its shadow's 70, and short of the sectors' 72.
    p.drawEllipse(c + QPointF(0, 2), kCentreRadius + 3, kCentreRadius + 3);
    Faces::plate(p, QRectF(c.x() - kCentreRadius, c.y() - kCentreRadius, 2 * kCentreRadius, 2 * kCentreRadius),
                 kCentreRadius);
    return image;
}

QImage Scenes::target(QSize size)
{
    QImage image = Faces::canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    // Each mark is drawn dark and wide, then white and narrow on top, leaving a dark edge on both
    // sides: 1.25 px round the circle. The white lines stop 1 px short at each end so the dark
    // shows there too.
    const qreal r = std::min(size.width(), size.height()) / 2.0 - 1.5;
    // Light and dark rings, so the target shows on any background.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(20, 20, 20), 5));
    p.drawEllipse(c, r * 0.72, r * 0.72);
    p.setPen(QPen(QColor(255, 255, 255), 2.5));
    p.drawEllipse(c, r * 0.72, r * 0.72);
    p.setPen(QPen(QColor(20, 20, 20), 4));
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    p.setPen(QPen(QColor(255, 255, 255), 1.5));
    p.drawLine(QPointF(c.x(), c.y() - r + 1), QPointF(c.x(), c.y() + r - 1));
    p.drawLine(QPointF(c.x() - r + 1, c.y()), QPointF(c.x() + r - 1, c.y()));
    p.setPen(QPen(QColor(20, 20, 20), 1.5));
    // Bullseye: 30% of r in the armed red, with a dark outline.
    p.setBrush(armed());
    p.drawEllipse(c, r * 0.3, r * 0.3);
    return image;
}

QImage Scenes::logo(QSize size)
{
    QImage image = Faces::canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal h = size.height();
    // A small shield, then the name, drawn as outlines so the picture does
    // not depend on hinting.
    QPainterPath shield;
    // The shield is 0.8 of the height wide, pointed at the top centre, straight-sided down to half
    // height and curving into a bottom point.
    const qreal w = h * 0.8;
    shield.moveTo(w / 2, 0.5);
    shield.lineTo(w, h * 0.18);
    shield.lineTo(w, h * 0.5);
    shield.cubicTo(w, h * 0.75, w * 0.75, h * 0.9, w / 2, h - 0.5);
    shield.cubicTo(w * 0.25, h * 0.9, 0, h * 0.75, 0, h * 0.5);
    shield.lineTo(0, h * 0.18);
    shield.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(accent());
    p.drawPath(shield);
    p.setPen(QPen(ink(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(w * 0.27, h * 0.5);
    tick.lineTo(w * 0.45, h * 0.68);
    tick.lineTo(w * 0.75, h * 0.32);
    p.drawPath(tick);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // The text is laid out once at 78% of the height. It is then scaled down, never up, to fit
    // between 4 px past the shield and 1 px from the right edge.
    font.setPixelSize(int(h * 0.78));
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    font.setHintingPreference(QFont::PreferNoHinting);
    QPainterPath name;
    name.addText(0, 0, font, QStringLiteral("VARDEN"));
    const QRectF bounds = name.boundingRect();
    const qreal left = w + 4;
    const qreal room = size.width() - left - 1;
    const qreal scale = std::min<qreal>(1.0, room / bounds.width());
    // addText puts the baseline at y 0, so bounds.top is negative. Subtracting it, scaled, plus
    // half the spare height centres the text box vertically, and the −bounds.left shift puts its
    // left edge at left.
    p.translate(left, (h - bounds.height() * scale) / 2 - bounds.top() * scale);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(ink());
    p.drawPath(name.translated(-bounds.left(), 0));
    return image;
}
