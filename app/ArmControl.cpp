/*
 * Starts arm, disarm and global disarm requests, each as a new command object built on the page
 * manager and parented to this object.
 */
#include "app/ArmControl.h"

#include "app/commands/ArmCmd.h"
#include "app/commands/DisarmCmd.h"
#include "app/commands/GlobalDisarmCmd.h"
#include "app/framework/AppLog.h"
#include "app/framework/PageManager.h"
#include "secpanel/Panel.h"

ArmControl::ArmControl(PageManager* manager, QObject* parent)
    : QObject(parent)
    , m_pageManager(manager)
{
}

void ArmControl::arm(int mode, int partition)
{
    launch(new ArmCmd(m_pageManager, mode, partition, this));
}

void ArmControl::disarm()
{
    launch(new DisarmCmd(m_pageManager, this));
}

GeneralCmd* ArmControl::globalDisarm()
{
    qCDebug(lcApp, "%s", "void ArmControl::globalDisarm()");
    auto* command = new GlobalDisarmCmd(m_pageManager, this);
    launch(command);
    return command;
}

// Each command is wired to the panel's prox swipes and deletes itself after completion; execute
// runs last so both connections exist before the command can report complete.
void ArmControl::launch(GeneralCmd* command)
{
    connect(m_pageManager->panel(), &secpanel::Panel::proxSwiped, command, &GeneralCmd::proxSwiped);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    command->execute();
}
