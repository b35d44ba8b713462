#include "screens/programming/OptionsPage.h"

#include "app/commands/EnterAccessCodesCmd.h"
#include "app/commands/EnterInstallerFuncsCmd.h"
#include "app/commands/EnterUserFuncsCmd.h"
#include "app/commands/PartitionStatusCmd.h"
#include "app/commands/ToggleDoorChimeCmd.h"
#include "app/commands/UnlockGlobalKeypadCmd.h"
#include "app/commands/UnlockPartSelectPageCmd.h"
#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "screens/programming/InstallerProgPage.h"
#include "screens/programming/ProgrammingTiming.h"
#include "screens/programming/SelectUserPage.h"
#include "screens/programming/UserFunctionsPage.h"
#include "screens/status/CodePage.h"
#include "screens/status/PartStatusPage.h"
#include "screens/status/ScreensLog.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/CurPartition.h"
#include "secpanel/InstallerFunctions.h"
#include "secpanel/Panel.h"
#include "secpanel/UserFunctions.h"

#include <QTimer>

#include <utility>

namespace {

// Lead-in and lead-out mode numbers of the programming modes.
constexpr int InstallerMode = 0;
constexpr int AccessCodesMode = 1;
constexpr int UserFunctionsMode = 2;

bool isProgrammingMode(int mode)
{
    return mode >= InstallerMode && mode <= UserFunctionsMode;
}

} // namespace

OptionsPage::OptionsPage(PageManager* manager, QWidget* parent)
    : ButtonPage(manager, parent)
    , m_selectUserPage(new SelectUserPage(manager, this))
    , m_installerPage(new InstallerProgPage(manager, this))
    , m_userFunctionsPage(new UserFunctionsPage(manager, this))
    , m_selectTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("OptionsPage"));

    connect(this, &OptionsPage::dateTimeProgramFuncKey, m_userFunctionsPage, &UserFunctionsPage::requestForDateTime);
    connect(this, &OptionsPage::systemTestFuncKey, m_userFunctionsPage, &UserFunctionsPage::requestForSystemTest);

    m_selectTimer->setObjectName(QStringLiteral("m_selectTimer"));
    m_selectTimer->setSingleShot(true);
    m_selectTimer->setInterval(SelectUserPageDelayMs);
    connect(m_selectTimer, &QTimer::timeout, this, &OptionsPage::delayedShowSelectPage);

    if (auto* partStatus = qobject_cast<PartStatusPage*>(manager->partStatusPage()))
        connect(this, &OptionsPage::selectPartitionFuncKey, partStatus, &PartStatusPage::selectPart);
    connect(this, &OptionsPage::vkShowBackButton, manager, &PageManager::vkShowBackButton);

    retranslate();
}

void OptionsPage::setSelectPageDelay(int ms)
{
    m_selectTimer->setInterval(ms);
}

void OptionsPage::setup()
{
    if (secpanel::Activity* installer = m_manager->panel()->m_installerFunctions)
        connect(installer, &secpanel::Activity::exited, this, &OptionsPage::returnToMe);
    secpanel::CurPartition* partition = m_manager->curPartition();
    connect(partition, &secpanel::CurPartition::partitionChanged, this, &OptionsPage::followPartition);
    connect(partition, &secpanel::Partition::leadOutChanged, this, &OptionsPage::handleLeadOut);
    connect(partition, &secpanel::Partition::leadInChanged, this, &OptionsPage::handleLeadIn);
    followPartition();
}

void OptionsPage::followPartition()
{
    for (secpanel::Activity* old : {m_userFunctionsActivity.data(), m_accessCodesActivity.data()}) {
        if (old)
            disconnect(old, &secpanel::Activity::exited, this, &OptionsPage::returnToMe);
    }
    secpanel::CurPartition* partition = m_manager->curPartition();
    m_userFunctionsActivity = partition->userFunctions();
    m_accessCodesActivity = partition->accessCodes();
    for (secpanel::Activity* activity : {m_userFunctionsActivity.data(), m_accessCodesActivity.data()}) {
        if (activity)
            connect(activity, &secpanel::Activity::exited, this, &OptionsPage::returnToMe);
    }
}

