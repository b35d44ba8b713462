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

    // Tells the panel (user activity 3); the panel's answer reaches
    // receiver's slot. An open request stays open until the panel answers:
    // taken, it ends; refused, it stays open with nobody asking for its
    // code (endRefused) until the panel ends it or takes a later end; not
    // answered or not sent, it ends here and its end goes out again in the
    // next session. An exit while an end is on its way waits for that end's
    // answer and sends nothing.
    bool exit(QObject* receiver, const char* slot) override;
    void keepAlive() override;
    // Tells the panel which activity is current, on every call, then
    // changes the state.
    void setState(int s) override;
    virtual void reset();
    int partitionNumber() const override;
    // The panel refused the end of this request: it is open at the panel
    // with no code page of it. Its partition's busy flag clearing ends it,
    // and a lost session owes its end.
    bool endRefused() const { return m_endRefused; }
    // The panel refused the end a lost session owed: the request is open
    // again, as after a refused end in its own session.
    void reopenRefused();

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
    // The end of an open request did not reach the panel: it ends here and
    // its end is owed to the next session.
    void endUnsent();
    void followBusy(bool busy);

    KivoPartition* m_partition;
    bool m_ending = false;
    bool m_endRefused = false;
};

} // namespace secpanel
