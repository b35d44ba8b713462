/*
 * Drives the station's calibration dialog. Showing it computes the targets' screen centres and
 * begins a PointerCalibrationPass. Presses and moves feed device points to the pass, and the
 * single-shot hold timer decides whether a release counts as held. A release the pass does not
 * ignore reports its point and shows the next target, and a pass-ending outcome reports validity
 * through finished(). Hiding stops the timer, calls the pass's apply() and releases the pointer.
 */
#include "anvil/Calibrate.h"

#include "anvil/AnvilLog.h"
#include "anvil/AnvilTiming.h"

#include "ui_Calibrate.h"

#include <QMouseEvent>
#include <QTimer>

Calibrate::Calibrate(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint)
    , m_ui(new anvilui::Ui::CalibrateClass)
    , m_holdTimer(new QTimer(this))
{
    m_ui->setupUi(this);
    m_ui->label->setText(QCoreApplication::translate(
        "CalibrateClass", "Firmly press and hold each target for at least 2 seconds to activate the next target"));

    m_holdTimer->setObjectName(QStringLiteral("holdTimer"));
    m_holdTimer->setSingleShot(true);
    m_holdTimer->setInterval(anviltiming::CalibrationHoldMs);
    connect(m_holdTimer, &QTimer::timeout, this, &Calibrate::showNextTarget);
}

Calibrate::~Calibrate() = default;

void Calibrate::setHoldInterval(int ms)
{
    m_holdTimer->setInterval(ms);
}

void Calibrate::startAt(int i)
{
    // The target shown is the index read back from the pass after setIndex, not i itself.
    m_pass.setIndex(i);
    showTarget(m_pass.index());
}

void Calibrate::showTarget(int index)
{
    m_ui->m_tl->setVisible(index == PointerCalibrationData::TopLeft);
    m_ui->m_bl->setVisible(index == PointerCalibrationData::BottomLeft);
    m_ui->m_br->setVisible(index == PointerCalibrationData::BottomRight);
    m_ui->m_tr->setVisible(index == PointerCalibrationData::TopRight);
    // Stack page 0 is used for the centre target, page 1 for every other index. An index matching
    // no corner, such as 5, hides all four labels.
    m_ui->m_stk->setCurrentIndex(index == PointerCalibrationData::Center ? 0 : 1);
}

void Calibrate::mousePressEvent(QMouseEvent* event)
{
    m_pass.press(PointerCalibrationPass::devicePoint(event));
    m_holdTimer->start();
}

void Calibrate::mouseMoveEvent(QMouseEvent* event)
{
    m_pass.move(PointerCalibrationPass::devicePoint(event));
}

void Calibrate::showNextTarget()
{
    // The touch has been held long enough: the next target shows now, the
    // point itself is taken on the release.
    const int next = m_pass.index() + 1;
    // When next reaches LocationCount the display wraps to target 0, where the following pass
    // starts.
    showTarget(next < PointerCalibrationData::LocationCount ? next : 0);
    emit beep(true);
    // The beep lasts CalibrationBeepMs. A release before then turns it off at once.
    QTimer::singleShot(anviltiming::CalibrationBeepMs, this, &Calibrate::beepOff);
}

void Calibrate::beepOff()
{
    emit beep(false);
}

void Calibrate::mouseReleaseEvent(QMouseEvent* event)
{
    emit beep(false);
    // A timer no longer running has timed out since the press, so the touch was held the full
    // interval. Stopping it afterwards keeps a short touch from firing showNextTarget after its
    // release.
    const bool held = !m_holdTimer->isActive();
    m_holdTimer->stop();
    // Read before release(), which can move the pass on, so the reported location is that of the
    // target just taken.
    const int index = m_pass.index();
    const PointerCalibrationPass::Outcome outcome = m_pass.release(PointerCalibrationPass::devicePoint(event), held);
    if (outcome == PointerCalibrationPass::Ignored)
        return;
    emit calibratePoint(index, m_pass.point());
    showTarget(m_pass.index());
    if (outcome == PointerCalibrationPass::PointTaken)
        return;

    // A pass ended; the next one starts at target 0 again.
    const bool valid = outcome == PointerCalibrationPass::Valid;
    if (!valid)
        qCDebug(lcAnvil, "Calibration data invalid");
    // The dialog stays open; result 1 records only that the last pass ended valid.
    setResult(valid ? 1 : 0);
    emit finished(valid);
}

void Calibrate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Every touch reaches this dialog while it is shown; the grab ends in hideEvent.
    grabMouse();
    // The screen points are the targets' centres; the centre target's is
    // the dialog's.
    const QLabel* corners[] = {m_ui->m_tl, m_ui->m_bl, m_ui->m_br, m_ui->m_tr};
    QPoint screenPoints[PointerCalibrationData::LocationCount];
    // Uses locations 0 to 3 in the order of corners[]. A label at (10, 20) of size 40x30 gives the
    // screen point (30, 35).
    for (int i = 0; i < 4; ++i) {
        const QRect r = corners[i]->geometry();
        screenPoints[i] = QPoint(r.x() + r.width() / 2, r.y() + r.height() / 2);
    }
    screenPoints[PointerCalibrationData::Center] = QPoint(width() / 2, height() / 2);
    m_pass.begin(screenPoints);
    // Result 0 until a pass ends valid.
    setResult(0);
    startAt(0);
}

void Calibrate::hideEvent(QHideEvent* event)
{
    qCDebug(lcAnvil, "Setting calibration");
    m_holdTimer->stop();
    m_pass.apply();
    emit beep(false);
    qCDebug(lcAnvil, "releasing mouse");
    releaseMouse();
    QDialog::hideEvent(event);
}
