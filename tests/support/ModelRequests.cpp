/*
 * Records each request a fake model object receives and later delivers its result by calling the
 * recorded slot through the meta-object system. The call is queued, so the test decides when and
 * with what each request is answered.
 */
#include "tests/support/ModelRequests.h"

#include <QMetaMethod>
#include <QStringList>

bool ModelRequests::add(const QString& op, const QVariantList& args, QObject* receiver, const char* slot)
{
    // A null slot is stored as an empty array, which answer() then refuses.
    requests.append({op, args, receiver, slot ? QByteArray(slot) : QByteArray()});
    return accept;
}

QStringList ModelRequests::ops() const
{
    QStringList names;
    for (const Request& request : requests)
        names << request.op;
    return names;
}

bool ModelRequests::answer(int result, const QVariantList& values, int index)
{
    if (index < 0)
        index = requests.size() - 1;
    // Catches both an out-of-range index and -1 on an empty list.
    if (index < 0 || index >= requests.size())
        return false;
    const Request& request = requests.at(index);
    // The QPointer is null once the receiver is destroyed; the slot needs its SLOT() code
    // character plus a name.
    if (!request.receiver || request.slot.size() < 2)
        return false;
    // Skipping the first character drops the SLOT() code before looking up the method.
    const QByteArray signature = QMetaObject::normalizedSignature(request.slot.constData() + 1);
    const int method = request.receiver->metaObject()->indexOfMethod(signature.constData());
    if (method < 0 || values.size() > 3)
        return false;
    QVariantList all = values;
    // Unfilled entries stay default-constructed, and invoke() treats them as absent; answer(0,
    // {QString("x")}) calls slot(int,QString) with 0 and "x".
    QGenericArgument args[3];
    for (int i = 0; i < all.size(); ++i)
        args[i] = QGenericArgument(all[i].typeName(), all[i].constData());
    return request.receiver->metaObject()->method(method).invoke(
        request.receiver, Qt::QueuedConnection, Q_ARG(int, result), args[0], args[1], args[2]);
}
