#include "platform/StoreFile.h"

#include "platform/PlatformLog.h"
#include "platform/RegularFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

bool StoreFile::admit(const QString& path, qint64 maxBytes, Store store)
{
    if (!clearLock(path, store, "not read or written, defaults used", false))
        return false;
    QFile file;
    if (RegularFile::open(file, path)) {
        const qint64 size = file.size();
        file.close();
        if (size <= maxBytes)
            return true;
        const QString aside = setAside(path, QStringLiteral(".oversized"));
        if (aside.isEmpty()) {
            qCWarning(lcPlatform, "%s %s has %lld bytes, more than %lld, and cannot be set aside: not read, defaults used",
                      title(store), qPrintable(path), size, maxBytes);
            return false;
        }
        qCWarning(lcPlatform, "%s %s has %lld bytes, more than %lld: set aside as %s, defaults used", title(store),
                  qPrintable(path), size, maxBytes, qPrintable(aside));
        return true;
    }
    // Missing (a new store) or unreadable (the store says so itself),
    // unless a link names what is missing.
    if (!RegularFile::isOther(path))
        return mayWrite(path, "not read or written, defaults used", store);
    const QString aside = setAside(path, QStringLiteral(".not-a-file"));
    if (aside.isEmpty()) {
        qCWarning(lcPlatform, "%s %s is not a regular file and cannot be set aside: not read, defaults used",
                  title(store), qPrintable(path));
        return false;
    }
    qCWarning(lcPlatform, "%s %s is not a regular file: set aside as %s, defaults used", title(store),
              qPrintable(path), qPrintable(aside));
    return true;
}

bool StoreFile::writable(const QString& path, Store store)
{
    const char* otherwise = "not written, changes last only until restart";
    return clearLock(path, store, otherwise) && mayWrite(path, otherwise, store);
}

bool StoreFile::clearLock(const QString& file, Store store, const char* otherwise, bool toWrite)
{
    const QString lock = file + QStringLiteral(".lock");
    // The library takes "<name>.rmlock" to remove a lock at <name> it finds
    // stale, and the same way on: a lock kept at a name leads it to the
    // next one. The first two names are always looked at.
    for (QString name = lock;; name += QStringLiteral(".rmlock")) {
        QString refusal = RegularFile::whyNotReadable(name, MaxLockBytes);
        QString suffix = QFileInfo(name).isFile() ? QStringLiteral(".oversized") : QStringLiteral(".not-a-file");
        // The library takes a stale lock over by opening it for writing:
        // one this process may not open so (another user's, mode 000) is
        // waited on for good.
        if (refusal.isEmpty() && RegularFile::isClosedToWriting(name)) {
            refusal = QStringLiteral("cannot be opened for writing");
            suffix = QStringLiteral(".unopenable");
        }
        if (refusal.isEmpty()) {
            if (name == lock || QFileInfo(name).isFile())
                continue;
            break;
        }
        // A regular file (or a link to one) too large or closed to this
        // process; anything else is not a file.
        const QString aside = setAside(name, suffix);
        if (aside.isEmpty()) {
            qCWarning(lcPlatform, "%s lock %s %s and cannot be set aside: %s", title(store), qPrintable(name),
                      qPrintable(refusal), otherwise);
            return false;
        }
        qCWarning(lcPlatform, "%s lock %s %s: set aside as %s", title(store), qPrintable(name), qPrintable(refusal),
                  qPrintable(aside));
    }
    // A lock that stands where this process may neither remove it nor make
    // one of its own is retried for good; the write could not be made
    // there either.
    struct stat info;
    if (toWrite && ::lstat(QFile::encodeName(lock).constData(), &info) == 0
        && !mayWriteIn(QFileInfo(lock).path())) {
        qCWarning(lcPlatform, "%s lock %s stands in a folder this process cannot write: %s", title(store),
                  qPrintable(lock), otherwise);
        return false;
    }
    return true;
}

