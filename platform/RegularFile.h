#pragma once

#include <QString>

class QFile;

// Opening a file that anything may stand under: a file of removable media or
// of the factory's pattern folder, the keypad's own settings stores and its
// pointer calibration. A FIFO would block the opening (and so the thread,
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
};
