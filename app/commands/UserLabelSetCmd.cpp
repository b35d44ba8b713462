/*
 * Builds a request command that writes the label given at creation for one user. It plays no
 * success or failure tone.
 */
#include "app/commands/UserLabelSetCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/CurPartition.h"

UserLabelSetCmd::UserLabelSetCmd(PageManager* manager, int user, const QString& label, QObject* parent)
    : RequestCmd(manager, false, "UserLabelSetCmd",
                 [manager, user, label](const QString&, QObject* receiver, const char* slot) {
                     secpanel::AccessCodes* codes = manager->curPartition()->accessCodes();
                     // The label is captured at creation, so a later edit on the page does not
                     // change what is sent.
                     return codes && codes->setUserLabel(user, label, receiver, slot);
                 },
                 parent)
{
}

void UserLabelSetCmd::successFeedback()
{
}

void UserLabelSetCmd::failureFeedback(int)
{
}
