/*
 * Wraps one libgcrypt message digest for signature checks. The constructor opens a handle only
 * when the library is ready and the algorithm is one of the three accepted SHA-2 sizes. Otherwise
 * the handle stays null, and every later call does nothing or returns empty or false. Bytes go in
 * through write or writeDevice. result reads the digest, and toSexp wraps it for RSA verification.
 * close, also run by the destructor, releases the handle.
 */
#include "devices/Hash.h"

#include "devices/DevicesLog.h"
#include "devices/Gcrypt.h"

#include <QIODevice>

namespace {

// Large blocks: per block, the read, the copy's write and libgcrypt's
// buffering cost as much as hashing a few hundred bytes.
constexpr int BlockSize = 64 * 1024;

} // namespace

Hash::Hash(int algorithm, const QByteArray& logPrefix)
    : m_algorithm(algorithm)
    , m_logPrefix(logPrefix)
{
    gcry_error_t error;
    if (!gcrypt::ready())
        error = gcry_error(GPG_ERR_NOT_INITIALIZED);
    else if (!isAccepted(algorithm))
        error = gcry_error(GPG_ERR_DIGEST_ALGO);
    else
        error = gcry_md_open(&m_handle, algorithm, 0);
    // Any error clears the handle, so isOpen and every later call see the same closed state.
    if (error) {
        m_handle = nullptr;
        qCWarning(lcDevices, "%sFailed to open hash algorithm %d (%s): %s", m_logPrefix.constData(), algorithm,
                  gcry_md_algo_name(algorithm), gpg_strerror(error));
    }
}

Hash::~Hash()
{
    close();
}

bool Hash::isAccepted(int algorithm)
{
    return algorithm == GCRY_MD_SHA256 || algorithm == GCRY_MD_SHA384 || algorithm == GCRY_MD_SHA512;
}

void Hash::write(const QByteArray& bytes)
{
    if (m_handle)
        gcry_md_write(m_handle, bytes.constData(), size_t(bytes.size()));
}

bool Hash::writeDevice(QIODevice* device, QIODevice* copy)
{
    if (!m_handle)
        return false;
    // One buffer is allocated for the whole stream and reused for every block.
    QByteArray buffer(BlockSize, Qt::Uninitialized);
    char* block = buffer.data();
    for (;;) {
        const qint64 count = device->read(block, BlockSize);
        // A negative count is a read error. Zero is the device's end, the only way the loop
        // succeeds.
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        // A file may take part of a large block (a file size limit, a full
        // disk): the rest is written again, so the failure that stops it
        // sets the copy's error and reason.
        for (qint64 done = 0; copy && done < count;) {
            const qint64 written = copy->write(block + done, count - done);
            if (written <= 0)
                return false;
            done += written;
        }
        // A block is hashed only after the copy took all of it, so the digest never covers bytes
        // the copy lacks.
        gcry_md_write(m_handle, block, size_t(count));
    }
}

QByteArray Hash::result() const
{
    if (!m_handle)
        return QByteArray();
    // Reading the digest finalizes the handle, so nothing written afterwards counts.
    const unsigned char* digest = gcry_md_read(m_handle, 0);
    const unsigned int length = gcry_md_get_algo_dlen(m_algorithm);
    if (!digest || length == 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(digest), int(length));
}

gcry_sexp_t Hash::toSexp() const
{
    const QByteArray digest = result();
    if (digest.isEmpty()) {
        qCWarning(lcDevices, "%sFailed to read hash value", m_logPrefix.constData());
        return nullptr;
    }
    // The text holds the algorithm's name and the digest in hex between # signs, inside a data
    // list flagged pkcs1.
    const QByteArray text = QByteArrayLiteral("(data\n (flags pkcs1)\n (hash ") + gcry_md_algo_name(m_algorithm)
                            + " #" + digest.toHex() + "#)\n)\n";
    gcry_sexp_t sexp = nullptr;
    const gcry_error_t error = gcry_sexp_sscan(&sexp, nullptr, text.constData(), size_t(text.size()));
    if (error) {
        qCWarning(lcDevices, "%sCould not create expression for hash: %s", m_logPrefix.constData(),
                  gpg_strerror(error));
        return nullptr;
    }
    return sexp;
}

void Hash::close()
{
    // The guard makes a second close, or the destructor after close, do nothing.
    if (m_handle) {
        gcry_md_close(m_handle);
        m_handle = nullptr;
    }
}
