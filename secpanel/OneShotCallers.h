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
    // spell them) when both are given, then calls send(), which sends the
    // request. A request that was not queued (send() false) disconnects the
    // caller again: it hears no result (kivo/Application.h, the result rule).
    template <typename Send>
    bool request(const QObject* sender, const char* signal, const QObject* receiver, const char* slot, Send send)
    {
        const bool added = add(sender, signal, receiver, slot);
        if (send())
            return true;
        if (added)
            dropLast();
        return false;
    }

    // Emits the result through emitResult, then disconnects the callers that
    // were waiting before it.
    template <typename EmitResult>
    void deliver(EmitResult emitResult)
    {
        const QVector<QMetaObject::Connection> answered = std::exchange(m_connections, {});
        emitResult();
        disconnectAll(answered);
    }

    // A caller waits for the next result.
    bool isWaiting() const { return !m_connections.isEmpty(); }

private:
    // False when receiver or slot is null or the connection fails (logged).
    bool add(const QObject* sender, const char* signal, const QObject* receiver, const char* slot);
    // Disconnects the caller added last.
    void dropLast();
    static void disconnectAll(const QVector<QMetaObject::Connection>& connections);

    QVector<QMetaObject::Connection> m_connections;
};

} // namespace secpanel
