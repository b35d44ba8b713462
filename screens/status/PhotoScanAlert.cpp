/*
 * Shows the scanning notice from its form, with an animated circle playing at 75 percent speed.
 * The movie plays only while the widget is shown: showEvent starts it and hideEvent stops it.
 */
#include "screens/status/PhotoScanAlert.h"

#include "ui_PhotoScanAlert.h"

#include <QEvent>
#include <QMovie>

namespace {

constexpr int CircleSpeedPercent = 75;

} // namespace

PhotoScanAlert::PhotoScanAlert(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::PhotoScanAlertClass)
    , m_movie(new QMovie(QStringLiteral(":/images/animated.gif"), QByteArray(), this))
{
    m_ui->setupUi(this);
    m_movie->setSpeed(CircleSpeedPercent);
    m_ui->m_lblCircle->setMovie(m_movie);
}

PhotoScanAlert::~PhotoScanAlert() = default;

void PhotoScanAlert::showEvent(QShowEvent* event)
{
    m_movie->start();
    QWidget::showEvent(event);
}

void PhotoScanAlert::hideEvent(QHideEvent* event)
{
    m_movie->stop();
    QWidget::hideEvent(event);
}

void PhotoScanAlert::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