void OptionsPage::onEnter()
{
    m_manager->setHomeTimeout(PageTimeoutMs);
    const bool global = m_manager->panel()->isGlobalKeypad();
    const bool modes = !(global && m_manager->onHomePageGlobal());
    setItemEnabled(ItemAccessCodes, modes);
    setItemEnabled(ItemInstaller, modes);
    setItemEnabled(ItemUserFunctions, modes);
    setItemEnabled(ItemChime, !global);
    setItemEnabled(ItemPartitionStatus, Settings::instance()->keypadAssignedPartition != 0);
    setItemEnabled(ItemKeypadMode, true);
    ButtonPage::onEnter();
}

void OptionsPage::onExit()
{
    m_manager->setHomeTimeout(-1);
}

void OptionsPage::setupPartStatusPage()
{
    if (Page* page = m_manager->partStatusPage())
        page->setup();
}

void OptionsPage::retranslate()
{
    setTitle(tr("OPTIONS"));
    QList<bool> enabled;
    for (ButtonItem* item : qAsConst(m_items))
        enabled << !item->disabled;
    buildButtons({
        {tr("Access Codes"), this, SLOT(requestForAccessCodes())},
        {tr("Installer Menu"), this, SLOT(requestForInstallerMenu())},
        {tr("User Functions"), this, SLOT(requestForUserFunctions())},
        {m_chimeOn ? tr("Chime Enabled") : tr("Chime Disabled"), this, SLOT(requestForChimeDisabled())},
        {tr("Partition Status"), this, SLOT(requestForPartitionStatusUnlock())},
        {tr("Keypad Mode"), this, SLOT(requestForKeypadMode())},
    });
    // A language change keeps what the last entry enabled.
    for (int i = 0; i < enabled.size(); ++i)
        setItemEnabled(i, enabled.at(i));
    refresh();
}

void OptionsPage::updateChimeButton(bool on)
{
    // Every partition status repeats the chime; only a change ends a code
    // entry (the chime's own), not each status that comes meanwhile.
    const bool changed = on != m_chimeOn;
    m_chimeOn = on;
    setItemText(ItemChime, on ? tr("Chime Enabled") : tr("Chime Disabled"));
    refresh();
    if (changed)
        emit chimChanged();
}

void OptionsPage::requestForAccessCodes()
{
    auto* command = new EnterAccessCodesCmd(m_manager, m_manager->curPartition()->accessCodes(), this);
    connect(m_manager->panel(), &secpanel::Panel::proxSwiped, command, &GeneralCmd::proxSwiped);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    connect(command, &GeneralCmd::complete, this, &OptionsPage::resetPageOptions);
    m_manager->setUserMode(true);
    command->execute();
}

void OptionsPage::requestForInstallerMenu()
{
    secpanel::Activity* installer = m_manager->panel()->m_installerFunctions;
    if (!installer) {
        qCWarning(lcScreens, "OptionsPage: the panel has no installer programming");
        return;
    }
    auto* command = new EnterInstallerFuncsCmd(m_manager, installer, this);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    connect(command, &GeneralCmd::complete, this, &OptionsPage::resetPageOptions);
    connect(command, &GeneralCmd::succeeded, this, &OptionsPage::showInstaller, Qt::QueuedConnection);
    m_manager->setInstallerMode(true);
    command->execute();
}

OptionsPage::FUNCTIONS_SRC OptionsPage::checkedSource(int source)
{
    if (source >= FromOptions && source <= FromPartitionKey)
        return FUNCTIONS_SRC(source);
    qCWarning(lcScreens, "OptionsPage: request origin %d out of range, taken as the menu", source);
    return FromOptions;
}

void OptionsPage::requestForUserFunctions(OptionsPage::FUNCTIONS_SRC source)
{
    m_source = checkedSource(source);
    auto* command = new EnterUserFuncsCmd(m_manager, m_manager->curPartition()->userFunctions(), this);
    connect(m_manager->panel(), &secpanel::Panel::proxSwiped, command, &GeneralCmd::proxSwiped);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    connect(command, &GeneralCmd::complete, this, &OptionsPage::resetPageOptions);
    connect(command, &GeneralCmd::succeeded, this, &OptionsPage::showUserFunctions, Qt::QueuedConnection);
    m_manager->setUserMode(true);
    command->execute();
}

