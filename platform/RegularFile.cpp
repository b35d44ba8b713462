#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool RegularFile::open(QFile& file, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // The name's type first, so a device is never opened; then non-blocking,
    // so a FIFO put there since is opened without waiting for a writer, and
    // the type checked again on what was opened.
    struct stat info;
    if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool RegularFile::isOther(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

QString RegularFile::whyNotWritable(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::lstat(name.constData(), &info) != 0 || S_ISREG(info.st_mode))
        return QString();
    if (!S_ISLNK(info.st_mode))
        return QStringLiteral("is not a regular file");
    if (::stat(name.constData(), &info) == 0)
        return S_ISREG(info.st_mode) ? QString() : QStringLiteral("links to what is not a regular file");
    if (errno == ENOENT)
        return QStringLiteral("links to %1, which does not exist").arg(QFileInfo(path).symLinkTarget());
    if (errno == ELOOP)
        return QStringLiteral("is a link that loops");
    return QStringLiteral("links to what cannot be reached");
}

QString RegularFile::whyNotReadable(const QString& path, qint64 maxBytes)
{
    const QString refusal = whyNotReadable(path);
    // Through Qt's large-file calls: a plain stat() of a file of 2 GiB or
    // more fails where offsets are 32 bits (the board).
    const qint64 size = refusal.isEmpty() ? QFileInfo(path).size() : 0;
    if (size <= maxBytes)
        return refusal;
    return QStringLiteral("has %1 bytes, more than %2").arg(size).arg(maxBytes);
}

QString RegularFile::whyNotOpenable(const QString& path, qint64 maxBytes)
{
    // Only a name that is not there, or whose folder is not one, is
    // missing: a folder that cannot be searched or a loop of links on the
    // way leaves it unknown whether the file is there.
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 && errno != ENOENT && errno != ENOTDIR)
        return QStringLiteral("cannot be reached (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    const QString refusal = whyNotReadable(path, maxBytes);
    QFile file;
    if (refusal.isEmpty() && QFileInfo::exists(path) && !open(file, path))
        return QStringLiteral("cannot be read");
    return refusal;
}

bool RegularFile::isClosedToWriting(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // As open(): the type first, so a device is never opened; non-blocking
    // for a FIFO put there since.
    struct stat info;
    if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EACCES || errno == EPERM;
}

bool RegularFile::openDevice(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    int flags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags |= O_RDWR;
    else if (mode & QIODevice::WriteOnly)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if ((mode & QIODevice::WriteOnly) && !(mode & QIODevice::ExistingOnly))
        flags |= O_CREAT;
    // As QFile: writing alone empties the file first, unless appending.
    if ((mode & QIODevice::Truncate)
        || ((mode & QIODevice::ReadWrite) == QIODevice::WriteOnly && !(mode & QIODevice::Append)))
        flags |= O_TRUNC;
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0666);
    if (fd < 0)
        return false;
    if (!file.open(fd, mode & ~QIODevice::ExistingOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}
