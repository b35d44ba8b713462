#pragma once

#include "screens/status/CodePage.h"

// The entry and exit delay page: counts down the current partition's
// delay and disarms with a code typed on the code pad.
class DelayPage : public CodePage
{
    Q_OBJECT

public:
    DelayPage(PageManager* manager, QWidget* parent);

    void setup() override;
    void onEnter() override;
    void onExit() override;

    // True while the page is in the history; read by the main page.
    bool m_onPage = false;

signals:
    // The partition is in alarm while the page shows; false on leaving.
    void InAlarmCheckInBlank(bool inAlarm);
    void delayPageOnExitCheckInBlank();
};
