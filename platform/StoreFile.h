#pragma once

#include <QString>
#include <QtGlobal>

// The file of one of the keypad's stores (its settings and its labels),
// looked at before the store reads or writes it. A real store is a regular
// file of a few kilobytes; anything else under its name is damage: one far
// larger would hold up the start for as long as it takes to parse (and hold
// its size in memory), a FIFO would block the reading thread for good, a
// directory cannot be read, a device would hand over endless bytes. Such a
// thing is renamed aside, kept for a look, and the store starts from its
// defaults; what cannot be renamed is not read at all, and the store lives
// in memory until restart.
class StoreFile
{
public:
    static constexpr qint64 MaxBytes = 256 * 1024;

    // Whether the store may read path: nothing is there, a regular file up to
    // maxBytes is, or what was there has been set aside. False when what
    // stands there cannot be set aside, or is a link to a missing path (a
    // write would create what it names). Each refusal is logged. Never waits.
    static bool admit(const QString& path, qint64 maxBytes = MaxBytes);
    // Whether a write may go to path now (a regular file, a link to one, or
    // nothing yet); a refusal is logged.
    static bool writable(const QString& path);
    // Removes what an interrupted write of the store left beside it: the
    // store's own temporary (see clearTemporary()) and, of the store and of
    // temporary, the settings library's. That library takes "<file>.lock",
    // then writes "<file>." and six letters and renames it over the file; a
    // kill between the two leaves both. Such a file is taken for the
    // library's only while a lock stands beside it whose writer is gone (or
    // named after this process's id: a board starts its programs in the
    // same order, so with the same ids) and only when it was written after
    // that lock was taken; anything else is someone's and stays. The lock of
    // this process's id goes too: it would hold up every write for half a
    // minute. One of another process is kept: the library takes it over
    // once that process is gone, and it may belong to a write going on.
    static void removeLeftovers(const QString& path, const QString& temporary = QString());
    // Frees the name of a store's own temporary before a write: a file there
    // (or a link to one, or to nothing) is removed, anything else (a
    // directory would fail every write) set aside like a store that is not
    // a file. False, logged, when the name is still taken.
    static bool clearTemporary(const QString& temporary);

private:
    // Whether a write may go to path; a refusal is logged with what follows
    // from it.
    static bool mayWrite(const QString& path, const char* otherwise);
    // Removes the library's leftovers of an interrupted write of file.
    static void removeInterruptedWrite(const QString& file);
    // path renamed to path + suffix, numbered on when that name is taken;
    // the new name, or empty when the rename failed.
    static QString setAside(const QString& path, const QString& suffix);
};
