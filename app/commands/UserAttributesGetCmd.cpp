/*
 * Reads one user's attribute set. fn() asks the current partition's access codes for one user
 * starting at m_user and routes the answer to attributesResult(). A failed result goes to
 * genericResult(). A success with no sets shows the failure text and fails. Otherwise the first
 * set is emitted and the command succeeds.
 */
#include "app/commands/UserAttributesGetCmd.h"

#include "app/framework/AppLog.h"
#include "app/framework/PageManager.h"
#include "kivo/Application.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/CurPartition.h"

UserAttributesGetCmd::UserAttributesGetCmd(PageManager* manager, int user, QObject* parent)
    : GeneralCmd(manager, false, "UserAttributesGetCmd", parent)
    , m_user(user)
{
}

bool UserAttributesGetCmd::fn(const QString&)
{
    secpanel::AccessCodes* codes = m_pageManager->curPartition()->accessCodes();
    return codes
           && requestReply([this](int result, const QVector<QSet<int> >& sets) { attributesResult(result, sets); },
                           [&](QObject* receiver, const char* slot) {
                               // A count of 1 asks for m_user alone, so at most one set is
                               // expected back.
                               return codes->getUserAttributes(m_user, 1, receiver, slot);
                           });
}

void UserAttributesGetCmd::attributesResult(int result, const QVector<QSet<int> >& sets)
{
    if (result != kivo::Application::ResultOk) {
        genericResult(result);
        return;
    }
    if (sets.isEmpty()) {
        // Nothing to show: a read without its value has failed.
        qCWarning(lcApp, "UserAttributesGetCmd: the panel answered the read of user %d without its set", m_user);
        showMessage(translated(m_descriptor->failure));
        onFail();
        return;
    }
    // Only the first set is used; any further sets in the answer are ignored.
    emit attributes(sets.first());
    // Emitted before onSuccess(), so listeners have the set when the command completes.
    onSuccess();
}
