#pragma once

#include <QPainterPath>
#include <QPointF>

// The outlines of the solid icon shapes, on the 48 x 48 design grid of
// Glyphs: pure geometry, filled or stroked by Glyphs.
class GlyphPaths
{
public:
    static QPainterPath lockBody();
    static QPainterPath bell();
    static QPainterPath star(QPointF centre, qreal outer, qreal inner, int points);
    static QPainterPath moon();
    static QPainterPath gear();
    static QPainterPath bolt();
    static QPainterPath beacon();
    static QPainterPath flame();
    static QPainterPath cross();
    static QPainterPath badge();
    static QPainterPath fob();
    static QPainterPath bubble();
};
