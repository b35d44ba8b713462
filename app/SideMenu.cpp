/*
 * Controls the MainForm side-menu buttons and the trouble, alarm and banner indicator stack.
 * setPageOptions recomputes which buttons are visible and enabled from enrollment, global or local
 * keypad, the page modes and arming. checkTrbIcon builds a bit mask of what the indicator has to
 * show and stores it in the page modes. It then either shows one page or starts m_toggleTimer,
 * whose toggleStack reads the mask back from the page modes to rotate the pages. The remaining
 * methods open the trouble and alarm page, the options page and the partition status.
 */
#include "app/SideMenu.h"

#include "app/commands/PartitionStatusCmd.h"
#include "app/framework/AppLog.h"
#include "app/framework/AppTiming.h"
#include "app/framework/ImageButton.h"
#include "app/framework/Settings.h"
#include "app/MainForm.h"
#include "app/MainPage.h"
#include "devices/ui/ScreenSaver.h"
#include "screens/programming/OptionsPage.h"
#include "screens/status/CodePage.h"
#include "screens/status/TrbAlrPage.h"
#include "secpanel/CurPartition.h"
#include "secpanel/Panel.h"

#include <QStackedWidget>
#include <QTimer>

namespace {

// Compared with currentPageName to tell which page is on top.
const char kGlobalHome[] = "HomePageGlobalClass";
const char kGlobalLock[] = "HomePageKeypadClass";
const char kDelayPage[] = "DelayPage";
const char kStatusPage[] = "StatusPageClass";

using Widgets = std::initializer_list<QWidget*>;

} // namespace

SideMenu::SideMenu(MainPage* main, const MainForm& form, PageModes* modes, const Pages& pages)
    : QObject(main)
    , m_main(main)
    , m_form(form)
    , m_modes(modes)
    , m_pages(pages)
    , m_toggleTimer(new QTimer(this))
{
    // The timer is created stopped; only checkTrbIcon starts it.
    m_toggleTimer->setInterval(IndicatorToggleMs);
    connect(m_toggleTimer, &QTimer::timeout, this, &SideMenu::toggleStack);
}

bool SideMenu::arming() const
{
    return m_main->curPartition()->delayInfo().state == 4;
}

void SideMenu::globalOrLocalButtons()
{
    MainPage& m = *m_main;
    if (m.panel()->isGlobalKeypad()) {
        const QString top = m.currentPageName();
        // On a global keypad the partitions button works only on the global home page and the
        // indicator only on the lock page.
        m_form.btnPartitions->setEnabled(top == QLatin1String(kGlobalHome));
        m_form.stkBtns->setEnabled(top == QLatin1String(kGlobalLock));
        m_form.btnPartitions->show();
        m_form.btnOutputs->hide();
    } else {
        m_form.btnOutputs->show();
        m_form.btnOutputs->setEnabled(true);
        m_form.btnPartitions->hide();
    }
}

void SideMenu::setPageOptions()
{
    MainPage& m = *m_main;
    qCDebug(lcApp, "------SETPAGEOPTIONS_NEW_IMPLEMENTATION----------------------------------%s",
            qPrintable(m.currentPageName()));

    // An unenrolled keypad hides every menu button and changes no enabled state.
    if (!m.isEnrolled()) {
        for (QWidget* item :
             Widgets{m_form.stkBtns, m_form.btnOutputs, m_form.btnOptions, m_form.btnFAP, m_form.btnPartitions})
            item->hide();
    } else {
        for (QWidget* item : Widgets{m_form.stkBtns, m_form.btnOptions, m_form.btnFAP}) {
            item->setEnabled(true);
            item->show();
        }
        // Runs after the three buttons are enabled, so its own enabling of the global or local
        // buttons follows theirs.
        globalOrLocalButtons();
        if (m_pages.codePage)
            m_pages.codePage->showBackButton(true);
        if (Settings::instance()->emergencyOptions() == 0)
            m_form.btnFAP->hide();

        // Runs before the blocking checks below, so the disabling and hiding that follow override
        // what it shows.
        checkTrbIcon();

        // Locked out, dark, bus fault or arming: no way into the menus.
        const bool blocked = m_modes->locked() || m_modes->inBlanking() || m_modes->busFault() || arming();
        const bool menuMode = m_modes->installerMode() || m_modes->userMode() || m_modes->codePageMode();
        // Blocked buttons are disabled, not hidden; FAP is left to the narrower check below.
        if (blocked || menuMode || m_modes->emergencyMode() || m_modes->delayPageMode()) {
            for (QWidget* item : Widgets{m_form.stkBtns, m_form.btnOutputs, m_form.btnPartitions, m_form.btnOptions})
                item->setEnabled(false);
        }
        if (indicatorGivesWay())
            m_form.stkBtns->hide();
        if (m_modes->emergencyMode() || m_modes->busFault() || m_modes->installerMode())
            m_form.btnFAP->setEnabled(false);
        if (blocked && m_pages.codePage)
            m_pages.codePage->showBackButton(false);
    }

    // The screen saver is allowed only on the home page, and this is reached whether or not the
    // keypad is enrolled.
    ScreenSaver::setEnabled(m.isAtHome());
}

bool SideMenu::indicatorGivesWay() const
{
    // The programming modes and the code pages take the indicator's place.
    // The alarm page (a code page in the delay-page mode) keeps it: troubles
    // that stand stay in sight through the alarm and its wrong codes.
    return m_modes->installerMode() || m_modes->userMode()
           || (m_modes->codePageMode() && !m_modes->delayPageMode());
}

