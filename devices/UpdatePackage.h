#pragma once

#include "devices/DevicesTiming.h"
#include "devices/PublicKey.h"

#include <QFileInfo>
#include <QString>

#include <memory>

class QIODevice;
class QTemporaryDir;
class Signature;

// A signed software update on removable media: the program
// "<D>/gannet_update" and its detached signature "<D>/gannet_update.sig",
// D a direct subdirectory of "/media".
//
// The media is read once: the package is copied, while it is hashed, into a
// fresh directory that only this process's user can reach, and only that
// copy, whose bytes the signature vouches for, is asked for its version and
// started. Media that hands over other bytes on a second read (a swapped
// card, a hostile USB device) cannot change what runs.
//
// The copy lives in RAM on the board: a package above MaxPackageBytes, or
// one that does not fit the free space of the copy's folder, is refused
// before a byte is copied. Copying and hashing run in a thread of their
// own while the caller's event loop goes on (user input held back), so its
// timers, the watchdog's kick among them, keep firing.
class UpdatePackage
{
public:
    static constexpr const char* MediaPath = "/media";
    static constexpr const char* PackageName = "gannet_update";
    static constexpr const char* SignatureSuffix = ".sig";
    // The private copies are made below this directory.
    static constexpr const char* CopyParent = "/tmp";
    // The largest package taken: a release carries a boot stream and a root
    // file-system image of some tens of MiB; this leaves room to spare and
    // still copies and hashes well within a minute on the board.
    static constexpr qint64 MaxPackageBytes = 128LL * 1024 * 1024;

    UpdatePackage();
    // Removes the copy unless it was started.
    ~UpdatePackage();
    UpdatePackage(UpdatePackage&& other) noexcept;
    UpdatePackage& operator=(UpdatePackage&& other) noexcept;

    // The first package, in the case-blind name order of its directory,
    // whose signature verifies with the RSA key of that modulus; null when
    // there is none.
    static UpdatePackage find(const QByteArray& modulusHex = PublicKey::BuiltInModulus);

    bool isNull() const { return !m_copyDir; }
    // The verified copy, and the media directory it came from (mapped).
    QFileInfo copy() const;
    QString mediaDir() const { return m_mediaDir; }

    // What the package prints when started with the single argument
    // "version" in its media directory, cut at its first NUL and trimmed;
    // empty when it fails or does not finish in time (it is then killed).
    QString version(int timeoutMs = devices::timing::UpdateVersionMs) const;
    // Starts the package detached, without arguments, in its media
    // directory. The copy is then left in place for it.
    bool start();

private:
    explicit UpdatePackage(const QString& mediaDir);
    // Why a file of a package (the program, or its signature) is not taken:
    // a link, not a regular file, a program without its execute bit; null
    // when it may be.
    static const char* refusal(const QFileInfo& file, bool program);
    // The package on the media, which log lines name.
    QString mediaPackage() const;
    // Whether the package may be copied: within the bound and the free
    // space of the copy's folder; a refusal is logged with the sizes.
    static bool fitsCopy(const QString& package, qint64 size);
    // Signature::verify in a worker thread while this thread's event loop
    // runs without user input.
    static bool verifyBeside(Signature& signature, QIODevice* package, const PublicKey& key, QIODevice* copy);

    QString m_mediaDir;
    std::unique_ptr<QTemporaryDir> m_copyDir;
};

// The update package of the media, verified with the built-in key.
UpdatePackage findUpdatePackage();
// Its version, or empty.
QString updatePackageVersion();
// Finds the package and starts it; false when there is none or it failed.
bool startUpdateProcess();
