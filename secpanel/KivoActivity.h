#pragma once

#include "secpanel/Activity.h"

namespace kivo {
class Application;
}

namespace secpanel {

class KivoPanel;
class KivoPartition;

// A one-shot panel action of a partition (arming, the user activities,
// output activation): enter sends the request, a result asking for a code
// or a tag leaves it pending, success returns it to idle. While busy it is
// the panel's current activity, so keep-alives go to it. Subclasses
// implement enter and send their request with this object and
// SLOT(handleEnter(int)) as the callback.
class KivoActivity : public Activity
{
    Q_OBJECT

public:
    KivoActivity(KivoPartition* partition, QObject* parent);

    // Ends the activity at once, then tells the panel (user activity 3); the
    // panel's answer reaches receiver's slot. An end of an open request
    // that does not reach the panel goes out again in the next session.
    bool exit(QObject* receiver, const char* slot) override;
    void keepAlive() override;
    // Tells the panel which activity is current, on every call, then
    // changes the state.
    void setState(int s) override;
    virtual void reset();
    int partitionNumber() const override;

    // User activity types of the module-control set's user activity command.
    static constexpr int EndActivity = 3;
    static constexpr int KeepAliveActivity = 4;

    // Results that leave an activity waiting for a code (ResultInvalidCode,
    // ResultCodeRequired) or a proximity tag (ResultTagOrCodeRequired,
    // ResultTagRequired).
    static bool wantsCredentials(int result);
    static bool wantsCode(int result);

protected slots:
    void handleEnter(int result);

protected:
    kivo::Application* application() const;
    KivoPartition* partition() const { return m_partition; }

private:
    KivoPartition* m_partition;
};

} // namespace secpanel
