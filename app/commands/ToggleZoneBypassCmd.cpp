#include "app/commands/ToggleZoneBypassCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserBypass.h"
#include "secpanel/Zone.h"

#include <QPointer>

ToggleZoneBypassCmd::ToggleZoneBypassCmd(PageManager* manager, secpanel::Zone* zone, QObject* parent)
    : RequestCmd(manager, false, "ToggleZoneBypassCmd",
                 [manager, zone = QPointer<secpanel::Zone>(zone)](const QString&, QObject* receiver,
                                                                  const char* slot) {
                     secpanel::UserBypass* bypass = manager->curPartition()->userBypass();
                     // The flag is read when the request goes, so a code asked for
                     // in between cannot make it stale.
                     return zone && bypass && bypass->bypassZone(zone, !zone->bypassed, receiver, slot);
                 },
                 parent)
{
}
