/*
 * Reads and writes whole files for tests: a file that cannot be opened reads as empty, and a write
 * makes missing folders first and can add the owner's execute bit.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Whole files for tests: read, or written with their folders made.
namespace FileBytes {

inline QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool write(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    // Without executable, success means every byte was written; otherwise the permission change
    // decides the result.
    return !executable || file.setPermissions(file.permissions() | QFile::ExeOwner);
}

} // namespace FileBytes
