#pragma once

#include <QObject>

namespace secpanel {
class Activity;
}

// A stand-in for the exit and cancel commands that the page framework's
// waits run (slot execute(), signal complete(bool)): it completes from the
// event loop with the outcome given, and on success leaves the activity
// (when there is one) idle, as the panel's answer would.
class FakeExitCommand : public QObject
{
    Q_OBJECT

public:
    FakeExitCommand(secpanel::Activity* activity, bool success, QObject* parent);

public slots:
    void execute();

signals:
    void complete(bool success);

private:
    secpanel::Activity* const m_activity;
    const bool m_success;
};
