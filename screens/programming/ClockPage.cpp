/*
 * Shows the time on each timer tick, formatted by face() for the manager's clock mode. Showing the
 * page clears the background and turns the screen saver off. Hiding it, unless the whole window is
 * hiding, restores the default background and asks for the saver again.
 */
#include "screens/programming/ClockPage.h"

#include "app/framework/PageManager.h"
#include "devices/ui/ScreenSaver.h"
#include "platform/SystemClock.h"
#include "screens/programming/ProgrammingTiming.h"

#include "ui_ClockPage.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

ClockPage::ClockPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_ui(new Ui::ClockPageClass)
    , m_timer(new QTimer(this))
{
    m_ui->setupUi(this);
    m_timer->setObjectName(QStringLiteral("m_timer"));
    connect(m_timer, &QTimer::timeout, this, &ClockPage::updateTime);
    m_timer->start(ClockPageTickMs);
    // Filled at once, not only after the first tick.
    updateTime();
}

ClockPage::~ClockPage()
{
    delete m_ui;
}

ClockPage::Face ClockPage::face(const QTime& time, bool twentyFourHour)
{
    int hour = time.hour();
    Face shown;
    // 00:05 gives "12:05" AM, 13:07 gives " 1:07" PM, and 12:30 stays "12:30" PM.
    if (!twentyFourHour) {
        shown.amPm = hour >= 12 ? tr("PM") : tr("AM");
        if (hour > 12)
            hour -= 12;
        else if (hour == 0)
            hour = 12;
    }
    shown.time = QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char(' ')).arg(time.minute(), 2, 10, QLatin1Char('0'));
    return shown;
}

void ClockPage::retranslate()
{
    updateTime();
}

void ClockPage::setTickInterval(int ms)
{
    m_timer->setInterval(ms);
}

void ClockPage::updateTime()
{
    const Face shown = face(SystemClock::now().time(), m_manager->is24HourClock());
    m_ui->m_lblTime->setText(shown.time);
    m_ui->m_lblAMPM->setText(shown.amPm);
}

void ClockPage::showEvent(QShowEvent* event)
{
    updateTime();
    // A null pixmap gives the plain background.
    m_manager->setBackground(QPixmap(), false, false);
    ScreenSaver::setEnabled(false);
    Page::showEvent(event);
}

void ClockPage::hideEvent(QHideEvent* event)
{
    // Only leaving the page counts, not the window closing with it.
    if (!window()->isVisible()) {
        Page::hideEvent(event);
        return;
    }
    m_manager->setDefaultBackground();
    // Not switched on outright: the saver may only run at home, and the
    // clock may be left for another page.
    m_manager->screenSaverRequest(true, this);
    Page::hideEvent(event);
}

void ClockPage::mouseReleaseEvent(QMouseEvent* event)
{
    m_manager->goHome(false);
    // Accepted, so the release goes no further up the widget tree.
    event->accept();
}
