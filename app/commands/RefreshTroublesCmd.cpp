/*
 * Builds a request command that asks the troubles object to refresh its list, with no success
 * tone.
 */
#include "app/commands/RefreshTroublesCmd.h"

#include "secpanel/Troubles.h"

#include <QPointer>

RefreshTroublesCmd::RefreshTroublesCmd(PageManager* manager, secpanel::Troubles* troubles, QObject* parent)
    : RequestCmd(manager, false, "RefreshTroublesCmd",
                 [troubles = QPointer<secpanel::Troubles>(troubles)](const QString&, QObject* receiver,
                                                                      const char* slot) {
                     // The captured QPointer becomes null if the troubles object is deleted, so
                     // the send then fails.
                     return troubles && troubles->refresh(receiver, slot);
                 },
                 parent)
{
}

void RefreshTroublesCmd::successFeedback()
{
}