void OptionsPage::requestForChimeDisabled()
{
    auto* command = new ToggleDoorChimeCmd(m_manager, this);
    connect(m_manager->panel(), &secpanel::Panel::proxSwiped, command, &GeneralCmd::proxSwiped);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    command->execute();
}

void OptionsPage::requestForPartitionStatusUnlock()
{
    auto* command = new UnlockPartSelectPageCmd(m_manager, m_manager->curPartition()->unlockPartSelectPage(), this);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    connect(command, &GeneralCmd::succeeded, this, &OptionsPage::simulateGkpdUnlock, Qt::QueuedConnection);
    command->execute();
}

void OptionsPage::simulateGkpdUnlock()
{
    auto* command = new UnlockGlobalKeypadCmd(m_manager, m_manager->curPartition()->unlockGlobalKeypad(), this);
    connect(m_manager->panel(), &secpanel::Panel::proxSwiped, command, &GeneralCmd::proxSwiped);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    connect(
        command, &GeneralCmd::succeeded, this, [this] { requestForPartitionStatus(); }, Qt::QueuedConnection);
    command->execute();
}

void OptionsPage::requestForPartitionStatus(OptionsPage::FUNCTIONS_SRC source, int index)
{
    m_source = checkedSource(source);
    m_partitionIndex = index;
    auto* command = new PartitionStatusCmd(m_manager, this);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    connect(command, &GeneralCmd::succeeded, this, &OptionsPage::forceExitCodepage);
    connect(command, &GeneralCmd::succeeded, this, &OptionsPage::showPartStatus, Qt::QueuedConnection);
    command->execute();
}

void OptionsPage::requestForKeypadMode()
{
    m_manager->doNav(PageManager::NavVirtualKeypad);
    emit vkShowBackButton(true);
}

void OptionsPage::showInstaller()
{
    m_manager->stopCodePageTimeout();
    showModePage(m_installerPage, InstallerMode);
}

void OptionsPage::showUserFunctions()
{
    m_manager->stopCodePageTimeout();
    switch (m_source) {
    case FromSystemTestKey:
        showModePage(nullptr, UserFunctionsMode);
        m_userFunctionsPage->setFunctionKeyEntry();
        emit systemTestFuncKey();
        break;
    case FromDateTimeKey:
        showModePage(nullptr, UserFunctionsMode);
        m_userFunctionsPage->setFunctionKeyEntry();
        emit dateTimeProgramFuncKey();
        break;
    case FromOptions:
    case FromPartitionKey:
        // The panel is in user functions: the menu shows, so that its BACK,
        // the home key and the home timer end the mode.
        showModePage(m_userFunctionsPage, UserFunctionsMode);
        break;
    }
}

void OptionsPage::showModePage(Page* page, int mode)
{
    // An alarm or a delay took the screen since the code was given: the
    // mode's menu does not go over it, and the mode it would have ended ends
    // at the panel now, as when the alarm clears the menu away.
    if (page && m_manager->currentPageName() == QLatin1String("DelayPage")) {
        qCDebug(lcScreens, "OptionsPage: the delay page is up, mode %d ends instead of showing its menu", mode);
        endModeLeftBehind(modeActivity(mode));
        if (mode == InstallerMode)
            m_manager->setInstallerMode(false);
        else
            m_manager->setUserMode(false);
        return;
    }
    // The code entry that the mode took its code from is spent: it leaves
    // the history, so that leaving the mode comes back here, not to it. A
    // command queued meanwhile (an arming) may have put its status over it.
    // It is closed through the page manager once the menu is over it; its
    // code was taken, so it reports no cancel and the panel hears nothing.
    // Its own cleanup clears the user-mode flag, which the mode entered
    // keeps. A prompt that came on it since (an arming the panel asks a
    // code for) is no spent entry: it stays.
    Page* status = m_manager->currentPage();
    if (status && status->objectName() != QLatin1String("StatusPageClass"))
        status = nullptr;
    Page* spent = spentEntry();
    const bool userMode = m_manager->userMode();
    if (page)
        m_manager->showPage(page, false);
    if (spent) {
        m_manager->pageClosed(spent);
        m_manager->setUserMode(userMode);
    }
    // Where the mode's pages close to when the mode ends: this page, or the
    // page a function key entered the mode from; not the status that was
    // on top as the mode came, which its command closes.
    m_modeBase = m_manager->pageUnder(page);
    if (m_modeBase && m_modeBase == status)
        m_modeBase = m_manager->pageUnder(status);
}

