/*
 * Reads one user's access code from the current partition. fn() starts the read through
 * requestReply, whose reply lands in accessCodesResult(); that either emits accessCode and calls
 * onSuccess(), or reports the failure through the shared result handling or the failure text.
 */
#include "app/commands/AccessCodeGetCmd.h"

#include "app/framework/AppLog.h"
#include "app/framework/PageManager.h"
#include "kivo/Application.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/CurPartition.h"

AccessCodeGetCmd::AccessCodeGetCmd(PageManager* manager, int user, QObject* parent)
    : GeneralCmd(manager, false, "AccessCodeGetCmd", parent)
    , m_user(user)
{
}

bool AccessCodeGetCmd::fn(const QString&)
{
    secpanel::AccessCodes* codes = m_pageManager->curPartition()->accessCodes();
    // With no access-codes object the command fails before any request; the count 1 asks for just
    // this user's code.
    return codes
           && requestReply([this](int result, const QStringList& read) { accessCodesResult(result, read); },
                           [&](QObject* receiver, const char* slot) {
                               return codes->getAccessCodes(m_user, 1, receiver, slot);
                           });
}

void AccessCodeGetCmd::accessCodesResult(int result, const QStringList& codes)
{
    // Any result other than ResultOk gets the shared result messages and tones.
    if (result != kivo::Application::ResultOk) {
        genericResult(result);
        return;
    }
    if (codes.isEmpty()) {
        // Nothing to hand on: a read without its value has failed.
        qCWarning(lcApp, "AccessCodeGetCmd: the panel answered the code read of user %d without a code", m_user);
        showMessage(translated(m_descriptor->failure));
        onFail();
        return;
    }
    // Only the first code in the reply is used; it is emitted before onSuccess() is called.
    emit accessCode(codes.first());
    onSuccess();
}
