#pragma once

#include "app/framework/NavItem.h"

#include <QVector>
#include <QWidget>

class PageManager;

namespace secpanel {
class Activity;
}

// Base of every screen of the keypad. A page belongs to the page manager's
// page stack for the whole run; the manager calls its hooks as it enters and
// leaves the history. Closing a page (close()) tells the manager, which
// takes it out of the history.
class Page : public QWidget
{
public:
    // With addToStack the manager puts the page into its page stack.
    Page(PageManager* manager, QWidget* parent, bool addToStack);

    // Texts again after a language change.
    virtual void retranslate();
    // The page became current through PageManager::showPage (in locked mode
    // also when it was only put under the overlay).
    virtual void onEnter();
    // The page left the history.
    virtual void onExit();
    // Once, when the panel model is ready.
    virtual void setup();
    // Asked before the page is taken out of the history: true keeps it and
    // stops Back, Go home or the close there.
    virtual bool onBack(bool);
    // Home pages show the main page's navigation buttons.
    virtual void setNavButtons(const QVector<NavItem>& items);

    // Every button below the page, at the time of the call, beeps, keeps the
    // panel and the return-home timer alive (PageManager::btnBeep). Buttons
    // already connected are not connected twice.
    void connectBeeps();

    // Cancels the panel's current user activity (PageManager::exitPageActivity);
    // true when that failed.
    bool exitPageActivity();
    // Leaves activity and waits until the panel has answered; false at once
    // when it is idle, true when leaving failed or another such wait runs.
    bool exitActivity(secpanel::Activity* activity);
    // For the page whose Back ends activity's mode, when it leaves the
    // history: while the mode is still entered and no exit of it waits, the
    // history was cleared under it (an alarm or a delay took the screen) and
    // the mode ends at the panel here, without waiting for the answer.
    void endModeLeftBehind(secpanel::Activity* activity);

    // Set while an exitActivity() call waits.
    static bool exitActivityBusy;

protected:
    // The manager takes the page out of the history. While the page stays
    // current (it refused, or an overlay mode removed the page under it) the
    // close is refused, so the screen never goes blank.
    void closeEvent(QCloseEvent* event) override;

    PageManager* const m_manager;
};
