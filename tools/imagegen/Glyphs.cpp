/*
 * Paints a fixed set of line icons with QPainter on a 48 by 48 unit grid. Glyphs::draw maps that
 * grid onto the caller's box with a translate and a scale, sets one round-capped pen in the ink
 * colour, and hands off to paintGlyph. paintGlyph's switch builds each icon from the helpers above
 * it and from the filled outlines of GlyphPaths. The helpers treat the painter's pen as the ink:
 * strokes use it directly and fill() reuses its colour as a brush, so each part of a glyph comes
 * out in the pen's colour unless a case changes the pen. Glyphs::arrow instead works in the box's
 * own pixels and sizes the arrowhead to the box. Both public functions wrap their work in save and
 * restore, so changes made inside a glyph don't reach the caller.
 */
#include "tools/imagegen/Glyphs.h"

#include "tools/imagegen/GlyphPaths.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>

namespace {

// Base pen width in grid units. draw multiplies it by the caller's weight and by the small-size
// boost, and the scale then turns it into pixels. For example, a 24-pixel box gives 3.6 × 1.25 ×
// 0.5 = 2.25 pixels.
const qreal kStroke = 3.6;

// Strokes the shackle as an open path, then fills the body with no outline. The open shackle's arc
// sits 4 units higher, and its right leg stops at y 13.5 instead of 21, which leaves a gap above
// the body. Each arc starts at 180 degrees with a negative sweep, so it runs from its left end
// over the top to its right end. It meets both legs at the arc's centre height: y 15 when closed
// and y 11 when open.
void lock(QPainter& p, bool open)
{
    QPainterPath shackle;
    if (open) {
        shackle.moveTo(15.5, 21);
        shackle.lineTo(15.5, 11);
        shackle.arcTo(QRectF(15.5, 2.5, 17, 17), 180, -180);
        shackle.lineTo(32.5, 13.5);
    } else {
        shackle.moveTo(15.5, 21);
        shackle.lineTo(15.5, 15);
        shackle.arcTo(QRectF(15.5, 6.5, 17, 17), 180, -180);
        shackle.lineTo(32.5, 21);
    }
    p.setBrush(Qt::NoBrush);
    p.drawPath(shackle);
    // This is set before the save, so the ink brush survives the restore and stays on the painter
    // after lock returns.
    p.setBrush(p.pen().color());
    p.save();
    p.setPen(Qt::NoPen);
    p.drawPath(GlyphPaths::lockBody());
    p.restore();
}

// The outline of a house whose right wall may leave a door for an arrow.
void house(QPainter& p, bool gapRight)
{
    QPainterPath roof;
    roof.moveTo(4, 23);
    roof.lineTo(24, 6);
    roof.lineTo(44, 23);
    // The roof and walls are open polylines with no closing segment. The roof's ends at x 4 and x
    // 44 overhang the walls at x 10 and x 38.
    p.setBrush(Qt::NoBrush);
    p.drawPath(roof);
    QPainterPath walls;
    // With gapRight, the right wall is split into a stub from y 26 up to y 19 and a lower piece
    // from y 38 down, which leaves y 26 to 38 open. HouseAway's arrow at y 32 runs through that
    // opening.
    if (gapRight) {
        walls.moveTo(38, 26);
        walls.lineTo(38, 19);
        walls.moveTo(38, 38);
    } else {
        walls.moveTo(38, 19);
    }
    walls.lineTo(38, 42);
    walls.lineTo(10, 42);
    walls.lineTo(10, 19);
    p.drawPath(walls);
}

// Fills a path in the pen's current colour with no outline, so a solid shape keeps its exact
// geometry instead of growing by half a stroke. The save and restore hand the pen and brush back
// unchanged.
void fill(QPainter& p, const QPainterPath& path)
{
    const QColor c = p.pen().color();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
    p.restore();
}

// Draws a head and shoulders centred on `at`, with every offset multiplied by scale. Both shapes
// go into one path filled with QPainterPath's default odd-even rule. That works only because they
// never overlap: the head ends 4.8 × scale above `at` and the shoulders begin at 2.5 × scale. An
// overlap would punch a hole in the figure.
void person(QPainter& p, QPointF at, qreal scale)
{
    QPainterPath figure;
    figure.addEllipse(at + QPointF(0, -9) * scale, 4.2 * scale, 4.2 * scale);
    QPainterPath body;
    body.moveTo(at + QPointF(-8.5, 10) * scale);
    body.lineTo(at + QPointF(-8.5, 5) * scale);
    body.cubicTo(at + QPointF(-8.5, -1) * scale, at + QPointF(-4, -2.5) * scale,
                 at + QPointF(0, -2.5) * scale);
    body.cubicTo(at + QPointF(4, -2.5) * scale, at + QPointF(8.5, -1) * scale,
                 at + QPointF(8.5, 5) * scale);
    body.lineTo(at + QPointF(8.5, 10) * scale);
    body.closeSubpath();
    figure.addPath(body);
    fill(p, figure);
}

// Strokes count concentric arcs around centre, with radii step, 2 × step and so on, each spanning
// span degrees from `from`. Angles follow Qt's convention: zero at three o'clock and positive
// counter-clockwise on screen. arcMoveTo starts each path on the arc itself, so no line is drawn
// in from the centre. For FloorPlan, from −80 with a span of 70 gives arcs of radius 7.5 and 15
// that open down and to the right of the corner sensor.
void waves(QPainter& p, QPointF centre, qreal from, qreal span, int count, qreal step)
{
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= count; ++i) {
        const qreal r = step * i;
        QPainterPath arc;
        arc.arcMoveTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), from);
        arc.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), from, span);
        p.drawPath(arc);
    }
}

