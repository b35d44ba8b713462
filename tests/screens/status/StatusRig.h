#pragma once

// A page manager for the status screens' tests: the stub page manager (whose
// modes() a test sets), a home page at the bottom of the history, and
// a panel with partitions and zones whose status a test sets directly.
// Header-only.

#include "app/framework/Settings.h"
#include "secpanel/CurPartition.h"
#include "secpanel/InstallerFunctions.h"
#include "secpanel/KivoLabels.h"
#include "secpanel/KivoPartition.h"
#include "secpanel/KivoZone.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/StubPageManager.h"

#include "kivo/ConfigurationSet.h"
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

    // How a partition's label changes, for tables of both ways.
    enum LabelRoute { FromPanel, FromEditor };
    // A table of both ways, each with a label and the name it shows as.
    // The panel's label field holds 28 characters; the editor takes 14 for
    // a partition, laid out on two lines of 7.
    static void labelRoutes()
    {
        QTest::addColumn<int>("route");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        // Shown where the room holds the label's two display lines.
        QTest::addColumn<QString>("lines");
        QTest::newRow("pushed by the panel") << int(FromPanel) << "Upstairs Hall Back Bedroom 2"
                                             << "Upstairs Hall Back Bedroom 2" << "Upstairs Hall\nBack Bedroom 2";
        QTest::newRow("saved in the label editor") << int(FromEditor) << "Big Shed" << "Big Shed" << "Big Shed";
    }
    void relabel(int route, int n, const QString& text)
    {
        if (route == FromPanel)
            labelFromPanel(n, text);
        else
            labelFromEditor(n, text);
    }
    // Partition n's label as the panel pushes it: its label broadcast, the
    // label laid out as the panel holds it.
    void labelFromPanel(int n, const QString& text) const
    {
        constexpr int PartitionLabelSection = 211;
        constexpr int PartitionLabelLength = 28;
        emit manager.rig.app.configurationSet->configBroadcast(
            PartitionLabelSection, n, {secpanel::KivoLabels::labelBytes(text, PartitionLabelLength)});
    }
    // Partition n renamed in the label editor and saved: in installer
    // programming the settings write it to the panel.
    void labelFromEditor(int n, const QString& text)
    {
        manager.rig.panel.m_installerFunctions->setState(secpanel::Activity::Entered);
        Settings settings(&manager.rig.panel);
        settings.setLabel(Settings::PartitionLabel, n, text, false);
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
