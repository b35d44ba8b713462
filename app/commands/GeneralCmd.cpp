#include "app/commands/GeneralCmd.h"

#include "app/commands/CommandTexts.h"

#include "app/framework/AppLog.h"
#include "app/framework/AppTiming.h"
#include "app/framework/PageManager.h"
#include "app/framework/StatusPage.h"
#include "kivo/Application.h"
#include "secpanel/Panel.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

const char kPhoneNumberStatus[] = "Retrieving Phone Number";

int s_defaultTimeoutMs = CommandTimeoutMs;
int s_defaultProxDelayMs = ProxDelayMs;

// Outcomes of a proximity tag the panel reports.
const int kProxSuccess = 5;
const int kProxFailed = 8;

} // namespace

const ResultMessage NoResultMessages[] = {{0, nullptr}};

namespace {

// The texts of a command class the texts table lacks.
const CommandDescriptor kNoTexts = {"", "", NoResultMessages};

} // namespace

QList<GeneralCmd*> GeneralCmd::s_pendingList;
QPointer<StatusPage> GeneralCmd::s_statusPage;
QPointer<GeneralCmd> GeneralCmd::s_statusOwner;

GeneralCmd::GeneralCmd(PageManager* manager, bool needCode, const char* name,
                       const CommandDescriptor* descriptor, QObject* parent)
    : PanelFunction(manager, parent)
    , m_needCode(needCode)
    , m_name(name)
    , m_descriptor(descriptor ? descriptor : &kNoTexts)
    , m_timeoutTimer(new QTimer(this))
    , m_proxDelayTimer(new QTimer(this))
{
    qCDebug(lcApp, "%s command created", m_name);
    if (!descriptor)
        qCWarning(lcApp, "%s has no texts", m_name);
    m_timeoutTimer->setSingleShot(true);
    m_timeoutTimer->setInterval(s_defaultTimeoutMs);
    connect(m_timeoutTimer, &QTimer::timeout, this, &GeneralCmd::timedOut);
    m_proxDelayTimer->setSingleShot(true);
    m_proxDelayTimer->setInterval(s_defaultProxDelayMs);
    connect(m_proxDelayTimer, &QTimer::timeout, this, &GeneralCmd::proxSuccessWithDelayTimeOut);
    connect(this, &GeneralCmd::keepAlive, this, &GeneralCmd::onKeepAlive);
}

GeneralCmd::GeneralCmd(PageManager* manager, bool needCode, const char* name, QObject* parent)
    : GeneralCmd(manager, needCode, name, CommandTexts::descriptor(name), parent)
{
}

GeneralCmd::~GeneralCmd()
{
    qCDebug(lcApp, "%s command deleted", m_name);
    // Deleted without ending (its owner went first): leave the list, and
    // let the next command run rather than stall the queue.
    const bool wasHead = isHead();
    if (s_pendingList.removeAll(this) > 0) {
        qCWarning(lcApp, "%s deleted before it completed", m_name);
        if (wasHead && !s_pendingList.isEmpty())
            QMetaObject::invokeMethod(s_pendingList.first(), "startWaiting", Qt::QueuedConnection);
    }
}

StatusPage* GeneralCmd::statusPage()
{
    return s_statusPage;
}

void GeneralCmd::buildStatusPage(PageManager* manager)
{
    if (!s_statusPage)
        s_statusPage = new StatusPage(manager, manager);
}

void GeneralCmd::drawStatusTextsAhead(const QList<const char*>& names)
{
    if (!s_statusPage)
        return;
    QStringList texts;
    for (const char* name : names) {
        const CommandDescriptor* descriptor = CommandTexts::descriptor(name);
        if (descriptor && *descriptor->status)
            texts.append(QCoreApplication::translate(name, descriptor->status));
    }
    s_statusPage->drawTextsAhead(texts);
}

void GeneralCmd::setTimeout(int ms)
{
    m_timeoutTimer->setInterval(ms);
}

void GeneralCmd::setProxDelay(int ms)
{
    m_proxDelayTimer->setInterval(ms);
}

void GeneralCmd::setDefaultTimeout(int ms)
{
    s_defaultTimeoutMs = ms;
}

void GeneralCmd::setDefaultProxDelay(int ms)
{
    s_defaultProxDelayMs = ms;
}

bool GeneralCmd::isHead() const
{
    return !s_pendingList.isEmpty() && s_pendingList.first() == this;
}

