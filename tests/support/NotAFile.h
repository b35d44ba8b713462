#pragma once

#include "tests/support/StuckFifo.h"

#include <QString>

#include <memory>

// Something other than a regular file under a name where the code under
// test expects one of its own files: a FIFO (a StuckFifo, so a reader that
// blocks on it is let go after releaseAfterMs and its test fails on the time
// it took instead of hanging), a directory, a link to a device, or a link to
// nothing (DanglingLink, not among Kinds: a write through it would create
// what it names). For a name whose reader must bound what it reads, also a
// link to a device with no end (EndlessLink) and a huge sparse file
// (HugeFile, HugeBytes of zeros that take no room on disk). A device is only
// ever a link's target: nothing here opens it.
class NotAFile
{
public:
    enum Kind { Fifo, Directory, DeviceLink, DanglingLink, EndlessLink, HugeFile };
    static constexpr const char* Device = "/dev/null";
    static constexpr const char* EndlessDevice = "/dev/zero";
    // Above 2 GiB, where 32-bit file offsets end.
    static constexpr qint64 HugeBytes = qint64(3) << 30;
    // What a dangling link names, beside it.
    static QString danglingTarget(const QString& path) { return path + QStringLiteral(".missing"); }

    static constexpr Kind Kinds[] = {Fifo, Directory, DeviceLink};
    // What held up a reader of the settings library's locks.
    static constexpr Kind LockKinds[] = {Fifo, Directory, DanglingLink, EndlessLink, HugeFile};
    static const char* name(Kind kind);
    // Adds the column "kind" and a row per kind, named after it.
    static void addRows();

    NotAFile(Kind kind, const QString& path, int releaseAfterMs = 5000);

    bool isValid() const { return m_valid; }
    int releaseAfterMs() const { return m_releaseAfterMs; }
    // Whether what was planted stands at path: the same kind of thing (a
    // link still naming the device).
    static bool isAt(Kind kind, const QString& path);

private:
    std::unique_ptr<StuckFifo> m_fifo;
    const int m_releaseAfterMs;
    bool m_valid = false;
};

Q_DECLARE_METATYPE(NotAFile::Kind)
