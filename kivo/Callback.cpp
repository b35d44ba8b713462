/*
 * Serves as a one-shot receiver for a request's result. slotSignature builds the SLOT string of
 * the call overload that matches a list of metatype ids. Each call overload passes its arguments
 * on to run. deliver executes the stored function once, clears it, and schedules this object's
 * deletion.
 */
#include "kivo/Callback.h"

#include "kivo/KivoLog.h"

#include <QMetaObject>

namespace kivo {

QByteArray Callback::slotSignature(std::initializer_list<int> types)
{
    // For example, the types int and bool give "call(int,bool)".
    QByteArray text("call(");
    for (const int type : types) {
        if (!text.endsWith('('))
            text += ',';
        text += QMetaType::typeName(type);
    }
    text += ')';
    // Normalized to match the form moc stores; a debug build asserts that such an overload exists.
    text = QMetaObject::normalizedSignature(text.constData());
    Q_ASSERT_X(staticMetaObject.indexOfSlot(text.constData()) >= 0, "kivo::Callback", text.constData());
    // Prefixed with QSLOT_CODE as the SLOT() macro does, for example "1call(int,bool)".
    return QByteArray::number(QSLOT_CODE) + text;
}

void Callback::deliver(void** args)
{
    if (!m_fn) {
        // A request calls back once; a second call finds nothing to run.
        qCWarning(lcKivo, "Kivo Callback: called back a second time, ignored");
        return;
    }
    // The function is moved out and cleared before it runs, so a re-entrant second delivery finds
    // nothing.
    std::function<void(void**)> fn = std::move(m_fn);
    m_fn = nullptr;
    // Deletion waits for the event loop, so the object stays valid while fn runs.
    deleteLater();
    // Last: fn may delete the context, and this receiver with it.
    fn(args);
}

void Callback::call(int result)
{
    run(result);
}

void Callback::call(int result, bool value)
{
    run(result, value);
}

void Callback::call(int result, int value)
{
    run(result, value);
}

void Callback::call(int result, QString text)
{
    run(result, text);
}

void Callback::call(int result, QStringList texts)
{
    run(result, texts);
}

void Callback::call(int result, QDateTime time)
{
    run(result, time);
}

void Callback::call(int result, QSet<int> numbers)
{
    run(result, numbers);
}

void Callback::call(int result, QVector<QTime> times)
{
    run(result, times);
}

void Callback::call(int result, QVector<QSet<int> > sets)
{
    run(result, sets);
}

void Callback::call(int result, int first, QVector<QSet<int> > sets)
{
    run(result, first, sets);
}

void Callback::call(int result, QMap<int, bool> flags)
{
    run(result, flags);
}

void Callback::call(int result, int number, QSet<int> numbers)
{
    run(result, number, numbers);
}

void Callback::call(int result, QVector<QByteArray> values)
{
    run(result, values);
}

void Callback::call(int result, BufferInfo info)
{
    run(result, info);
}

void Callback::call(int result, BufferRead page)
{
    run(result, page);
}

void Callback::call(int result, int page, int flag, QString text)
{
    run(result, page, flag, text);
}

} // namespace kivo

#include "moc_Callback.cpp"
