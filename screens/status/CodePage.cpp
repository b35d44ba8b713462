#include "screens/status/CodePage.h"

#include "app/commands/CancelArmingCmd.h"
#include "app/framework/PageManager.h"
#include "app/framework/TextFit.h"
#include "screens/status/AlarmLabel.h"
#include "screens/status/CodePad.h"
#include "screens/status/ScreensLog.h"
#include "screens/status/StatusTiming.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/Activity.h"
#include "secpanel/CurPartition.h"
#include "secpanel/Panel.h"
#include "secpanel/UserFunctions.h"
#include "secpanel/Zone.h"
#include "ui_CodePage.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QMovie>
#include <QTimer>

#include <algorithm>

namespace {

// Alarm types the list never shows (hold-up alarms stay silent on screen).
bool hiddenAlarmType(int type)
{
    return type == 19 || type == 23;
}

// Temperature warnings have entries of their own in the alarm-type flags.
constexpr int HighTempWarningType = 24;
constexpr int LowTempWarningType = 25;

// The title's size, and the least a prompt of several lines shrinks to.
constexpr int TitlePx = 30;
constexpr int MinTitlePx = 18;

} // namespace

CodePage::CodePage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_ui(new Ui::CodePageClass)
    , m_inactivityTimer(new QTimer(this))
    , m_alarmTimer(new QTimer(this))
    , m_keepAliveTimer(new QTimer(this))
    , m_bypassWarningTimer(new QTimer(this))
    , m_movie(new QMovie(QStringLiteral(":/images/animated.gif"), QByteArray(), this))
    , m_alarmTypes(AlarmTypeCount)
    , m_arrowGroup(new QButtonGroup(this))
{
    m_ui->setupUi(this);
    m_movie->setSpeed(75);
    m_ui->m_icon->setMovie(m_movie);
    connectBeeps();

    m_inactivityTimer->setSingleShot(true);
    m_inactivityTimer->setInterval(CodeInactivityMs);
    // A time-out takes the road of the pad's BACK key, without clearing the pad.
    connect(m_inactivityTimer, &QTimer::timeout, pad(), &CodePad::cancelled);
    m_alarmTimer->setObjectName(QStringLiteral("alarmStepTimer"));
    m_alarmTimer->setInterval(AlarmStepMs);
    connect(m_alarmTimer, &QTimer::timeout, this, &CodePage::onAlarmTimer);
    connect(this, &CodePage::onAlarmTimerByDelayPage, this, &CodePage::onAlarmTimer,
            Qt::UniqueConnection);
    m_keepAliveTimer->setInterval(CodeKeepAliveMs);
    connect(m_keepAliveTimer, &QTimer::timeout, this,
            &CodePage::timerInvalidDetectionStartTimeoutfunc);
    m_bypassWarningTimer->setSingleShot(true);
    m_bypassWarningTimer->setInterval(BypassWarningMs);
    connect(m_bypassWarningTimer, &QTimer::timeout, m_ui->m_lblBypassActive, &QWidget::hide);

    connect(pad(), &CodePad::buttonPressed, this, &CodePage::keepAlive);
    connect(pad(), &CodePad::cancelled, this, &CodePage::restorePageOptions);
    connect(pad(), &CodePad::complete, this, &CodePage::gotCode);

    connect(m_ui->m_btnBlock, &QPushButton::clicked, this, [this] { block(); });
    connect(m_ui->m_btnBlock, &QPushButton::clicked, this, &CodePage::pound);

    secpanel::Panel* panel = m_manager->panel();
    connect(panel, &secpanel::Panel::proxSwiped, this, &CodePage::proxSwiped);
    connect(panel, &secpanel::Panel::zoneAlarms, this, &CodePage::zoneAlarms);
    connect(panel, &secpanel::Panel::currentActivity, this,
            [this](secpanel::Activity* activity) { m_panelActivity = activity != nullptr; });

    m_ui->m_btnNight->hide();
    m_ui->m_lblBypassActive->hide();
    block();
    m_arrowKeys.insert(m_ui->m_btnLeft, QLatin1Char('<'));
    m_arrowKeys.insert(m_ui->m_btnRight, QLatin1Char('>'));
    m_arrowGroup->addButton(m_ui->m_btnLeft);
    m_arrowGroup->addButton(m_ui->m_btnRight);
    connect(m_arrowGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CodePage::btnDown);
    m_ui->m_vkScroll->hide();

    connect(m_manager->curPartition(), &secpanel::Partition::bypassEntered, this,
            &CodePage::forceExitCodepage);
    // After restorePageOptions(), which was connected first.
    connect(pad(), &CodePad::cancelled, this, &CodePage::goBackProcess);
    connect(this, &CodePage::setCodepadButton, pad(), &CodePad::setCodepadButton);
    connect(panel, &secpanel::Panel::pageChangeDataNotification, this,
            &CodePage::processPageChangeDataNotification, Qt::UniqueConnection);
    connect(pad(), &CodePad::curCodeLength, this, &CodePage::setCurCodeLength);
}

