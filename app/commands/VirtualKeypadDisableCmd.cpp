/*
 * Builds a request command that turns the panel's virtual keypad off, with no success tone.
 */
#include "app/commands/VirtualKeypadDisableCmd.h"

#include "app/framework/AppLog.h"
#include "app/framework/PageManager.h"
#include "secpanel/Panel.h"

VirtualKeypadDisableCmd::VirtualKeypadDisableCmd(PageManager* manager, QObject* parent)
    : RequestCmd(manager, false, "VirtualKeypadDisableCmd",
                 [manager](const QString&, QObject* receiver, const char* slot) {
                     // Logs each send at debug level under the app category.
                     qCDebug(lcApp, "[fn] -- %s", "virtual bool VirtualKeypadDisableCmd::fn(const QString&)");
                     // false turns the keypad off; the enable command sends true through the same
                     // call.
                     return manager->panel()->virtualKeypadEnable(false, receiver, slot);
                 },
                 parent)
{
}

void VirtualKeypadDisableCmd::successFeedback()
{
}
