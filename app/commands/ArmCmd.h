#pragma once

#include "app/commands/GeneralCmd.h"

#include <QPointer>

namespace secpanel {
class Activity;
}

// Arms in a mode through the arm activity of the current partition
// (partition 0) or of the given partition. Answer 1 (refused) gives the
// failure tone and text, then goes home on a normal keypad and leaves the
// code page on a global keypad; a tag the panel refuses is told the same
// way, and no answer at all as the panel not answering. On a normal keypad an arm activity still
// open when the command ends (a code or tag asked for and not given) is
// left, and a code the panel takes closes the code page still showing it.
class ArmCmd : public GeneralCmd
{
    Q_OBJECT

public:
    ArmCmd(PageManager* manager, int mode, int partition, QObject* parent);

    int mode() const { return m_mode; }
    int partition() const { return m_partition; }

public slots:
    void genericResult(int code) override;

protected:
    bool fn(const QString& code) override;
    void onComplete(bool success) override;

private:
    const int m_mode;
    const int m_partition;
    // The arm activity the request went to.
    QPointer<secpanel::Activity> m_activity;
    // Whether the last request went out with a code.
    bool m_codeGiven = false;
};