CodePage::~CodePage() = default;

CodePad* CodePage::pad() const
{
    return m_ui->m_codePad;
}

bool CodePage::onTop() const
{
    return m_manager->currentPageName() == QLatin1String("CodePageClass");
}

void CodePage::retranslate()
{
    m_ui->m_lblBypassActive->setText(
        QCoreApplication::translate("CodePageClass", "WARNING: Bypass Active"));
    m_ui->m_btnRight->setText(QCoreApplication::translate("CodePageClass", ">"));
    m_ui->m_btnLeft->setText(QCoreApplication::translate("CodePageClass", "<"));
    m_ui->m_btnNight->setText(QCoreApplication::translate("CodePageClass", "*1"));
    pad()->retranslate();
}

void CodePage::setTimeout(int ms)
{
    if (ms > 0) {
        m_inactivityTimer->setInterval(ms);
        m_inactivityTimer->setSingleShot(true);
    } else {
        m_inactivityTimer->stop();
    }
}

int CodePage::inactivityInterval() const
{
    return m_inactivityTimer->interval();
}

bool CodePage::inactivityRunning() const
{
    return m_inactivityTimer->isActive();
}

void CodePage::setAlarmStepMs(int ms)
{
    m_alarmTimer->setInterval(ms);
}

void CodePage::setKeepAliveMs(int ms)
{
    m_keepAliveTimer->setInterval(ms);
}

void CodePage::setBypassWarningMs(int ms)
{
    m_bypassWarningTimer->setInterval(ms);
}

void CodePage::showBackButton(bool show)
{
    pad()->showBackButton(show);
}

void CodePage::clearCode()
{
    pad()->clear();
}

void CodePage::setTitleText(const QString& text)
{
    showTitle(text);
}

void CodePage::setTitle(const QString& title, const QString& show)
{
    pad()->clear(show);
    showTitle(title);
}

void CodePage::showTitle(const QString& text)
{
    // A prompt of several lines ("System in Alarm" over "Enter Access Code")
    // takes the largest size at which none of its lines breaks in the
    // title's column; broken at the full size it would read as four ragged
    // lines. A one-line prompt keeps the full size and may wrap once.
    QLabel* title = m_ui->m_lblTitle;
    int px = TitlePx;
    if (text.contains(QLatin1Char('\n'))) {
        title->ensurePolished();
        QFont font = title->font();
        const QStringList lines = text.split(QLatin1Char('\n'));
        // The text's shadow takes 2 px beside the widest line.
        const int room = title->contentsRect().width() - 2;
        for (; px > MinTitlePx; --px) {
            font.setPixelSize(px);
            const QFontMetrics metrics(font);
            if (std::all_of(lines.begin(), lines.end(),
                            [&](const QString& line) { return metrics.horizontalAdvance(line) <= room; }))
                break;
        }
    }
    title->setStyleSheet(QStringLiteral("font: %1px;").arg(px));
    title->setText(text);
}

void CodePage::passwordChar(QChar c)
{
    pad()->passwordChar(c);
}

void CodePage::showBypassWarning(bool show)
{
    m_ui->m_lblBypassActive->setVisible(show);
}

void CodePage::showBlockFrame(bool show)
{
    if (!show)
        m_ui->m_frmBlock->hide();
    else if (!isVisible())
        m_ui->m_frmBlock->show();
}

void CodePage::showIcon(bool show)
{
    m_ui->m_icon->setVisible(show);
    m_ui->m_lblTitle->setAlignment(show ? Qt::AlignTop | Qt::AlignHCenter : Qt::AlignCenter);
    if (show && isVisible())
        m_movie->start();
    else if (!show)
        m_movie->stop();
}

