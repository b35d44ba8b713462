#include "app/commands/VirtualKeypadEnableCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/Panel.h"

const CommandDescriptor VirtualKeypadEnableCmd::descriptor = {
    QT_TRANSLATE_NOOP("VirtualKeypadEnableCmd", "Entering Keypad Mode"),
    QT_TRANSLATE_NOOP("VirtualKeypadEnableCmd", "Failed to enter Keypad Mode"),
    NoResultMessages,
};

VirtualKeypadEnableCmd::VirtualKeypadEnableCmd(PageManager* manager, QObject* parent)
    : GeneralCmd(manager, false, "VirtualKeypadEnableCmd", &descriptor, parent)
{
}

bool VirtualKeypadEnableCmd::fn(const QString&)
{
    return requestResult([this](QObject* receiver, const char* slot) {
        return m_pageManager->panel()->virtualKeypadEnable(true, receiver, slot);
    });
}

void VirtualKeypadEnableCmd::successFeedback()
{
}
