/*
 * Keeps one dialog in s_instance, built by instance() and cleared on hide or destruction. It shows
 * one target label at a time and feeds every press, move and release, as device points, to a
 * PointerCalibrationPass begun with the targets' screen centres. The hold timer decides whether a
 * release counts as held. The idle timer closes the dialog when no touch comes in time. Hiding
 * applies the pass, releases the grab and schedules deletion, which exec() holds back until its
 * modal loop returns.
 */
#include "devices/ui/Calibrate.h"

#include "devices/DevicesLog.h"
#include "devices/DevicesTiming.h"

#include "ui_Calibrate.h"

#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace devices {

Calibrate* Calibrate::s_instance = nullptr;

Calibrate* Calibrate::instance(QWidget* parent)
{
    if (!s_instance)
        s_instance = new Calibrate(parent);
    return s_instance;
}

Calibrate* Calibrate::current()
{
    return s_instance;
}

Calibrate::Calibrate(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint)
    , m_ui(new Ui::CalibrateClass)
    , m_holdTimer(new QTimer(this))
    , m_idleTimer(new QTimer(this))
{
    m_ui->setupUi(this);
    // Screen points are widget points: the dialog covers the screen from its
    // top left corner.
    move(0, 0);

    // Location order of the calibration data.
    m_targets[PointerCalibrationData::TopLeft] = m_ui->m_tl;
    m_targets[PointerCalibrationData::BottomLeft] = m_ui->m_bl;
    m_targets[PointerCalibrationData::BottomRight] = m_ui->m_br;
    m_targets[PointerCalibrationData::TopRight] = m_ui->m_tr;
    m_targets[PointerCalibrationData::Center] = m_ui->m_center;
    for (int i = 0; i < PointerCalibrationData::LocationCount; ++i) {
        const QRect r = m_targets[i]->geometry();
        // Each screen point is the centre of its target, with division rounding down: a 41x41
        // label at (20,20) gives (40,40).
        m_screenPoints[i] = QPoint(r.x() + r.width() / 2, r.y() + r.height() / 2);
    }

    m_holdTimer->setObjectName(QStringLiteral("holdTimer"));
    m_holdTimer->setSingleShot(true);
    m_holdTimer->setInterval(devices::timing::CalibrationHoldMs);
    m_idleTimer->setSingleShot(true);
    m_idleTimer->setInterval(devices::timing::CalibrationIdleMs);
    // An idle time-out closes through hideEvent, so the calibration in force is still applied.
    connect(m_idleTimer, &QTimer::timeout, this, &QWidget::close);
}

Calibrate::~Calibrate()
{
    // Clears the pointer only while it still names this dialog, so a newer instance is not
    // forgotten.
    if (s_instance == this)
        s_instance = nullptr;
    delete m_ui;
}

int Calibrate::exec()
{
    // A dialog deleted inside its own modal loop would lose its result, so
    // the deletion waits for the loop to end.
    QPointer<Calibrate> guard(this);
    m_inExec = true;
    const int result = QDialog::exec();
    if (guard) {
        m_inExec = false;
        // A dialog still visible when the loop ends is deleted later by hideEvent, since m_inExec
        // is now false.
        if (!isVisible())
            deleteLater();
    }
    return result;
}

void Calibrate::setHoldInterval(int ms)
{
    m_holdTimer->setInterval(ms);
}

void Calibrate::setIdleInterval(int ms)
{
    m_idleTimer->setInterval(ms);
}

void Calibrate::mousePressEvent(QMouseEvent* event)
{
    m_pass.press(PointerCalibrationPass::devicePoint(event));
    m_holdTimer->start();
    m_idleTimer->start();
}

void Calibrate::mouseMoveEvent(QMouseEvent* event)
{
    m_pass.move(PointerCalibrationPass::devicePoint(event));
    m_idleTimer->start();
}

void Calibrate::mouseReleaseEvent(QMouseEvent* event)
{
    // The hold timer started at the press; once it has stopped on its own, the full hold interval
    // has passed and the touch counts as held.
    const bool held = !m_holdTimer->isActive();
    m_holdTimer->stop();
    switch (m_pass.release(PointerCalibrationPass::devicePoint(event), held)) {
    case PointerCalibrationPass::Ignored:
        return;
    case PointerCalibrationPass::PointTaken:
        showTarget(m_pass.index());
        return;
    case PointerCalibrationPass::Valid:
        done(QDialog::Accepted);
        return;
    case PointerCalibrationPass::Invalid:
        qCDebug(lcDevices, "Calibration data invalid");
        // A failed set of five shows the first target again for a new round.
        showTarget(0);
        return;
    }
}

void Calibrate::showTarget(int index)
{
    for (int i = 0; i < PointerCalibrationData::LocationCount; ++i)
        m_targets[i]->setVisible(i == index);
}

void Calibrate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    grabMouse();
    m_pass.begin(m_screenPoints);
    // Any close other than a valid pass therefore reports Rejected.
    setResult(QDialog::Rejected);
    showTarget(0);
    m_idleTimer->start();
}

void Calibrate::hideEvent(QHideEvent* event)
{
    // Both timers stop first, so neither fires on a dialog that is going away.
    m_idleTimer->stop();
    m_holdTimer->stop();
    m_pass.apply();
    releaseMouse();
    if (s_instance == this)
        s_instance = nullptr;
    // Inside exec() the deletion waits for exec to return; a dialog shown without exec deletes
    // itself here.
    if (!m_inExec)
        deleteLater();
    QDialog::hideEvent(event);
}

} // namespace devices
