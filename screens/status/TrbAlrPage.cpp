#include "screens/status/TrbAlrPage.h"

#include "app/commands/AlarmMemoryGetCmd.h"
#include "app/commands/CancelActivityCmd.h"
#include "app/commands/ReadTroublesCmd.h"
#include "app/framework/PageManager.h"
#include "screens/status/AlarmMemoryPage.h"
#include "screens/status/ScreensLog.h"
#include "screens/status/StatusTiming.h"
#include "screens/status/TroublePage.h"
#include "secpanel/AlarmMemory.h"
#include "secpanel/CurPartition.h"
#include "secpanel/Panel.h"
#include "secpanel/Troubles.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// Partitions a global keypad looks at for alarm memory.
constexpr int MaxPartitions = 8;

} // namespace

TrbAlrPage::TrbAlrPage(PageManager* manager, QWidget* parent)
    : ButtonPage(manager, parent)
    , m_troublePage(new TroublePage(manager, this))
    , m_alarmMemoryPage(new AlarmMemoryPage(manager, this))
    , m_globalDisarmWaitMs(GlobalDisarmWaitMs)
{
    setObjectName(QStringLiteral("TrbAlrPage"));
    retranslate();
}

void TrbAlrPage::retranslate()
{
    switch (m_manager->trbAlrState()) {
    case 1:
        setTitle(tr("Troubles"));
        break;
    case 2:
        setTitle(tr("Alarms"));
        break;
    case 3:
        setTitle(tr("Troubles & Alarms"));
        break;
    case 4:
        setTitle(tr("Banner"));
        break;
    case 5:
        setTitle(tr("Troubles & Banner"));
        break;
    case 6:
        setTitle(tr("Banner & Alarms"));
        break;
    case 7:
        setTitle(tr("Troubles & Alarms & Banner"));
        break;
    default:
        qCDebug(lcScreens, "No cased defined ....");
        break;
    }
}

void TrbAlrPage::setup()
{
    secpanel::CurPartition* current = m_manager->curPartition();
    secpanel::Panel* panel = m_manager->panel();
    m_lastPartIndex = panel->m_currentIndex;
    m_prevPartIndex = panel->m_currentIndex;
    connect(current, &secpanel::Partition::partitionArmStateChangedToDisarm, this, &TrbAlrPage::checkAlarmMem);
    // The end of the troubles mode sends the keypad home. This runs while
    // only the panel's system partition exists, and that one is dropped
    // once the panel reports its partitions: the binding follows the
    // current partition through every change instead.
    connect(current, &secpanel::CurPartition::partitionChanged, this, &TrbAlrPage::bindTroubles);
    bindTroubles();
    connect(current, &secpanel::Partition::partitionDisArmAlarmStateChanged, this,
            &TrbAlrPage::checkAlarmMemDisarmState);
    connect(panel, &secpanel::Panel::alarmMemoryUpdated, this, &TrbAlrPage::alarmMemoryUpdated);
    connect(panel, &secpanel::Panel::curPartChanged, this, &TrbAlrPage::curPartChanged);
}

void TrbAlrPage::bindTroubles()
{
    disconnect(m_troublesBinding);
    if (secpanel::Troubles* troubles = m_manager->curPartition()->troubles())
        m_troublesBinding = connect(troubles, &secpanel::Activity::exited, this, [this] { m_manager->goHome(false); });
}

void TrbAlrPage::onEnter()
{
    // With one kind of message the page opens it and leaves at once; the
    // return-home time set below then serves the page it opened.
    updateTrbAlrPage();
    m_forceGetAlarm = false;
    m_manager->setHomeTimeout(PageTimeoutMs);
    ButtonPage::onEnter();
}

void TrbAlrPage::onExit()
{
    // The trouble list it hands over to keeps the time going.
    if (!m_manager->isInHistory(m_troublePage))
        m_manager->setHomeTimeout(-1);
}

bool TrbAlrPage::alarmMemoryPresent() const
{
    if (!m_manager->panel()->isGlobalKeypad())
        return m_manager->curPartition()->status().alarmMemory;
    for (int n = 1; n <= MaxPartitions; ++n) {
        const secpanel::Partition* partition = m_manager->partition(n);
        if (partition && partition->isValid() && partition->status().alarmMemory)
            return true;
    }
    return false;
}

void TrbAlrPage::updateTrbAlrPage()
{
    QList<ButtonDef> items;
    auto add = [&](const QString& text, const char* member) {
        ButtonDef item;
        item.text = text;
        item.receiver = this;
        item.member = member;
        items.append(item);
    };
    if (m_manager->curPartition()->status().troubles)
        add(tr("Troubles"), SLOT(troubles()));
    if (alarmMemoryPresent())
        add(tr("Alarms"), SLOT(alarmsForceGetAlarm()));
    if (m_manager->hasBanner())
        add(tr("Banner"), SLOT(banners()));
    buildButtons(items);

    if (items.size() == 1 && m_manager->isInHistory(this)) {
        btnClicked(0);
        close();
    }
}

void TrbAlrPage::showNotice(const QString& text)
{
    m_manager->showAlert(text, 0, TroubleNoticeMs, false);
}

void TrbAlrPage::openTroubles()
{
    if (m_manager->curPartition()->status().troubles)
        troubles();
    else
        showNotice(tr("No Troubles"));
}

void TrbAlrPage::troubles()
{
    auto* command = new ReadTroublesCmd(m_manager, m_manager->curPartition()->troubles(), this);
    connect(m_manager->panel(), &secpanel::Panel::proxSwiped, command, &GeneralCmd::proxSwipedwithDelay);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    connect(command, &GeneralCmd::succeeded, this, &TrbAlrPage::showTroubles);
    command->execute();
}

