/*
 * Base handling of a panel command's result code. genericResult first calls reportResult, which
 * plays the tone through resultFeedback and shows a popup. It then picks the outcome: success,
 * failure, a code prompt, or waiting for a tag. The code page opened by requestCode sends the
 * entered code to doFn, and leaving the page calls onFail. m_promptMode carries the chosen prompt
 * across repeated asks and is reset on success or on a plain failure; the hooks here do nothing by
 * default.
 */
#include "app/commands/PanelFunction.h"

#include "app/framework/AppLog.h"
#include "app/framework/AppTiming.h"
#include "app/framework/PageManager.h"
#include "kivo/Application.h"

using kivo::Application;

PanelFunction::PanelFunction(PageManager* manager, QObject* parent)
    : QObject(parent)
    , m_pageManager(manager)
{
}

void PanelFunction::resultHook(int)
{
}

void PanelFunction::onSuccess()
{
}

void PanelFunction::successFeedback()
{
}

void PanelFunction::failureFeedback(int)
{
}

void PanelFunction::onFail()
{
}

// User code by default; a subclass that returns 1 or 2 gets the master or installer prompt.
int PanelFunction::codeType() const
{
    return 0;
}

// Re-asking reopens the same code page, but genericResult may already have set PromptOwnCode,
// which changes its text.
void PanelFunction::reprompt()
{
    requestCode();
}

void PanelFunction::doFn()
{
    doFn(QString());
}

void PanelFunction::showMessage(const QString& text)
{
    m_pageManager->showAlert(text, 0, CommandPopupMs, false);
}

// Results that ask for a code or tag get no tone, since the command goes on; every other code
// except ResultOk gets the failure tone.
void PanelFunction::resultFeedback(int code)
{
    switch (code) {
    case Application::ResultOk:
        successFeedback();
        break;
    case Application::ResultCodeRequired:
    case Application::ResultTagOrCodeRequired:
    case Application::ResultTagRequired:
        break;
    default:
        failureFeedback(code);
        break;
    }
}

void PanelFunction::reportResult(int code)
{
    // No reply in time, or the request flushed by a transport reset: either
    // way the panel gave no answer.
    if (m_failureAlwaysTold && (code == Application::ResultTimedOut || code == Application::ResultReset))
        code = Application::ResultPanelNotResponsive;
    // After the mapping above, ResultTimedOut with m_failureAlwaysTold becomes
    // ResultPanelNotResponsive: it gets the failure tone and "Panel is not Responsive" instead of
    // the communications-error result.
    resultFeedback(code);

    // Codes 1 to 16 take their message from showResult; genericResult then treats them as
    // failures.
    if (code >= 1 && code <= 16) {
        showResult(code);
        return;
    }
    // Results that ask for a code or tag show nothing here, because a code page or the tag wait
    // follows; locked out is only logged.
    switch (code) {
    case Application::ResultOk:
        qCDebug(lcApp, "--Command successful");
        return;
    case Application::ResultInvalidCode:
        qCDebug(lcApp, "--Invalid code");
        showMessage(tr("Invalid Code"));
        return;
    case Application::ResultCodeRequired:
        qCDebug(lcApp, "--Code required");
        return;
    case Application::ResultBusy:
        qCDebug(lcApp, "--Busy");
        showMessage(tr("System is Busy"));
        return;
    case Application::ResultInvalidPartition:
        qCDebug(lcApp, "--Invalid partition");
        showResult(code);
        return;
    case Application::ResultInvalidMode:
        qCDebug(lcApp, "--Unknown result %d", code);
        showMessage(tr("Invalid mode"));
        return;
    case Application::ResultNotAvailable:
        qCDebug(lcApp, "--Function not available");
        showMessage(tr("Function not Available"));
        return;
    case Application::ResultInternalError:
        qCDebug(lcApp, "--Internal error");
        showResult(code);
        return;
    case Application::ResultPanelTimeout:
        qCDebug(lcApp, "--Unknown result %d", code);
        showMessage(tr("command Timeout"));
        return;
    case Application::ResultTagOrCodeRequired:
        qCDebug(lcApp, "--Prox Tag or Code required");
        return;
    case Application::ResultTagRequired:
        qCDebug(lcApp, "--Prox Tag required");
        return;
    case Application::ResultPanelNotResponsive:
        qCDebug(lcApp, "--Panel not responsive");
        showMessage(tr("Panel is not Responsive"));
        return;
    case Application::ResultLockedOut:
        qCDebug(lcApp, "--Locked out");
        return;
    case Application::ResultReset:
    case Application::ResultTimedOut:
    case Application::ResultFailed:
        qCDebug(lcApp, "--Communications error");
        showResult(code);
        return;
    default:
        qCDebug(lcApp, "--Unknown result %d", code);
        showResult(code);
        return;
    }
}

// The result is reported before the outcome runs, so the tone and popup come before any end or new
// prompt.
void PanelFunction::genericResult(int code)
{
    reportResult(code);

    if (code >= 1 && code <= 16) {
        resultHook(code);
        onFail();
        return;
    }
    switch (code) {
    case Application::ResultOk:
        m_promptMode = PromptNone;
        onSuccess();
        break;
    case Application::ResultInvalidCode:
        // An invalid code after a tag-or-code or own-code prompt turns the next prompt into "Enter
        // Your Access Code"; with no prompt mode the codeType text stays.
        if (m_promptMode > PromptNone)
            m_promptMode = PromptOwnCode;
        m_pageManager->notifyInvalidCode();
        reprompt();
        break;
    case Application::ResultCodeRequired:
        requestCode();
        break;
    case Application::ResultTagOrCodeRequired:
        m_promptMode = PromptTagOrCode;
        requestCode();
        break;
    case Application::ResultTagRequired:
        // The panel waits for a tag; its outcome arrives through proxSwiped.
        break;
    // Any other failure clears the prompt mode, so a later code page starts from the codeType
    // text.
    default:
        m_promptMode = PromptNone;
        onFail();
        break;
    }
}

void PanelFunction::requestCode()
{
    QString prompt;
    switch (codeType()) {
    case 0:
        prompt = tr("Enter User Code");
        break;
    case 1:
        prompt = tr("Enter Master Code");
        break;
    case 2:
        prompt = tr("Enter Installer Code");
        break;
    default:
        break;
    }
    // The prompt mode overrides the codeType text; an unknown codeType with no prompt mode leaves
    // the prompt empty.
    if (m_promptMode == PromptTagOrCode)
        prompt = tr("Present Tag or Enter Code");
    else if (m_promptMode == PromptOwnCode)
        prompt = tr("Enter Your Access Code");

    m_codeAsked = true;
    m_pageManager->getCode(this, SLOT(doFn(const QString &)), SLOT(onFail()), QString(), prompt);
}
