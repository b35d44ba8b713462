#pragma once

#include <QPoint>

// Five touch targets of a pointer calibration: where the touch device
// reported each one (devPoints) and where it is on the screen
// (screenPoints), in this location order.
struct PointerCalibrationData
{
    enum Location { TopLeft = 0, BottomLeft = 1, BottomRight = 2, TopRight = 3, Center = 4, LastLocation = Center };
    static constexpr int LocationCount = LastLocation + 1;

    // Smallest spread, in device units, that a calibration may rest on: no
    // two targets nearer than MinPointDistance, no corner nearer than that to
    // the other diagonal, no diagonal shorter than MinDiagonal.
    static constexpr int MinPointDistance = 50;
    static constexpr int MinDiagonal = 200;

    QPoint devPoints[LocationCount];
    QPoint screenPoints[LocationCount];

    // The two diagonals of the device points (top left to bottom right,
    // bottom left to top right, whole units) differ from their mean by at
    // most a fiftieth of it. The centre is not looked at.
    bool diagonalsAgree() const;
    // The device points are far enough apart to define a calibration; five
    // taps on one spot agree on their diagonals but define none.
    bool isWellSpread() const;
};
