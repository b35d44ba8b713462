/*
 * Implements a Message's callback lookup, wire encoding and trace text. setCallback resolves the
 * requester's slot to a method index once, and invokeCallback later uses that index for a queued
 * call; callBack reuses the same path for results that need no panel message. encode lays out
 * prefix, command word, sequence byte and data, and traceDump hex-dumps that layout unless it may
 * carry an access code.
 */
#include "kivo/Message.h"

#include "kivo/FrameCodec.h"
#include "kivo/KivoLog.h"

#include <QMetaObject>

namespace kivo {

void Application::Message::setCallback(QObject* receiver, const char* slot)
{
    this->receiver = receiver;
    methodIndex = -1;
    if (!slot || !*slot || !receiver)
        return;
    const QByteArray normalized = normalizedSlot(slot);
    // indexOfMethod accepts any invokable method, signals included.
    methodIndex = receiver->metaObject()->indexOfMethod(normalized.constData());
    if (methodIndex < 0)
        qCWarning(lcKivo, "Kivo Application: Method '%s' not found", normalized.constData());
}

void Application::Message::callBack(QObject* receiver, const char* slot, int result)
{
    Message message;
    message.setCallback(receiver, slot);
    message.invokeCallback(result);
}

QByteArray Application::Message::normalizedSlot(const char* slot)
{
    if (!slot || !*slot)
        return QByteArray();
    // Example: SLOT(done(int)) gives "1done(int)", which becomes "done(int)".
    return QMetaObject::normalizedSignature(slot + 1);
}

QByteArray Application::Message::encode() const
{
    QByteArray bytes = prefix;
    // The command word goes high byte first: 0x0101 queued with appSeq 5 starts 01 01 05 after the
    // prefix.
    bytes.append(static_cast<char>(command >> 8));
    bytes.append(static_cast<char>(command & 0xFF));
    if (queued)
        bytes.append(static_cast<char>(appSeq));
    bytes.append(data);
    return bytes;
}

QByteArray Application::Message::traceDump() const
{
    const QByteArray bytes = encode();
    if (!carriesCode && prefix.isEmpty())
        return FrameCodec::hexDump(bytes);
    // Any prefix counts as carrying a code, whether or not carriesCode is set.
    return maskedDump(command, bytes.size());
}

QByteArray Application::Message::maskedDump(quint16 command, int size)
{
    QByteArray word;
    word.append(static_cast<char>(command >> 8));
    word.append(static_cast<char>(command & 0xFF));
    return FrameCodec::hexDump(word) + "** (" + QByteArray::number(size) + " bytes)";
}

void Application::Message::warnInvokeFailed() const
{
    qCWarning(lcKivo, "Kivo Application: could not call back %s on %s",
              receiver ? receiver->metaObject()->method(methodIndex).methodSignature().constData() : "",
              receiver ? receiver->metaObject()->className() : "");
}

} // namespace kivo