void OptionsPage::showPartStatus()
{
    if (m_source == FromPartitionKey && m_partitionIndex >= 0) {
        const int partitions = m_manager->panel()->m_partitions.size();
        if (m_partitionIndex < partitions) {
            emit selectPartitionFuncKey(m_partitionIndex);
            return;
        }
        qCWarning(lcScreens, "OptionsPage: partition key for partition %d of %d, showing the partition status",
                  m_partitionIndex + 1, partitions);
    }
    if (Page* page = m_manager->partStatusPage())
        m_manager->showPage(page, false);
}

void OptionsPage::showCodeProg()
{
    m_manager->stopCodePageTimeout();
    m_selectTimer->start();
}

void OptionsPage::delayedShowSelectPage()
{
    m_selectTimer->stop();
    // A prompt that came on the code page since the mode's code was given
    // (an arming the panel asks a code for) is answered or given up first;
    // the user selection follows if the mode is still on by then.
    Page* entry = codeEntryOnTop();
    if (entry && livePrompt(entry)) {
        qCDebug(lcScreens, "OptionsPage: a prompt is up, the user selection waits for it");
        m_selectTimer->start();
        return;
    }
    if (!m_accessCodesActivity || m_accessCodesActivity->state != secpanel::Activity::Entered) {
        qCDebug(lcScreens, "OptionsPage: access-code programming ended before the user selection showed");
        dropSelection();
        return;
    }
    showModePage(m_selectUserPage, AccessCodesMode);
}

Page* OptionsPage::codeEntryOnTop() const
{
    Page* top = m_manager->currentPage();
    Page* entry = top && top->objectName() == QLatin1String("StatusPageClass") ? m_manager->pageUnder(top) : top;
    return entry && entry->objectName() == QLatin1String("CodePageClass") ? entry : nullptr;
}

bool OptionsPage::livePrompt(const Page* entry)
{
    const auto* codePage = qobject_cast<const CodePage*>(entry);
    return codePage && !codePage->spent();
}

Page* OptionsPage::spentEntry() const
{
    Page* entry = codeEntryOnTop();
    return entry && !livePrompt(entry) ? entry : nullptr;
}

void OptionsPage::dropSelection()
{
    // The code entry the mode took its code from, still up, asks for
    // nothing: it goes without a word to the panel.
    m_selectTimer->stop();
    if (Page* spent = spentEntry())
        m_manager->pageClosed(spent);
}

void OptionsPage::returnToMe()
{
    // A mode that ends before its user selection showed has none to show.
    if (m_selectTimer->isActive())
        dropSelection();
    m_manager->backTo(m_manager->isInHistory(m_modeBase) ? m_modeBase.data() : this);
}

void OptionsPage::handleLeadIn(int mode)
{
    if (!isProgrammingMode(mode))
        qCDebug(lcScreens, "OptionsPage: lead-in of mode %d is not a programming mode", mode);
    if (!m_manager->vkMode() && mode == AccessCodesMode)
        showCodeProg();
}

void OptionsPage::handleLeadOut(int mode)
{
    if (!isProgrammingMode(mode)) {
        qCDebug(lcScreens, "OptionsPage: lead-out of mode %d is not a programming mode", mode);
    } else if (!m_manager->vkMode()) {
        // The panel has ended the mode: its activity ends here too, so the
        // pages left on the way back have nothing more to tell the panel.
        if (secpanel::Activity* activity = modeActivity(mode))
            activity->setState(secpanel::Activity::Idle);
        returnToMe();
    }
    m_manager->curPartition()->clearLeadOut();
}

secpanel::Activity* OptionsPage::modeActivity(int mode) const
{
    switch (mode) {
    case InstallerMode:
        return m_manager->panel()->m_installerFunctions;
    case AccessCodesMode:
        return m_accessCodesActivity;
    case UserFunctionsMode:
        return m_userFunctionsActivity;
    default:
        return nullptr;
    }
}

void OptionsPage::resetPageOptions(bool ok)
{
    if (ok)
        return;
    if (m_manager->installerMode())
        m_manager->setInstallerMode(false);
    else if (m_manager->userMode())
        m_manager->setUserMode(false);
}
