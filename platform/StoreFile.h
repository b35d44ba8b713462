#pragma once

#include <QString>
#include <QtGlobal>

// The file of one of the keypad's settings stores, looked at before the
// store reads it. A real store is a regular file of a few kilobytes; anything
// else under its name is damage: one far larger would hold up the start for
// as long as it takes to parse (and hold its size in memory), a FIFO would
// block the reading thread for good, a directory cannot be read, a device
// would hand over endless bytes. Such a thing is renamed aside, kept for a
// look, and the store starts from its defaults.
class StoreFile
{
public:
    static constexpr qint64 MaxBytes = 256 * 1024;

    // Whether the store may read path: nothing is there, a regular file up to
    // maxBytes is, or what was there has been set aside. False when something
    // other than a regular file stands there and cannot be set aside. Each
    // refusal is logged. Never waits.
    static bool admit(const QString& path, qint64 maxBytes = MaxBytes);

private:
    // path renamed to path + suffix, numbered on when that name is taken;
    // the new name, or empty when the rename failed.
    static QString setAside(const QString& path, const QString& suffix);
};
