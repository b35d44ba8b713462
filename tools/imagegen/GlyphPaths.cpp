/*
 * Builds the icon outlines as QPainterPath shapes in a 48 x 48 box, with every coordinate between
 * 0 and 48. Openings such as holes and cut-outs are removed with subtracted(), so they are real
 * gaps in the filled shape. badge() reuses star() for its cut-out.
 */
#include "tools/imagegen/GlyphPaths.h"

#include <QtMath>

// A keyhole made of a round top and a slot, cut out of the lock's body.
QPainterPath GlyphPaths::lockBody()
{
    QPainterPath body;
    body.addRoundedRect(QRectF(10, 21, 28, 22), 4.5, 4.5);
    QPainterPath hole;
    hole.addEllipse(QPointF(24, 30), 3, 3);
    hole.addRoundedRect(QRectF(22.4, 30, 3.2, 7.5), 1.4, 1.4);
    return body.subtracted(hole);
}

QPainterPath GlyphPaths::bell()
{
    // The bell outline runs from rim to crown and back, with a separate ball on top; the clapper
    // below is a half disc.
    QPainterPath bell;
    bell.moveTo(11, 35);
    bell.cubicTo(14, 31, 14, 28, 14, 23);
    bell.cubicTo(14, 15.5, 18.5, 11, 24, 11);
    bell.cubicTo(29.5, 11, 34, 15.5, 34, 23);
    bell.cubicTo(34, 28, 34, 31, 37, 35);
    bell.closeSubpath();
    bell.addEllipse(QPointF(24, 8.6), 2.6, 2.6);
    QPainterPath clapper;
    clapper.moveTo(19.5, 37);
    // From the left end, a positive 180-degree sweep runs through the bottom, so closing the path
    // gives the lower half disc.
    clapper.arcTo(QRectF(19.5, 33, 9, 9), 180, 180);
    clapper.closeSubpath();
    bell.addPath(clapper);
    return bell;
}

QPainterPath GlyphPaths::star(QPointF c, qreal outer, qreal inner, int points)
{
    QPainterPath path;
    // 2 × points vertices alternate between the outer and inner radius, starting straight up
    // because y grows downward; with points 5 they step 36 degrees apart.
    for (int i = 0; i < points * 2; ++i) {
        const qreal r = i % 2 ? inner : outer;
        const qreal a = -M_PI / 2 + i * M_PI / points;
        const QPointF pt = c + QPointF(qCos(a) * r, qSin(a) * r);
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

QPainterPath GlyphPaths::moon()
{
    QPainterPath moon;
    moon.addEllipse(QRectF(6, 8, 32, 32));
    QPainterPath bite;
    bite.addEllipse(QRectF(15, 2, 30, 30));
    return moon.subtracted(bite);
}

QPainterPath GlyphPaths::gear()
{
    const QPointF c(24, 24);
    QPainterPath gear;
    const int teeth = 8;
    // Four vertices per tooth, 11.25 degrees apart: the second and third of each four lie at
    // radius 20 and the rest at 15.5, so each of the 8 teeth has a flat top. The half-step offset
    // puts the first top between about 5.6 and 16.9 degrees.
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal a = (i - 0.5) * 2 * M_PI / (teeth * 4);
        const bool out = (i % 4) == 1 || (i % 4) == 2;
        const qreal r = out ? 20 : 15.5;
        const QPointF pt = c + QPointF(qCos(a) * r, qSin(a) * r);
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, 6.5, 6.5);
    return gear.subtracted(hole);
}

QPainterPath GlyphPaths::bolt()
{
    QPainterPath bolt;
    bolt.moveTo(28, 3);
    bolt.lineTo(11, 27);
    bolt.lineTo(22, 27);
    bolt.lineTo(18, 45);
    bolt.lineTo(37, 19);
    bolt.lineTo(26, 19);
    bolt.closeSubpath();
    return bolt;
}

QPainterPath GlyphPaths::beacon()
{
    QPainterPath beacon;
    beacon.moveTo(13, 38);
    beacon.lineTo(13, 27);
    // A negative sweep from the left end runs clockwise over the top, giving a dome from (13, 27)
    // to (35, 27).
    beacon.arcTo(QRectF(13, 16, 22, 22), 180, -180);
    beacon.lineTo(35, 38);
    beacon.closeSubpath();
    // The base bar meets the bottom of the dome at y 38.
    beacon.addRoundedRect(QRectF(8, 38, 32, 6), 2, 2);
    return beacon;
}

QPainterPath GlyphPaths::flame()
{
    QPainterPath flame;
    flame.moveTo(24, 2);
    flame.cubicTo(27, 12, 39, 17, 39, 30);
    flame.cubicTo(39, 40, 32, 46, 24, 46);
    flame.cubicTo(16, 46, 9, 40, 9, 31);
    flame.cubicTo(9, 24, 13, 20, 16, 17);
    flame.cubicTo(16, 22, 18, 25, 20, 26);
    flame.cubicTo(20, 17, 22, 9, 24, 2);
    flame.closeSubpath();
    QPainterPath core;
    core.moveTo(24, 24);
    core.cubicTo(26, 30, 31, 32, 31, 37);
    core.cubicTo(31, 41, 28, 43, 24, 43);
    core.cubicTo(20, 43, 17, 41, 17, 37);
    core.cubicTo(17, 32, 22, 30, 24, 24);
    core.closeSubpath();
    return flame.subtracted(core);
}

QPainterPath GlyphPaths::cross()
{
    QPainterPath cross;
    cross.addRoundedRect(QRectF(17, 4, 14, 40), 3, 3);
    cross.addRoundedRect(QRectF(4, 17, 40, 14), 3, 3);
    // Winding fill keeps the overlap of the two bars filled, and simplified() merges them into one
    // outline.
    cross.setFillRule(Qt::WindingFill);
    return cross.simplified();
}

QPainterPath GlyphPaths::badge()
{
    QPainterPath shield;
    shield.moveTo(24, 2);
    shield.cubicTo(30, 6, 36, 7, 43, 7);
    shield.lineTo(43, 22);
    shield.cubicTo(43, 34, 35, 42, 24, 47);
    shield.cubicTo(13, 42, 5, 34, 5, 22);
    shield.lineTo(5, 7);
    shield.cubicTo(12, 7, 18, 6, 24, 2);
    shield.closeSubpath();
    // A five-point star cut out of the middle of the shield.
    return shield.subtracted(star(QPointF(24, 23), 11, 4.6, 5));
}

QPainterPath GlyphPaths::fob()
{
    QPainterPath fob;
    fob.moveTo(17, 5);
    fob.cubicTo(24, 5, 28, 11, 28, 19);
    fob.lineTo(28, 36);
    fob.cubicTo(28, 41, 24, 44, 17, 44);
    fob.cubicTo(10, 44, 6, 41, 6, 36);
    fob.lineTo(6, 19);
    fob.cubicTo(6, 11, 10, 5, 17, 5);
    fob.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(17, 13), 3, 3);
    return fob.subtracted(hole);
}

QPainterPath GlyphPaths::bubble()
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(4, 7, 40, 27), 6, 6);
    QPainterPath tail;
    // The tail starts inside the bubble, so united() gives one outline.
    tail.moveTo(12, 32);
    tail.lineTo(11, 43);
    tail.lineTo(22, 33);
    tail.closeSubpath();
    return bubble.united(tail);
}
