#pragma once

#include <QElapsedTimer>
#include <QObject>

class QTimer;

namespace kivo {

// A wait for the peer: fires once the peer has been silent for the interval
// while this program could hear it (single-shot, or again after each
// interval). When the expiry comes late,
// the program itself was held (a long paint or page build, a slow or loaded
// machine) and what the peer sent meanwhile may still wait unread behind the
// expiry; the wait then starts again, its whole interval, instead of
// blaming the peer. The inner QTimer carries the object name, so it can be
// found and watched as before.
class SilenceTimer : public QObject
{
    Q_OBJECT

public:
    SilenceTimer(const QString& name, int ms, QObject* parent);

    void setSingleShot(bool singleShot);
    void setInterval(int ms);
    int interval() const;
    // (Re)starts the wait; a wait started again after a late expiry counts
    // from now too.
    void start();
    void stop();
    bool isActive() const;

    // How late an expiry may come and still count: a coarse timer's slack
    // and an ordinary turn of the event loop.
    int lateLimit() const;

signals:
    void timeout();

private:
    void expired();

    QTimer* const m_timer;
    QElapsedTimer m_started;
};

} // namespace kivo