void CodePage::block(const QString& text)
{
    if (!text.isEmpty()) {
        m_ui->m_btnBlock->setText(text);
        m_ui->m_frmBlock->show();
    } else {
        m_ui->m_frmBlock->hide();
        emit setCodepadButton(true);
    }
}

void CodePage::keepAlive()
{
    if (!m_inactivityTimer->isActive())
        return;
    m_inactivityTimer->start();
    emit keepCmdAlive();
}

void CodePage::FuncKeyExitCodePage()
{
    pad()->cancel();
}

void CodePage::restorePageOptions()
{
    m_codeEntered = false;
    // The user-mode flag follows the mode: a prompt for a request inside
    // user functions or access-code programming leaves it on; one that
    // entered neither (a cancelled or refused entry) clears it.
    if (m_manager->userMode() && !userModeEntered())
        m_manager->setUserMode(false);
}

bool CodePage::userModeEntered() const
{
    secpanel::CurPartition* partition = m_manager->curPartition();
    for (const secpanel::Activity* mode :
         {static_cast<secpanel::Activity*>(partition->userFunctions()),
          static_cast<secpanel::Activity*>(partition->accessCodes())}) {
        if (mode && mode->state == secpanel::Activity::Entered)
            return true;
    }
    return false;
}

void CodePage::resetCodeEntered()
{
    m_codeEntered = false;
}

void CodePage::setCurCodeLength(int length)
{
    m_curCodeLength = length;
}

void CodePage::gotCode(QString& code, int len)
{
    Q_UNUSED(len)
    m_codeEntered = true;
    m_answeredPrompt = m_prompts;
    // A code answers this prompt; a later cancel belongs to the next one.
    m_cancelReported = false;
    m_requesterEnded = false;
    emit codeEntered(code);
    emit delayCodeEntered(code);
}

void CodePage::reportCancel()
{
    if (m_cancelReported)
        return;
    m_cancelReported = true;
    // A requester that ends the panel's activity on the cancel (an arming
    // the panel asked a code for) leaves nothing for this page to end.
    const bool open = m_panelActivity;
    emit cancelled();
    m_requesterEnded = open && !m_panelActivity;
}

bool CodePage::orphanedPrompt()
{
    // The requester gave up while the page lay under another (its command
    // timed out and ended its own request): with nothing open at the panel
    // any more the page has nothing to end.
    const bool requesterGone =
        receivers(SIGNAL(codeEntered(QString))) == 0 && receivers(SIGNAL(cancelled())) == 0;
    return requesterGone && !m_manager->panel()->activityPartition();
}

void CodePage::cancelUnshown()
{
    // Not from inside the panel's answer that asked for the code: the end
    // of the activity waits for the panel, whose next request goes out only
    // once that answer's handling is over.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_manager->isInHistory(this))
                return;
            m_codeEntered = false;
            m_cancelReported = false;
            m_requesterEnded = false;
            const bool orphaned = orphanedPrompt();
            reportCancel();
            disconnect(this, &CodePage::codeEntered, nullptr, nullptr);
            disconnect(this, &CodePage::cancelled, nullptr, nullptr);
            if (!m_manager->preUnblank() && !m_requesterEnded && !orphaned)
                exitPageActivity();
        },
        Qt::QueuedConnection);
}

void CodePage::forceExitCodepage()
{
    if (m_codeEntered && onTop()) {
        m_codeEntered = false;
        reportCancel();
    }
    m_manager->pageClosed(this);
}

void CodePage::quitAutoArming(bool ok)
{
    if (ok) {
        m_manager->goHome(false);
        m_manager->enableMenu();
    } else {
        m_manager->back();
    }
}

void CodePage::answerWaitingPanel(int length)
{
    QString filler(length, QLatin1Char('F'));
    gotCode(filler, length);
}

void CodePage::goBackProcess()
{
    const int length = CodePad::codeLength();
    const int typed = m_curCodeLength;
    if (typed == 0 || typed == length) {
        m_waitingForCode = false;
        if (typed != length)
            m_codeEntered = false;
    } else if (m_inactivityTimer->isActive()) {
        // BACK on a partial code.
        m_waitingForCode = false;
        m_codeEntered = false;
    } else if (m_waitingForCode) {
        // The time ran out on a partial code while the panel waits for one:
        // the panel gets an answer and the page stays.
        answerWaitingPanel(length);
        m_waitingForCode = false;
        qCDebug(lcScreens, "void CodePage::goBackProcess() for partial code with length=%d", typed);
        return;
    } else {
        m_codeEntered = false;
    }
    if (onTop())
        emit back();
}

