#include "screens/programming/EventBufferPage.h"

#include "app/framework/PageManager.h"
#include "kivo/Application.h"
#include "kivo/Callback.h"
#include "screens/status/ScreensLog.h"
#include "secpanel/EventIterator.h"
#include "ui_EventBufferPage.h"

#include <QCoreApplication>

#include <utility>

namespace {

// The first text page starts with the event's number.
constexpr int EventNumberLength = 4;
constexpr int LastPageFlag = 1;

} // namespace

EventBufferPage::EventBufferPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_ui(new Ui::EventPageClass)
{
    m_ui->setupUi(this);
    connectBeeps();
    connect(m_ui->m_btnPrev, &QPushButton::clicked, this, &EventBufferPage::prev);
    connect(m_ui->m_btnNext, &QPushButton::clicked, this, &EventBufferPage::next);
    connect(m_ui->m_title, &TitleBar::back, manager, [manager] { manager->back(); });
    m_lines = {m_ui->m_lblLine1, m_ui->m_lblLine2, m_ui->m_lblLine3};
    retranslate();
}

EventBufferPage::~EventBufferPage() = default;

void EventBufferPage::setIterator(secpanel::EventIterator* iterator, QObject* owner)
{
    m_first = true;
    // A failed read leaves the expected page where it was; a new visit
    // starts at the first page again, or it would ask for that page and
    // fail once more.
    m_page = 1;
    if (isVisible())
        m_manager->showStatus(tr("Getting Event"), 0, 0, false);
    m_iterator = iterator;
    m_owner = owner;
    m_owned = owner != nullptr;
    next();
}

void EventBufferPage::onEnter()
{
    if (m_first)
        m_manager->showStatus(tr("Getting Event"), 0, 0, false);
}

void EventBufferPage::onExit()
{
}

void EventBufferPage::retranslate()
{
    m_ui->m_title->setTitle(tr("EVENT BUFFER"));
    m_ui->m_title->retranslateBackButton();
    m_ui->m_lblEventNum->setText(QCoreApplication::translate("EventPageClass", "Event:"));
}

void EventBufferPage::next()
{
    step(&secpanel::EventIterator::next);
}

void EventBufferPage::prev()
{
    step(&secpanel::EventIterator::previous);
}

void EventBufferPage::step(Request request)
{
    for (QLabel* line : qAsConst(m_lines))
        line->clear();
    setArrowsEnabled(false);
    ask(request);
}

void EventBufferPage::ask(Request request)
{
    secpanel::EventIterator* iterator = m_owned && !m_owner ? nullptr : m_iterator;
    const bool sent =
        iterator
        && kivo::Callback::request(
            this,
            [this](int rsp, int page, int flag, const QString& text) {
                if (m_manager->isInHistory(this)) {
                    showEvent(rsp, page, flag, text);
                    return;
                }
                // Left while the event was read: no further page is asked
                // for and no failure shown over the pages that follow. The
                // next visit starts anew.
                qCDebug(lcScreens, "Event page %d answered after the page was left, nothing more read", page);
                if (std::exchange(m_first, false))
                    m_manager->hideStatus();
            },
            [&](QObject* receiver, const char* slot) {
                return (iterator->*request)(m_first, m_page, receiver, slot);
            });
    if (sent)
        return;
    // No answer will come for a request that was not sent: fail now, and
    // start the next read at the first page.
    showEvent(kivo::Application::ResultFailed, m_page, 0, QString());
    m_page = 1;
}

void EventBufferPage::showEvent(int rsp, int page, int flag, const QString& text)
{
    qCDebug(lcScreens, "rsp = %X", unsigned(rsp));
    qCDebug(lcScreens, "Page = %d", page);
    qCDebug(lcScreens, "flag = %d", flag);
    qCDebug(lcScreens, "Text: %s", qPrintable(text));
    qCDebug(lcScreens, "Is this the first event: %s", m_first ? "YES" : "NO");
    if (m_first) {
        m_manager->hideStatus();
        m_first = false;
    }
    if (rsp != kivo::Application::ResultOk || page != m_page) {
        qCWarning(lcScreens, "Event request failed, event cannot be shown");
        m_manager->showAlert(tr("Failed to Get event"), 0, FailurePopupMs, false);
        return;
    }
    if (page == 1) {
        m_ui->m_lblEventNum->setText(tr("Event: %1").arg(text.left(EventNumberLength)));
        m_ui->m_lblLine1->setText(text.mid(EventNumberLength));
    } else if (page <= m_lines.size()) {
        m_lines.at(page - 1)->setText(text.trimmed());
    }
    if (flag == LastPageFlag) {
        m_page = 1;
        setArrowsEnabled(true);
        return;
    }
    // The further pages of the same event come through previous, whichever
    // arrow asked for the event.
    ++m_page;
    ask(&secpanel::EventIterator::previous);
}

void EventBufferPage::setArrowsEnabled(bool enabled)
{
    m_ui->m_btnPrev->setEnabled(enabled);
    m_ui->m_btnNext->setEnabled(enabled);
}