bool GeneralCmd::isRunning() const
{
    return m_started && !m_complete && isHead();
}

bool GeneralCmd::acceptsReply(int attempt) const
{
    if (isRunning() && attempt == m_attempt)
        return true;
    qCDebug(lcApp, "%s: stale result dropped", m_name);
    return false;
}

QString GeneralCmd::translated(const char* text) const
{
    return QCoreApplication::translate(m_name, text);
}

void GeneralCmd::execute()
{
    qCDebug(lcApp, "[fn] -- %s", "void GeneralCmd::execute()");
    if (m_complete) {
        qCWarning(lcApp, "%s has completed; not run again", m_name);
        return;
    }
    if (s_pendingList.isEmpty()) {
        s_pendingList.append(this);
        run();
    } else if (isHead()) {
        run();
    } else if (!s_pendingList.contains(this)) {
        const int at = m_endsOpen ? endsPlace() : s_pendingList.size();
        if (at == s_pendingList.size())
            qCDebug(lcApp, "'%s' will execute after '%s' finishes", m_descriptor->status,
                    s_pendingList.first()->m_descriptor->status);
        else
            qCDebug(lcApp, "'%s' goes ahead of '%s', which waits", m_descriptor->status,
                    s_pendingList.at(at)->m_descriptor->status);
        s_pendingList.insert(at, this);
        if (at == 0)
            run();
    }
}

int GeneralCmd::endsPlace()
{
    // Behind the running head and the ends already queued. A head whose
    // start is still on its way from the event loop is passed: when the
    // start comes it is no longer the head, and it runs after the end.
    int at = 0;
    while (at < s_pendingList.size() && (s_pendingList.at(at)->m_started || s_pendingList.at(at)->m_endsOpen))
        ++at;
    return at;
}

void GeneralCmd::run()
{
    qCDebug(lcApp, "%s: Starting Task '%s'", m_name, m_descriptor->status);
    m_success = false;
    m_started = true;
    m_awaitingReply = false;

    buildStatusPage(m_pageManager);
    QString label = translated(m_descriptor->status);
    if (qstrcmp(m_descriptor->status, kPhoneNumberStatus) == 0)
        label += QStringLiteral(" #") + QString::number(m_index + 1);
    s_statusPage->setText(label);
    if (*m_descriptor->status) {
        s_statusOwner = this;
        m_pageManager->showPage(s_statusPage);
    }

    m_timeoutTimer->start();
    doFn(QString());
}

void GeneralCmd::doFn(const QString& code)
{
    qCDebug(lcApp, "[fn] -- %s %s, code: %s, m_needCode= %d",
            "virtual void GeneralCmd::doFn(const QString&)", m_name,
            code.isEmpty() ? "none" : "given", m_needCode);
    if (!isRunning()) {
        qCWarning(lcApp, "%s is not running; request not sent", m_name);
        return;
    }
    if (!code.isEmpty())
        m_codeAsked = false;
    if (m_needCode && code.isEmpty()) {
        requestCode();
        return;
    }
    ++m_attempt;
    if (fn(code))
        return;
    // Not written: the panel got nothing it could answer.
    if (m_failureAlwaysTold)
        reportResult(kivo::Application::ResultPanelNotResponsive);
    else
        showMessage(translated(m_descriptor->failure));
    onFail();
}

void GeneralCmd::succeed(bool showMessage, bool closeStatus)
{
    if (m_complete)
        return;
    qCDebug(lcApp, "%s: Task '%s' completed successfully.", m_name, m_descriptor->status);
    m_timeoutTimer->stop();
    m_success = true;
    if (showMessage)
        showResultMessage(0);
    m_complete = true;
    executeNext();
    emit succeeded();
    onComplete(true);
    if (closeStatus)
        closeStatusPage();
}

void GeneralCmd::onSuccess()
{
    succeed(true, true);
}

void GeneralCmd::timedOut()
{
    // The request is out and the panel never answered it: told as the
    // reply time-out is. Waiting for the person (a code page open, a tag to
    // be shown), the command ends without a word.
    if (m_failureAlwaysTold && m_awaitingReply && isRunning()) {
        qCWarning(lcApp, "%s: no answer from the panel before the command's time-out", m_name);
        reportResult(kivo::Application::ResultTimedOut);
    }
    const bool codePageUp = m_codeAsked && codePageShows();
    onFail();
    // Its code page, still up unanswered, has nobody waiting for a code any
    // more: it goes, as the user would leave it.
    if (codePageUp)
        closeShownCodePage();
}

