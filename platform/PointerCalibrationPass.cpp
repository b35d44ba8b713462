/*
 * Collects one averaged device point per target into m_new with press, move and release. The fifth
 * release checks the set and copies it into m_current only when it is valid. apply() then fits and
 * stores m_current.
 */
#include "platform/PointerCalibrationPass.h"

#include "platform/WindowServer.h"

#include <QMouseEvent>

QPoint PointerCalibrationPass::devicePoint(const QMouseEvent* event)
{
    // With the calibration off, screen positions are the device's own.
    return event->globalPos();
}

void PointerCalibrationPass::begin(const QPoint (&screenPoints)[PointerCalibrationData::LocationCount])
{
    for (int i = 0; i < PointerCalibrationData::LocationCount; ++i) {
        m_current.screenPoints[i] = screenPoints[i];
        m_new.screenPoints[i] = screenPoints[i];
    }
    PointerCalibration* handler = WindowServer::mouseHandler();
    // Must come before clearCalibration(). Afterwards the map in force is the identity, and the
    // device points would simply equal the screen points.
    handler->getCalibration(&m_current);
    handler->clearCalibration();
    m_index = 0;
    m_pressed = false;
}

void PointerCalibrationPass::apply()
{
    // The calibration is written through to storage as it is applied.
    WindowServer::mouseHandler()->calibrate(&m_current);
}

void PointerCalibrationPass::setIndex(int index)
{
    // LocationCount itself is allowed, and release() then treats it as no target and ignores the
    // touch.
    m_index = qBound(0, index, int(PointerCalibrationData::LocationCount));
}

void PointerCalibrationPass::press(const QPoint& device)
{
    m_pressed = true;
    m_point = device;
}

void PointerCalibrationPass::move(const QPoint& device)
{
    // Each move halves the weight of what came before. A press at x 100 followed by moves to 200
    // and 300 gives 150, then 225.
    m_point = QPoint((m_point.x() + device.x()) / 2, (m_point.y() + device.y()) / 2);
}

PointerCalibrationPass::Outcome PointerCalibrationPass::release(const QPoint& device, bool held)
{
    const bool pressed = m_pressed;
    m_pressed = false;
    if (!pressed || !held || m_index >= PointerCalibrationData::LocationCount)
        return Ignored;
    move(device);
    m_new.devPoints[m_index] = m_point;
    ++m_index;
    if (m_index < PointerCalibrationData::LocationCount)
        return PointTaken;

    m_index = 0;
    // Agreeing diagonals alone would pass five touches on one spot.
    if (!m_new.isWellSpread() || !m_new.diagonalsAgree())
        return Invalid;
    m_current = m_new;
    return Valid;
}
