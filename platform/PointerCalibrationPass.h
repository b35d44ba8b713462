#pragma once

#include "platform/PointerCalibrationData.h"

#include <QPoint>

class QMouseEvent;

// The touches of a five-target calibration dialog, against the window
// server's pointer calibration. begin() reads the calibration in force for
// the targets' screen points and switches it off, so raw device points
// arrive; each target then takes the point of one touch held long enough,
// its moves averaged in. Five points end a pass: valid when they are well
// spread and their diagonals agree, and a valid pass becomes the
// calibration that apply() hands back to the window server, which applies
// and stores it. Until then apply() puts the calibration read by begin()
// back in force.
class PointerCalibrationPass
{
public:
    enum Outcome {
        Ignored,      // a release of a press not held, or never seen
        PointTaken,   // index() is the next target
        Valid,        // a pass ended and is now the calibration to apply
        Invalid,      // a pass ended and was refused
    };

    // The device point of a pointer event while the calibration is off.
    static QPoint devicePoint(const QMouseEvent* event);

    void begin(const QPoint (&screenPoints)[PointerCalibrationData::LocationCount]);
    void apply();

    // The target asked for; a finished pass starts over at 0.
    int index() const { return m_index; }
    void setIndex(int index);

    void press(const QPoint& device);
    void move(const QPoint& device);
    // held: the press lasted the hold interval. An ended pass (Valid,
    // Invalid) leaves index() at 0.
    Outcome release(const QPoint& device, bool held);
    // The device point the last press and its moves came to.
    QPoint point() const { return m_point; }

private:
    PointerCalibrationData m_current;
    PointerCalibrationData m_new;
    int m_index = 0;
    bool m_pressed = false;
    QPoint m_point;
};
