#pragma once

#include "tests/support/StuckFifo.h"

#include <QString>

#include <memory>

// Something other than a regular file under a name where the code under
// test expects one of its own files: a FIFO (a StuckFifo, so a reader that
// blocks on it is let go after releaseAfterMs and its test fails on the time
// it took instead of hanging), a directory, a link to a device, or a link to
// nothing (DanglingLink, not among Kinds: a write through it would create
// what it names). The device is only ever a link's target: nothing here
// opens it.
class NotAFile
{
public:
    enum Kind { Fifo, Directory, DeviceLink, DanglingLink };
    static constexpr const char* Device = "/dev/null";
    // What a dangling link names, beside it.
    static QString danglingTarget(const QString& path) { return path + QStringLiteral(".missing"); }

    static constexpr Kind Kinds[] = {Fifo, Directory, DeviceLink};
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
