/*
 * Looks for a signed update package on mounted media and runs a private copy of it. find walks the
 * directories below /media in name order. For each package it checks the package and its signature
 * file, opens both as regular files and bounds the package size. It then verifies the signature
 * while copying the package into a fresh temporary directory, and the first package that verifies
 * is returned. version and start run that copy, never the media file, with the media directory as
 * the working directory. The free functions at the end each make a new search.
 */
#include "devices/UpdatePackage.h"

#include "devices/DevicesLog.h"
#include "platform/RegularFile.h"
#include "devices/Signature.h"
#include "platform/LogExcerpt.h"
#include "platform/RootPath.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>

UpdatePackage::UpdatePackage() = default;

// The XXXXXX is replaced by random characters and the directory is created at once; by default
// QTemporaryDir removes it with the object.
UpdatePackage::UpdatePackage(const QString& mediaDir)
    : m_mediaDir(mediaDir)
    , m_copyDir(new QTemporaryDir(RootPath::map(QLatin1String(CopyParent)) + QStringLiteral("/kestrel-update-XXXXXX")))
{
}

UpdatePackage::~UpdatePackage() = default;
UpdatePackage::UpdatePackage(UpdatePackage&& other) noexcept = default;
UpdatePackage& UpdatePackage::operator=(UpdatePackage&& other) noexcept = default;

QFileInfo UpdatePackage::copy() const
{
    return isNull() ? QFileInfo() : QFileInfo(m_copyDir->filePath(QLatin1String(PackageName)));
}

UpdatePackage UpdatePackage::find(const QByteArray& modulusHex)
{
    // NoSymLinks skips a linked media folder. Sorting ignores case, so "SDA1" comes before "sdb1"
    // and the first valid package in that order wins.
    const QFileInfoList dirs = QDir(RootPath::map(QLatin1String(MediaPath)))
                                   .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                                  QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& dir : dirs) {
        const QFileInfo program(dir.filePath() + QLatin1Char('/') + QLatin1String(PackageName));
        // A card without a package is no news.
        if (!program.exists() && !program.isSymLink())
            continue;
        // Every refusal names the package: an installer may have two cards in.
        const QByteArray name = LogExcerpt::of(program.filePath());
        const QString signaturePath = program.filePath() + QLatin1String(SignatureSuffix);
        const QFileInfo signatureInfo(signaturePath);
        // A missing signature is told below, as one that cannot be opened.
        const char* why = refusal(program, true);
        const char* which = "package";
        // A dangling link does not exist but is still a link, so it is checked here and refused.
        if (!why && (signatureInfo.exists() || signatureInfo.isSymLink())) {
            why = refusal(signatureInfo, false);
            which = "signature";
        }
        if (why) {
            qCWarning(lcDevices, "%s: passed over: the %s %s", name.constData(), which, why);
            continue;
        }
        QFile packageFile;
        QFile signatureFile;
        // RegularFile checks the opened descriptor, so a path swapped since the QFileInfo checks
        // still cannot hand over a FIFO or a device.
        if (!RegularFile::open(packageFile, program.filePath()) || !RegularFile::open(signatureFile, signaturePath)) {
            qCWarning(lcDevices, "Failed to open %s or %s", name.constData(), LogExcerpt::of(signaturePath).constData());
            continue;
        }
        // Size and free space are checked before anything is copied.
        if (!fitsCopy(program.filePath(), packageFile.size()))
            continue;
        const PublicKey key = PublicKey::create(modulusHex, PublicKey::BuiltInExponent);
        // A bad signature file is logged here; verify then returns false for it.
        Signature signature(&signatureFile, program.filePath());

        // A temporary directory that cannot be created ends the whole search, since every other
        // card would need one as well.
        UpdatePackage candidate(dir.filePath());
        if (!candidate.m_copyDir->isValid()) {
            qCWarning(lcDevices, "No private directory for the update package %s: %s", name.constData(),
                      qPrintable(candidate.m_copyDir->errorString()));
            return UpdatePackage();
        }
        QFile copy(candidate.copy().filePath());
        // NewOnly refuses an existing file. Owner-only read, write and execute lets the copy be
        // run later and keeps it private.
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly)
            || !copy.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            qCWarning(lcDevices, "Cannot copy the update package %s to %s: %s", name.constData(),
                      qPrintable(copy.fileName()), qPrintable(copy.errorString()));
            continue;
        }
        // Hashing and copying happen together, so the copy holds exactly the bytes the signature
        // vouched for.
        const bool valid = verifyBeside(signature, &packageFile, key, &copy);
        // close() forgets the error of an earlier write: closed only when
        // every write went through (the file closes with the object).
        if (copy.error() == QFileDevice::NoError)
            copy.close();
        // Dropping the candidate removes its temporary directory together with the partial copy.
        if (copy.error() != QFileDevice::NoError) {
            qCWarning(lcDevices, "Cannot copy the update package %s (%lld bytes) to %s: %s", name.constData(),
                      packageFile.size(), qPrintable(copy.fileName()),
                      qPrintable(copy.errorString()));
            continue;
        }
        // A read error means the signature was checked against fewer bytes than the package holds.
        if (packageFile.error() != QFileDevice::NoError) {
            qCWarning(lcDevices, "Cannot read the update package %s (%lld bytes): %s", name.constData(),
                      packageFile.size(), qPrintable(packageFile.errorString()));
            continue;
        }
        // On an invalid signature the candidate goes out of scope, and its copy goes with it.
        if (valid)
            return candidate;
    }
    return UpdatePackage();
}