// Fits a tick to r. It starts on the left edge 55% of the way down, drops to the bottom at 36% of
// the width, and rises to the top-right corner.
void check(QPainter& p, const QRectF& r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top() + r.height() * 0.55);
    path.lineTo(r.left() + r.width() * 0.36, r.bottom());
    path.lineTo(r.right(), r.top());
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// Draws a clock face with one hand pointing up, 0.6 r long, and one pointing down and right to
// (0.45 r, 0.2 r). ClockIn and ClockOut move the centre aside to make room for their arrow.
void clock(QPainter& p, QPointF c, qreal r)
{
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
    p.drawLine(c, c + QPointF(0, -r * 0.6));
    p.drawLine(c, c + QPointF(r * 0.45, r * 0.2));
}

// Strokes the shaft, then the head as an open two-barb polyline. Each barb starts as a copy of the
// line from `to` back towards `from`. It is cut to `head` units and turned 42 degrees either way
// about `to`. As a result the barbs spread head × sin 42°, about 0.67 × head, to each side of the
// shaft. Glyphs::arrow depends on that factor.
void arrowPath(QPainter& p, QPointF from, QPointF to, qreal head)
{
    p.setBrush(Qt::NoBrush);
    p.drawLine(from, to);
    const QLineF line(to, from);
    QLineF a = line;
    a.setLength(head);
    a.setAngle(line.angle() + 42);
    QLineF b = line;
    b.setLength(head);
    b.setAngle(line.angle() - 42);
    QPainterPath tip;
    tip.moveTo(a.p2());
    tip.lineTo(to);
    tip.lineTo(b.p2());
    p.drawPath(tip);
}

