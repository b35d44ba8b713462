#pragma once

// A page manager for the tests of the trouble, alarm memory and banner
// pages: the stub page manager on a panel of fake troubles and alarm
// memory (every request recorded and answered by the test), a home page at
// the bottom of the history (the indicator state and banner flag a test
// sets through modes()), and the framework's exit and cancel waits answered by fake
// commands. Header-only.

#include "app/framework/Page.h"
#include "tests/support/FakeExitCommand.h"
#include "tests/support/FakeTroubles.h"
#include "tests/support/StubPageManager.h"

struct MessagesPanelMember
{
    MessagesPanel model;
};

class MessagesManager : public MessagesPanelMember, public StubPageManager
{
public:
    MessagesManager()
        : StubPageManager(&model)
        , home(new Page(this, this, true))
    {
        home->setObjectName(QStringLiteral("HomePage"));
        showPage(home);
        exitModeCmd = [this](secpanel::Activity* activity, QObject* parent) {
            exitedActivities.append(activity);
            return new FakeExitCommand(activity, exitSucceeds, parent);
        };
        cancelActivityCmd = [this] {
            ++cancels;
            return new FakeExitCommand(nullptr, cancelSucceeds, this);
        };
    }

    Page* const home;

    int homeTimeout = 0;
    int bannerPages = 0;
    QList<int> tones;
    bool exitSucceeds = true;
    bool cancelSucceeds = true;
    QList<secpanel::Activity*> exitedActivities;   // waits that left an activity
    int cancels = 0;                               // waits that cancelled the user activity

    ModelRequests& requests() { return model.requests; }
    MessagesPartition& partition() { return model.current(); }

    void showBannerScrollingPage() override { ++bannerPages; }
    void setHomeTimeout(int ms) override
    {
        homeTimeout = ms;
        PageManager::setHomeTimeout(ms);
    }
    void setBuzzer(quint8 tone) override { tones << tone; }
};
