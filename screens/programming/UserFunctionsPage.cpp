/*
 * The User Functions menu is built as thirteen buttons, each of which shows a child page, starts
 * one panel command, or starts a command and shows a page when it succeeds. Commands go through
 * run, which deletes each one when it completes. The enabling of partition-only items and of
 * Authorize Update is kept in m_global and m_authorizeEnabled and is reapplied whenever either one
 * changes. When setFunctionKeyEntry has been called, the first of three events (the date page
 * completing, a system test ending, or a failed date or test command) sends ExitModeCmd. Later
 * events do nothing.
 */
#include "screens/programming/UserFunctionsPage.h"

#include "app/commands/AuthorizeUpdateCmd.h"
#include "app/commands/AutoArmTimeGetCmd.h"
#include "app/commands/AutoArmToggleCmd.h"
#include "app/commands/CallupEnableCmd.h"
#include "app/commands/CraneToggleCmd.h"
#include "app/commands/ExitModeCmd.h"
#include "app/commands/LateToOpenTimeGetCmd.h"
#include "app/commands/LateToOpenToggleCmd.h"
#include "app/commands/PartModeUserWalkTestSetCmd.h"
#include "app/commands/ReadTimeCmd.h"
#include "app/commands/SystemTestStartCmd.h"
#include "app/framework/PageManager.h"
#include "screens/programming/AutoArmTimePage.h"
#include "screens/programming/DateTimePage.h"
#include "screens/programming/EventBufferPage.h"
#include "screens/programming/KeypadConfigPage.h"
#include "screens/programming/PhoneEditPage.h"
#include "screens/programming/SmsProgPage.h"
#include "screens/status/ScreensLog.h"
#include "secpanel/CurPartition.h"
#include "secpanel/KivoPanel.h"
#include "secpanel/UserFunctions.h"

#include <utility>

namespace {

// The items a global keypad cannot use: one partition's tests and schedules.
constexpr UserFunctionsPage::Item PartitionItems[] = {
    UserFunctionsPage::ItemSystemTest,  UserFunctionsPage::ItemAutoArmTime, UserFunctionsPage::ItemAutoArmControl,
    UserFunctionsPage::ItemWalkTest,    UserFunctionsPage::ItemLateToOpen,  UserFunctionsPage::ItemLateToOpenTime,
};

} // namespace

UserFunctionsPage::UserFunctionsPage(PageManager* manager, QWidget* parent)
    : ButtonPage(manager, parent)
    , m_eventBufferPage(new EventBufferPage(manager, this))
    , m_dateTimePage(new DateTimePage(manager, this))
    , m_autoArmPage(new AutoArmTimePage(manager, this, true))
    , m_lateToOpenPage(new AutoArmTimePage(manager, this, false))
    , m_keypadConfigPage(new KeypadConfigPage(manager, this))
    , m_smsPage(new SmsProgPage(manager, this))
{
    setObjectName(QStringLiteral("UserFunctionsPage"));
    retranslate();
    // The global-keypad signal is connected only when the panel is a KivoPanel; onEnter also reads
    // the mode, so other panels still get correct enabling.
    if (auto* panel = qobject_cast<secpanel::KivoPanel*>(manager->panel()))
        connect(panel, qOverload<bool>(&secpanel::KivoPanel::isGlobalKeypad), this,
                &UserFunctionsPage::onGlobalKeypadModeButtonStatus);
    // A function key's function is done: the date and time page has been
    // left (queued, so that a way home finishes first), or the system test
    // has ended.
    connect(m_dateTimePage, &DateTimePage::complete, this, &UserFunctionsPage::endFunctionKeyEntry,
            Qt::QueuedConnection);
    connect(manager->panel(), &secpanel::Panel::systemTest, this, [this](bool running) {
        if (!running)
            endFunctionKeyEntry();
    });
}

