#pragma once

#include "screens/programming/OptionsPage.h"

#include <QObject>

class ArmControl;
class GeneralCmd;
class PageManager;

// Runs the navigation actions (PageManager::NavOptions): starts the panel
// command an action stands for, or tells the main page through a signal
// when the action belongs to one of its pages. Every command gets the page
// manager, asks for a code only when the panel wants one, and deletes
// itself once complete.
class NavLauncher : public QObject
{
    Q_OBJECT

public:
    NavLauncher(PageManager* manager, QObject* parent);

    // The home page's arm button and the global disarm go through it.
    ArmControl* armControl() const { return m_armControl; }

    // Runs the action id; an id without an action logs and does nothing.
    void run(int action);

    // Arms the current partition in mode; home again on success, or back to
    // the global page on a global keypad.
    void navCmdArm(int mode);
    // Activates command output number (1-based) of the current partition.
    void navCmdOutput(int number);
    void navCmdLocalPgm();
    // Enters the user bypass mode, then bypasses the group (value non-zero)
    // or recalls the last bypasses (value 0), then leaves the mode.
    void navCmdUserBypass(int action, int value);
    // Enters the user bypass mode, then shows the zone status page.
    void navCmdZoneStatus();

public slots:
    void navCmdGroupBypass();
    void exitUserBypassAfterGroupBypass();

signals:
    void userFuncKey(OptionsPage::FUNCTIONS_SRC source);
    void requestForAccessCodes();
    void partitionFuncKey(OptionsPage::FUNCTIONS_SRC source, int index);
    // Comes before userFuncKey(FromSystemTestKey).
    void systemTestKey();
    void openTroubles();
    void openAlarmMemory();
    void showPhotoPage();
    // Queued, after the command that makes them possible succeeded.
    void showZoneStatusPage();
    void showPartStatus();
    // The chime changed: the home buttons show another icon.
    void navChanged();
    // A global keypad's arm or disarm of all partitions succeeded: the pages
    // above the global page (the code page) go.
    void backToGlobalPage();

private:
    // Enters the user bypass mode; the command's success leads on.
    GeneralCmd* enterUserBypass();
    // tags: an accepted or refused proximity tag ends the command.
    void launch(GeneralCmd* command, bool tags);

    PageManager* const m_manager;
    ArmControl* const m_armControl;
    int m_bypassAction = 0;
    int m_bypassValue = 0;
};
