/*
 * Sends the panel a request to turn its virtual keypad on, with no success tone.
 */
#include "app/commands/VirtualKeypadEnableCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/Panel.h"

VirtualKeypadEnableCmd::VirtualKeypadEnableCmd(PageManager* manager, QObject* parent)
    : GeneralCmd(manager, false, "VirtualKeypadEnableCmd", parent)
{
}

bool VirtualKeypadEnableCmd::fn(const QString&)
{
    return requestResult([this](QObject* receiver, const char* slot) {
        // true turns the keypad on; the disable command sends false through the same call.
        return m_pageManager->panel()->virtualKeypadEnable(true, receiver, slot);
    });
}

void VirtualKeypadEnableCmd::successFeedback()
{
}
