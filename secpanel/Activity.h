#pragma once

#include "secpanel/OneShotCallers.h"

#include <QObject>
#include <QString>

namespace secpanel {

// A panel operation that outlives one request: a programming or viewing mode
// the panel enters and leaves again, or a one-shot user action that may need
// an access code first. Screens drive every activity through enter, exit and
// keepAlive and follow it through entered, exited and active.
//
// Results reach the caller through the one-shot signals enterResult and
// exitResult: a subclass connects the caller's slot when the request is made
// and delivers the result once, after which none of those callers stays
// connected. enter and exit follow the result rule of kivo/Application.h:
// false and no result, or true and exactly one result. Two requests made before the first result both receive that
// first result; a request made from inside the slot waits for the next.
class Activity : public QObject
{
    Q_OBJECT

public:
    enum ActivityState {
        Idle = 0,
        Pending = 1,   // the panel wants a code or a tag, or the request is open
        Entered = 2,   // the mode is active
    };

    explicit Activity(QObject* parent = nullptr);

    // The request was queued; the result code arrives through receiver's slot
    // (a slot signature as SLOT() makes it, taking one int).
    virtual bool enter(const QString& code, QObject* receiver, const char* slot) = 0;
    virtual bool exit(QObject* receiver, const char* slot) = 0;
    virtual void keepAlive() = 0;
    virtual void setState(int s);
    // A caller waits for a result this object delivers.
    virtual bool awaitsResult() const;
    // The partition whose activity this is, which its requests name; 0 for
    // none.
    virtual int partitionNumber() const;

    int state = Idle;   // read directly by the screens; non-zero means busy

signals:
    void entered();
    void exited();
    void active(bool busy);
    void enterResult(int result);
    void exitResult(int result);

protected:
    // Connect the caller's slot (when both receiver and slot are given) to
    // enterResult or exitResult, then send the request with send(); a
    // request that was not queued leaves the caller unconnected.
    template <typename Send>
    bool requestEnter(QObject* receiver, const char* slot, Send send)
    {
        return m_enterCallers.request(this, SIGNAL(enterResult(int)), receiver, slot, send);
    }
    template <typename Send>
    bool requestExit(QObject* receiver, const char* slot, Send send)
    {
        return m_exitCallers.request(this, SIGNAL(exitResult(int)), receiver, slot, send);
    }
    // Emit the result once and disconnect the callers it answered.
    void deliverEnterResult(int result);
    void deliverExitResult(int result);

private:
    OneShotCallers m_enterCallers;
    OneShotCallers m_exitCallers;
};

} // namespace secpanel
