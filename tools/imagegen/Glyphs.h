#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// Simple line icons, drawn on a 48 x 48 design grid scaled into any square:
// round caps and joins, one stroke weight, solid shapes where a small
// size would lose a thin outline.
class Glyphs
{
public:
    enum Glyph {
        LockClosed,
        LockOpen,
        HouseStay,
        HouseAway,
        HouseNoEntry,
        Night,
        Partitions,
        Bell,
        BellRinging,
        BellOff,
        Keypad,
        FloorPlan,
        Photo,
        Checklist,
        QuickExit,
        Warning,
        Message,
        MessageClear,
        Gear,
        Output,
        Beacon,
        Flame,
        Cross,
        Badge,
        Tag,
        Person,
        Check,
        Close,
        Up,
        Down,
        Left,
        Right,
        Back,
        ClockOut,
        ClockIn,
        DoorOpen,
        Exclamation,
        User,
        UserKeypad,
    };

    // Draws `glyph` centred in the largest square inside `box`, or stretched
    // to fill `box` when `square` is false. `weight` scales the stroke (1 =
    // the standard weight).
    static void draw(QPainter& p, Glyph glyph, const QRectF& box, const QColor& ink,
                     qreal weight = 1, bool square = true);

    // An arrow filling `box` exactly (not kept square), for the arrow keys
    // whose icon sizes are not square.
    static void arrow(QPainter& p, Glyph direction, const QRectF& box, const QColor& ink);
};
