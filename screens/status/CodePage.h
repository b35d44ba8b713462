#pragma once

#include "app/framework/Page.h"

#include <QBitArray>
#include <QMap>
#include <QStringList>

#include <memory>

class CodePad;
class QAbstractButton;
class QButtonGroup;
class QMovie;
class QTimer;

namespace Ui {
class CodePageClass;
}

// The one page on which an access code is typed for a panel request.
// PageManager::getCode connects codeEntered() and cancelled() to the
// requester for one request and shows the page; the page collects the digits
// with its pad, hands the code on, and tells the requester once when the
// page was given up or left without a code. It also shows the current
// partition's alarms, follows the panel's page notifications (a panel that
// waits for a code is kept alive and, when a half-typed code times out,
// answered with 'F' characters) and reacts to proximity tags. Digits and
// codes are never logged.
class CodePage : public Page
{
    Q_OBJECT

public:
    // The panel's access-code entry page in its page notification.
    static constexpr int PanelCodePage = 13;
    // A page notification with this wait means the panel waits for a code.
    static constexpr int PanelCodeWaitSeconds = 60;
    static constexpr int AlarmTypeCount = 29;

    CodePage(PageManager* manager, QWidget* parent);
    ~CodePage() override;

    void retranslate() override;
    void onEnter() override;
    void onExit() override;
    // A prompt asked while the page cannot show (the alarm page cleared it
    // while its code was on its way, and the panel asks again): from the
    // event loop, the requester is told of the cancel and the panel's
    // activity ends, as when the page is left unanswered.
    void cancelUnshown();
    // The page was last left with a code on its way to the panel, its
    // answer not yet come.
    bool leftWithCodeOnItsWay() const { return m_leftWithCode; }
    // A requester's prompt shows on the page (a new one, also while the
    // page is up with the last prompt's code given).
    void prompted() { ++m_prompts; }
    // The code (or tag) of the last prompt was given and no prompt came
    // since (or none came at all): the page holds nothing a requester
    // waits for.
    bool spent() const { return m_answeredPrompt == m_prompts; }

    // ms > 0: the inactivity time-out; below 1: none.
    void setTimeout(int ms);
    void showBackButton(bool show);
    void clearCode();
    void setTitleText(const QString& text);
    void showBypassWarning(bool show);
    // false hides the overlay; true shows it only while the page is hidden.
    void showBlockFrame(bool show);
    void buildAlarmList();

    // Intervals of the alarm list, the keep-alive tick and the bypass
    // warning, for tests.
    void setAlarmStepMs(int ms);
    void setKeepAliveMs(int ms);
    void setBypassWarningMs(int ms);

    CodePad* pad() const;
    QStringList alarmList() const { return m_alarmList; }
    int alarmIndex() const { return m_alarmIndex; }
    bool waitingForCode() const { return m_waitingForCode; }
    int inactivityInterval() const;
    bool inactivityRunning() const;

public slots:
    void setTitle(const QString& title, const QString& show = QString());
    void passwordChar(QChar c = QLatin1Char('*'));
    void showIcon(bool show);
    void block(const QString& text = QString());
    void keepAlive();
    void FuncKeyExitCodePage();
    void restorePageOptions();
    void resetCodeEntered();
    void setCurCodeLength(int length);
    void gotCode(QString& code, int len);
    void forceExitCodepage();
    void quitAutoArming(bool ok);
    void proxSwiped(int status);
    void zoneAlarms(int partition, QMap<int, int> alarms);
    void processPageChangeDataNotification(int mt, int td);

signals:
    void back();
    void codeEntered(const QString& code);
    void delayCodeEntered(const QString& code);
    void cancelled();
    void codeDone();
    void keepCmdAlive();
    void onAlarmTimerByDelayPage();
    void setCodepadButton(bool on);
    void closeDelayPage();

protected slots:
    void onAlarmTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // A half-typed code timed out while the panel waits for one: the code page
    // answers with a code of length 'F' characters.
    virtual void answerWaitingPanel(int length);
    // The cancel of this request, at most once until the next code or entry.
    void reportCancel();
    // No requester waits for the page's prompt and the panel model holds
    // nothing open that a cancel would end.
    bool orphanedPrompt();

    std::unique_ptr<Ui::CodePageClass> m_ui;
    QTimer* m_inactivityTimer;
    QTimer* m_alarmTimer;
    QTimer* m_keepAliveTimer;
    QTimer* m_bypassWarningTimer;
    QMovie* m_movie;
    bool m_waitingForCode = false;
    bool m_codeEntered = false;
    bool m_cancelReported = false;
    // The panel has an activity open (its current one).
    bool m_panelActivity = false;
    // The reported cancel made the requester end the panel's activity.
    bool m_requesterEnded = false;
    bool m_leftWithCode = false;
    // Counts the page's entries, so a wait inside onExit() can tell.
    quint64 m_entries = 0;
    // Counts the prompts shown, and names the last one a code answered.
    quint64 m_prompts = 0;
    quint64 m_answeredPrompt = 0;
    int m_curCodeLength = 0;
    QBitArray m_alarmTypes;
    QStringList m_alarmList;
    int m_alarmIndex = 0;

private slots:
    void goBackProcess();
    void timerInvalidDetectionStartTimeoutfunc();
    void btnDown(QAbstractButton* button);
    void pound();

private:
    void showAlarmEntry();
    void showTitle(const QString& text);
    bool onTop() const;
    // User functions or access-code programming is entered on the current
    // partition.
    bool userModeEntered() const;

    QMap<QAbstractButton*, QChar> m_arrowKeys;
    QButtonGroup* m_arrowGroup;
};
