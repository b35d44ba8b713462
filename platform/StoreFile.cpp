#include "platform/StoreFile.h"

#include "platform/PlatformLog.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

bool StoreFile::admit(const QString& path, qint64 maxBytes)
{
    QFile file;
    if (RegularFile::open(file, path)) {
        const qint64 size = file.size();
        file.close();
        if (size <= maxBytes)
            return true;
        const QString aside = setAside(path, QStringLiteral(".oversized"));
        if (!aside.isEmpty())
            qCWarning(lcPlatform, "Settings file %s has %lld bytes, more than %lld: set aside as %s, defaults used",
                      qPrintable(path), size, maxBytes, qPrintable(aside));
        else
            qCWarning(lcPlatform, "Settings file %s has %lld bytes, more than %lld, and cannot be set aside",
                      qPrintable(path), size, maxBytes);
        // Slow to read, but read: it may still hold the settings.
        return true;
    }
    // Missing (a new store) or unreadable: the store says so itself.
    if (!RegularFile::isOther(path))
        return true;
    const QString aside = setAside(path, QStringLiteral(".not-a-file"));
    if (aside.isEmpty()) {
        qCWarning(lcPlatform, "Settings file %s is not a regular file and cannot be set aside: not read, defaults used",
                  qPrintable(path));
        return false;
    }
    qCWarning(lcPlatform, "Settings file %s is not a regular file: set aside as %s, defaults used", qPrintable(path),
              qPrintable(aside));
    return true;
}

QString StoreFile::setAside(const QString& path, const QString& suffix)
{
    QString aside = path + suffix;
    // exists() follows links: a dangling one would be overwritten.
    for (int n = 1; QFileInfo(aside).exists() || QFileInfo(aside).isSymLink(); ++n)
        aside = path + suffix + QStringLiteral("-%1").arg(n);
    // The entry itself is renamed, a link and not what it names; never
    // copied (QFile::rename falls back to copying, which opens the thing).
    return std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0 ? aside
                                                                                                        : QString();
}
