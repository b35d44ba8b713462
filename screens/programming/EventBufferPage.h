#pragma once

#include "app/framework/Page.h"

#include <QList>
#include <QPointer>

#include <memory>

class QLabel;

namespace Ui {
class EventPageClass;
}

namespace secpanel {
class EventIterator;
}

// The panel's event log, one event at a time. The panel sends an event as
// up to three text pages, each the answer to a request of its own; the page
// asks for them in turn until the panel marks the last one, and keeps the
// arrows off meanwhile.
class EventBufferPage : public Page
{
    Q_OBJECT

public:
    static constexpr int FailurePopupMs = 2000;

    EventBufferPage(PageManager* manager, QWidget* parent);
    ~EventBufferPage() override;

    // Starts again at the newest event with iterator (not owned). With an
    // owner, the iterator is not used once the owner has gone (the user
    // functions of the panel's stand-in partition go while their event log
    // may show, once the partitions are known): a read then fails.
    void setIterator(secpanel::EventIterator* iterator, QObject* owner = nullptr);

    void onEnter() override;
    void onExit() override;
    void retranslate() override;

    // The text page the next answer must carry.
    int expectedPage() const { return m_page; }

public slots:
    void next();
    void prev();
    void showEvent(int rsp, int page, int flag, const QString& text);

protected:
    using QWidget::showEvent;

private:
    using Request = bool (secpanel::EventIterator::*)(bool first, int page, QObject* receiver, const char* slot);

    // Clears the lines and asks for the event through request.
    void step(Request request);
    // Asks for the expected text page; a request that cannot be sent fails
    // as an answer would.
    void ask(Request request);
    void setArrowsEnabled(bool enabled);

    std::unique_ptr<Ui::EventPageClass> m_ui;
    secpanel::EventIterator* m_iterator = nullptr;
    QPointer<QObject> m_owner;
    bool m_owned = false;
    int m_page = 1;
    QList<QLabel*> m_lines;
    bool m_first = false;
};
