#pragma once

#include <QObject>

namespace kivo {

// Receives the completions of the session messages (Open Session, Request
// Access, Close Session) sent during one attempt to open a session. A new
// attempt replaces it, so a completion that belongs to an earlier attempt
// (such as the -3 of a message flushed by the new attempt's protocol reset)
// never reaches the new attempt's state machine.
class SessionAttempt : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void completed(int rsp);

public slots:
    void complete(int rsp) { emit completed(rsp); }
};

} // namespace kivo
