#include "devices/Calibrate.h"

#include "devices/DevicesLog.h"
#include "devices/DevicesTiming.h"
#include "platform/WindowServer.h"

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
        m_new.screenPoints[i] = QPoint(r.x() + r.width() / 2, r.y() + r.height() / 2);
        m_current.screenPoints[i] = m_new.screenPoints[i];
    }

    m_holdTimer->setObjectName(QStringLiteral("holdTimer"));
    m_holdTimer->setSingleShot(true);
    m_holdTimer->setInterval(devices::timing::CalibrationHoldMs);
    m_idleTimer->setSingleShot(true);
    m_idleTimer->setInterval(devices::timing::CalibrationIdleMs);
    connect(m_idleTimer, &QTimer::timeout, this, &QWidget::close);
}

Calibrate::~Calibrate()
{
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

QPoint Calibrate::devicePoint(const QMouseEvent* event)
{
    // With the calibration off, screen positions are the device's own.
    return event->globalPos();
}

void Calibrate::averageIn(const QPoint& point)
{
    m_point = QPoint((m_point.x() + point.x()) / 2, (m_point.y() + point.y()) / 2);
}

void Calibrate::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    m_point = devicePoint(event);
    m_holdTimer->start();
    m_idleTimer->start();
}

void Calibrate::mouseMoveEvent(QMouseEvent* event)
{
    averageIn(devicePoint(event));
    m_idleTimer->start();
}

void Calibrate::mouseReleaseEvent(QMouseEvent* event)
{
    // A release of a press this dialog never saw carries no point.
    const bool pressed = m_pressed;
    m_pressed = false;
    if (!pressed || m_holdTimer->isActive()) {
        m_holdTimer->stop();
        return;
    }
    averageIn(devicePoint(event));
    m_new.devPoints[m_index] = m_point;
    ++m_index;
    showTarget(m_index);
    if (m_index < PointerCalibrationData::LocationCount)
        return;

    if (isValid()) {
        m_current = m_new;
        done(QDialog::Accepted);
        return;
    }
    qCDebug(lcDevices, "Calibration data invalid");
    m_index = 0;
    showTarget(0);
}

bool Calibrate::isValid() const
{
    // Agreeing diagonals alone would pass five touches on one spot.
    return m_new.isWellSpread() && m_new.diagonalsAgree();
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
    PointerCalibration* handler = WindowServer::mouseHandler();
    handler->getCalibration(&m_current);
    handler->clearCalibration();
    setResult(QDialog::Rejected);
    m_pressed = false;
    m_index = 0;
    showTarget(0);
    m_idleTimer->start();
}

void Calibrate::hideEvent(QHideEvent* event)
{
    m_idleTimer->stop();
    m_holdTimer->stop();
    // The calibration is written through to storage as it is applied.
    WindowServer::mouseHandler()->calibrate(&m_current);
    releaseMouse();
    if (s_instance == this)
        s_instance = nullptr;
    if (!m_inExec)
        deleteLater();
    QDialog::hideEvent(event);
}

} // namespace devices
