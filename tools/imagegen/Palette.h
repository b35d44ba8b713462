#pragma once

#include <QColor>

// The keypad's colours: deep slate surfaces, white line work, one calm
// blue for what is pressed or selected, and the usual signal colours for
// ready, armed, not ready and alarm.
namespace palette {

inline QColor rgb(int r, int g, int b, int a = 255) { return QColor(r, g, b, a); }

// Surfaces, darkest first.
inline QColor screenEdge() { return rgb(8, 12, 19); }
inline QColor screenCentre() { return rgb(27, 39, 56); }
inline QColor panel() { return rgb(24, 33, 46); }
inline QColor panelRim() { return rgb(66, 84, 108); }
inline QColor well() { return rgb(12, 17, 25); }
// The outline of a field or a switch that can be touched: 3:1 and more
// against every surface above.
inline QColor keyEdge() { return rgb(122, 138, 160); }

// Button faces.
inline QColor keyTop() { return rgb(70, 89, 114); }
inline QColor keyBottom() { return rgb(45, 60, 80); }
inline QColor keyLip() { return rgb(21, 29, 40); }
inline QColor disabledTop() { return rgb(46, 53, 63); }
inline QColor disabledBottom() { return rgb(36, 42, 50); }

// Signal colours.
inline QColor accent() { return rgb(45, 156, 219); }
// The face of a pressed or checked key: the accent, deep enough for white
// captions at 4.5:1 and more over the whole face.
inline QColor keyDown() { return rgb(32, 109, 153); }
inline QColor ready() { return rgb(46, 170, 98); }
inline QColor armed() { return rgb(214, 64, 56); }
inline QColor notReady() { return rgb(226, 160, 42); }
inline QColor medical() { return rgb(24, 158, 148); }
inline QColor police() { return rgb(52, 103, 214); }

// Line work.
inline QColor ink() { return rgb(242, 246, 250); }
inline QColor dimInk() { return rgb(128, 139, 153); }

// `c` mixed with `other`, `t` = 0 gives c, 1 gives other.
inline QColor mix(const QColor& c, const QColor& other, qreal t)
{
    return QColor::fromRgbF(c.redF() + (other.redF() - c.redF()) * t,
                            c.greenF() + (other.greenF() - c.greenF()) * t,
                            c.blueF() + (other.blueF() - c.blueF()) * t,
                            c.alphaF() + (other.alphaF() - c.alphaF()) * t);
}
inline QColor lighter(const QColor& c, qreal t) { return mix(c, Qt::white, t); }
inline QColor darker(const QColor& c, qreal t) { return mix(c, Qt::black, t); }
inline QColor alpha(QColor c, int a)
{
    c.setAlpha(a);
    return c;
}

} // namespace palette
