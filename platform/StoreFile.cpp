#include "platform/StoreFile.h"

#include "platform/PlatformLog.h"
#include "platform/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSysInfo>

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
        if (aside.isEmpty()) {
            qCWarning(lcPlatform,
                      "Settings file %s has %lld bytes, more than %lld, and cannot be set aside: not read, defaults used",
                      qPrintable(path), size, maxBytes);
            return false;
        }
        qCWarning(lcPlatform, "Settings file %s has %lld bytes, more than %lld: set aside as %s, defaults used",
                  qPrintable(path), size, maxBytes, qPrintable(aside));
        return true;
    }
    // Missing (a new store) or unreadable (the store says so itself),
    // unless a link names what is missing.
    if (!RegularFile::isOther(path))
        return mayWrite(path, "not read or written, defaults used");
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

bool StoreFile::writable(const QString& path)
{
    return mayWrite(path, "not written, changes last only until restart");
}

bool StoreFile::mayWrite(const QString& path, const char* otherwise)
{
    const QString refusal = RegularFile::whyNotWritable(path);
    if (refusal.isEmpty())
        return true;
    qCWarning(lcPlatform, "Settings file %s %s: %s", qPrintable(path), qPrintable(refusal), otherwise);
    return false;
}

void StoreFile::removeLeftovers(const QString& path, const QString& temporary)
{
    const QFileInfo store(path);
    const QDir folder = store.dir();
    QStringList files{store.fileName()};
    if (!temporary.isEmpty())
        files << QFileInfo(temporary).fileName();
    QStringList alternatives;
    for (const QString& file : files)
        alternatives << QRegularExpression::escape(file);
    const QString either = QStringLiteral("(?:%1)").arg(alternatives.join(QLatin1Char('|')));
    const QRegularExpression saved(QRegularExpression::anchoredPattern(either + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    const QRegularExpression lock(QRegularExpression::anchoredPattern(either + QStringLiteral("\\.lock")));
    const qint64 self = QCoreApplication::applicationPid();

    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        bool stale = saved.match(name).hasMatch() || (!temporary.isEmpty() && name == files.last());
        if (!stale && lock.match(name).hasMatch()) {
            qint64 pid = 0;
            QString host, application;
            QLockFile held(folder.filePath(name));
            stale = held.getLockInfo(&pid, &host, &application) && pid == self
                && host == QSysInfo::machineHostName();
        }
        if (stale && QFile::remove(folder.filePath(name)))
            qCWarning(lcPlatform, "Removed %s, left by an interrupted settings write",
                      qPrintable(folder.filePath(name)));
    }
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
