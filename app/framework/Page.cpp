/*
 * Base screen that joins the page manager's stack when asked, leaves its hooks empty for
 * subclasses, and wraps the manager's activity exits with one process-wide busy flag, so only one
 * blocking exit wait runs at a time.
 */
#include "app/framework/Page.h"

#include "app/framework/AppLog.h"
#include "app/framework/CommandWait.h"
#include "app/framework/PageManager.h"
#include "secpanel/Activity.h"

#include <QAbstractButton>
#include <QCloseEvent>

bool Page::exitActivityBusy = false;

Page::Page(PageManager* manager, QWidget* parent, bool addToStack)
    : QWidget(parent, Qt::CustomizeWindowHint)
    , m_manager(manager)
{
    if (addToStack)
        m_manager->addPage(this);
}

void Page::retranslate()
{
}

void Page::onEnter()
{
}

void Page::onExit()
{
}

void Page::setup()
{
}

bool Page::onBack(bool)
{
    return false;
}

void Page::setNavButtons(const QVector<NavItem>&)
{
}

void Page::connectBeeps()
{
    const QList<QAbstractButton*> buttons = findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons)
        connect(button, &QAbstractButton::clicked, m_manager, &PageManager::btnBeep,
                Qt::UniqueConnection);
}

bool Page::exitPageActivity()
{
    return m_manager->exitPageActivity();
}

bool Page::exitActivity(secpanel::Activity* activity)
{
    qCDebug(lcApp, "[fn] -- %s", "bool Page::exitActivity(secpanel::Activity*)");
    // A call made while another waits reports failure rather than starting a second wait.
    if (exitActivityBusy)
        return true;
    if (!activity || activity->state == secpanel::Activity::Idle)
        return false;

    exitActivityBusy = true;
    const bool succeeded = CommandWait::run(m_manager->createExitModeCmd(activity, this));
    exitActivityBusy = false;
    // CommandWait reports success while this method returns true on failure, hence the negation.
    return !succeeded;
}

void Page::endModeLeftBehind(secpanel::Activity* activity)
{
    // Skipped while exitActivity waits, since that wait is already ending the mode.
    if (!activity || activity->state != secpanel::Activity::Entered || exitActivityBusy)
        return;
    qCDebug(lcApp, "%s left with its mode still on: ending the mode", qPrintable(objectName()));
    activity->exit(nullptr, nullptr);
}

void Page::closeEvent(QCloseEvent* event)
{
    m_manager->pageClosed(this);
    // pageClosed has already run, so this checks whether the manager still shows this page after
    // taking it out.
    if (m_manager->currentPage() == this)
        event->ignore();
    else
        event->accept();
}
