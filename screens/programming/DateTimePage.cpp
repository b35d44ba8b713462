/*
 * Loads the keypad clock into a time editor and a date editor on entry. On exit it joins the date
 * of one with the time of the other and writes the result to the panel. BACK and SAVE both go
 * through onSave, which marks the visit as saved and leaves the page. onExit then picks the path:
 * the user functions after a save while they are active, or else the loss-of-time command while
 * troubles are active and a trouble is set.
 */
#include "screens/programming/DateTimePage.h"

#include "app/commands/TimeWriteTrbCmd.h"
#include "app/framework/PageManager.h"
#include "kivo/Application.h"
#include "kivo/Callback.h"
#include "platform/SystemClock.h"
#include "screens/status/ScreensLog.h"
#include "secpanel/CurPartition.h"
#include "secpanel/Troubles.h"
#include "secpanel/UserFunctions.h"
#include "ui_DateTimePage.h"

namespace {

constexpr int FailurePopupMs = 2000;

// A null activity counts as idle.
bool isActive(const secpanel::Activity* activity)
{
    return activity && activity->state != secpanel::Activity::Idle;
}

} // namespace

DateTimePage::DateTimePage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_ui(new Ui::DateTimePageClass)
{
    m_ui->setupUi(this);
    connectBeeps();
    connect(m_ui->m_title, &TitleBar::back, this, &DateTimePage::onSave);
    connect(m_ui->m_btnSave, &QPushButton::clicked, this, &DateTimePage::onSave);
    m_ui->m_time->setMode(true);
    m_ui->m_date->setMode(false);
    retranslate();
}

DateTimePage::~DateTimePage() = default;

void DateTimePage::setTrouble(secpanel::LossOfTimeTrouble* trouble)
{
    m_trouble = trouble;
}

void DateTimePage::setFunctionsCaller()
{
    m_byFunctionKey = true;
}

void DateTimePage::retranslate()
{
    m_ui->retranslateUi(this);
    m_ui->m_title->retranslateBackButton();
    for (DateTimeEdit* editor : {m_ui->m_time, m_ui->m_date}) {
        editor->refresh();
        editor->setMode(editor->mode());
    }
}

void DateTimePage::onEnter()
{
    // Both editors start from the same moment, and only the time part of one and the date part of
    // the other are written.
    const QDateTime now = SystemClock::now();
    m_ui->m_time->setDateTime(now);
    m_ui->m_date->setDateTime(now);
    m_manager->setHomeTimeout(PageTimeoutMs);
}

void DateTimePage::onSave()
{
    qCDebug(lcScreens, "[fn] -- %s", "void DateTimePage::onSave()");
    m_save = true;
    secpanel::Troubles* troubles = m_manager->curPartition()->troubles();
    if (isActive(troubles)) {
        // Leaving queues the write through the trouble; the troubles mode
        // ends right after, not when the write is answered.
        m_manager->back();
        troubles->finish();
        m_manager->goHome(true);
        return;
    }
    m_manager->back();
    if (m_byFunctionKey) {
        // Happens once per function-key visit, since the flag is cleared here.
        m_manager->funcKeyExitCodePage();
        m_byFunctionKey = false;
    }
}

void DateTimePage::onExit()
{
    qCDebug(lcScreens, "[fn] -- %s, saveTime: %s", "virtual void DateTimePage::onExit()", m_save ? "true" : "false");
    // BACK or SAVE counts for this visit only: a later visit left by going
    // home writes nothing.
    const bool save = m_save;
    m_save = false;
    const QDateTime time(m_ui->m_date->dateTime().date(), m_ui->m_time->dateTime().time());
    secpanel::Partition* partition = m_manager->curPartition();
    secpanel::UserFunctions* functions = partition->userFunctions();
    if (isActive(functions) && save) {
        // The request returns whether the write was sent, and its answer arrives later in
        // timeSetResult.
        const bool sent = kivo::Callback::request(this, &DateTimePage::timeSetResult,
                                                  [&](QObject* receiver, const char* slot) {
                                                      return functions->setDateTime(time, receiver, slot);
                                                  });
        // A write that was never sent gets no answer: tell the user now.
        if (!sent)
            timeSetResult(kivo::Application::ResultFailed);
        // Emitted as soon as the request is made, before its answer comes.
        emit complete();
    } else if (isActive(partition->troubles()) && m_trouble) {
        // Leaving the trouble's page in any way writes the time.
        auto* command = new TimeWriteTrbCmd(m_manager, m_trouble, time, m_manager);
        connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
        connect(command, &GeneralCmd::complete, this, &DateTimePage::complete);
        command->execute();
    } else {
        emit complete();
    }
}

void DateTimePage::timeSetResult(int rsp)
{
    // A failure only shows the alert for two seconds; nothing is retried.
    if (rsp == kivo::Application::ResultOk) {
        qCDebug(lcScreens, "Time set");
        return;
    }
    qCWarning(lcScreens, "Set time failed: %d", rsp);
    m_manager->showAlert(tr("Failed to Set Time"), 0, FailurePopupMs, false);
}
