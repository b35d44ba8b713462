#pragma once

#include "app/commands/CommandDescriptor.h"
#include "app/commands/PanelFunction.h"
#include "kivo/Callback.h"

#include <QList>
#include <QPointer>

class QTimer;
class StatusPage;

// A user request to the panel. Commands run one at a time from one pending
// list, in arrival order but for ends (m_endsOpen), which go ahead of the
// commands still waiting; the head is the command talking to the panel. A
// running command shows its status text in the shared status popup, asks
// for a code when it needs one, sends its request through fn(), and ends
// once, through onSuccess() or onFail(), with complete(bool). The creator
// connects complete(bool) to deleteLater().
//
// Results, codes and tag outcomes act only on the running head, and only
// the answer to the latest request counts, so a late answer can neither
// end another command nor end one twice. A command that ends while it
// waits is taken out of the list wherever it stands; one that ends leaves
// the list before it reports its end, so a command started or waited for
// from that report runs at once.
class GeneralCmd : public PanelFunction
{
    Q_OBJECT

public:
    // name: the class name, a string literal; the translation context of
    // the descriptor's texts. Without a descriptor the texts are the rows of
    // the command texts table (CommandTexts) under name.
    GeneralCmd(PageManager* manager, bool needCode, const char* name, QObject* parent);
    GeneralCmd(PageManager* manager, bool needCode, const char* name,
               const CommandDescriptor* descriptor, QObject* parent);
    ~GeneralCmd() override;

    const char* name() const { return m_name; }
    bool success() const { return m_success; }
    bool isComplete() const { return m_complete; }
    // Display number; "Retrieving Phone Number" shows it 1-based.
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }

    void setTimeout(int ms);
    void setProxDelay(int ms);
    // For commands created from now on.
    static void setDefaultTimeout(int ms);
    static void setDefaultProxDelay(int ms);

    // Ends the running command as failed and every waiting command as
    // failed without running it, so nothing more reaches the panel.
    static void failAllPending();
    static QList<GeneralCmd*> pendingList() { return s_pendingList; }
    // The popup shown while a command runs; null before the first run or
    // buildStatusPage().
    static StatusPage* statusPage();
    // Builds that popup on manager now, so the first command does not pay
    // for it (nothing when it exists).
    static void buildStatusPage(PageManager* manager);
    // Draws the status texts of the command classes named (as their
    // popups show them) ahead, when the popup exists.
    static void drawStatusTextsAhead(const QList<const char*>& names);

    void showResult(int code) override;
    // Shows the descriptor's message for code; false without a row.
    bool showResultMessage(int code);
    void onSuccess() override;
    void successFeedback() override;
    void failureFeedback(int code) override;
    void doFn(const QString& code) override;
    using PanelFunction::doFn;

public slots:
    void execute();
    void proxSwiped(int status);
    void proxSwipedwithDelay(int status);
    void onFail() override;

signals:
    void succeeded();
    void complete(bool success);
    void keepAlive();

protected slots:
    void onKeepAlive();
    // Runs the head that waited for its turn.
    void startWaiting();
    void proxSuccessWithDelayTimeOut();
    // The command's own time-out.
    void timedOut();

protected:
    // Sends the panel request; false when it was refused at once.
    virtual bool fn(const QString& code) = 0;
    virtual void onComplete(bool success);

    // The code page is the page on top.
    bool codePageShows() const;
    // Closes the code page if it is the page on top.
    void closeShownCodePage();

    // Runs send(receiver, slot) with a receiver that hands the one result to
    // genericResult() while this request is still the one that counts.
    template <typename Send>
    bool requestResult(Send&& send)
    {
        return requestReply([this](int result) { genericResult(result); }, std::forward<Send>(send));
    }
    // The same for a reply with values: fn(result, values...).
    template <typename Fn, typename Send>
    bool requestReply(Fn fn, Send&& send)
    {
        const int attempt = m_attempt;
        auto guarded = [this, attempt, fn](auto&&... reply) {
            if (!acceptsReply(attempt))
                return;
            m_awaitingReply = false;
            fn(reply...);
        };
        m_awaitingReply = true;
        const bool sent = kivo::Callback::request(this, ReplyOf<Fn>::wrap(std::move(guarded)), std::forward<Send>(send));
        if (!sent)
            m_awaitingReply = false;
        return sent;
    }

    bool isHead() const;
    // Running (head, started) and not complete.
    bool isRunning() const;
    bool started() const { return m_started; }
    // The success end without the code-0 message and without closing the
    // status popup.
    void succeed(bool showMessage, bool closeStatus);
    QString translated(const char* text) const;

    bool m_needCode;
    // An end of what the panel holds open (a cancel, a mode's exit): it
    // goes ahead of the commands still waiting. They have opened nothing
    // yet, the end is not held up while one of them waits for a person,
    // and none of them has a request of its own ended by it.
    bool m_endsOpen = false;
    const char* const m_name;
    const CommandDescriptor* const m_descriptor;
    QTimer* const m_timeoutTimer;
    QTimer* const m_proxDelayTimer;
    bool m_success = false;
    int m_index = 0;

private:
    // Gives a generic lambda the parameter list of Fn, which Callback reads.
    template <typename Fn>
    struct ReplyOf : ReplyOf<decltype(&Fn::operator())>
    {
    };
    template <typename C, typename... Args>
    struct ReplyOf<void (C::*)(Args...) const>
    {
        template <typename G>
        static auto wrap(G g)
        {
            return [g](Args... args) { g(args...); };
        }
    };

    bool acceptsReply(int attempt) const;
    // Where an end goes in the pending list.
    static int endsPlace();
    void run();
    void finish(bool success);
    void closeStatusPage();
    void executeNext();

    bool m_started = false;
    bool m_complete = false;
    int m_attempt = 0;
    // A request of this command is out and its reply has not come.
    bool m_awaitingReply = false;

    static QList<GeneralCmd*> s_pendingList;
    static QPointer<StatusPage> s_statusPage;
    // The command whose text the popup shows; only it closes the popup.
    static QPointer<GeneralCmd> s_statusOwner;
};
