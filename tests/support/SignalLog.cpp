/*
 * Records the sender's signal emissions in the order they happen. The constructor connects each
 * signal declared past QObject to a method index of this object that no declared method uses. Qt
 * then delivers every emission through qt_metacall, which turns it back into a signature and a
 * list of argument values.
 */
#include "tests/support/SignalLog.h"

#include <QMetaMethod>

SignalLog::SignalLog(QObject* sender)
    : m_sender(sender)
{
    const QMetaObject* meta = sender->metaObject();
    // Each signal goes to a method index of its own past the end of this
    // object's meta-object, which qt_metacall below receives.
    const int firstOwn = QObject::staticMetaObject.methodCount();
    // Starting at QObject's method count leaves out QObject's own signals, such as destroyed.
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() != QMetaMethod::Signal)
            continue;
        // The k-th signal found is connected to index firstOwn + k. This class declares no methods
        // of its own, so that index is always past the end of its meta-object.
        QMetaObject::connect(sender, i, this, firstOwn + m_signalIndexes.size(), Qt::DirectConnection, nullptr);
        m_signalIndexes.append(i);
    }
}

int SignalLog::qt_metacall(QMetaObject::Call call, int id, void** arguments)
{
    // The base call subtracts QObject's method count, so id comes out as k, the position in
    // m_signalIndexes. For example, a connection to firstOwn + 2 arrives here as id 2.
    id = QObject::qt_metacall(call, id, arguments);
    if (id < 0 || call != QMetaObject::InvokeMetaMethod)
        return id;
    if (id < m_signalIndexes.size()) {
        const QMetaMethod method = m_sender->metaObject()->method(m_signalIndexes.at(id));
        Emission emission{method.methodSignature(), {}};
        for (int p = 0; p < method.parameterCount(); ++p) {
            const int type = method.parameterType(p);
            // arguments[0] is the return-value slot, so parameter p is at arguments[p + 1]. The
            // QVariant copies the value out before the emission returns.
            emission.arguments.append(type == QMetaType::UnknownType ? QVariant()
                                                                     : QVariant(type, arguments[p + 1]));
        }
        emissions.append(emission);
    }
    // A negative result tells the caller that the call was handled here.
    return -1;
}