void CodePage::processPageChangeDataNotification(int mt, int td)
{
    qCDebug(lcScreens, "---TD=%d, in Page=%s", td, qPrintable(m_manager->currentPageName()));
    if (mt != PanelCodePage || td <= 0) {
        m_inactivityTimer->stop();
        goBackProcess();
        return;
    }
    if (td == PanelCodeWaitSeconds) {
        m_waitingForCode = true;
        m_keepAliveTimer->start();
    }
    // Clamped first, so a huge wait cannot overflow the milliseconds.
    int seconds = qMin(td, MaxPanelWaitSeconds);
    if (m_manager->isBlanked() && onTop())
        seconds += 3;
    m_inactivityTimer->setSingleShot(true);
    m_inactivityTimer->start(seconds * 1000);
}

void CodePage::timerInvalidDetectionStartTimeoutfunc()
{
    if (m_waitingForCode)
        emit keepCmdAlive();
    else
        m_keepAliveTimer->stop();
}

void CodePage::onEnter()
{
    ++m_entries;
    m_leftWithCode = false;
    m_alarmTypes.fill(false);
    m_cancelReported = false;
    m_requesterEnded = false;
    emit setCodepadButton(true);
    m_inactivityTimer->start();
    if (m_manager->curPartition()->status().alarm)
        m_manager->setDelayPageMode(true);
    buildAlarmList();
    m_alarmTimer->start();
    m_manager->setCodePageMode(true);
    m_codeEntered = false;
}

void CodePage::onExit()
{
    m_manager->setDelayPageMode(false);
    qCDebug(lcScreens, "[fn] -- %s", "virtual void CodePage::onExit()");
    emit codeDone();
    m_leftWithCode = m_codeEntered;
    // In the partition's lead-out the panel has ended its mode, and with it
    // the mode's prompt: the page ends nothing itself. Its requester still
    // hears of the cancel, and ends a request the lead-out left open (an
    // arming asked for its code over the mode's page).
    const bool cancel = !m_codeEntered && !m_manager->curPartition()->isLeadOut() && !orphanedPrompt();
    if (!m_codeEntered)
        reportCancel();
    disconnect(this, &CodePage::codeEntered, nullptr, nullptr);
    disconnect(this, &CodePage::cancelled, nullptr, nullptr);
    if (cancel) {
        // Waiting for the panel runs the keypad's other handlers: a new
        // prompt may open this page again, and what follows would end it.
        const quint64 entry = m_entries;
        if (!m_manager->preUnblank() && !m_requesterEnded)
            exitPageActivity();
        if (m_manager->inBlanking())
            emit closeDelayPage();
        if (m_entries != entry) {
            qCDebug(lcScreens, "CodePage: a new prompt opened while the last one was cancelled");
            return;
        }
    }
    qCDebug(lcScreens, "Stop scanning alarm zones");
    m_inactivityTimer->stop();
    m_alarmTimer->stop();
    restorePageOptions();
    // The code-page mode follows the page: a programming mode that goes on
    // under it keeps the side menu locked through its own flag.
    m_manager->setCodePageMode(false);
    connect(this, &CodePage::onAlarmTimerByDelayPage, this, &CodePage::onAlarmTimer,
            Qt::UniqueConnection);
    m_alarmTypes.fill(false);
    m_keepAliveTimer->stop();
}

void CodePage::proxSwiped(int status)
{
    switch (status) {
    case 0: // accepted
        m_codeEntered = true;
        m_answeredPrompt = m_prompts;
        break;
    case 3: // accepted, a code is still required
        emit setCodepadButton(true);
        break;
    case 4: { // a tag is required
        const int delay = m_manager->curPartition()->delayInfo().state;
        if (delay == 1 || delay == 3)
            showTitle(tr("Present Your Tag"));
        emit setCodepadButton(false);
        break;
    }
    default:
        break;
    }
}

