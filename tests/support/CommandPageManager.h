#pragma once

// A page manager for tests of the panel commands: a StubPageManager on a
// CommandPanel that also records the tones, the code prompts and the
// invalid-code notices, and answers a code prompt as the code page does.
// Header-only; link app, secpanel and testsupport.

#include "tests/support/FakePartition.h"
#include "tests/support/StubPageManager.h"

#include <QMetaMethod>

struct CommandPanelMember
{
    CommandPanel model;
};

class CommandPageManager : public CommandPanelMember, public StubPageManager
{
public:
    struct Prompt
    {
        QPointer<QObject> receiver;
        QByteArray codeSlot;
        QByteArray cancelSlot;
        QString title;
    };

    // The history starts with a home page, as on the keypad, so that a
    // closed status popup leaves it.
    CommandPageManager()
        : StubPageManager(&model)
        , home(new Page(this, this, true))
    {
        home->setObjectName(QStringLiteral("HomePage"));
        setHistory({home});
    }

    Page* const home;

    QList<int> tones;
    QList<Prompt> prompts;
    int invalidCodes = 0;

    ModelRequests& requests() { return model.requests; }
    FakePartition& partition() { return model.partition; }

    void getCode(QObject* receiver, const char* codeSlot, const char* cancelSlot, const QString&,
                 const QString& title) override
    {
        prompts.append({receiver, codeSlot, cancelSlot ? QByteArray(cancelSlot) : QByteArray(), title});
    }
    void notifyInvalidCode() override { ++invalidCodes; }
    void setBuzzer(quint8 tone) override { tones << tone; }

    // The code page's answer to the last prompt: the entered code, or a
    // cancel when code is null. False when the receiver has gone.
    bool answerPrompt(const QString& code)
    {
        if (prompts.isEmpty() || !prompts.last().receiver)
            return false;
        const Prompt& prompt = prompts.last();
        const QByteArray slot = code.isNull() ? prompt.cancelSlot : prompt.codeSlot;
        const QMetaObject* meta = prompt.receiver->metaObject();
        const int index = meta->indexOfSlot(QMetaObject::normalizedSignature(slot.constData() + 1).constData());
        if (index < 0)
            return false;
        return code.isNull() ? meta->method(index).invoke(prompt.receiver)
                             : meta->method(index).invoke(prompt.receiver, Q_ARG(QString, code));
    }
};