void SideMenu::enableMenu()
{
    m_form.btnOptions->setEnabled(true);
    m_form.stkBtns->setEnabled(true);
    globalOrLocalButtons();
    m_form.btnFAP->setEnabled(true);
}

quint8 SideMenu::indicatorState() const
{
    MainPage& m = *m_main;
    // Troubles come from the current partition only, even on a global keypad.
    const bool troubles = m.curPartition()->status().troubles;
    bool alarmMemory = false;
    if (m.panel()->isGlobalKeypad()) {
        // Stops at the first partition with alarm memory; missing or invalid partitions count as
        // none.
        for (int n = 1; n <= Settings::MaxPartitions && !alarmMemory; ++n) {
            const secpanel::Partition* part = m.partition(n);
            alarmMemory = part && part->isValid() && part->status().alarmMemory;
        }
    } else {
        // On a local keypad the alarm memory is hidden while the partition is armed and
        // displayAlarm is off.
        alarmMemory = m.curPartition()->status().alarmMemory
                      && !(m.curPartition()->isArmed() && !Settings::instance()->displayAlarm());
    }
    // Example: troubles plus a banner give TroublesBit | BannerBit, which starts the rotation.
    return (troubles ? TroublesBit : 0) | (alarmMemory ? AlarmMemoryBit : 0) | (m_modes->hasBanner() ? BannerBit : 0);
}

void SideMenu::setIndicatorPage(int page)
{
    m_form.stkBtns->setCurrentIndex(page);
}

void SideMenu::checkTrbIcon()
{
    const quint8 state = indicatorState();
    m_modes->setTrbAlrState(state);
    switch (state) {
    // Nothing to show: the indicator is hidden and the rotation stops.
    case 0:
        setIndicatorPage(TroublesPage);
        m_toggleTimer->stop();
        m_form.stkBtns->hide();
        return;
    case TroublesBit:
    case AlarmMemoryBit:
    case BannerBit:
        setIndicatorPage(state == TroublesBit ? TroublesPage : state == AlarmMemoryBit ? AlarmsPage : BannerPage);
        m_toggleTimer->stop();
        // With a single bit set, toggleStack reaches its default case and only logs, so the chosen
        // page stays.
        toggleStack();
        m_form.stkBtns->setVisible(!indicatorGivesWay());
        return;
    default:
        // Each check moves the indicator on by two steps; the timer then
        // moves it on every interval.
        toggleStack();
        toggleStack();
        m_form.stkBtns->setVisible(!indicatorGivesWay());
        m_toggleTimer->start();
        return;
    }
}

void SideMenu::toggleStack()
{
    const int i = m_form.stkBtns->currentIndex();
    switch (m_modes->trbAlrState()) {
    case TroublesBit | AlarmMemoryBit:
        // Indices 0 and 1 swap; any other index goes to TroublesPage.
        setIndicatorPage(i < 2 ? 1 - i : TroublesPage);
        break;
    case TroublesBit | BannerBit:
        setIndicatorPage(i == TroublesPage ? BannerPage : TroublesPage);
        break;
    case AlarmMemoryBit | BannerBit:
        setIndicatorPage(i == AlarmsPage ? BannerPage : AlarmsPage);
        break;
    case TroublesBit | AlarmMemoryBit | BannerBit:
        // Cycles through indices 0, 1 and 2.
        setIndicatorPage((i + 1) % 3);
        break;
    default:
        qCDebug(lcApp, "No toggle needed ....");
        break;
    }
}

bool SideMenu::isRotating() const
{
    return m_toggleTimer->isActive();
}

void SideMenu::setToggleInterval(int ms)
{
    m_toggleTimer->setInterval(ms);
}

void SideMenu::trouble()
{
    MainPage& m = *m_main;
    const QString top = m.currentPageName();
    // A trouble request is put off while the delay or status page is on top.
    if (top == QLatin1String(kDelayPage) || top == QLatin1String(kStatusPage)) {
        qCDebug(lcApp, "currentPage=%s, don't run trouble function yet", qPrintable(top));
        return;
    }
    qCDebug(lcApp, "currentPage=%s, run trouble function", qPrintable(top));
    qCDebug(lcApp, "[fn] - %s", "void MainPage::trouble()");
    qCDebug(lcApp, "Going to trouble/alarm selection page...");
    // Retranslated before it is shown, so its texts follow the current language.
    m_pages.trbAlrPage->retranslate();
    m.showPage(m_pages.trbAlrPage, true);
}

void SideMenu::showOptionsPage()
{
    MainPage& m = *m_main;
    // A page already in history is returned to with backTo instead of being shown again, and
    // onEnter is not called.
    if (m.isInHistory(m_pages.optionsPage)) {
        qCDebug(lcApp, "In History: going back to Options");
        m.backTo(m_pages.optionsPage);
        return;
    }
    qCDebug(lcApp, "Entering OptionsPage");
    m_pages.optionsPage->onEnter();
    m.showPage(m_pages.optionsPage);
}

void SideMenu::onBtnPartitionsClicked()
{
    // Parented to the main page; on success showPartStatus is queued, and the command deletes
    // itself once complete.
    auto* command = new PartitionStatusCmd(m_main, m_main);
    connect(command, &GeneralCmd::succeeded, m_main, &MainPage::showPartStatus, Qt::QueuedConnection);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    command->execute();
}
