#pragma once

#include <QByteArray>
#include <QString>

#include <gcrypt.h>

#include <memory>

class Hash;
class PublicKey;
class QIODevice;

// A detached OpenPGP signature over an update package: one old-format
// version 4 signature packet (binary document, RSA), as `gpg --detach-sign`
// makes it with a 2048-bit RSA key, and nothing else in the file.
class Signature
{
public:
    static constexpr int MinFileSize = 143;
    static constexpr int MaxFileSize = 1024;

    struct Packet
    {
        int hashAlgorithm = 0;
        // Version through the last hashed subpacket, then the version 4
        // trailer (0x04 0xFF and that length as four bytes).
        QByteArray hashed;
        // The RSA signature value s.
        QByteArray value;
    };

    // Checks a signature file in order: null and the packet filled in, or
    // the log text of the first check that failed.
    static const char* parse(const QByteArray& file, Packet* packet);

    // Reads the signature file from device (at most MaxFileSize + 1 bytes).
    // Every failure is logged and leaves the object unparsed. Each log line
    // starts with the signed package's path when one is given, so a refusal
    // says which package it was.
    explicit Signature(QIODevice* device, const QString& package = QString());
    ~Signature();

    Signature(const Signature&) = delete;
    Signature& operator=(const Signature&) = delete;

    bool isParsed() const { return m_sexp != nullptr; }

    // True only for a valid signature by key over everything data delivers
    // from its position to its end. With a copy, those bytes are also
    // written there as they are hashed, so a true result vouches for the
    // copy. One verification per object.
    bool verify(QIODevice* data, const PublicKey& key, QIODevice* copy = nullptr);

private:
    QByteArray m_logPrefix;
    gcry_sexp_t m_sexp = nullptr;
    QByteArray m_hashed;
    std::unique_ptr<Hash> m_hash;
};
