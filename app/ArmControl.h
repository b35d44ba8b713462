#pragma once

#include <QObject>

class GeneralCmd;
class PageManager;

// Starts the arm and disarm commands of the home page's arm button and of
// the global disarm. Each launch is a new command, queued behind any other.
class ArmControl : public QObject
{
public:
    ArmControl(PageManager* manager, QObject* parent);

    // partition 0: the current partition.
    void arm(int mode, int partition);
    void disarm();
    // The command started, for the caller's own connections; it deletes
    // itself once complete.
    GeneralCmd* globalDisarm();

private:
    void launch(GeneralCmd* command);

    PageManager* const m_pageManager;
};
