#include "app/framework/StatusPage.h"

#include "app/framework/AppLog.h"
#include "app/framework/AppTiming.h"

#include "ui_StatusPage.h"

#include <QMovie>
#include <QTimer>

namespace {

const int kAnimationSpeedPercent = 75;

} // namespace

StatusPage::StatusPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_ui(new Ui::StatusPageClass)
{
    m_ui->setupUi(this);
    // The style sheet's backdrop dims the page area behind the box.
    setAttribute(Qt::WA_StyledBackground);

    m_movie = new QMovie(QStringLiteral(":/images/animated.gif"), QByteArray(), this);
    m_movie->setSpeed(kAnimationSpeedPercent);
    // Frames are kept once decoded, and the first is decoded now: decoding
    // it when the page shows was half the work of a key press before its
    // request went out to the panel.
    m_movie->setCacheMode(QMovie::CacheAll);
    m_movie->start();
    m_movie->stop();
    m_ui->m_lblCircle->setMovie(m_movie);

    m_timer = new QTimer(this);
    m_timer->setInterval(StatusTickMs);
    connect(m_timer, &QTimer::timeout, this, &StatusPage::showTime);
}

StatusPage::~StatusPage()
{
    delete m_ui;
}

void StatusPage::setText(const QString& text)
{
    m_ui->m_lblText->setText(text);
}

void StatusPage::setIcon(int)
{
}

void StatusPage::setTimeout(int ms)
{
    m_seconds = ms / 1000;
}

void StatusPage::setTickInterval(int ms)
{
    m_timer->setInterval(ms);
}

void StatusPage::retranslate()
{
}

void StatusPage::onEnter()
{
    qCDebug(lcApp, "[fn] -- %s: %d", "virtual void StatusPage::onEnter()", m_seconds);
    if (m_seconds > 0) {
        m_timer->start();
        showTime();
    } else {
        qCDebug(lcApp, "Statuspage: not starting the timer!");
    }
}

void StatusPage::showTime()
{
    if (m_seconds > 0)
        --m_seconds;
    else
        m_timer->stop();
}

void StatusPage::showEvent(QShowEvent* event)
{
    qCDebug(lcApp, "[fn] -- StatusPage::showEvent()");
    if (m_timer->interval() > 0)
        m_movie->start();
    Page::showEvent(event);
}

void StatusPage::hideEvent(QHideEvent* event)
{
    qCDebug(lcApp, "[fn] -- StatusPage::hideEvent()");
    m_timer->stop();
    m_movie->stop();
    Page::hideEvent(event);
}
