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
    // A lock of the settings library holds a process id, a program and a
    // host name, and two ids of the machine: well under this.
    static constexpr qint64 MaxLockBytes = 4096;
    // Which file it is, for the lines about it.
    enum Store { Settings, Labels, LinkChoice };

    // Whether the store may read path: nothing is there, a regular file up to
    // maxBytes is, or what was there has been set aside; the same for its
    // lock (see clearLock()). False when what stands there cannot be set
    // aside, or is a link to a missing path (a write would create what it
    // names). Each refusal is logged. Never waits.
    static bool admit(const QString& path, qint64 maxBytes = MaxBytes, Store store = Settings);
    // Whether a write may go to path now (a regular file, a link to one, or
    // nothing yet, and its lock cleared); a refusal is logged.
    static bool writable(const QString& path, Store store = Settings);
    // Frees the names of the lock the settings library takes to write file:
    // "<file>.lock", and "<file>.lock.rmlock" while it removes a stale one.
    // The library reads what stands there whole and waits for it for good:
    // a FIFO would block the thread, a device or a huge file fill its
    // memory, and a directory or a link to nothing, which it can neither
    // read nor remove, would be waited on for ever. Anything there but a
    // regular file up to MaxLockBytes (or a link to one) that this process
    // may open for writing (the library takes a stale lock over so) is set
    // aside, one line each; so on along "<file>.lock.rmlock.rmlock" and
    // further while each name holds a lock. False, logged with otherwise,
    // when one cannot be: then file must not be written. Before a write
    // (toWrite), also false when a lock stands in a folder this process
    // cannot write: the library would retry it for good.
    static bool clearLock(const QString& file, Store store, const char* otherwise = "not written",
                          bool toWrite = true);
    // Clears up after an interrupted write of the store: the store's own
    // temporary goes (see clearTemporary()), and the lock of the settings
    // library that names this process's id (a board starts its programs in
    // the same order, so with the same ids; it would hold up every write
    // for half a minute). The library's own temporaries stay: it takes
    // "<file>.lock", then writes "<file>." and six letters and renames that
    // over the file, and a kill between the two leaves both; a name the
    // library chose at random cannot be told from someone's file by its
    // form. Those written after a lock whose writer is gone are counted in
    // one line. Only names the keypad chose are ever removed.
    static void removeLeftovers(const QString& path, const QString& temporary = QString(), Store store = Settings);
    // Frees the name of a store's own temporary before a write: a file there
    // (or a link to one, or to nothing) is removed, anything else (a
    // directory would fail every write) set aside like a store that is not
    // a file. False, logged, when the name is still taken.
    static bool clearTemporary(const QString& temporary, Store store = Settings);

private:
    // Whether a write may go to path; a refusal is logged with what follows
    // from it.
    static bool mayWrite(const QString& path, const char* otherwise, Store store);
    // Whether this process may make and remove files in folder.
    static bool mayWriteIn(const QString& folder);
    // How many files beside file the library may have left in an
    // interrupted write of it; the lock that names this process goes.
    static int clearInterruptedWrite(const QString& file, Store store);
    // The process id and host name in the lock lockName, read as a file of
    // at most MaxLockBytes; false when there is no such lock.
    static bool readLock(const QString& lockName, qint64* pid, QString* host);
    // "Settings file" or "Label file", to begin a line.
    static const char* title(Store store);
    // What a write of the store is called in a line.
    static const char* writeOf(Store store);
    // path renamed to path + suffix, numbered on when that name is taken;
    // the new name, or empty when the rename failed.
    static QString setAside(const QString& path, const QString& suffix);
};
