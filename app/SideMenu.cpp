#include "app/SideMenu.h"

#include "app/commands/PartitionStatusCmd.h"
#include "app/framework/AppLog.h"
#include "app/framework/ImageButton.h"
#include "app/framework/Settings.h"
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

const char kGlobalHome[] = "HomePageGlobalClass";
const char kGlobalLock[] = "HomePageKeypadClass";
const char kDelayPage[] = "DelayPage";
const char kStatusPage[] = "StatusPageClass";

using Widgets = std::initializer_list<QWidget*>;

} // namespace

SideMenu::SideMenu(MainPage* main)
    : QObject(main)
    , m_main(main)
{
}

bool SideMenu::arming() const
{
    return m_main->m_curPartition->delayInfo().state == 4;
}

void SideMenu::globalOrLocalButtons()
{
    MainPage& m = *m_main;
    if (m.m_panel->isGlobalKeypad()) {
        const QString top = m.currentPageName();
        m.m_btnPartitions->setEnabled(top == QLatin1String(kGlobalHome));
        m.m_stkBtns->setEnabled(top == QLatin1String(kGlobalLock));
        m.m_btnPartitions->show();
        m.m_btnOutputs->hide();
    } else {
        m.m_btnOutputs->show();
        m.m_btnOutputs->setEnabled(true);
        m.m_btnPartitions->hide();
    }
}

void SideMenu::setPageOptions()
{
    MainPage& m = *m_main;
    qCDebug(lcApp, "------SETPAGEOPTIONS_NEW_IMPLEMENTATION----------------------------------%s",
            qPrintable(m.currentPageName()));

    if (!m.isEnrolled()) {
        for (QWidget* item : Widgets{m.m_stkBtns, m.m_btnOutputs, m.m_btnOptions, m.m_btnFAP, m.m_btnPartitions})
            item->hide();
    } else {
        for (QWidget* item : Widgets{m.m_stkBtns, m.m_btnOptions, m.m_btnFAP}) {
            item->setEnabled(true);
            item->show();
        }
        globalOrLocalButtons();
        m.m_codePage->showBackButton(true);
        if (Settings::instance()->emergencyOptions() == 0)
            m.m_btnFAP->hide();

        m.checkTrbIcon();

        // Locked out, dark, bus fault or arming: no way into the menus.
        const bool blocked = m.m_locked || m.m_inBlanking || m.m_lumenFault || arming();
        const bool menuMode = m.m_installerMode || m.m_userMode || m.m_codePageMode;
        if (blocked || menuMode || m.m_emergencyMode || m.m_delayPageMode) {
            for (QWidget* item : Widgets{m.m_stkBtns, m.m_btnOutputs, m.m_btnPartitions, m.m_btnOptions})
                item->setEnabled(false);
        }
        if (menuMode)
            m.m_stkBtns->hide();
        if (m.m_emergencyMode || m.m_lumenFault || m.m_installerMode)
            m.m_btnFAP->setEnabled(false);
        if (blocked)
            m.m_codePage->showBackButton(false);
    }

    ScreenSaver::setEnabled(m.isAtHome());
}

void SideMenu::enableMenu()
{
    MainPage& m = *m_main;
    m.m_btnOptions->setEnabled(true);
    m.m_stkBtns->setEnabled(true);
    globalOrLocalButtons();
    m.m_btnFAP->setEnabled(true);
}

quint8 SideMenu::indicatorState() const
{
    MainPage& m = *m_main;
    const bool troubles = m.m_curPartition->status().troubles;
    bool alarmMemory = false;
    if (m.m_panel->isGlobalKeypad()) {
        for (int n = 1; n <= Settings::MaxPartitions && !alarmMemory; ++n) {
            const secpanel::Partition* part = m.partition(n);
            alarmMemory = part && part->isValid() && part->status().alarmMemory;
        }
    } else {
        alarmMemory = m.m_curPartition->status().alarmMemory
                      && !(m.m_curPartition->isArmed() && !Settings::instance()->displayAlarm());
    }
    return (troubles ? TroublesBit : 0) | (alarmMemory ? AlarmMemoryBit : 0) | (m.hasBanner() ? BannerBit : 0);
}

void SideMenu::setIndicatorPage(int page)
{
    m_main->m_stkBtns->setCurrentIndex(page);
}

void SideMenu::checkTrbIcon()
{
    MainPage& m = *m_main;
    m.m_trbAlrState = indicatorState();
    switch (m.m_trbAlrState) {
    case 0:
        setIndicatorPage(TroublesPage);
        m.m_trbToggleTimer->stop();
        m.m_stkBtns->hide();
        return;
    case TroublesBit:
    case AlarmMemoryBit:
    case BannerBit:
        setIndicatorPage(m.m_trbAlrState == TroublesBit ? TroublesPage
                         : m.m_trbAlrState == AlarmMemoryBit ? AlarmsPage
                                                              : BannerPage);
        m.m_trbToggleTimer->stop();
        toggleStack();
        m.m_stkBtns->show();
        return;
    default:
        // Each check moves the indicator on by two steps; the timer then
        // moves it on every interval.
        toggleStack();
        toggleStack();
        m.m_stkBtns->show();
        m.m_trbToggleTimer->start();
        return;
    }
}

void SideMenu::toggleStack()
{
    const int i = m_main->m_stkBtns->currentIndex();
    switch (m_main->m_trbAlrState) {
    case TroublesBit | AlarmMemoryBit:
        setIndicatorPage(i < 2 ? 1 - i : TroublesPage);
        break;
    case TroublesBit | BannerBit:
        setIndicatorPage(i == TroublesPage ? BannerPage : TroublesPage);
        break;
    case AlarmMemoryBit | BannerBit:
        setIndicatorPage(i == AlarmsPage ? BannerPage : AlarmsPage);
        break;
    case TroublesBit | AlarmMemoryBit | BannerBit:
        setIndicatorPage((i + 1) % 3);
        break;
    default:
        qCDebug(lcApp, "No toggle needed ....");
        break;
    }
}

bool SideMenu::isRotating() const
{
    return m_main->m_trbToggleTimer->isActive();
}

void SideMenu::setToggleInterval(int ms)
{
    m_main->m_trbToggleTimer->setInterval(ms);
}

void SideMenu::trouble()
{
    MainPage& m = *m_main;
    const QString top = m.currentPageName();
    if (top == QLatin1String(kDelayPage) || top == QLatin1String(kStatusPage)) {
        qCDebug(lcApp, "currentPage=%s, don't run trouble function yet", qPrintable(top));
        return;
    }
    qCDebug(lcApp, "currentPage=%s, run trouble function", qPrintable(top));
    qCDebug(lcApp, "[fn] - %s", "void MainPage::trouble()");
    qCDebug(lcApp, "Going to trouble/alarm selection page...");
    m.m_trbAlrPage->retranslate();
    m.showPage(m.m_trbAlrPage, true);
}

void SideMenu::showOptionsPage()
{
    MainPage& m = *m_main;
    if (m.isInHistory(m.m_optionsPage)) {
        qCDebug(lcApp, "In History: going back to Options");
        m.backTo(m.m_optionsPage);
        return;
    }
    qCDebug(lcApp, "Entering OptionsPage");
    m.m_optionsPage->onEnter();
    m.showPage(m.m_optionsPage);
}

void SideMenu::onBtnPartitionsClicked()
{
    auto* command = new PartitionStatusCmd(m_main, m_main);
    connect(command, &GeneralCmd::succeeded, m_main, &MainPage::showPartStatus, Qt::QueuedConnection);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    command->execute();
}