bool GeneralCmd::codePageShows() const
{
    return m_pageManager->currentPageName() == QLatin1String("CodePageClass");
}

void GeneralCmd::closeShownCodePage()
{
    if (codePageShows())
        m_pageManager->pageClosed(m_pageManager->currentPage());
}

void GeneralCmd::finish(bool success)
{
    m_complete = true;
    m_awaitingReply = false;
    m_timeoutTimer->stop();
    m_proxDelayTimer->stop();
    executeNext();
    onComplete(success);
    closeStatusPage();
}

void GeneralCmd::closeStatusPage()
{
    // Only the popup this command put up: a waiting command never showed
    // it, and a command started from this one's completion shows its own.
    if (s_statusPage && s_statusOwner == this) {
        s_statusOwner = nullptr;
        m_pageManager->pageClosed(s_statusPage);
    }
}

void GeneralCmd::onFail()
{
    if (m_complete)
        return;
    qCDebug(lcApp, "%s: Task '%s' did not complete successfully.", m_name, m_descriptor->status);
    finish(false);
}

void GeneralCmd::onComplete(bool success)
{
    qCDebug(lcApp, "[fn] -- %s", "virtual void GeneralCmd::onComplete(bool)");
    emit complete(success);
}

void GeneralCmd::executeNext()
{
    if (s_pendingList.isEmpty()) {
        qCWarning(lcApp, "!!! Pending command list empty !!!");
        return;
    }
    const bool wasHead = isHead();
    if (!wasHead)
        qCWarning(lcApp, "!!! Current command not at start of list !!!");
    // Out of the list before the completion is reported, so a command
    // started or waited for from it runs rather than waits behind this one.
    s_pendingList.removeAll(this);
    // The next command starts from the event loop, so the event that ended
    // this one (a tag outcome reaching every command) cannot end it too.
    if (wasHead && !s_pendingList.isEmpty())
        QMetaObject::invokeMethod(s_pendingList.first(), "startWaiting", Qt::QueuedConnection);
}

void GeneralCmd::startWaiting()
{
    if (isHead() && !m_started && !m_complete)
        run();
}

void GeneralCmd::failAllPending()
{
    if (s_pendingList.isEmpty())
        return;
    GeneralCmd* const head = s_pendingList.first();
    const QList<GeneralCmd*> waiting = s_pendingList.mid(1);
    s_pendingList = {head};

    head->onFail();
    for (GeneralCmd* command : waiting) {
        qCDebug(lcApp, "%s: Task '%s' did not complete successfully.", command->m_name,
                command->m_descriptor->status);
        command->m_complete = true;
        command->onComplete(false);
    }
}

void GeneralCmd::showResult(int code)
{
    qCDebug(lcApp, "--Function result: %d", code);
    if (!showResultMessage(code))
        showMessage(translated(m_descriptor->failure));
}

bool GeneralCmd::showResultMessage(int code)
{
    for (const ResultMessage* row = m_descriptor->results; row->message; ++row) {
        if (row->code != code)
            continue;
        if (*row->message)
            showMessage(translated(row->message));
        return true;
    }
    return false;
}

void GeneralCmd::successFeedback()
{
    m_pageManager->setBuzzer(SuccessTone);
}

void GeneralCmd::failureFeedback(int)
{
    m_pageManager->setBuzzer(FailureTone);
}

void GeneralCmd::onKeepAlive()
{
    if (m_timeoutTimer->isActive())
        m_timeoutTimer->start();
}

void GeneralCmd::proxSwiped(int status)
{
    if (!isRunning())
        return;
    if (status == kProxSuccess) {
        onSuccess();
    } else if (status == kProxFailed) {
        // The panel refused what the tag was shown for.
        if (m_failureAlwaysTold) {
            m_pageManager->setBuzzer(FailureTone);
            showMessage(translated(m_descriptor->failure));
        }
        onFail();
        if (!m_pageManager->panel()->isGlobalKeypad())
            m_pageManager->goHome(false);
    }
}

void GeneralCmd::proxSwipedwithDelay(int status)
{
    if (!isRunning())
        return;
    if (status == kProxSuccess)
        m_proxDelayTimer->start();
    else
        proxSwiped(status);
}

void GeneralCmd::proxSuccessWithDelayTimeOut()
{
    if (isRunning())
        onSuccess();
}
