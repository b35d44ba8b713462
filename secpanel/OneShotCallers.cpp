#include "secpanel/OneShotCallers.h"

#include <QObject>

namespace secpanel {

bool OneShotCallers::add(const QObject* sender, const char* signal, const QObject* receiver, const char* slot)
{
    if (!receiver || !slot)
        return false;
    const QMetaObject::Connection connection = QObject::connect(sender, signal, receiver, slot);
    if (!connection)
        return false;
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