void UserFunctionsPage::retranslate()
{
    setTitle(tr("User Functions"));
    // The list's positions match the Item values 0 to 12, which applyEnabling passes to
    // setItemEnabled; keep both in the same order.
    buildButtons({
        {tr("Time && Date"), this, SLOT(requestForDateTime())},
        {tr("System Test"), this, SLOT(requestForSystemTest())},
        {tr("Auto Arm Time"), this, SLOT(requestForAutoArmTime())},
        {tr("Auto Arm Control"), this, SLOT(requestForAutoArmControl())},
        {tr("Event Buffer"), this, SLOT(requestForEventBuffer())},
        {tr("Keypad Config"), this, SLOT(requestForKeypadConfig())},
        {tr("System Serv/Crane"), this, SLOT(requestForToggleCrane())},
        {tr("User Callup"), this, SLOT(requestForUserCallup())},
        {tr("SMS Programming"), this, SLOT(requestForSMSProg())},
        {tr("Walk Test"), this, SLOT(requestForWalkTest())},
        {tr("Late to Open"), this, SLOT(requestForLateToOpen())},
        {tr("Late to Open Time"), this, SLOT(requestForLateToOpenTime())},
        {tr("Authorize Update"), this, SLOT(requestForAuthorizeUpdate())},
    });
    // Freshly built buttons receive the current global and authorize states before they are shown.
    applyEnabling();
    refresh();
}

void UserFunctionsPage::applyEnabling()
{
    // On a global keypad every item in PartitionItems is disabled; on a partition keypad all of
    // them are enabled again.
    for (Item item : PartitionItems)
        setItemEnabled(item, !m_global);
    setItemEnabled(ItemAuthorizeUpdate, m_authorizeEnabled);
}

void UserFunctionsPage::setAuthorizeUpdateButtonStatus(bool enabled)
{
    m_authorizeEnabled = enabled;
    applyEnabling();
}

void UserFunctionsPage::onGlobalKeypadModeButtonStatus(bool global)
{
    m_global = global;
    applyEnabling();
}

void UserFunctionsPage::onEnter()
{
    // While the menu is shown, the home timeout is 30000 ms (PageTimeoutMs); onExit replaces it
    // with -1.
    m_manager->setHomeTimeout(PageTimeoutMs);
    // The mode is read from the panel on every entry, not only taken from the signal, because the
    // signal exists only for KivoPanel.
    m_global = m_manager->panel()->isGlobalKeypad();
    applyEnabling();
    ButtonPage::onEnter();
}

void UserFunctionsPage::onExit()
{
    endModeLeftBehind(m_manager->curPartition()->userFunctions());
    // Every way out of the menu clears the user-mode flag and undoes the timeout that onEnter set.
    m_manager->setUserMode(false);
    m_manager->setHomeTimeout(-1);
}

bool UserFunctionsPage::onBack(bool)
{
    // The result of exitActivity decides whether the page stays: true means the panel refused to
    // leave and the menu remains.
    return exitActivity(m_manager->curPartition()->userFunctions());
}

void UserFunctionsPage::run(GeneralCmd* command)
{
    // The delete is connected before execute, so a command that completes during execute is still
    // deleted.
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    command->execute();
}

void UserFunctionsPage::setFunctionKeyEntry()
{
    m_functionKeyEntry = true;
}

void UserFunctionsPage::endFunctionKeyEntry()
{
    // std::exchange returns the old flag and clears it. If the flag was not set (the menu was
    // entered normally, or the mode already ended), nothing is sent, so several completions send
    // ExitModeCmd only once.
    if (!std::exchange(m_functionKeyEntry, false))
        return;
    m_manager->setUserMode(false);
    // The flag is cleared before the exit command starts, so the page manager leaves user mode
    // whatever the panel answers.
    run(new ExitModeCmd(m_manager, m_manager->curPartition()->userFunctions(), this));
}

