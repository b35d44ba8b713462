/*
 * Reads the flag sets of a list of users, one request per run of consecutive numbers. fn() cuts
 * the next run from m_users at m_position and sends it. onProx() stores each answered user's set
 * in m_flags and, while users remain, sends again. After the last run it emits the whole map and
 * reports success. A failed answer ends the command with that result and emits no map.
 */
#include "app/commands/ProxTagReadCmd.h"

#include "app/framework/AppLog.h"
#include "app/framework/PageManager.h"
#include "kivo/Application.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/CurPartition.h"

ProxTagReadCmd::ProxTagReadCmd(PageManager* manager, const QVector<int>& users, QObject* parent)
    : GeneralCmd(manager, false, "ProxTagReadCmd", parent)
    , m_users(users)
{
    // proxTag() may cross a queued connection.
    qRegisterMetaType<QMap<int, QSet<int> > >("QMap<int,QSet<int> >");
}

void ProxTagReadCmd::successFeedback()
{
}

bool ProxTagReadCmd::fn(const QString&)
{
    // An empty list, or a call after every run was sent, fails without sending.
    if (m_position >= m_users.size()) {
        qCWarning(lcApp, "ProxTagReadCmd: no users to read");
        return false;
    }
    m_runFirst = m_users.at(m_position);
    m_runCount = 1;
    // The run grows while the next user is exactly one more than the last. For users {3,4,5,9},
    // the first run is 3 with count 3 (position becomes 3), and the second run is 9 with count 1.
    while (m_position + m_runCount < m_users.size()
           && m_users.at(m_position + m_runCount) == m_runFirst + m_runCount)
        ++m_runCount;
    m_position += m_runCount;
    secpanel::AccessCodes* codes = m_pageManager->curPartition()->accessCodes();
    return codes
           && requestReply([this](int result, int first, const QVector<QSet<int> >& sets) { onProx(result, first, sets); },
                           [&](QObject* receiver, const char* slot) {
                               // Reads the run members at send time, so onProx() can check the
                               // answer against the same run.
                               return codes->getProxTags(m_runFirst, m_runCount, receiver, slot);
                           });
}

void ProxTagReadCmd::onProx(int result, int first, const QVector<QSet<int> >& sets)
{
    if (result != kivo::Application::ResultOk) {
        genericResult(result);
        return;
    }
    for (int i = 0; i < sets.size(); ++i) {
        const int user = first + i;
        // The panel's first may differ from the run asked for; only users inside the run are kept.
        // If 3-5 was asked and first is 4 with three sets, user 6 is dropped.
        if (user < m_runFirst || user >= m_runFirst + m_runCount) {
            qCWarning(lcApp, "ProxTagReadCmd: flags of user %d, outside the users %d-%d asked for, dropped", user,
                      m_runFirst, m_runFirst + m_runCount - 1);
            continue;
        }
        m_flags.insert(user, sets.at(i));
    }
    // A short answer is kept as it is; the missing users stay out of the map.
    if (sets.size() < m_runCount)
        qCDebug(lcApp, "ProxTagReadCmd: %d of %d users answered", int(sets.size()), m_runCount);
    // More users remain, so the next run is sent before anything is emitted.
    if (m_position < m_users.size()) {
        doFn(QString());
        return;
    }
    emit proxTag(m_flags);
    genericResult(kivo::Application::ResultOk);
}
