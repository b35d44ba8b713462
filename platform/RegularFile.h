#pragma once

#include <QIODevice>
#include <QString>

class QFile;

// Opening a file that anything may stand under: every file either program
// reads (the link files, its stores, the pointer calibration, media, update
// packages, the licence, the board's files). A FIFO would block the opening (and so the thread,
// before the event loop or the watchdog runs) until a writer comes, a device
// would hand over endless bytes or act on being opened. Only a regular file
// (or a link to one) is opened.
class RegularFile
{
public:
    // Opens path read-only into file (which takes the descriptor) when it is
    // a regular file; false, and file left closed, otherwise. Never waits.
    static bool open(QFile& file, const QString& path);
    // Whether something other than a regular file stands under path (links
    // followed): a FIFO, a directory, a device, a socket. Never opens it.
    static bool isOther(const QString& path);
    // Why a new file may not be written under path, empty when it may:
    // nothing stands there, a regular file does, or a link to one. A link
    // to a missing path would make the write create what it names; a link
    // to anything else (a loop of links included), or anything else under
    // the name, would have it replaced or written into.
    static QString whyNotWritable(const QString& path);
    // Why path cannot be read as a file, empty when it can (a regular file
    // or a link to one) or when nothing stands there: the same names a
    // write refuses. For a reader that opens the file by its name itself
    // (the settings library) and for a line naming what stands there.
    static QString whyNotReadable(const QString& path) { return whyNotWritable(path); }
    // As above, and for a regular file of more than maxBytes: a small file
    // of the program's own that something has made huge would be read
    // whole into memory.
    static QString whyNotReadable(const QString& path, qint64 maxBytes);
    // As above, and "cannot be read" for a regular file that cannot be
    // opened (its permissions), which the settings library takes for an
    // empty one, and "cannot be reached" where it cannot be told whether
    // anything is there (a folder on the way that cannot be searched): for
    // a reader that must tell such a file from a missing one.
    static QString whyNotOpenable(const QString& path, qint64 maxBytes);
    // Whether path is a regular file (or a link to one) that permissions
    // keep this process from opening for writing (another user's, mode
    // 000); false for anything else, a read-only file system included.
    // Never waits.
    static bool isClosedToWriting(const QString& path);
    // Opens a device or a board file that the program must use (the
    // watchdog, an LED, a board setting) without ever waiting on it: a FIFO
    // under the name would block the opening until a peer comes, and later
    // a write once its buffer is full. Creates a missing file when writing
    // and empties one written alone, as QFile does; never creates when mode
    // holds ExistingOnly. Opened by its descriptor, file forgets its name.
    static bool openDevice(QFile& file, const QString& path, QIODevice::OpenMode mode);
};
