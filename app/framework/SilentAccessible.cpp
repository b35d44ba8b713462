/*
 * Installs a factory that answers each widget's accessibility lookup with an empty interface while
 * no assistive technology is active: it has no parent, children, text or role, and only an
 * invisible state.
 */
#include "app/framework/SilentAccessible.h"

#include <QAccessible>

namespace {

// Returns null for objects that are not widgets and while accessibility is active, so Qt's own
// factories answer those lookups; the class name is never consulted.
QAccessibleInterface* silentFactory(const QString& className, QObject* object)
{
    Q_UNUSED(className)
    if (!object || !object->isWidgetType() || QAccessible::isActive())
        return nullptr;
    return new SilentAccessible(object);
}

} // namespace

void SilentAccessible::install()
{
    // The static flag makes a second call return early, so the factory is installed only once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(silentFactory);
}

SilentAccessible::SilentAccessible(QObject* object)
    : QAccessibleObject(object)
{
}

bool SilentAccessible::isValid() const
{
    return false;
}

QAccessibleInterface* SilentAccessible::parent() const
{
    return nullptr;
}

QAccessibleInterface* SilentAccessible::child(int index) const
{
    Q_UNUSED(index)
    return nullptr;
}

int SilentAccessible::childCount() const
{
    return 0;
}

int SilentAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    Q_UNUSED(child)
    return -1;
}

QString SilentAccessible::text(QAccessible::Text type) const
{
    Q_UNUSED(type)
    return QString();
}

QAccessible::Role SilentAccessible::role() const
{
    return QAccessible::NoRole;
}

QAccessible::State SilentAccessible::state() const
{
    QAccessible::State state;
    state.invisible = true;
    return state;
}
