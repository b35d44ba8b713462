/*
 * Plants a non-regular filesystem object of a chosen kind at a path and later checks whether that
 * same kind still stands there. name() and addRows() turn the kinds into named data-driven test
 * rows. The constructor records in m_valid whether planting worked. isAt() inspects the path with
 * lstat, so it sees links themselves and never opens their targets.
 */
#include "tests/support/NotAFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sys/stat.h>

const char* NotAFile::name(Kind kind)
{
    switch (kind) {
    case Fifo:
        return "FIFO";
    case Directory:
        return "directory";
    case DeviceLink:
        return "link to a device";
    case DanglingLink:
        return "dangling link";
    case EndlessLink:
        return "link to /dev/zero";
    case HugeFile:
        return "3 GiB file";
    }
    // Reached only for a value outside the enum.
    return "";
}

void NotAFile::addRows()
{
    QTest::addColumn<Kind>("kind");
    // Only the kinds in Kinds become rows; the lock-only kinds are left out.
    for (Kind kind : Kinds)
        QTest::newRow(name(kind)) << kind;
}

NotAFile::NotAFile(Kind kind, const QString& path, int releaseAfterMs)
    : m_releaseAfterMs(releaseAfterMs)
{
    // Creates the parent folder first, so planting does not fail on a missing directory.
    QDir().mkpath(QFileInfo(path).path());
    switch (kind) {
    case Fifo:
        m_fifo.reset(new StuckFifo(path, releaseAfterMs));
        m_valid = m_fifo->isValid();
        break;
    case Directory:
        m_valid = QDir().mkdir(path);
        break;
    case DeviceLink:
        m_valid = QFile::link(QLatin1String(Device), path);
        break;
    case DanglingLink:
        // The link counts only if its target is really absent; otherwise it would not dangle.
        m_valid = QFile::link(danglingTarget(path), path) && !QFileInfo::exists(danglingTarget(path));
        break;
    case EndlessLink:
        m_valid = QFile::link(QLatin1String(EndlessDevice), path);
        break;
    case HugeFile: {
        QFile file(path);
        // Resizing a new empty file extends it with zeros, up to 3 << 30 = 3221225472 bytes.
        m_valid = file.open(QIODevice::WriteOnly) && file.resize(HugeBytes);
        break;
    }
    }
}

bool NotAFile::isAt(Kind kind, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    // lstat describes the link rather than its target; when nothing exists at the path, no kind
    // matches.
    if (::lstat(name.constData(), &info) != 0)
        return false;
    switch (kind) {
    case Fifo:
        return S_ISFIFO(info.st_mode);
    case Directory:
        return S_ISDIR(info.st_mode);
    case DeviceLink:
        return S_ISLNK(info.st_mode) && QFileInfo(path).symLinkTarget() == QLatin1String(Device);
    case DanglingLink:
        // QFileInfo::exists follows the link, and the second lstat confirms that nothing exists
        // under the target's name.
        return S_ISLNK(info.st_mode) && !QFileInfo::exists(path)
               && ::lstat(QFile::encodeName(danglingTarget(path)).constData(), &info) != 0;
    case EndlessLink:
        return S_ISLNK(info.st_mode) && QFileInfo(path).symLinkTarget() == QLatin1String(EndlessDevice);
    case HugeFile:
        // The size must match exactly; a truncated or grown file no longer counts.
        return S_ISREG(info.st_mode) && qint64(info.st_size) == HugeBytes;
    }
    return false;
}
