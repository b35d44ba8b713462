/*
 * Does the connection bookkeeping behind request and deliver. add connects a caller and records
 * the connection, dropLast undoes the newest add, and disconnectAll removes the batch that deliver
 * took out.
 */
#include "secpanel/OneShotCallers.h"

#include "secpanel/SecpanelLog.h"

#include <QObject>

namespace secpanel {

bool OneShotCallers::add(const QObject* sender, const char* signal, const QObject* receiver, const char* slot)
{
    // A caller that wants no result is never connected, so request skips dropLast for it.
    if (!receiver || !slot)
        return false;
    const QMetaObject::Connection connection = QObject::connect(sender, signal, receiver, slot);
    if (!connection) {
        // SIGNAL() and SLOT() put a code character in front of the signature.
        qCWarning(lcSecpanel, "%s: cannot connect %s to %s", sender->metaObject()->className(), signal + 1,
                  slot + 1);
        return false;
    }
    // Appended last so that dropLast removes this caller if its send fails.
    m_connections.append(connection);
    return true;
}

void OneShotCallers::dropLast()
{
    if (!m_connections.isEmpty())
        QObject::disconnect(m_connections.takeLast());
}

void OneShotCallers::disconnectAll(const QVector<QMetaObject::Connection>& connections)
{
    for (const QMetaObject::Connection& connection : connections)
        QObject::disconnect(connection);
}

} // namespace secpanel
