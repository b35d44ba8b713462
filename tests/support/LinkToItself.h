#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <unistd.h>

// Makes path (a folder there, if any, must be empty) a link that names
// itself: nothing below it can be reached, and looking there fails with
// ELOOP whoever looks.
inline bool linkToItself(const QString& path)
{
    if (QFileInfo(path).isDir() && !QDir().rmdir(path))
        return false;
    return QDir().mkpath(QFileInfo(path).path())
           && ::symlink(QFile::encodeName(QFileInfo(path).fileName()).constData(), QFile::encodeName(path).constData())
                  == 0;
}
