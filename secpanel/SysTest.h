#pragma once

#include <QObject>
#include <QString>

namespace secpanel {

// Starts and stops one of the panel's tests (system test, walk test). The
// panel reports a running test through its own signals, not through this
// object.
class SysTest : public QObject
{
    Q_OBJECT

public:
    explicit SysTest(QObject* parent = nullptr);

    // The request was queued; the result code arrives through receiver's slot.
    virtual bool start(const QString& code, QObject* receiver, const char* slot) = 0;
    virtual bool stop(const QString& code, QObject* receiver, const char* slot) = 0;
};

} // namespace secpanel