bool StoreFile::mayWriteIn(const QString& folder)
{
    // A file with no name in the folder, gone when closed: the system
    // itself says whether this process may make one there, whatever rights
    // it holds. Where the file system cannot make such a file, the rights
    // are weighed by the access check.
    const QByteArray name = QFile::encodeName(folder);
    const int fd = ::open(name.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno == EACCES || errno == EPERM || errno == EROFS)
        return false;
    return ::faccessat(AT_FDCWD, name.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool StoreFile::mayWrite(const QString& path, const char* otherwise, Store store)
{
    const QString refusal = RegularFile::whyNotWritable(path);
    if (refusal.isEmpty())
        return true;
    qCWarning(lcPlatform, "%s %s %s: %s", title(store), qPrintable(path), qPrintable(refusal), otherwise);
    return false;
}

void StoreFile::removeLeftovers(const QString& path, const QString& temporary, Store store)
{
    int kept = clearInterruptedWrite(path, store);
    if (!temporary.isEmpty()) {
        clearTemporary(temporary, store);
        kept += clearInterruptedWrite(temporary, store);
    }
    if (kept > 0)
        qCWarning(lcPlatform, "%s %s: kept %d %s beside it that an interrupted %s may have left", title(store),
                  qPrintable(path), kept, kept == 1 ? "file" : "files", writeOf(store));
}

bool StoreFile::clearTemporary(const QString& temporary, Store store)
{
    // The settings library writes the temporary under its own lock.
    if (!clearLock(temporary, store, "the store is not written"))
        return false;
    struct stat info;
    if (::lstat(QFile::encodeName(temporary).constData(), &info) != 0)
        return true;
    if (!RegularFile::isOther(temporary)) {
        if (QFile::remove(temporary)) {
            qCWarning(lcPlatform, "Removed %s, left by an interrupted %s", qPrintable(temporary), writeOf(store));
            return true;
        }
    } else {
        const QString aside = setAside(temporary, QStringLiteral(".not-a-file"));
        if (!aside.isEmpty()) {
            qCWarning(lcPlatform, "%s temporary %s is not a regular file: set aside as %s", title(store),
                      qPrintable(temporary), qPrintable(aside));
            return true;
        }
    }
    qCWarning(lcPlatform, "%s temporary %s cannot be removed: the store is not written", title(store),
              qPrintable(temporary));
    return false;
}

int StoreFile::clearInterruptedWrite(const QString& file, Store store)
{
    const QString lockName = file + QStringLiteral(".lock");
    qint64 pid = 0;
    QString host;
    if (!readLock(lockName, &pid, &host) || host != QSysInfo::machineHostName())
        return 0;
    const bool own = pid == QCoreApplication::applicationPid();
    // Another process's lock is a write going on until that process is gone.
    if (!own && (pid <= 0 || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH))
        return 0;

    const QFileInfo lock(lockName);
    const QDateTime taken = lock.lastModified();
    const QDir folder = lock.dir();
    const QRegularExpression saved(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(QFileInfo(file).fileName()) + "\\.[A-Za-z]{6}"));
    int written = 0;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QFileInfo candidate(folder.filePath(name));
        if (saved.match(name).hasMatch() && !candidate.isSymLink() && candidate.lastModified() >= taken)
            ++written;
    }
    if (own && QFile::remove(lockName))
        qCWarning(lcPlatform, "Removed %s, left by an interrupted %s", qPrintable(lockName), writeOf(store));
    return written;
}

bool StoreFile::readLock(const QString& lockName, qint64* pid, QString* host)
{
    // Never through QLockFile, which reads whatever stands there whole.
    QFile file;
    if (!RegularFile::open(file, lockName) || file.size() > MaxLockBytes)
        return false;
    // The library's lines: the id, the program, the host, then ids of the
    // machine.
    const QList<QByteArray> lines = file.read(MaxLockBytes).split('\n');
    bool ok = false;
    *pid = lines.first().toLongLong(&ok);
    *host = QString::fromUtf8(lines.value(2));
    return ok && lines.size() > 2;
}

const char* StoreFile::title(Store store)
{
    switch (store) {
    case Labels:
        return "Label file";
    case LinkChoice:
        return "Link-choice file";
    case Settings:
        break;
    }
    return "Settings file";
}

const char* StoreFile::writeOf(Store store)
{
    switch (store) {
    case Labels:
        return "write of the label file";
    case LinkChoice:
        return "write of the link-choice file";
    case Settings:
        break;
    }
    return "settings write";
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
