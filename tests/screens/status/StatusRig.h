#pragma once

// A page manager for the status screens' tests: the stub page manager (whose
// modes() a test sets), a home page at the bottom of the history, and
// a panel with partitions and zones whose status a test sets directly.
// Header-only.

#include "secpanel/CurPartition.h"
#include "secpanel/KivoPartition.h"
#include "secpanel/KivoZone.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/StubPageManager.h"

#include "kivo/ConnectionSet.h"

#include <QtTest>

class StatusPageManager : public StubPageManager
{
public:
    // On a panel of the test's own; null: on the stub panel.
    explicit StatusPageManager(secpanel::Panel* panel = nullptr)
        : StubPageManager(panel)
    {
    }

    int hideStatusCalls = 0;
    int homeTimeout = 0;
    QList<int> navActions;   // doNav(NavOptions) calls

    void hideStatus() override { ++hideStatusCalls; }
    void doNav(PageManager::NavOptions action) override { navActions << action; }
    void setHomeTimeout(int ms) override
    {
        homeTimeout = ms;
        PageManager::setHomeTimeout(ms);
    }
};

// The manager, its panel with partitions and zones, and an empty home page.
struct StatusRig
{
    explicit StatusRig(int partitions = 1, int zones = 16)
        : home(&manager, nullptr, true)
    {
        home.setObjectName("HomePage");
        emit manager.rig.app.connectionSet->caps(zones, 4, partitions, 0, 0, 0);
        manager.showPage(&home);
        manager.resize(688, 480);
    }

    secpanel::KivoPartition* partition(int n) const
    {
        return static_cast<secpanel::KivoPartition*>(manager.rig.panel.m_partitions.at(n - 1));
    }
    secpanel::KivoZone* zone(int n) const
    {
        return static_cast<secpanel::KivoZone*>(manager.rig.panel.m_zones.at(n - 1));
    }
    // The panel's current partition.
    secpanel::KivoPartition* current() const
    {
        return static_cast<secpanel::KivoPartition*>(manager.rig.panel.currentPartition());
    }
    // Answers "not available" to the requests the model sends on its own
    // (zone assignment, status), one at a time as the link allows, until the
    // link is quiet: a request a test makes then goes out at once.
    void answerModelRequests()
    {
        FakePacketDevice& lower = manager.rig.lower;
        for (int step = 0; step < 200; ++step) {
            QTest::qWait(2);
            if (lower.written.size() == answered) {
                QTest::qWait(20);
                if (lower.written.size() == answered)
                    return;
                continue;
            }
            answered = lower.written.size();
            lower.inject(PanelMessage::commandResponse(lower.lastSequence(), NotAvailable));
        }
    }

    // The current partition takes this status record.
    void setStatus(const secpanel::Partition::Status& status) const
    {
        current()->updateStatus(current()->number(), status);
    }

    StatusPageManager manager;
    Page home;
    int answered = 0;   // messages written when answerModelRequests() last answered
    static constexpr quint8 NotAvailable = 23;
};
