#pragma once

#include "kivo/Application.h"
#include "kivo/Message.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>

#include <functional>

// A command set a test puts under a group in place of the registered one
// (see StandInApplication), to see what reaches that group: the panel's
// commands and the completions of the group's requests, with the Message
// each one completed.
//
// By itself it answers a completion with the next entry of script (0 when
// the script is empty), calling the requester back with the result when that
// is 0 and callsBack is set. With passOnTo set it only records, and the set
// behind it handles everything as if it stood there alone.
class StandInSet : public QObject, public virtual kivo::Application::ICommandSet
{
    Q_OBJECT
    Q_INTERFACES(kivo::Application::ICommandSet)

public:
    struct Completion
    {
        int result;
        quint16 command;
        QByteArray data;
        quint8 appSeq;
        bool carriesCode;
    };

    using QObject::QObject;

    void handleCommand(quint16 command, const QByteArray& data) override;
    quint16 handleResponse(const kivo::Application::Message& message, kivo::Application::CommandResponse result,
                           quint16 command, const QByteArray& data) override;
    bool carriesCode(quint16 command) const override;

    QList<QPair<quint16, QByteArray>> commands;
    QList<Completion> completions;
    QList<kivo::Application::Message> messages;   // the completed messages, in the same order

    QList<quint16> script;                 // what handleResponse returns, in turn (then 0)
    std::function<void()> whileCompleting; // runs inside handleResponse
    bool callsBack = true;
    QSet<quint16> codeCommands;            // received commands that carry an access code
    kivo::Application::ICommandSet* passOnTo = nullptr;
};
