#pragma once

#include <QByteArray>

#include <gcrypt.h>

class QIODevice;

// A message digest for one OpenPGP hash algorithm id. Only SHA-256, SHA-384
// and SHA-512 are opened: a signature made with a weaker digest is refused
// as if the library did not know the algorithm.
class Hash
{
public:
    // logPrefix starts every log line, naming what is hashed.
    explicit Hash(int algorithm, const QByteArray& logPrefix = QByteArray());
    ~Hash();

    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;

    static bool isAccepted(int algorithm);

    int algorithm() const { return m_algorithm; }
    bool isOpen() const { return m_handle != nullptr; }

    void write(const QByteArray& bytes);
    // Adds everything device delivers from its position to its end. With a
    // copy, every block read is also written there, so the digest covers
    // exactly the bytes of the copy. False when a read or a write to the
    // copy failed, or nothing can be hashed.
    bool writeDevice(QIODevice* device, QIODevice* copy = nullptr);
    // The digest; empty without a handle. Ends the hashing.
    QByteArray result() const;
    // The data S-expression for an RSA PKCS#1 verification, or null
    // (logged) when there is no digest. The caller releases it.
    gcry_sexp_t toSexp() const;
    void close();

private:
    int m_algorithm;
    QByteArray m_logPrefix;
    gcry_md_hd_t m_handle = nullptr;
};