// Paints one glyph on the 48-unit grid with the pen that draw has set. Cases that stroke closed
// shapes set Qt::NoBrush first, because otherwise the caller's brush would fill them; cases that
// draw only lines need no brush. Any pen change made inside a case is undone by draw's restore.
void paintGlyph(QPainter& p, Glyphs::Glyph glyph)
{
    switch (glyph) {
    case Glyphs::LockClosed:
        lock(p, false);
        break;
    case Glyphs::LockOpen:
        lock(p, true);
        break;
    case Glyphs::HouseStay:
        house(p, false);
        person(p, QPointF(24, 33), 0.78);
        break;
    case Glyphs::HouseAway:
        house(p, true);
        arrowPath(p, QPointF(20, 32), QPointF(46, 32), 7);
        break;
    case Glyphs::HouseNoEntry: {
        // house() leaves the brush at Qt::NoBrush, and the circle of the sign below relies on that
        // to stay hollow.
        house(p, false);
        // A no-entry sign over the door: the partition arms without its entry delay.
        const QPointF c(24, 32);
        p.drawEllipse(c, 6.5, 6.5);
        p.drawLine(c + QPointF(-4.6, 4.6), c + QPointF(4.6, -4.6));
        break;
    }
    case Glyphs::Night: {
        fill(p, GlyphPaths::moon());
        fill(p, GlyphPaths::star(QPointF(36, 30), 4.5, 1.6, 4));
        fill(p, GlyphPaths::star(QPointF(41, 18), 3, 1.1, 4));
        break;
    }
    case Glyphs::Partitions: {
        p.setBrush(Qt::NoBrush);
        // Four 16-unit cells with a 4-unit gutter. The top-left cell also gets a filled square
        // inset by 4, which marks it as lit.
        const QRectF cells[] = {{6, 6, 16, 16}, {26, 6, 16, 16}, {6, 26, 16, 16}, {26, 26, 16, 16}};
        for (const QRectF& cell : cells)
            p.drawRoundedRect(cell, 3.5, 3.5);
        QPainterPath lit;
        lit.addRoundedRect(cells[0].adjusted(4, 4, -4, -4), 1.5, 1.5);
        fill(p, lit);
        break;
    }
    case Glyphs::Bell:
        fill(p, GlyphPaths::bell());
        break;
    case Glyphs::BellRinging:
        fill(p, GlyphPaths::bell());
        {
            p.setBrush(Qt::NoBrush);
            // side −1 and +1 give the left and right sound arcs. Each side gets radii 17 and 22
            // about the bell's centre at (24, 22). The left arcs span 160 to 200 degrees and the
            // right arcs span −20 to 20.
            for (int side = -1; side <= 1; side += 2) {
                for (int i = 0; i < 2; ++i) {
                    const qreal r = 17 + i * 5;
                    const QRectF circle(24 - r, 22 - r, 2 * r, 2 * r);
                    QPainterPath arc;
                    const qreal from = side < 0 ? 160 : -20;
                    arc.arcMoveTo(circle, from);
                    arc.arcTo(circle, from, 40);
                    p.drawPath(arc);
                }
            }
        }
        break;
    case Glyphs::BellOff: {
        QPainterPath bell = GlyphPaths::bell();
        // The slash is widened to 7 units and cut out of the solid bell, then stroked again with
        // the normal pen. At standard weight this leaves a clear band of (7 − 3.6) / 2 = 1.7 units
        // on each side of it. Once the small-size boost makes the pen 4.5 units wide, the band is
        // 1.25 units.
        QPainterPathStroker stroker;
        stroker.setWidth(7);
        QPainterPath gap = stroker.createStroke([] {
            QPainterPath line;
            line.moveTo(7, 7);
            line.lineTo(41, 41);
            return line;
        }());
        fill(p, bell.subtracted(gap));
        p.drawLine(QPointF(7, 7), QPointF(41, 41));
        break;
    }
    case Glyphs::Keypad: {
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(10, 3, 28, 42), 5, 5);
        QPainterPath keys;
        keys.addRoundedRect(QRectF(15, 8, 18, 7), 1.5, 1.5);
        // Three rows of three 5-unit keys with a 7-unit horizontal and 7.5-unit vertical pitch,
        // below a display bar. All of them share one path; none overlap, so the odd-even fill
        // keeps each key solid.
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col)
                keys.addRoundedRect(QRectF(14.5 + col * 7, 19 + row * 7.5, 5, 5), 1.2, 1.2);
        }
        fill(p, keys);
        break;
    }
    case Glyphs::FloorPlan: {
        // Two rooms with a doorway, and a motion sensor in a corner
        // watching the left one.
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(5, 7, 38, 34), 3, 3);
        QPainterPath walls;
        // The dividing wall at x 27 leaves a doorway between y 16 and y 27.
        walls.moveTo(27, 41);
        walls.lineTo(27, 27);
        walls.moveTo(27, 7);
        walls.lineTo(27, 16);
        p.drawPath(walls);
        QPainterPath sensor;
        sensor.addEllipse(QPointF(10.5, 12.5), 2.6, 2.6);
        fill(p, sensor);
        waves(p, QPointF(10.5, 12.5), -80, 70, 2, 7.5);
        break;
    }
    case Glyphs::Photo: {
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(4, 9, 40, 30), 4, 4);
        // The sun disc and the mountain outline share one filled path and don't overlap.
        QPainterPath picture;
        picture.addEllipse(QPointF(15, 18), 3.6, 3.6);
        picture.moveTo(8, 35);
        picture.lineTo(19, 24);
        picture.lineTo(26, 30);
        picture.lineTo(32, 24);
        picture.lineTo(40, 35);
        picture.closeSubpath();
        fill(p, picture);
        break;
    }
    case Glyphs::Checklist: {
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(9, 7, 30, 37), 4, 4);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(17, 3, 14, 8), 2.5, 2.5);
        fill(p, clip);
        // The ticks and the list lines use a pen 80% as wide. It is not put back here because
        // draw's restore resets it.
        const qreal pen = p.pen().widthF();
        QPen thin = p.pen();
        thin.setWidthF(pen * 0.8);
        p.setPen(thin);
        check(p, QRectF(14, 17, 8, 6));
        check(p, QRectF(14, 29, 8, 6));
        p.drawLine(QPointF(26, 20), QPointF(34, 20));
        p.drawLine(QPointF(26, 32), QPointF(34, 32));
        break;
    }
    case Glyphs::QuickExit: {
        p.setBrush(Qt::NoBrush);
        QPainterPath frame;
        // The frame's right side stops at y 18 and resumes at y 30; the arrow at y 24 passes
        // through that opening.
        frame.moveTo(28, 18);
        frame.lineTo(28, 5);
        frame.lineTo(8, 5);
        frame.lineTo(8, 43);
        frame.lineTo(28, 43);
        frame.lineTo(28, 30);
        p.drawPath(frame);
        arrowPath(p, QPointF(16, 24), QPointF(45, 24), 8);
        break;
    }
    case Glyphs::Warning: {
        QPainterPath triangle;
        triangle.moveTo(24, 5);
        triangle.lineTo(45, 42);
        triangle.lineTo(3, 42);
        triangle.closeSubpath();
        QPen round = p.pen();
        round.setJoinStyle(Qt::RoundJoin);
        p.setPen(round);
        p.setBrush(Qt::NoBrush);
        p.drawPath(triangle);
        p.drawLine(QPointF(24, 18), QPointF(24, 29));
        QPainterPath dot;
        dot.addEllipse(QPointF(24, 35.5), 2.3, 2.3);
        fill(p, dot);
        break;
    }
    case Glyphs::Message:
    case Glyphs::MessageClear: {
        p.setBrush(Qt::NoBrush);
        p.drawPath(GlyphPaths::bubble());
        if (glyph == Glyphs::Message) {
            p.drawLine(QPointF(12, 16), QPointF(36, 16));
            p.drawLine(QPointF(12, 24), QPointF(29, 24));
        } else {
            p.drawLine(QPointF(18, 14), QPointF(30, 26));
            p.drawLine(QPointF(30, 14), QPointF(18, 26));
        }
        break;
    }
    case Glyphs::Gear: {
        fill(p, GlyphPaths::gear());
        break;
    }
    case Glyphs::Output: {
        fill(p, GlyphPaths::bolt());
        break;
    }
    case Glyphs::Beacon: {
        fill(p, GlyphPaths::beacon());
        p.setBrush(Qt::NoBrush);
        // Five rays: one straight up, two diagonals and one to each side.
        p.drawLine(QPointF(24, 3), QPointF(24, 9));
        p.drawLine(QPointF(8, 10), QPointF(12, 14));
        p.drawLine(QPointF(40, 10), QPointF(36, 14));
        p.drawLine(QPointF(3, 24), QPointF(8, 24));
        p.drawLine(QPointF(45, 24), QPointF(40, 24));
        break;
    }
    case Glyphs::Flame: {
        fill(p, GlyphPaths::flame());
        break;
    }
    case Glyphs::Cross: {
        fill(p, GlyphPaths::cross());
        break;
    }
    case Glyphs::Badge: {
        fill(p, GlyphPaths::badge());
        break;
    }
    case Glyphs::Tag: {
        // A key fob with its ring hole, sending.
        fill(p, GlyphPaths::fob());
        // Two arcs of radius 8 and 16, spanning −45 to 45 degrees, open to the right of the fob.
        waves(p, QPointF(27, 28), -45, 90, 2, 8);
        break;
    }
    case Glyphs::Person:
        person(p, QPointF(24, 26), 1.7);
        break;
    case Glyphs::User: {
        person(p, QPointF(24, 27), 1.55);
        break;
    }
    case Glyphs::UserKeypad:
        // A person at scale 1 on the left, beside a 16 by 26 keypad with two columns of three
        // 3-unit keys.
        person(p, QPointF(15, 29), 1.0);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(28, 12, 16, 26), 3, 3);
        {
            QPainterPath keys;
            for (int row = 0; row < 3; ++row) {
                for (int col = 0; col < 2; ++col)
                    keys.addRect(QRectF(31.5 + col * 6, 17 + row * 6, 3, 3));
            }
            fill(p, keys);
        }
        break;
    case Glyphs::Check:
        check(p, QRectF(8, 12, 32, 24));
        break;
    case Glyphs::Close:
        p.drawLine(QPointF(12, 12), QPointF(36, 36));
        p.drawLine(QPointF(36, 12), QPointF(12, 36));
        break;
    case Glyphs::Up:
        arrowPath(p, QPointF(24, 42), QPointF(24, 7), 14);
        break;
    case Glyphs::Down:
        arrowPath(p, QPointF(24, 6), QPointF(24, 41), 14);
        break;
    case Glyphs::Left:
        arrowPath(p, QPointF(42, 24), QPointF(7, 24), 14);
        break;
    case Glyphs::Right:
        arrowPath(p, QPointF(6, 24), QPointF(41, 24), 14);
        break;
    case Glyphs::Back: {
        p.setBrush(Qt::NoBrush);
        QPainterPath path;
        // The return path runs up from the lower right, curves left onto y 16 and ends at x 9,
        // just inside the chevron's tip at x 8.
        path.moveTo(41, 39);
        path.lineTo(41, 28);
        path.cubicTo(41, 20, 36, 16, 28, 16);
        path.lineTo(9, 16);
        p.drawPath(path);
        QPainterPath tip;
        tip.moveTo(18, 6);
        tip.lineTo(8, 16);
        tip.lineTo(18, 26);
        p.drawPath(tip);
        break;
    }
    case Glyphs::ClockOut:
        // ClockOut puts the clock on the left with an arrow leaving on the right; ClockIn mirrors
        // both.
        clock(p, QPointF(19, 24), 15);
        arrowPath(p, QPointF(34, 38), QPointF(46, 38), 5);
        break;
    case Glyphs::ClockIn:
        clock(p, QPointF(29, 24), 15);
        arrowPath(p, QPointF(2, 38), QPointF(14, 38), 5);
        break;
    case Glyphs::DoorOpen: {
        // An empty doorway with its leaf swung out towards the viewer.
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(18, 5, 22, 38));
        QPainterPath leaf;
        // The leaf's outer edge, from y 10 to 47, is longer than its hinge edge on the frame, from
        // y 5 to 43.
        leaf.moveTo(18, 5);
        leaf.lineTo(7, 10);
        leaf.lineTo(7, 47);
        leaf.lineTo(18, 43);
        leaf.closeSubpath();
        fill(p, leaf);
        break;
    }
    case Glyphs::Exclamation: {
        p.drawLine(QPointF(24, 8), QPointF(24, 30));
        QPainterPath dot;
        dot.addEllipse(QPointF(24, 39), 3.2, 3.2);
        fill(p, dot);
        break;
    }
    }
}

} // namespace