void TrbAlrPage::showTroubles()
{
    m_manager->showPage(m_troublePage, false);
    close();
}

void TrbAlrPage::openAlarmMemory(int)
{
    if (!alarmMemoryPresent()) {
        showNotice(tr("No Alarm Memory"));
        return;
    }
    m_forceGetAlarm = true;
    readAlarms();
}

void TrbAlrPage::alarmsForceGetAlarm()
{
    m_forceGetAlarm = true;
    m_globalDisarm = false;
    readAlarms();
}

// The first-check flag is for the automatic checks alone: the current
// partition announces itself as disarmed when the keypad starts, and that
// first check must not open the alarm memory. A person's tap on "Alarms"
// or the alarm memory key always reads it.
void TrbAlrPage::alarms()
{
    if (m_firstAlarmCheck) {
        m_firstAlarmCheck = false;
        return;
    }
    readAlarms();
}

void TrbAlrPage::readAlarms()
{
    if (!m_forceGetAlarm) {
        // The alarm memory the panel has delivered to the model already.
        showAlarms();
        return;
    }
    auto* command = new AlarmMemoryGetCmd(m_manager, m_manager->curPartition()->alarmMemory(), this);
    connect(m_manager->panel(), &secpanel::Panel::proxSwiped, command, &GeneralCmd::proxSwipedwithDelay);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    connect(command, &GeneralCmd::succeeded, this, &TrbAlrPage::showAlarms);
    command->execute();
}

void TrbAlrPage::showAlarms()
{
    m_forceGetAlarm = false;
    m_alarmMemUpdated = false;
    m_manager->showPage(m_alarmMemoryPage, false);
    close();
}

void TrbAlrPage::banners()
{
    m_manager->showBannerScrollingPage();
}

void TrbAlrPage::alarmMemoryUpdated()
{
    m_alarmMemUpdated = true;
}

void TrbAlrPage::curPartChanged()
{
    const int index = m_manager->panel()->m_currentIndex;
    if (m_manager->panel()->isGlobalKeypad() && index != m_lastPartIndex)
        m_lastPartIndex = index;
}

void TrbAlrPage::checkAlarmMem()
{
    const int index = m_manager->panel()->m_currentIndex;
    if (m_manager->panel()->isGlobalKeypad()) {
        m_lastPartIndex = index;
        return;
    }
    // The partition shown has just changed: its disarmed state is no news.
    if (index != m_lastPartIndex) {
        m_lastPartIndex = index;
        return;
    }
    if (m_manager->curPartition()->status().alarmMemory) {
        alarms();
        return;
    }
    if (m_firstAlarmCheck)
        m_firstAlarmCheck = false;
    else
        showNotice(tr("No Alarm Memory"));
}

void TrbAlrPage::checkAlarmMemDisarmState()
{
    // The partition the keypad stands on when this comes first (the pages
    // may be built before the panel's capabilities set it).
    const int index = m_manager->panel()->m_currentIndex;
    if (m_firstDisarmState) {
        m_firstDisarmState = false;
        m_prevPartIndex = index;
        return;
    }
    if (index != m_prevPartIndex) {
        m_prevPartIndex = index;
        return;
    }
    // The alarm's end opens nothing at the panel: a cancel goes only to an
    // entry the panel model still holds open, naming its partition.
    secpanel::Partition* open = m_manager->panel()->activityPartition();
    if (!open)
        return;
    qCDebug(lcScreens, "checkAlarmMemDisarmState send cancel activity, curPart=%d, prevPart=%d", index,
            m_prevPartIndex);
    auto* command = new CancelActivityCmd(m_manager, open->cancelUserActivity(), this);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    command->execute();
}

void TrbAlrPage::checkAlarmMemWithIndex(int n)
{
    const bool global = m_manager->panel()->isGlobalKeypad();
    if (global && (m_globalDisarm || m_manager->currentPageName() == QLatin1String("AlarmMemoryPage"))) {
        qCDebug(lcScreens, "-------------return duo to global disarm in progress, at parNum=%d", n);
        return;
    }
    m_globalDisarm = false;
    if (!global)
        return;

    bool present = false;
    if (n >= 1) {
        const secpanel::Partition* partition = m_manager->partition(n);
        present = partition && partition->isValid() && partition->status().alarmMemory;
    } else {
        present = alarmMemoryPresent();
    }
    if (!present) {
        showNotice(tr("No Alarm Memory"));
        return;
    }
    secpanel::AlarmMemory* memory = m_manager->curPartition()->alarmMemory();
    if (!memory)
        return;
    memory->toFront();
    // Only alarm memory the panel reported since the page was last opened
    // opens it again.
    if (memory->hasNext() && m_alarmMemUpdated)
        alarms();
}

void TrbAlrPage::globalDisarmInProgress(bool on)
{
    if (on) {
        m_globalDisarm = true;
        return;
    }
    // Once: the end is reported again by every status that follows.
    if (!m_globalDisarm || m_globalDisarmEnding)
        return;
    m_globalDisarmEnding = true;
    // The partitions' own disarm reports arrive meanwhile and are let go
    // (the flag is still set): one check covers them all. The status that
    // ended the global disarm brings its own reports once this call has
    // returned, so the flag is cleared and the check made only after them.
    QEventLoop wait;
    QTimer::singleShot(m_globalDisarmWaitMs, &wait, &QEventLoop::quit);
    wait.exec();
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_globalDisarmEnding = false;
            if (!m_globalDisarm)
                return;
            m_globalDisarm = false;
            checkAlarmMemWithIndex(0);
        },
        Qt::QueuedConnection);
}
