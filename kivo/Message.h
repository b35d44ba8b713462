#pragma once

#include "kivo/Application.h"

#include <QByteArray>
#include <QMetaMethod>
#include <QMetaType>
#include <QPointer>

namespace kivo {

// One outgoing message and the callback of its requester.
//
// Request functions build one, call setCallback(receiver, SLOT(...)) when a
// reply is awaited, write the fields into data with a KivoDataStream and hand
// it to Application::queueMessage. The callback slot takes the int result
// first and, for a request whose reply carries data, the parsed values after
// it: invokeCallback(result, values...) calls it as a queued call, so the
// requester never gets its result inside its own request call, and not at all
// when the receiver was destroyed or the slot is unknown.
class Application::Message
{
public:
    Message() = default;
    Message(quint16 command, bool queued, quint16 replyCommand = 0)
        : command(command)
        , queued(queued)
        , replyCommand(replyCommand)
    {
    }

    // slot as given by SLOT(): its first character (the code Qt puts in
    // front) is skipped. A null or empty slot means no callback.
    void setCallback(QObject* receiver, const char* slot);
    // The signature of slot as given by SLOT(), without the code in front,
    // normalised for the meta-object look-ups.
    static QByteArray normalizedSlot(const char* slot);

    // Queued call of the stored slot with result and then values. The value
    // types must be registered with the meta-type system under the names the
    // slot's signature spells.
    template <typename... Values>
    void invokeCallback(int result, const Values&... values) const
    {
        static_assert(sizeof...(Values) <= 9, "a slot takes at most ten arguments");
        if (!hasCallback())
            return;
        const QMetaMethod method = receiver->metaObject()->method(methodIndex);
        if (!method.invoke(receiver.data(), Qt::QueuedConnection, Q_ARG(int, result),
                           QGenericArgument(QMetaType::typeName(qMetaTypeId<Values>()), &values)...))
            warnInvokeFailed();
    }

    // The result of a request that needs no message (nothing to ask the
    // panel), delivered as every result is: a queued call of slot, none
    // without a receiver or a slot.
    static void callBack(QObject* receiver, const char* slot, int result);

    // A receiver that still exists and a slot were stored.
    bool hasCallback() const { return receiver && methodIndex >= 0; }

    // The message as it goes on the wire (prefix, command word, sequence byte
    // if queued, data).
    QByteArray encode() const;
    // Trace text of the message: a hex dump, or only the command word and
    // the size when it carries an access code (carriesCode or a prefix).
    QByteArray traceDump() const;
    // Trace text that shows only a command word and a message size.
    static QByteArray maskedDump(quint16 command, int size);

    quint16 command = 0;
    bool queued = false;               // a reply is awaited
    quint8 appSeq = 0;                 // given when queued
    QByteArray data;                   // encoded fields
    QPointer<QObject> receiver;
    int methodIndex = -1;
    quint16 replyCommand = 0;          // command that completes it; 0 for none
    QByteArray prefix;                 // raw bytes before the command word
    bool carriesCode = false;          // set by requests with an access code

private:
    void warnInvokeFailed() const;
};

} // namespace kivo
