/*
 * Finds the host's root prefix and puts it in front of absolute paths, the settings file's path
 * included.
 */
#include "platform/RootPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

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
    // A relative path stays as given. Only a leading slash joins cleanly: root /tmp/r and
    // /etc/pointercal give /tmp/r/etc/pointercal.
    if (prefix.isEmpty() || !absolutePath.startsWith(QLatin1Char('/')))
        return absolutePath;
    // A root of / would otherwise yield a doubled leading slash.
    if (prefix == QLatin1String("/"))
        return absolutePath;
    return prefix + absolutePath;
}

QString RootPath::settingsFile(const QString& applicationSuffix)
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString organisation = QCoreApplication::organizationName();
    if (!organisation.isEmpty())
        path += QLatin1Char('/') + organisation;
    path += QLatin1Char('/') + QCoreApplication::applicationName() + applicationSuffix
            + QStringLiteral(".conf");
    return map(path);
}
