#include "platform/StoreFile.h"

#include "platform/PlatformLog.h"
#include "platform/RegularFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSysInfo>

#include <cerrno>
#include <cstdio>

#include <signal.h>
#include <sys/stat.h>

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
    removeInterruptedWrite(path);
    if (temporary.isEmpty())
        return;
    clearTemporary(temporary);
    removeInterruptedWrite(temporary);
}

bool StoreFile::clearTemporary(const QString& temporary)
{
    struct stat info;
    if (::lstat(QFile::encodeName(temporary).constData(), &info) != 0)
        return true;
    if (!RegularFile::isOther(temporary)) {
        if (QFile::remove(temporary)) {
            qCWarning(lcPlatform, "Removed %s, left by an interrupted settings write", qPrintable(temporary));
            return true;
        }
    } else {
        const QString aside = setAside(temporary, QStringLiteral(".not-a-file"));
        if (!aside.isEmpty()) {
            qCWarning(lcPlatform, "Settings temporary %s is not a regular file: set aside as %s", qPrintable(temporary),
                      qPrintable(aside));
            return true;
        }
    }
    qCWarning(lcPlatform, "Settings temporary %s cannot be removed: the store is not written", qPrintable(temporary));
    return false;
}

void StoreFile::removeInterruptedWrite(const QString& file)
{
    const QString lockName = file + QStringLiteral(".lock");
    qint64 pid = 0;
    QString host, application;
    if (!QLockFile(lockName).getLockInfo(&pid, &host, &application) || host != QSysInfo::machineHostName())
        return;
    const bool own = pid == QCoreApplication::applicationPid();
    // Another process's lock is a write going on until that process is gone.
    if (!own && (pid <= 0 || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH))
        return;

    const QFileInfo lock(lockName);
    const QDateTime taken = lock.lastModified();
    const QDir folder = lock.dir();
    const QRegularExpression saved(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(QFileInfo(file).fileName()) + "\\.[A-Za-z]{6}"));
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    QStringList removed;
    for (const QString& name : names) {
        const QFileInfo candidate(folder.filePath(name));
        if (saved.match(name).hasMatch() && !candidate.isSymLink() && candidate.lastModified() >= taken)
            removed << candidate.filePath();
    }
    if (own)
        removed << lockName;
    for (const QString& name : removed) {
        if (QFile::remove(name))
            qCWarning(lcPlatform, "Removed %s, left by an interrupted settings write", qPrintable(name));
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
