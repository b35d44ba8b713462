/*
 * Keeps the page history that decides which page is on screen. showPage pushes a page and calls
 * its onEnter(). pagesBack, pageClosed, backTo and goHome take pages out: each page first gets an
 * onBack() veto and gets onExit() when removed, and the new top goes to setCurrentPage. In locked
 * mode, pages are slotted under the locked overlay (and the emergency page) instead of on top. A
 * single-shot return-home timer is set by setHomeTimeout, restarted by keepAlive, and calls goHome
 * when it expires. The panel's LED and tone signals are routed to the LED and buzzer workers.
 */
#include "app/framework/PageManager.h"

#include "app/framework/Settings.h"

#include "app/framework/AppLog.h"
#include "app/framework/AppTiming.h"
#include "app/framework/CommandWait.h"
#include "app/framework/Page.h"
#include "devices/BuzzerWorker.h"
#include "devices/LEDWorker.h"
#include "secpanel/CurPartition.h"
#include "secpanel/Panel.h"

#include <QTimer>

namespace {

// These object names are how the emergency page and the locked overlay are recognised in the
// history, by comparison with each page's objectName().
const char kEmergencyPage[] = "EmergencyPageClass";
const char kSystemLockedPage[] = "SystemLockedPage";

} // namespace

PageManager* PageManager::instance = nullptr;

PageManager::PageManager(secpanel::Panel* panel, QWidget* parent)
    : QWidget(parent)
    , m_panel(panel)
    , m_curPartition(new secpanel::CurPartition(panel))
    , m_homeTimer(new QTimer(this))
    , m_ledWorker(LEDWorker::instance(this))
    , m_buzzerWorker(new BuzzerWorker(this))
    , m_modes(new PageModes(this))
{
    instance = this;

    m_homeTimer->setObjectName(QStringLiteral("m_homeTimer"));
    // Single-shot, so one expiry goes home once. keepAlive() only restarts a running timer, so
    // after expiry nothing restarts it until setHomeTimeout() is called again.
    m_homeTimer->setSingleShot(true);
    m_homeTimer->setInterval(HomeTimeoutMs);
    connect(m_homeTimer, &QTimer::timeout, this, [this] { goHome(false); });

    if (Settings* settings = Settings::instance())
        settings->driveBuzzer(m_buzzerWorker);
    m_ledWorker->setLEDPattern(LEDTable::PatternOn, LEDTable::Home);
    connect(m_panel, &secpanel::Panel::ledStatus, this, &PageManager::processSTMLEDPattern);
    // QOverload is needed because setBuzzer is overloaded; the quint8 form is the one connected.
    connect(m_panel, &secpanel::Panel::buzzerToneExtended, this,
            QOverload<quint8>::of(&PageManager::setBuzzer));
}

PageManager::~PageManager()
{
    // Cleared only while it still points here, so destroying an older manager leaves a newer one
    // registered.
    if (instance == this)
        instance = nullptr;
}

void PageManager::setHomeTimeout(int ms)
{
    // The limit only shortens a time-out. For example, ms 30000 with limit 5000 starts 5000, and
    // with limit 0 starts 30000. An ms of 0, or a running firmware update, stops the timer.
    if (ms < 1 || m_modes->firmwareUpdate())
        m_homeTimer->stop();
    else
        m_homeTimer->start(m_homeTimeoutLimit > 0 ? qMin(ms, m_homeTimeoutLimit) : ms);
}

void PageManager::keepAlive()
{
    // start() with no argument reuses the last interval and restarts the countdown. A stopped
    // timer stays stopped, so a keep-alive never turns return-home on.
    if (m_homeTimer->isActive())
        m_homeTimer->start();
}

void PageManager::btnBeep()
{
    keepAlive();
    m_buzzerWorker->queueTone(Buzzer::KeyTone);
}

void PageManager::setBuzzer(Buzzer::ToneType tone)
{
    m_buzzerWorker->queueTone(tone);
}

void PageManager::setBuzzer(quint8 tone)
{
    m_buzzerWorker->queueTone(Buzzer::ToneType(tone));
}

QImage PageManager::dimmedPageArea(const QWidget*)
{
    return QImage();
}

void PageManager::printHistory()
{
    qCDebug(lcApp, "  Page History:");
    for (const Page* page : qAsConst(m_history))
        qCDebug(lcApp, "  -> %s", qPrintable(page->objectName()));
}

