/*
 * Drives an idle page from three sources: a repeating clock timer, a single-shot timer that steps
 * through the banner's lines, and the temperature slots, which are forwarded to TemperatureLabels.
 * setBanner stores the lines and shows the first one at once. Each timeout then shows the line at
 * m_lineIndex and re-arms the timer with that line's duration. Both timers run only between
 * showEvent and hideEvent. Hiding the page resets the line index, so the page restarts from the
 * first line when shown again.
 */
#include "screens/status/BannerPage.h"

#include "app/framework/Settings.h"
#include "app/framework/TextFit.h"
#include "platform/SystemClock.h"
#include "screens/status/ScreensLog.h"
#include "screens/status/StatusTiming.h"
#include "screens/status/TemperatureLabels.h"
#include "ui_BannerPage.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QTimer>

namespace {

// The least size of the line across the top: the panel's longest line of
// the widest letters fills its two lines a little above it.
constexpr int LeastBannerMessagePx = 18;

} // namespace

BannerPage::BannerPage(PageManager* manager, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint)
    , m_ui(new Ui::BannerPageClass)
    , m_clockTimer(new QTimer(this))
    , m_lineTimer(new QTimer(this))
    , m_manager(manager)
{
    m_ui->setupUi(this);
    m_ui->bannerMsg->ensurePolished();
    const QFontMetrics message(m_ui->bannerMsg->font());
    // Sets the box for showMessage to two text lines. For example, a font height of 24 plus a line
    // spacing of 26 gives 50 pixels.
    m_messageHeight = message.height() + message.lineSpacing();
    m_temperatures = std::make_unique<TemperatureLabels>(m_ui->m_lblIndoor, m_ui->m_lblTempIndoor,
                                                         m_ui->m_lblOutdoor, m_ui->m_lblTempOutdoor);
    // Starts with the local temperature control off until displayLocalTempCtrl says otherwise.
    m_temperatures->setLocal(false);

    m_clockTimer->setInterval(BannerClockMs);
    connect(m_clockTimer, &QTimer::timeout, this, &BannerPage::updateTime);
    // Single-shot, because each line has its own duration: updateBannerMessage restarts the timer
    // for every line that has one.
    m_lineTimer->setSingleShot(true);
    connect(m_lineTimer, &QTimer::timeout, this, &BannerPage::updateBannerMessage);
}

BannerPage::~BannerPage() = default;

BannerPage::ClockText BannerPage::clockText(const QTime& time, bool twentyFourHour)
{
    int hour = time.hour();
    QString amPm;
    if (!twentyFourHour) {
        // Only times after noon read PM. At exactly 12:00 the hour stays 12 and the suffix is AM.
        // For 13:30 the clock reads 01:30 PM, and for 00:15 it reads 12:15 AM.
        amPm = time > QTime(12, 0) ? tr("PM") : tr("AM");
        if (hour > 12)
            hour -= 12;
        else if (hour == 0)
            hour = 12;
    }
    // Both fields are zero-padded to two digits, so 9:05 becomes "09:05".
    return {QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(time.minute(), 2, 10, QLatin1Char('0')),
            amPm};
}

void BannerPage::updateTime()
{
    const Settings* settings = Settings::instance();
    // Without a Settings instance the clock falls back to 12-hour mode.
    const ClockText text = clockText(SystemClock::now().time(), settings && settings->is24HourClock());
    m_ui->m_lblTime->setText(text.time);
    m_ui->m_lblAMPM->setText(text.amPm);
}

void BannerPage::setBanner(const secpanel::Banner& banner)
{
    m_lines = banner.lines();
    // A new banner always restarts from its first line, even if a line of the old banner was still
    // on its timer.
    m_lineIndex = 0;
    updateBannerMessage();
}

void BannerPage::clearBanner()
{
    m_lines.clear();
    m_ui->bannerMsg->clear();
    m_lineTimer->stop();
}

void BannerPage::updateBannerMessage()
{
    // A banner the panel published without lines has nothing to rotate:
    // the line shows empty until the next banner.
    if (m_lines.isEmpty()) {
        qCWarning(lcScreens, "BannerPage: a banner without lines, nothing shown");
        m_ui->bannerMsg->clear();
        m_lineTimer->stop();
        return;
    }
    // Guards against an index past the end, for example when the list shrank, so at() stays in
    // range.
    if (m_lineIndex < 0 || m_lineIndex >= m_lines.size())
        m_lineIndex = 0;
    const secpanel::BannerLine& line = m_lines.at(m_lineIndex);
    if (line.duration != 0) {
        qCDebug(lcScreens, "Banner message is not infinite. We will switch between banner messages!");
        // The duration is in seconds: a line of 5 arms the timer for 5000 ms.
        m_lineTimer->start(int(line.duration) * 1000);
        showMessage(line.text);
        // The index moves on after the line is shown, so the next timeout shows the following
        // line. With 3 lines, the index goes from 2 back to 0.
        m_lineIndex = m_lineIndex + 1 < m_lines.size() ? m_lineIndex + 1 : 0;
    } else {
        qCDebug(lcScreens, "Banner message is infinite!");
        // A line with duration 0 stops the rotation, and the index stays on it.
        m_lineTimer->stop();
        showMessage(line.text);
    }
}

QString BannerPage::message() const
{
    return m_ui->bannerMsg->text();
}

void BannerPage::showMessage(const QString& text)
{
    // The label's width is the page's, whether the page has been shown yet
    // or not.
    layout()->activate();
    // The text is fitted to the label's width and to the two-line height, with a floor of
    // LeastBannerMessagePx.
    TextFit::show(m_ui->bannerMsg, text, LeastBannerMessagePx,
                  QSize(TextFit::box(m_ui->bannerMsg).width(), m_messageHeight));
}

void BannerPage::displayTemperature(const QString& temperature, bool isOutdoor)
{
    m_temperatures->display(temperature, isOutdoor);
}

void BannerPage::displayLocalTempCtrl(bool enable)
{
    m_temperatures->setLocal(enable);
}

void BannerPage::displayInOutdoorTempCtrl(int value)
{
    m_temperatures->setMode(value);
}

void BannerPage::showEvent(QShowEvent* event)
{
    m_clockTimer->start();
    // hideEvent reset the index to 0, so this shows the first line again and restarts its timer.
    if (!m_lines.isEmpty())
        updateBannerMessage();
    updateTime();
    QDialog::showEvent(event);
}

void BannerPage::hideEvent(QHideEvent* event)
{
    m_clockTimer->stop();
    m_lineTimer->stop();
    // Together with stopping the line timer, this makes the next show begin the rotation from the
    // first line.
    m_lineIndex = 0;
    QDialog::hideEvent(event);
}

void BannerPage::changeEvent(QEvent* event)
{
    // The form's texts: an empty banner line and the temperature captions
    // and placeholders.
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    else
        QDialog::changeEvent(event);
}
