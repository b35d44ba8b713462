/*
 * Reads one stored phone number. fn asks the user functions for entry m_number, and the reply slot
 * emits phoneNumber for a non-empty number before succeeding; other results go to genericResult.
 */
#include "app/commands/PhoneNumberGetCmd.h"

#include "app/framework/PageManager.h"
#include "kivo/Application.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserFunctions.h"

PhoneNumberGetCmd::PhoneNumberGetCmd(PageManager* manager, int number, QObject* parent)
    : GeneralCmd(manager, false, "PhoneNumberGetCmd", parent)
    , m_number(number)
{
}

bool PhoneNumberGetCmd::fn(const QString&)
{
    secpanel::UserFunctions* functions = m_pageManager->curPartition()->userFunctions();
    // Without user functions, fn returns false and no request is sent.
    return functions
           && requestReply([this](int result, const QString& number) { phoneNumberResult(result, number); },
                           [&](QObject* receiver, const char* slot) {
                               return functions->getPhoneNumber(m_number, receiver, slot);
                           });
}

void PhoneNumberGetCmd::phoneNumberResult(int result, const QString& phoneNum)
{
    if (result != kivo::Application::ResultOk) {
        genericResult(result);
        return;
    }
    // An empty number still ends in success, just without the signal.
    if (!phoneNum.isEmpty())
        emit phoneNumber(phoneNum);
    onSuccess();
}
