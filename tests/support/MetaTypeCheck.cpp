/*
 * Lists the argument type names of the class's own signals that QMetaType cannot resolve by their
 * spelled name.
 */
#include "tests/support/MetaTypeCheck.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaType>

QStringList unregisteredSignalArguments(const QMetaObject* meta)
{
    QStringList missing;
    // Starting at methodOffset() skips the methods inherited from base classes.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        for (const QByteArray& type : method.parameterTypes()) {
            // Lookup uses the name exactly as spelled, so a type registered under another spelling
            // is still reported.
            if (QMetaType::type(type.constData()) == QMetaType::UnknownType)
                missing.append(QString::fromLatin1(method.methodSignature() + ": " + type));
        }
    }
    return missing;
}
