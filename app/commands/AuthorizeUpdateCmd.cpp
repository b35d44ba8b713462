/*
 * Wraps the panel's update authorisation as a GeneralCmd so it gets the usual status text, failure
 * text and completion.
 */
#include "app/commands/AuthorizeUpdateCmd.h"

#include "app/framework/PageManager.h"
#include "kivo/Application.h"
#include "kivo/Message.h"
#include "secpanel/Panel.h"

AuthorizeUpdateCmd::AuthorizeUpdateCmd(PageManager* manager, QObject* parent)
    : GeneralCmd(manager, false, "AuthorizeUpdateCmd", parent)
{
}

bool AuthorizeUpdateCmd::fn(const QString&)
{
    return requestResult([this](QObject* receiver, const char* slot) {
        if (!m_pageManager->panel()->authorizeUpdate())
            return false;
        // With no panel reply to wait for, the slot is called back with ResultOk, so
        // requestResult's normal success path runs.
        kivo::Application::Message::callBack(receiver, slot, kivo::Application::ResultOk);
        return true;
    });
}

void AuthorizeUpdateCmd::successFeedback()
{
}