const char* UpdatePackage::refusal(const QFileInfo& file, bool program)
{
    // A link is refused as a linked media folder is: what it names may lie
    // outside the media.
    if (file.isSymLink())
        return "is a symbolic link";
    if (!file.isFile())
        return "is not a regular file";
    // The executable bit is asked of the package only, when program is true.
    if (program && !file.isExecutable())
        return "is not executable";
    return nullptr;
}

bool UpdatePackage::fitsCopy(const QString& package, qint64 size)
{
    if (size > MaxPackageBytes) {
        qCWarning(lcDevices, "Update package %s refused: %lld bytes, above the bound of %lld",
                  LogExcerpt::of(package).constData(), size, MaxPackageBytes);
        return false;
    }
    const QString parent = RootPath::map(QLatin1String(CopyParent));
    const QStorageInfo storage(parent);
    // When the storage cannot be queried, only the size bound applies.
    if (storage.isValid() && size > storage.bytesAvailable()) {
        qCWarning(lcDevices, "Update package %s refused: %lld bytes, more than the %lld free in %s",
                  LogExcerpt::of(package).constData(), size, storage.bytesAvailable(), qPrintable(parent));
        return false;
    }
    return true;
}

bool UpdatePackage::verifyBeside(Signature& signature, QIODevice* package, const PublicKey& key, QIODevice* copy)
{
    bool valid = false;
    // The lambda captures by reference; wait() below keeps every captured object alive until the
    // thread has ended.
    const std::unique_ptr<QThread> worker(QThread::create([&] { valid = signature.verify(package, key, copy); }));
    QEventLoop loop;
    // finished comes from another thread, so quit is queued and still ends exec even when the
    // worker finishes before the loop starts.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // Keeps the calling thread's events flowing during a long hash, while user input is held back.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    return valid;
}

QString UpdatePackage::mediaPackage() const
{
    return m_mediaDir + QLatin1Char('/') + QLatin1String(PackageName);
}

QString UpdatePackage::version(int timeoutMs) const
{
    if (isNull())
        return QString();
    QProcess process;
    process.setProgram(copy().filePath());
    process.setArguments({QStringLiteral("version")});
    process.setWorkingDirectory(m_mediaDir);
    // The process is started in read-write mode, so its standard input is open as well.
    process.start(QIODevice::ReadWrite);
    const QByteArray name = LogExcerpt::of(mediaPackage());
    if (!process.waitForFinished(timeoutMs)) {
        // waitForFinished also returns false when the program never started; the state tells that
        // apart from a timeout.
        if (process.state() == QProcess::NotRunning) {
            qCWarning(lcDevices, "%s: Update process could not be started: %s", name.constData(),
                      qPrintable(process.errorString()));
            return QString();
        }
        qCWarning(lcDevices, "%s: Update process did not finish in time", name.constData());
        // Kills the process and then waits for it to exit.
        process.kill();
        process.waitForFinished();
        return QString();
    }
    // A crash or a nonzero exit code gives no version.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qCWarning(lcDevices, "%s: Update process exited abnormally", name.constData());
        return QString();
    }
    QByteArray output = process.readAllStandardOutput();
    // Output is cut at its first NUL and trimmed, so "abc\n\0junk" gives "abc".
    const int nul = output.indexOf('\0');
    if (nul >= 0)
        output.truncate(nul);
    return QString::fromLatin1(output.trimmed());
}

bool UpdatePackage::start()
{
    if (isNull()) {
        qCWarning(lcDevices, "no suitable update process found");
        return false;
    }
    QProcess process;
    process.setProgram(copy().filePath());
    process.setWorkingDirectory(m_mediaDir);
    qint64 pid = 0;
    // A detached start only warns when it cannot enter the working
    // directory, and the package would run elsewhere.
    if (!QFileInfo(m_mediaDir).isDir() || !process.startDetached(&pid)) {
        qCWarning(lcDevices, "%s: failed to start the update process", LogExcerpt::of(mediaPackage()).constData());
        return false;
    }
    // Keeps the copy after this object is gone, because the detached process still runs from it.
    m_copyDir->setAutoRemove(false);
    qCDebug(lcDevices, "started update process, pid = %lld", pid);
    return true;
}

// Each helper makes a full search of its own, so version and start each verify and copy the
// package anew.
UpdatePackage findUpdatePackage()
{
    return UpdatePackage::find();
}

QString updatePackageVersion()
{
    return findUpdatePackage().version();
}

bool startUpdateProcess()
{
    return findUpdatePackage().start();
}
