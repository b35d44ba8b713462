/*
 * Turns a navigation action id into work. run looks up the action's definition and switches on its
 * effect: it either emits a signal for a page the main page owns or builds a panel command. Every
 * command goes through launch, which can forward proximity swipes, deletes the command once it is
 * complete, and executes it. Multi-step flows chain commands through succeeded and complete. User
 * bypass enters the mode, then navCmdGroupBypass bypasses or recalls using the stored
 * m_bypassAction and m_bypassValue, then exitUserBypassAfterGroupBypass cancels the activity.
 */
#include "app/NavLauncher.h"

#include "app/ArmControl.h"
#include "app/commands/ActivateOutputCmd.h"
#include "app/commands/ArmCmd.h"
#include "app/commands/BypassGroupCmd.h"
#include "app/commands/BypassRecallCmd.h"
#include "app/commands/CancelActivityCmd.h"
#include "app/commands/EnterUserBypassCmd.h"
#include "app/commands/LocalPGMCmd.h"
#include "app/commands/PartitionStatusCmd.h"
#include "app/commands/QuickExitCmd.h"
#include "app/commands/ToggleDoorChimeCmd.h"
#include "app/commands/VirtualKeypadEnableCmd.h"
#include "app/framework/AppLog.h"
#include "app/framework/PageManager.h"
#include "app/NavAction.h"
#include "secpanel/CurPartition.h"
#include "secpanel/Output.h"
#include "secpanel/Panel.h"
#include "secpanel/UserBypass.h"

NavLauncher::NavLauncher(PageManager* manager, QObject* parent)
    : QObject(parent)
    , m_manager(manager)
    , m_armControl(new ArmControl(manager, this))
{
}

void NavLauncher::run(int action)
{
    qCDebug(lcApp, "DoNav: %d", action);
    // A null definition means the id has no action at all; it is treated like NoAction.
    const NavAction::Definition* definition = NavAction::definition(action);
    if (!definition) {
        qCDebug(lcApp, "Default action: No action performed!");
        return;
    }
    // What the argument means depends on the effect: arm mode, output number, bypass group,
    // user-functions source or partition number.
    const int argument = definition->argument;
    switch (definition->effect) {
    case NavAction::NoAction:
        qCDebug(lcApp, "Default action: No action performed!");
        break;
    case NavAction::Silent:
        break;
    case NavAction::Arm:
        navCmdArm(argument);
        break;
    case NavAction::ToggleChime: {
        auto* command = new ToggleDoorChimeCmd(m_manager, this);
        // Queued, so navChanged is emitted from the event loop after the command's succeeded
        // emission has returned.
        connect(command, &GeneralCmd::succeeded, this, &NavLauncher::navChanged, Qt::QueuedConnection);
        launch(command, true);
        break;
    }
    case NavAction::GlobalDisarm:
        qCDebug(lcApp, "%s: global disarm ..", "virtual void MainPage::doNav(PageManager::NavOptions)");
    {
        GeneralCmd* command = m_armControl->globalDisarm();
        // Its result comes back later, through the event loop.
        if (m_manager->panel()->isGlobalKeypad())
            connect(command, &GeneralCmd::succeeded, this, &NavLauncher::backToGlobalPage, Qt::QueuedConnection);
        break;
    }
    case NavAction::QuickExit:
        launch(new QuickExitCmd(m_manager, this), false);
        break;
    case NavAction::ActivateOutput:
        navCmdOutput(argument);
        break;
    case NavAction::UserBypass:
        navCmdUserBypass(2, argument);
        break;
    case NavAction::LocalPgm:
        navCmdLocalPgm();
        break;
    case NavAction::UserProgramming:
        emit requestForAccessCodes();
        break;
    case NavAction::UserFunctions:
        emit userFuncKey(OptionsPage::FUNCTIONS_SRC(argument));
        break;
    case NavAction::Troubles:
        emit openTroubles();
        break;
    case NavAction::AlarmMemory:
        emit openAlarmMemory();
        break;
    case NavAction::Photos:
        emit showPhotoPage();
        break;
    case NavAction::VirtualKeypad: {
        auto* command = new VirtualKeypadEnableCmd(m_manager, this);
        connect(command, &GeneralCmd::succeeded, m_manager, &PageManager::showVirtualKeypadPage,
                Qt::QueuedConnection);
        launch(command, false);
        break;
    }
    case NavAction::ZoneStatus:
        navCmdZoneStatus();
        break;
    case NavAction::PartitionStatus: {
        auto* command = new PartitionStatusCmd(m_manager, this);
        connect(command, &GeneralCmd::succeeded, this, &NavLauncher::showPartStatus, Qt::QueuedConnection);
        launch(command, false);
        break;
    }
    case NavAction::SystemTest:
        emit systemTestKey();
        emit userFuncKey(OptionsPage::FromSystemTestKey);
        break;
    case NavAction::SelectPartition:
        // The argument is a 1-based partition number and the signal takes a 0-based index:
        // argument 3 gives index 2.
        emit partitionFuncKey(OptionsPage::FromPartitionKey, argument - 1);
        break;
    }
}

