/*
 * Resolves a button definition's member to a method index once, when the item is built, and later
 * calls that method with the item's checked state or with no arguments. A member that cannot be
 * resolved logs a warning and leaves the index at -1, so invoke does nothing and returns false.
 */
#include "app/framework/ButtonItem.h"

#include "app/framework/AppLog.h"

#include <QMetaMethod>
#include <QObject>

namespace {

int methodIndex(const QObject* receiver, const char* member)
{
    if (!receiver || !member || !*member)
        return -1;

    const QMetaObject* meta = receiver->metaObject();
    int index = -1;
    // The leading code character picks the lookup: '1' a slot, '2' a signal, anything else any
    // method. The signature is normalized, so "1onToggle( bool )" finds slot onToggle(bool).
    switch (member[0]) {
    case '1':
        index = meta->indexOfSlot(QMetaObject::normalizedSignature(member + 1).constData());
        break;
    case '2':
        index = meta->indexOfSignal(QMetaObject::normalizedSignature(member + 1).constData());
        break;
    default:
        index = meta->indexOfMethod(QMetaObject::normalizedSignature(member).constData());
        break;
    }
    if (index < 0) {
        qCWarning(lcApp, "ButtonItem: %s has no method %s", meta->className(), member);
        return -1;
    }

    const QMetaMethod method = meta->method(index);
    const bool takesChecked =
        method.parameterCount() == 1 && method.parameterType(0) == QMetaType::Bool;
    if (method.parameterCount() != 0 && !takesChecked) {
        qCWarning(lcApp, "ButtonItem: %s::%s takes neither nothing nor one bool", meta->className(),
                  method.methodSignature().constData());
        return -1;
    }
    return index;
}

} // namespace

ButtonItem::ButtonItem(const ButtonDef& definition)
    : text(definition.text)
    , receiver(definition.receiver)
    , method(methodIndex(definition.receiver, definition.member))
    , checked(definition.checked)
    , disabled(definition.disabled)
{
}

bool ButtonItem::invoke() const
{
    if (!receiver || method < 0)
        return false;
    const QMetaMethod target = receiver->metaObject()->method(method);
    // Only methods with no parameters or with one bool pass methodIndex, so any other count here
    // is the bool form.
    if (target.parameterCount() == 0)
        return target.invoke(receiver, Qt::AutoConnection);
    return target.invoke(receiver, Qt::AutoConnection, Q_ARG(bool, checked));
}
