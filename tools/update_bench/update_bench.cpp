// Cost of an update check: finding and verifying a signed package of N MB
// on the media (the copy to the private directory included) against hashing
// the same bytes with libgcrypt's SHA-256 alone. Measure each with
//   valgrind --tool=callgrind --toggle-collect='*checkPackage*' update_bench --megabytes 8
//   valgrind --tool=callgrind --toggle-collect='*hashAlone*' update_bench --megabytes 8
// and divide the first count by the second.
// Usage: update_bench [--megabytes N]

#include "devices/Gcrypt.h"
#include "devices/UpdatePackage.h"
#include "tests/support/SigningKey.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QByteArray randomBytes(int size)
{
    quint32 state = 1;
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The measured work: what the update page does to find the package.
Q_NEVER_INLINE bool checkPackage(const QByteArray& modulus)
{
    return !UpdatePackage::find(modulus).isNull();
}

// The floor: SHA-256 of the bytes, in memory.
Q_NEVER_INLINE QByteArray hashAlone(const QByteArray& bytes)
{
    QByteArray digest(32, Qt::Uninitialized);
    gcry_md_hash_buffer(GCRY_MD_SHA256, digest.data(), bytes.constData(), size_t(bytes.size()));
    return digest;
}

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: update_bench [--megabytes N]\n");
    std::exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("devices.debug=false"));

    int megabytes = 8;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--megabytes") == 0 && i + 1 < argc)
            megabytes = std::atoi(argv[++i]);
        else
            usage();
    }
    if (megabytes <= 0 || megabytes > 1024)
        usage();

    // The media and the private copies below a root of our own.
    QTemporaryDir root;
    if (!root.isValid() || !QDir(root.path()).mkpath(QStringLiteral("media/usb"))
        || !QDir(root.path()).mkpath(QStringLiteral("tmp"))) {
        std::fprintf(stderr, "update_bench: no temporary root\n");
        return 1;
    }
    qputenv("KEYPAD_ROOT", QFile::encodeName(root.path()));

    const QByteArray bytes = randomBytes(megabytes * 1024 * 1024);
    const QString package = root.filePath(QStringLiteral("media/usb/gannet_update"));
    QFile file(package);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
        || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        std::fprintf(stderr, "update_bench: cannot write %s\n", qPrintable(package));
        return 1;
    }
    file.close();
    SigningKey key;
    if (!key.isValid() || !key.sign(package, package + QStringLiteral(".sig"))) {
        std::fprintf(stderr, "update_bench: cannot sign the package: %s\n", qPrintable(key.error()));
        return 1;
    }
    if (!gcrypt::ready())
        return 1;

    const bool verified = checkPackage(key.modulus());
    const QByteArray digest = hashAlone(bytes);
    std::printf("package of %d MB %s; SHA-256 %s\n", megabytes, verified ? "verified" : "NOT verified",
                digest.toHex().constData());
    return verified ? 0 : 1;
}