void NavLauncher::navCmdArm(int mode)
{
    auto* command = new ArmCmd(m_manager, mode, 0, this);
    // On a global keypad home is the lock page: the road ends on the global
    // page instead, which takes the code page away as going home does.
    if (!m_manager->panel()->isGlobalKeypad())
        connect(command, &GeneralCmd::succeeded, m_manager, [this] { m_manager->goHome(); }, Qt::QueuedConnection);
    else
        connect(command, &GeneralCmd::succeeded, this, &NavLauncher::backToGlobalPage, Qt::QueuedConnection);
    // true: a proximity tag swiped at the panel is passed on to the arm command.
    launch(command, true);
}

void NavLauncher::navCmdOutput(int number)
{
    const QVector<secpanel::Output*> outputs = m_manager->curPartition()->outputs();
    // Example: with four outputs, number 4 activates outputs.at(3), while 0 or 5 is logged and
    // ignored.
    if (number < 1 || number > outputs.size()) {
        qCDebug(lcApp, "%s: Output number is out of range!", "void MainPage::navCmdOutput(int)");
        return;
    }
    launch(new ActivateOutputCmd(m_manager, outputs.at(number - 1)->activate(), this), false);
}

void NavLauncher::navCmdLocalPgm()
{
    launch(new LocalPGMCmd(m_manager, m_manager->curPartition()->localPGMAct(), this), false);
}

GeneralCmd* NavLauncher::enterUserBypass()
{
    // Alarm memory may keep the panel in an activity the keypad opened,
    // which has to end before the bypass mode can start; with none open at
    // the panel there is nothing to end.
    if (m_manager->curPartition()->status().alarmMemory && m_manager->panel()->activityPartition())
        m_manager->exitPageActivity();
    auto* command = new EnterUserBypassCmd(m_manager, m_manager->curPartition()->userBypass(), this);
    return command;
}

void NavLauncher::navCmdUserBypass(int action, int value)
{
    // Stored in members because navCmdGroupBypass runs later as an argument-less slot. A second
    // call before the first chain finishes overwrites them.
    m_bypassAction = action;
    m_bypassValue = value;
    GeneralCmd* command = enterUserBypass();
    // Not queued, unlike the other follow-ups, so the bypass command starts from within the
    // succeeded emission.
    connect(command, &GeneralCmd::succeeded, this, &NavLauncher::navCmdGroupBypass);
    launch(command, true);
}

void NavLauncher::navCmdZoneStatus()
{
    GeneralCmd* command = enterUserBypass();
    connect(command, &GeneralCmd::succeeded, this, &NavLauncher::showZoneStatusPage, Qt::QueuedConnection);
    launch(command, true);
}

void NavLauncher::navCmdGroupBypass()
{
    GeneralCmd* command = nullptr;
    // A value of 0 chooses a recall of the last bypasses instead of a group bypass.
    if (m_bypassValue != 0)
        command = new BypassGroupCmd(m_manager, m_bypassAction, m_bypassValue, this);
    else
        command = new BypassRecallCmd(m_manager, m_bypassAction, m_bypassValue, this);
    // The bypass mode is left whatever the outcome.
    connect(command, &GeneralCmd::complete, this, &NavLauncher::exitUserBypassAfterGroupBypass);
    launch(command, false);
}

void NavLauncher::exitUserBypassAfterGroupBypass()
{
    launch(new CancelActivityCmd(m_manager, m_manager->curPartition()->cancelUserActivity(), this), false);
}

void NavLauncher::launch(GeneralCmd* command, bool tags)
{
    // The connection ends by itself when the command is deleted, because the command is the
    // receiver.
    if (tags)
        connect(m_manager->panel(), &secpanel::Panel::proxSwiped, command, &GeneralCmd::proxSwiped);
    // Connected before execute, so a complete signal emitted during execute still schedules the
    // deletion. Success and failure both lead to deletion.
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    command->execute();
}
