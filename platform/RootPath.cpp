#include "platform/RootPath.h"

#include <QDir>

QString RootPath::root()
{
    const QString root = qEnvironmentVariable("KEYPAD_ROOT");
    if (root.isEmpty())
        return QString();
    // A trailing separator would double up with the path's own leading one.
    return QDir::cleanPath(root);
}

QString RootPath::map(const QString& absolutePath)
{
    const QString prefix = root();
    if (prefix.isEmpty() || !absolutePath.startsWith(QLatin1Char('/')))
        return absolutePath;
    if (prefix == QLatin1String("/"))
        return absolutePath;
    return prefix + absolutePath;
}