void UserFunctionsPage::requestForDateTime()
{
    auto* command = new ReadTimeCmd(m_manager, this);
    connect(command, &GeneralCmd::succeeded, this, &UserFunctionsPage::showTimePage);
    // A failed time read ends a function-key entry; the date page is never shown, so its complete
    // signal will not come.
    connect(command, &GeneralCmd::complete, this, [this](bool ok) {
        if (!ok)
            endFunctionKeyEntry();
    });
    run(command);
}

void UserFunctionsPage::showTimePage()
{
    m_manager->showPage(m_dateTimePage, false);
}

void UserFunctionsPage::requestForSystemTest()
{
    auto* command = new SystemTestStartCmd(m_manager, this);
    connect(command, &GeneralCmd::succeeded, this, &UserFunctionsPage::doSystemTest);
    // As with the date: when the start fails, the system test will not end, so a function-key
    // entry is ended here.
    connect(command, &GeneralCmd::complete, this, [this](bool ok) {
        if (!ok)
            endFunctionKeyEntry();
    });
    run(command);
}

void UserFunctionsPage::doSystemTest()
{
    m_manager->startSystemTest();
}

void UserFunctionsPage::requestForAutoArmTime()
{
    auto* command = new AutoArmTimeGetCmd(m_manager, this);
    // The times go straight into the auto-arm page, which is shown only if the command succeeds.
    connect(command, &AutoArmTimeGetCmd::autoArmTimes, m_autoArmPage, &AutoArmTimePage::setTimes);
    connect(command, &GeneralCmd::succeeded, this, &UserFunctionsPage::showAutoArmTime);
    run(command);
}

void UserFunctionsPage::showAutoArmTime()
{
    m_manager->showPage(m_autoArmPage, false);
}

void UserFunctionsPage::requestForAutoArmControl()
{
    run(new AutoArmToggleCmd(m_manager, this));
}

void UserFunctionsPage::requestForEventBuffer()
{
    secpanel::UserFunctions* functions = m_manager->curPartition()->userFunctions();
    // When the partition has no user functions, the event page gets a null iterator and null
    // functions.
    m_eventBufferPage->setIterator(functions ? functions->eventIterator() : nullptr, functions);
    m_manager->showPage(m_eventBufferPage, false);
}

void UserFunctionsPage::requestForKeypadConfig()
{
    m_manager->showPage(m_keypadConfigPage, false);
}

void UserFunctionsPage::requestForToggleCrane()
{
    run(new CraneToggleCmd(m_manager, this));
}

void UserFunctionsPage::requestForUserCallup()
{
    run(new CallupEnableCmd(m_manager, this));
}

void UserFunctionsPage::requestForSMSProg()
{
    m_manager->showPage(m_smsPage, false);
}

void UserFunctionsPage::requestForWalkTest()
{
    auto* command = new PartModeUserWalkTestSetCmd(m_manager, this);
    connect(command, &GeneralCmd::succeeded, this, &UserFunctionsPage::doWalkTest);
    run(command);
}

void UserFunctionsPage::doWalkTest()
{
    // The walk test's display follows the panel's walk-test notice.
}

void UserFunctionsPage::requestForLateToOpen()
{
    run(new LateToOpenToggleCmd(m_manager, this));
}

void UserFunctionsPage::requestForLateToOpenTime()
{
    auto* command = new LateToOpenTimeGetCmd(m_manager, this);
    // The late-to-open page is a second AutoArmTimePage (built with false), filled and shown the
    // same way as auto-arm.
    connect(command, &LateToOpenTimeGetCmd::lateToOpenTimes, m_lateToOpenPage, &AutoArmTimePage::setTimes);
    connect(command, &GeneralCmd::succeeded, this, &UserFunctionsPage::showLateToOpenTime);
    run(command);
}

void UserFunctionsPage::showLateToOpenTime()
{
    m_manager->showPage(m_lateToOpenPage, false);
}

void UserFunctionsPage::requestForAuthorizeUpdate()
{
    // The command is started before the manager goes home, and the home timeout is then cleared.
    run(new AuthorizeUpdateCmd(m_manager, this));
    m_manager->onHomeButton();
    m_manager->setHomeTimeout(-1);
}
