#pragma once

#include <QObject>
#include <QString>

class PageManager;

// What a panel command does with the result code of its request: the
// feedback tone, the message popup, and whether it succeeds, fails, asks for
// an access code (again) or keeps waiting for a proximity tag. The queue,
// the time-out and the texts are GeneralCmd's.
class PanelFunction : public QObject
{
    Q_OBJECT

public:
    // Which prompt the code page shows, overriding codeType().
    enum PromptMode {
        PromptNone = 0,
        PromptTagOrCode = 1,
        PromptOwnCode = 2,
    };

    // Tones of the buzzer service.
    static constexpr int SuccessTone = 11;
    static constexpr int FailureTone = 5;

    PanelFunction(PageManager* manager, QObject* parent);

    PageManager* pageManager() const { return m_pageManager; }
    int promptMode() const { return m_promptMode; }

    // Tone, log line and popup for a result code.
    void reportResult(int code);

    virtual void showResult(int code) = 0;
    virtual void resultHook(int code);
    virtual void onSuccess();
    virtual void successFeedback();
    virtual void failureFeedback(int code);
    // Shows the code page; the entered code comes back to doFn(QString),
    // leaving the page to onFail().
    virtual void requestCode();
    virtual void resultFeedback(int code);
    // After an invalid code.
    virtual void reprompt();
    // 0 user code, 1 master code, 2 installer code.
    virtual int codeType() const;

public slots:
    virtual void onFail();
    // The result of the command's panel request.
    virtual void genericResult(int code);
    virtual void doFn(const QString& code) = 0;
    void doFn();

protected:
    // A message popup that closes itself.
    void showMessage(const QString& text);

    PageManager* const m_pageManager;
    int m_promptMode = PromptNone;
    // A code page asked for this function's code is up, no code given yet.
    bool m_codeAsked = false;
    // Arming and disarming: a person must know the partition did not
    // change. A request that got no reply (none in time, flushed by a
    // transport reset, never written, or still out when the command's own
    // time-out ends it) is told as the panel not answering, as one refused
    // for want of a session is; a tag the panel refused gives the failure
    // tone and text.
    bool m_failureAlwaysTold = false;
};