void PageManager::showPage(Page* page, bool clearToHome)
{
    if (!page)
        return;
    // Re-showing the top page is ignored, so its onEnter() is not called twice in a row.
    if (!m_history.isEmpty() && m_history.last() == page)
        return;

    if (m_modes->locked()) {
        // Locked mode only places the page in the history; the top stays the overlay, yet
        // setCurrentPage and onEnter() below still run. For example, [home, A, Locked] plus B
        // gives [home, A, B, Locked]: Locked stays on screen and B gets onEnter().
        showPageSystemLockedMode(page, clearToHome);
    } else {
        // On the global keypad's home page, a clear-to-home request is ignored and the page is
        // just pushed.
        if (m_panel->isGlobalKeypad() && onHomePageGlobal())
            clearToHome = false;
        if (clearToHome) {
            // Pops every page above the home page, calling each one's onExit() top first; the home
            // page at index 0 is never removed here.
            while (m_history.size() > 1)
                m_history.takeLast()->onExit();
        }
        m_history.append(page);
        printHistory();
    }

    setCurrentPage(m_history.last());
    page->onEnter();
}

void PageManager::showPageSystemLockedMode(Page* page, bool clear)
{
    const bool emergency = emergencyMode();
    // The locked overlay, and the emergency page over it, stay on top.
    const int overlays = emergency ? 2 : 1;

    if (clear) {
        // Walks down from the top, removing pages other than the two overlays until only the home
        // page and the overlays remain. For example, in emergency and locked mode, [home, A, B,
        // Locked, Emergency] with 2 overlays drops B and then A, leaving [home, Locked,
        // Emergency].
        for (int i = m_history.size() - 1; i >= 1 && m_history.size() > 1 + overlays; --i) {
            Page* lower = m_history.at(i);
            const QString name = lower->objectName();
            if (name != QLatin1String(kEmergencyPage) && name != QLatin1String(kSystemLockedPage)) {
                // Removed before onExit(), so the exiting page no longer finds itself in the
                // history.
                m_history.removeAt(i);
                lower->onExit();
            }
        }
    }
    qCDebug(lcApp, "[fn] -- %s", "void PageManager::showPageSystemLockedMode(Page*, bool)");

    // The emergency page goes on top of everything. Any other page is inserted under the overlays,
    // or at index 0 when the history is shorter than the overlay count.
    if (page->objectName() == QLatin1String(kEmergencyPage))
        m_history.append(page);
    else
        m_history.insert(qMax(0, m_history.size() - overlays), page);
}

void PageManager::pagesBack(Page* page)
{
    const bool emergency = emergencyMode();
    // Chooses which entry Back removes. With [home, A, Locked, Emergency] in emergency and locked
    // mode, index size-3 = 1 removes A. With only one of the two modes, size-2 removes the page
    // under the top. When the emergency page asks for itself, or neither mode is on, the top is
    // popped.
    if (!emergency && !m_modes->locked())
        pagesBackNormal();
    else if (emergency && page && page->objectName() == QLatin1String(kEmergencyPage))
        pagesBackNormal();
    else if (emergency && m_modes->locked())
        pagesBackWithIdx(m_history.size() - 3);
    else
        pagesBackWithIdx(m_history.size() - 2);
}

void PageManager::pagesBackNormal()
{
    qCDebug(lcApp, "[fn] -- %s: %d", "void PageManager::pagesBackNormal()", 361);
    // Only the home page (or nothing) is left, so nothing is popped and a screen-saver request is
    // made instead.
    if (m_history.size() <= 1) {
        qCWarning(lcApp, "Back issued when page history stack is empty");
        screenSaverRequest(true, this);
        return;
    }

    Page* top = m_history.last();
    // A true onBack() means the page handled Back itself and stays.
    if (top->onBack(true))
        return;
    // onBack() may itself have changed the history, so the top is checked again before popping.
    if (m_history.isEmpty() || m_history.last() != top) {
        qCDebug(lcApp, "Page has already been removed");
        return;
    }
    m_history.removeLast();
    top->onExit();

    if (m_history.isEmpty()) {
        qCWarning(lcApp, "Page history stack is empty after back");
        return;
    }
    setCurrentPage(m_history.last());
}

void PageManager::pagesBackWithIdx(int index)
{
    const char* const function = "void PageManager::pagesBackWithIdx(int)";
    qCDebug(lcApp, "[fn] -- %s: %d", function, 320);
    // The home page at index 0 never goes here.
    if (index < 1 || index >= m_history.size())
        return;

    Page* page = m_history.at(index);
    if (page->onBack(true))
        return;
    // Re-checked because onBack() may have removed or moved the page.
    if (index >= m_history.size() || m_history.at(index) != page) {
        qCDebug(lcApp, "%s: Page has already been removed", function);
        return;
    }
    m_history.removeAt(index);
    page->onExit();

    if (m_history.isEmpty()) {
        qCWarning(lcApp, "%s: Page history stack is empty after back", function);
        return;
    }
    setCurrentPage(m_history.last());
}