// Fits the grid into box. When square is true, w and h both become the shorter side, so the
// drawing is centred with equal scale on both axes. Otherwise each axis scales separately, and
// because the pen is transformed with the grid, strokes then differ in width between the axes. The
// boost is always chosen from the shorter side. For example, a 51.7-pixel square gives a scale of
// 51.7 / 48 ≈ 1.08, no boost, and a pen about 3.9 pixels wide.
void Glyphs::draw(QPainter& p, Glyph glyph, const QRectF& box, const QColor& ink,
                  qreal weight, bool square)
{
    const qreal side = std::min(box.width(), box.height());
    const qreal w = square ? side : box.width();
    const qreal h = square ? side : box.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.center().x() - w / 2, box.center().y() - h / 2);
    p.scale(w / 48.0, h / 48.0);
    // Small icons get a slightly heavier line so it stays crisp on screen.
    const qreal boost = side < 32 ? 1.25 : 1.0;
    p.setPen(QPen(ink, kStroke * weight * boost, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    paintGlyph(p, glyph);
    p.restore();
}

void Glyphs::arrow(QPainter& p, Glyph direction, const QRectF& box, const QColor& ink)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal weight = std::max<qreal>(2.6, std::min(box.width(), box.height()) * 0.13);
    p.setPen(QPen(ink, weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QRectF r = box.adjusted(weight / 2 + 0.5, weight / 2 + 0.5, -weight / 2 - 0.5,
                                  -weight / 2 - 0.5);
    const bool vertical = direction == Up || direction == Down;
    const qreal head = (vertical ? r.width() : r.height()) * 0.5 / qSin(qDegreesToRadians(42.0));
    QPointF from, to;
    switch (direction) {
    case Up:
        from = QPointF(r.center().x(), r.bottom());
        to = QPointF(r.center().x(), r.top());
        break;
    case Down:
        from = QPointF(r.center().x(), r.top());
        to = QPointF(r.center().x(), r.bottom());
        break;
    case Left:
        from = QPointF(r.right(), r.center().y());
        to = QPointF(r.left(), r.center().y());
        break;
    // Right, and any glyph that is not an arrow, lands here and is drawn left to right.
    default:
        from = QPointF(r.left(), r.center().y());
        to = QPointF(r.right(), r.center().y());
        break;
    }
    arrowPath(p, from, to, head);
    p.restore();
}
