#include "screens/status/ExtBlankPage.h"

#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "devices/ui/ScreenSaver.h"

#include <QTimer>

ExtBlankPage::ExtBlankPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_blankTimer(new QTimer(this))
{
    m_blankTimer->setObjectName(QStringLiteral("m_blankTimer"));
    m_blankTimer->setSingleShot(true);
    connect(m_blankTimer, &QTimer::timeout, this, [this] { m_manager->goHome(false); });
}

void ExtBlankPage::showEvent(QShowEvent* event)
{
    const int timeout = Settings::instance() ? Settings::instance()->photoBlanking() : 0;
    if (timeout > 0)
        m_blankTimer->start(timeout);
    ScreenSaver::setEnabled(false);
    Page::showEvent(event);
}

void ExtBlankPage::hideEvent(QHideEvent* event)
{
    m_blankTimer->stop();
    // The main page decides whether the saver comes back: only at home. A
    // page that takes the screen from this one (an entry delay, a code
    // prompt) must not be covered by the idle screen.
    m_manager->screenSaverRequest(true, this);
    Page::hideEvent(event);
}