void PageManager::goHome(bool)
{
    // Locked mode never goes home, so a timer expiry does nothing then.
    if (m_modes->locked())
        return;
    qCDebug(lcApp, "[fn] -- %s: %d", "virtual void PageManager::goHome(bool)", 409);
    if (m_history.size() <= 1)
        return;

    // Pops from the top until only the home page remains or a page's onBack() refuses. A page
    // already gone is only logged, and the loop looks at the new top.
    while (m_history.size() > 1) {
        Page* top = m_history.last();
        if (top->onBack(true))
            break;
        if (m_history.last() == top) {
            m_history.removeLast();
            top->onExit();
        } else {
            qCDebug(lcApp, "go home: Page has already been removed");
        }
    }
    if (!m_history.isEmpty())
        setCurrentPage(m_history.last());
}

void PageManager::pageClosed(Page* page)
{
    if (m_history.isEmpty())
        return;
    if (m_history.last() == page) {
        // The top page closing follows the Back rules of pagesBack(); with a null page, the
        // emergency-page case there never applies.
        pagesBack(nullptr);
        return;
    }
    if (!m_history.contains(page))
        return;
    // A lower page may refuse as well. Otherwise onExit() runs first, and removeAll drops every
    // place the page holds, since a page can stand more than once.
    if (page->onBack(true))
        return;
    page->onExit();
    m_history.removeAll(page);
}

void PageManager::backTo(Page* page)
{
    if (!isInHistory(page))
        return;
    // Each back() must shrink the history; a step that removes nothing, or that removes the target
    // itself, ends the loop.
    while (m_history.size() > 1 && m_history.last() != page) {
        const int before = m_history.size();
        back(nullptr);
        if (m_history.size() >= before || !isInHistory(page))
            break;
    }
}

bool PageManager::isInHistory(Page* page) const
{
    return page && m_history.contains(page);
}

Page* PageManager::pageUnder(Page* page) const
{
    const int index = m_history.indexOf(page);
    // Index 0 (home) and -1 (absent) both give null.
    return index > 0 ? m_history.at(index - 1) : nullptr;
}

Page* PageManager::currentPage() const
{
    return m_history.isEmpty() ? nullptr : m_history.last();
}

QString PageManager::currentPageName() const
{
    return m_history.isEmpty() ? QString() : m_history.last()->objectName();
}

secpanel::Partition* PageManager::partition(int n) const
{
    // n is 1-based: partition 1 is m_partitions.at(0).
    if (n < 1 || n > m_panel->m_partitions.size())
        return nullptr;
    return m_panel->m_partitions.at(n - 1);
}

QString PageManager::alarmText(int alarmType)
{
    struct AlarmText
    {
        int type;
        const char* first;
        const char* separator;
        const char* second;
    };
    // QT_TR_NOOP only marks the strings for translation; tr() translates them at lookup. For
    // example, type 22 gives the translated "Burglary", a space and a newline, then the translated
    // "Not Verified".
    static const AlarmText texts[] = {
        {1, QT_TR_NOOP("Burglary"), " \n", QT_TR_NOOP("Verified")},
        {7, QT_TR_NOOP("Alarm"), "\n", QT_TR_NOOP("High Temperature")},
        {8, QT_TR_NOOP("Alarm"), "\n", QT_TR_NOOP("Low Temperature")},
        {19, QT_TR_NOOP("Hold Up"), " \n", QT_TR_NOOP("Verified")},
        {22, QT_TR_NOOP("Burglary"), " \n", QT_TR_NOOP("Not Verified")},
        {23, QT_TR_NOOP("Hold Up"), " \n", QT_TR_NOOP("Not Verified")},
        {24, QT_TR_NOOP("Warning"), "\n", QT_TR_NOOP("High Temperature")},
        {25, QT_TR_NOOP("Warning"), "\n", QT_TR_NOOP("Low Temperature")},
    };
    for (const AlarmText& text : texts) {
        if (text.type == alarmType)
            return tr(text.first) + QLatin1String(text.separator) + tr(text.second);
    }
    return QString();
}

bool PageManager::exitPageActivity()
{
    // Inverts CommandWait::run's result, so true reports that the cancel did not succeed.
    return !CommandWait::run(createCancelActivityCmd());
}

QObject* PageManager::createCancelActivityCmd()
{
    // The defaults build no command; the main page supplies real ones.
    return nullptr;
}

QObject* PageManager::createExitModeCmd(secpanel::Activity*, QObject*)
{
    return nullptr;
}

INavAction* PageManager::navAction(int) const
{
    return nullptr;
}

void PageManager::keepPanelAlive()
{
}

void PageManager::showPhotoSelectPage(int)
{
}

void PageManager::updateNav()
{
}

void PageManager::processSTMLEDPattern(int pattern, int led)
{
    // During an override, the pattern is saved to be restored later rather than shown now.
    if (m_ledWorker->isOverridden()) {
        qCDebug(lcApp, "Override in progress. Saving STM LED command if needed restore with sync!");
        m_ledWorker->saveLEDPattern(pattern, led);
    } else {
        m_ledWorker->setLEDPattern(pattern, led);
    }
}
