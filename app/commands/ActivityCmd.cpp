/*
 * Runs a command by entering a model activity with the code through requestResult. When the
 * command completes, onComplete() checks whether it failed after starting while the activity is
 * not Idle; if so it makes a separate ExitModeCmd and starts it from the event loop, then emits
 * complete in every case.
 */
#include "app/commands/ActivityCmd.h"

#include "app/commands/ExitModeCmd.h"
#include "app/framework/AppLog.h"
#include "secpanel/Activity.h"

#include <QPointer>

ActivityCmd::ActivityCmd(PageManager* manager, bool needCode, const char* name,
                         secpanel::Activity* activity, QObject* parent)
    : GeneralCmd(manager, needCode, name, parent)
    , m_activity(activity)
{
}

ActivityCmd::ActivityCmd(PageManager* manager, bool needCode, const char* name,
                         const CommandDescriptor* descriptor, secpanel::Activity* activity,
                         QObject* parent)
    : GeneralCmd(manager, needCode, name, descriptor, parent)
    , m_activity(activity)
{
}

bool ActivityCmd::fn(const QString& code)
{
    // An activity that has already gone fails the command without a request.
    if (!m_activity)
        return false;
    return requestResult([&](QObject* receiver, const char* slot) {
        return m_activity->enter(code, receiver, slot);
    });
}

void ActivityCmd::onComplete(bool success)
{
    // A null activity counts as not active, so nothing is queued for it.
    const bool active = m_activity && m_activity->state != secpanel::Activity::Idle;
    qCDebug(lcApp, "%s: %i, success= %i, m_activity->isActive()= %i", m_name, __LINE__, success, active);
    // A command that never ran entered nothing, so it leaves nothing either.
    if (!success && active && started()) {
        // The exit command shares this command's parent and deletes itself once it completes.
        auto* exit = new ExitModeCmd(m_pageManager, m_activity, parent());
        connect(exit, &GeneralCmd::complete, exit, &QObject::deleteLater);
        // Queued, so it joins the list after this command has left it.
        QMetaObject::invokeMethod(exit, "execute", Qt::QueuedConnection);
    }
    emit complete(success);
}
