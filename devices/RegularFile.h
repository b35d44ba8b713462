#pragma once

#include <QString>

class QFile;

// Opening a file of removable media or of the factory's pattern folder for
// reading. Anything can stand under a file's name there: a FIFO would block
// the opening (and so the thread) until a writer comes, a device would hand
// over endless bytes. Only a regular file is opened.
class RegularFile
{
public:
    // Opens path read-only into file (which takes the descriptor) when it is
    // a regular file; false, and file left closed, otherwise. Never waits.
    static bool open(QFile& file, const QString& path);
};
