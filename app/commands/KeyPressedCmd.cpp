#include "app/commands/KeyPressedCmd.h"

#include "app/framework/AppLog.h"
#include "app/framework/PageManager.h"
#include "kivo/Message.h"
#include "secpanel/Panel.h"

KeyPressedCmd::KeyPressedCmd(PageManager* manager, int key, QObject* parent)
    : RequestCmd(manager, false, "KeyPressedCmd",
                 [manager, key](const QString&, QObject* receiver, const char* slot) {
                     qCDebug(lcApp, "[fn] -- %s", "virtual bool KeyPressedCmd::fn(const QString&)");
                     manager->panel()->keyPress(key);
                     // Result 0 as a queued call, like every result, so the
                     // command never ends inside its own request.
                     kivo::Application::Message::callBack(receiver, slot, kivo::Application::ResultOk);
                     return true;
                 },
                 parent)
{
}

void KeyPressedCmd::successFeedback()
{
}
