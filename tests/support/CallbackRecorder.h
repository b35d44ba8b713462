#pragma once

#include "tests/support/Slowness.h"
#include <QList>
#include <QObject>
#include <QVariant>
#include <QVariantList>

// Receiver for the callbacks of requests: pass it with SLOT(onResult(int)).
// Every call is recorded in order. For a request whose reply carries data,
// derive and add a slot that records the values too, e.g.
//
//   class InfoRecorder : public CallbackRecorder {
//       Q_OBJECT
//   public slots:
//       void onInfo(int result, kivo::LoggingSet::BufferInfo info) { record(result, info); }
//   };
class CallbackRecorder : public QObject
{
    Q_OBJECT

public:
    struct Call
    {
        int result;
        QVariantList values;
    };

    using QObject::QObject;

    QList<Call> calls;

    QList<int> results() const;
    int count() const { return calls.size(); }
    // Runs the event loop until n calls in all were recorded; false after
    // testWait(timeoutMs) without them.
    bool waitFor(int n, int timeoutMs = 2000);

    template <typename... Values>
    void record(int result, const Values&... values)
    {
        calls.append({result, QVariantList{QVariant::fromValue(values)...}});
        emit called();
    }

public slots:
    void onResult(int result) { record(result); }

signals:
    void called();
};
