/*
 * Drives the delay page from the current partition's state. Alarm, bypass, system-warning and
 * per-partition delay changes all land in checkState, which picks the title, block text and look,
 * then has the page manager show the page, or closes it when no delay runs. A code typed on the
 * inherited pad reaches handleCode through delayCodeEntered and disarms the current partition. The
 * panel's answer returns to disarmResult and is reported through DisarmCmd. onEnter and onExit
 * bracket the manager's code-page and delay-page modes and the alarm-list timer.
 */
#include "screens/status/DelayPage.h"

#include "app/commands/DisarmCmd.h"
#include "app/framework/PageManager.h"
#include "screens/status/CodePad.h"
#include "screens/status/ScreensLog.h"
#include "screens/status/StatusTiming.h"
#include "secpanel/CurPartition.h"
#include "secpanel/Panel.h"
#include "ui_CodePad.h"
#include "ui_CodePage.h"

#include <QStyle>
#include <QTimer>

DelayPage::DelayPage(PageManager* manager, QWidget* parent)
    : CodePage(manager, parent)
    , m_disarmCmd(new DisarmCmd(m_manager, this))
    , m_delayAlarmTimer(new QTimer(this))
{
    // Never executed: it reports the results of the disarms sent from here.
    m_disarmCmd->setObjectName(QStringLiteral("DisarmCmd"));
    setObjectName(QStringLiteral("DelayPage"));
    m_delayAlarmTimer->setInterval(AlarmStepMs);
    // Each tick is re-emitted as the onAlarmTimerByDelayPage signal, so stepping the alarm list is
    // left to whoever listens to it.
    connect(m_delayAlarmTimer, &QTimer::timeout, this, &CodePage::onAlarmTimerByDelayPage);

    secpanel::CurPartition* partition = m_manager->curPartition();
    connect(partition, &secpanel::Partition::alarmChanged, this, &DelayPage::checkState);
    connect(partition, &secpanel::Partition::bypassesChanged, this, &DelayPage::checkState);
    connect(m_manager->panel(), &secpanel::Panel::systemWarningNotification, this,
            &DelayPage::checkState);
    connect(this, &CodePage::delayCodeEntered, this, &DelayPage::handleCode);
}

void DelayPage::setDelayAlarmStepMs(int ms)
{
    m_delayAlarmTimer->setInterval(ms);
}

// Connects the delay changes of partitions 1 to 8 and skips any the manager does not return;
// UniqueConnection keeps a repeated setup from calling checkState twice per change.
void DelayPage::setup()
{
    for (int n = 1; n <= 8; ++n) {
        if (secpanel::Partition* partition = m_manager->partition(n))
            connect(partition, &secpanel::Partition::delayChanged, this, &DelayPage::checkState,
                    Qt::UniqueConnection);
    }
}

bool DelayPage::temperatureWarning() const
{
    return m_manager->lowTempWarning() || m_manager->highTempWarning();
}

void DelayPage::checkState()
{
    qCDebug(lcScreens, "[fn] -- %s: %d", "void DelayPage::checkState()", 138);
    const secpanel::Partition* partition = m_manager->curPartition();
    const secpanel::Partition::Status& status = partition->status();
    const secpanel::Partition::DelayInfo& delay = partition->delayInfo();
    // On a global keypad the page neither shows nor closes itself.
    if (m_manager->panel()->isGlobalKeypad())
        return;

    if (status.alarm || temperatureWarning()) {
        showAlarmLook(true);
        setTitleText(tr("System in Alarm") + QLatin1Char('\n') + tr("Enter Access Code"));
        // Nothing is being waited for: the busy animation would say so.
        showIcon(false);
        // A code being typed for a waiting panel is kept; otherwise the pad starts empty.
        if (!m_waitingForCode)
            clearCode();
        showBlockFrame(false);
        showBypassWarning(false);
        showBackButton(false);
        // Only a real alarm is reported; a temperature warning alone shows the alarm look without
        // it.
        if (status.alarm)
            emit InAlarmCheckInBlank(true);
    } else {
        showIcon(true);
        onAlarmTimer();
        // State 0 means no delay runs, so the page closes without being shown; an unknown state is
        // logged and leaves the page as it was.
        switch (delay.state) {
        case 0:
            close();
            return;
        case 1:
            setTitleText(tr("Exit Delay in Progress"));
            // An urgent exit delay blocks the pad with no text and keeps what has been typed.
            if (delay.urgency) {
                block();
            } else {
                block(tr("To Disarm"));
                clearCode();
            }
            break;
        case 2:
            setTitleText(tr("Entry Delay in Progress"));
            block();
            clearCode();
            break;
        case 3:
            setTitleText(tr("Quick Exit in Progress"));
            block(tr("To Disarm"));
            clearCode();
            break;
        case 4:
            setTitleText(tr("System Arming in Progress"));
            block(tr("To Disarm"));
            clearCode();
            break;
        default:
            qCWarning(lcScreens, "Unknown delay state %d", delay.state);
            return;
        }
        showAlarmLook(false);
        showBackButton(false);
        // The bypass warning shows only during an exit delay while the partition reports bypasses.
        showBypassWarning(delay.state == 1 && status.bypasses);
    }
    m_manager->showPage(this, true);
}

void DelayPage::showAlarmLook(bool alarm)
{
    QLabel* title = m_ui->m_lblTitle;
    // Unpolish and polish make style sheets keyed on the dynamic alarm property apply again; the
    // early return skips this when the look already matches.
    if (title->property("alarm").toBool() == alarm)
        return;
    title->setProperty("alarm", alarm);
    title->style()->unpolish(title);
    title->style()->polish(title);
    pad()->form()->label->setPicture(alarm ? QStringLiteral(":/images/KeypadPopup-Alarm.png")
                                           : QStringLiteral(":/images/KeypadPopup.png"));
}

void DelayPage::handleCode(const QString& code)
{
    secpanel::Partition* partition = m_manager->curPartition();
    // Please Wait shows only for a page in the manager's history, and only when disarm reports the
    // request as sent; disarmResult hides it again.
    if (m_manager->isInHistory(this)) {
        if (partition->disarm(this, SLOT(disarmResult(int)), code, false))
            m_manager->showStatus(tr("Please Wait"), 0, 0, false);
    } else {
        partition->disarm(this, SLOT(disarmResult(int)), code, false);
    }
    // The pad is cleared whatever disarm returned, so the digits never outlive the request.
    clearCode();
}

void DelayPage::disarmResult(int result)
{
    m_manager->hideStatus();
    m_disarmCmd->reportResult(result);
}

void DelayPage::answerWaitingPanel(int length)
{
    Q_UNUSED(length)
    qCDebug(lcScreens, "Delay page: partial code timed out, cleared");
    clearCode();
}

void DelayPage::onEnter()
{
    emit setCodepadButton(true);
    m_manager->setHomeTimeout(-1);
    m_delayAlarmTimer->start();
    onAlarmTimer();
    // Delay-page mode is set only in alarm or under a temperature warning; code-page mode is set
    // on every entry.
    if (m_manager->curPartition()->status().alarm)
        m_manager->setDelayPageMode(true);
    if (temperatureWarning())
        m_manager->setDelayPageMode(true);
    m_onPage = true;
    m_manager->setCodePageMode(true);
}

void DelayPage::onExit()
{
    m_delayAlarmTimer->stop();
    m_manager->setDelayPageMode(false);
    m_onPage = false;
    m_manager->setCodePageMode(false);
    // Listeners learn both that the page left and that it no longer shows an alarm.
    emit delayPageOnExitCheckInBlank();
    emit InAlarmCheckInBlank(false);
}
