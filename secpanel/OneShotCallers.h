#pragma once

#include <QMetaObject>
#include <QVector>

#include <utility>

class QObject;

namespace secpanel {

// The callers waiting on one result signal of a model object. Each is
// connected when its request is made and disconnected after the first result
// that reaches it. Two callers that ask before a result both receive it; a
// caller that asks again from inside its slot waits for the next one.
class OneShotCallers
{
public:
    // Connects receiver's slot to sender's signal (as SLOT() and SIGNAL()
    // spell them); false when receiver or slot is null or the connection
    // fails.
    bool add(const QObject* sender, const char* signal, const QObject* receiver, const char* slot);
    // Disconnects the caller added last.
    void dropLast();

    // Emits the result through emitResult, then disconnects the callers that
    // were waiting before it.
    template <typename EmitResult>
    void deliver(EmitResult emitResult)
    {
        const QVector<QMetaObject::Connection> answered = std::exchange(m_connections, {});
        emitResult();
        disconnectAll(answered);
    }

private:
    static void disconnectAll(const QVector<QMetaObject::Connection>& connections);

    QVector<QMetaObject::Connection> m_connections;
};

} // namespace secpanel
