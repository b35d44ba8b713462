#pragma once

#include "kivo/Application.h"
#include "kivo/ModuleControlSet.h"
#include "secpanel/KivoActivity.h"
#include "secpanel/KivoPanel.h"
#include "secpanel/Partition.h"

#include <QString>

namespace secpanel {

// What the protocol-bound programming and viewing modes (user functions,
// access codes, user bypass, installer functions, alarm memory, troubles)
// share, on top of their abstract mode class Base (an Activity subclass).
//
// A mode is entered with a code and stays entered until it is left, or until
// its partition reports that it is no longer busy. A concrete mode:
// - implements sendEnter and sendExit, passing this object with
//   SLOT(handleResult(int)) and SLOT(handleExit(int)) as the callbacks;
// - declares those two private slots (Qt cannot give a template its own
//   slots) as calls of foldEnterResult and foldExitResult;
// - overrides exit() when its exit result goes straight to the caller.
// The partition's busyChanged(bool) is followed from construction on.
template <class Base>
class KivoModeActivity : public Base
{
public:
    enum Rule {
        // The mode registers as the panel's current activity while busy.
        TellsPanel = 0x1,
        // The tag results (ResultTagOrCodeRequired, ResultTagRequired) leave
        // the mode pending, as ResultInvalidCode and ResultCodeRequired do.
        PendsOnTag = 0x2,
        DefaultRules = TellsPanel | PendsOnTag,
    };

    // Sent and not answered yet, the entry holds a move as an arming on its
    // way does: it may open the mode or view on this partition.
    bool enter(const QString& code, QObject* receiver, const char* slot) override
    {
        return this->requestEnter(receiver, slot, [&] {
            const bool sent = sendEnter(code);
            if (sent)
                m_panel->requestOnItsWay(this, true);
            return sent;
        });
    }

    bool exit(QObject* receiver, const char* slot) override
    {
        return this->requestExit(receiver, slot, [&] { return sendExit(); });
    }

    void keepAlive() override
    {
        application()->moduleControlSet->userActivity(m_partitionNumber, KivoActivity::KeepAliveActivity, nullptr,
                                                      nullptr, QString());
    }

    void setState(int s) override
    {
        if (m_rules & TellsPanel)
            m_panel->setCurrentActivity(s != Activity::Idle ? this : nullptr);
        Base::setState(s);
        m_panel->activityStateChanged(this);
    }

    KivoPanel* kivoPanel() const { return m_panel; }

    // The mode ends also when this partition reports that it is no longer
    // busy.
    void followBusyOf(Partition* source)
    {
        QObject::connect(source, &Partition::busyChanged, this, [this](bool busy) { checkBusy(busy); });
    }
    int partitionNumber() const override { return m_partitionNumber; }

protected:
    // busySource: the partition whose busy flag ends the mode.
    KivoModeActivity(KivoPanel* panel, int partitionNumber, Partition* busySource, QObject* parent,
                     int rules = DefaultRules)
        : Base(parent)
        , m_panel(panel)
        , m_partitionNumber(partitionNumber)
        , m_rules(rules)
    {
        if (busySource)
            followBusyOf(busySource);
    }

    // Sends the mode's enter request (callback SLOT(handleResult(int))).
    virtual bool sendEnter(const QString& code) = 0;
    // Sends the mode's exit request (callback SLOT(handleExit(int))).
    virtual bool sendExit() = 0;

    void foldEnterResult(int result)
    {
        if (result == 0)
            setState(Activity::Entered);
        else if ((m_rules & PendsOnTag) ? KivoActivity::wantsCredentials(result) : KivoActivity::wantsCode(result))
            setState(Activity::Pending);
        // Answered, it holds a move only as what it is now.
        m_panel->requestOnItsWay(this, false);
        this->deliverEnterResult(result);
    }

    void foldExitResult(int result)
    {
        if (result == 0)
            setState(Activity::Idle);
        this->deliverExitResult(result);
    }

    // The panel no longer runs a mode on the partition: end it here too.
    void checkBusy(bool busy)
    {
        if (!busy && this->state != Activity::Idle)
            setState(Activity::Idle);
    }

    kivo::Application* application() const { return m_panel->application(); }

private:
    KivoPanel* m_panel;
    int m_partitionNumber;
    int m_rules;
};

} // namespace secpanel