void CodePage::zoneAlarms(int partition, QMap<int, int> alarms)
{
    const secpanel::Partition* current = m_manager->panel()->currentPartition();
    if (!current || partition != current->number())
        return;
    // Every entry of the map counts, whatever its zone number.
    for (auto entry = alarms.constBegin(); entry != alarms.constEnd(); ++entry) {
        const int state = entry.value() & 0xff;
        const int type = (entry.value() >> 8) & 0xff;
        if (state == 1 && type >= 1 && type < AlarmTypeCount)
            m_alarmTypes.setBit(type);
    }
}

void CodePage::buildAlarmList()
{
    if (m_manager->inBlanking()) {
        m_alarmTimer->stop();
        m_ui->m_lblLine1->clear();
        m_ui->m_vkScroll->hide();
        return;
    }
    m_alarmList.clear();
    const secpanel::Partition* partition = m_manager->curPartition();
    const secpanel::Partition::Status& status = partition->status();
    secpanel::Panel* panel = m_manager->panel();
    if (status.fireAlarm)
        m_alarmList << AlarmLabel::lines(panel->fireLabel());
    if (status.coAlarm)
        m_alarmList << AlarmLabel::lines(panel->coLabel());
    if (status.alarm) {
        for (int type = 0; type < AlarmTypeCount; ++type) {
            if (!m_alarmTypes.testBit(type) || hiddenAlarmType(type))
                continue;
            const QString text = PageManager::alarmText(type);
            if (!text.isEmpty())
                m_alarmList << text;
        }
    } else if (m_manager->lowTempWarning() || m_manager->highTempWarning()) {
        if (m_alarmTypes.testBit(HighTempWarningType))
            m_alarmList << PageManager::alarmText(HighTempWarningType);
        if (m_alarmTypes.testBit(LowTempWarningType))
            m_alarmList << PageManager::alarmText(LowTempWarningType);
    } else {
        m_alarmTypes.fill(false);
    }
    for (const secpanel::Zone* zone : partition->zones()) {
        if (!zone->alarm)
            continue;
        m_alarmList << AlarmLabel::lines(zone->label());
    }

    if (m_alarmList.isEmpty()) {
        m_ui->m_vkScroll->hide();
        return;
    }
    m_ui->m_icon->hide();
    m_ui->m_vkScroll->show();
    m_alarmIndex = 0;
    showAlarmEntry();
}

void CodePage::showAlarmEntry()
{
    // Smaller where a line of wide letters would not fit, never clipped.
    TextFit::show(m_ui->m_lblLine1, m_alarmList.value(m_alarmIndex), TextFit::LegiblePx);
}

void CodePage::onAlarmTimer()
{
    ++m_alarmIndex;
    if (m_alarmIndex >= m_alarmList.size())
        buildAlarmList();
    else
        showAlarmEntry();
}

void CodePage::btnDown(QAbstractButton* button)
{
    const QChar key = m_arrowKeys.value(button);
    if (key != QLatin1Char('<') && key != QLatin1Char('>'))
        return;
    // From now on the page's own clock steps the list, until it is left.
    disconnect(this, &CodePage::onAlarmTimerByDelayPage, this, &CodePage::onAlarmTimer);
    m_alarmTimer->stop();
    const int count = m_alarmList.size();
    if (count > 0) {
        m_alarmIndex = key == QLatin1Char('<') ? (m_alarmIndex + count - 1) % count
                                               : (m_alarmIndex + 1) % count;
        showAlarmEntry();
    }
    m_alarmTimer->start();
}

void CodePage::pound()
{
    secpanel::Partition* partition = m_manager->curPartition();
    if (partition->delayInfo().state != 4)
        return;
    qCDebug(lcScreens, "SEND CANCEL AUTO ARMING .................");
    secpanel::Activity* cancelArm = partition->cancelArm();
    if (!cancelArm)
        return;
    auto* cmd = new CancelArmingCmd(m_manager, cancelArm, this);
    connect(cmd, &GeneralCmd::complete, cmd, &QObject::deleteLater);
    connect(cmd, &GeneralCmd::complete, this, &CodePage::quitAutoArming, Qt::QueuedConnection);
    cmd->execute();
}

void CodePage::showEvent(QShowEvent* event)
{
    Page::showEvent(event);
    if (m_ui->m_icon->isVisible())
        m_movie->start();
    m_bypassWarningTimer->start();
}

void CodePage::hideEvent(QHideEvent* event)
{
    m_movie->stop();
    Page::hideEvent(event);
}
