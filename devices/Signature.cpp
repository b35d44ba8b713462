/*
 * Checks and uses a detached OpenPGP signature. parse walks one fixed packet layout, letting each
 * length check keep the next read inside the file. It yields the hash algorithm, the hashed bytes
 * with the version 4 trailer appended, and the signature value. The constructor scans that value
 * into a libgcrypt S-expression and prepares a Hash. verify then feeds the package, and after it
 * the hashed bytes, into that Hash, and checks the digest against the public key with
 * gcry_pk_verify.
 */
#include "devices/Signature.h"

#include "devices/DevicesLog.h"
#include "devices/Gcrypt.h"
#include "devices/Hash.h"
#include "devices/PublicKey.h"
#include "platform/LogExcerpt.h"

#include <QIODevice>
#include <QtEndian>

namespace {

constexpr quint8 OldFormatSignatureTag = 0x89;   // old format, tag 2, two-byte length
constexpr quint8 LengthHighByte = 1;
constexpr quint8 SignatureVersion = 4;
constexpr quint8 BinaryDocument = 0x00;
constexpr quint8 RsaAlgorithm = 1;

// Reads one byte as unsigned; callers must have proved offset lies inside bytes.
quint8 byteAt(const QByteArray& bytes, int offset)
{
    return quint8(bytes.at(offset));
}

// Reads two bytes big-endian starting at offset, so the result lies in 0..65535.
int wordAt(const QByteArray& bytes, int offset)
{
    return qFromBigEndian<quint16>(bytes.constData() + offset);
}

} // namespace

const char* Signature::parse(const QByteArray& file, Packet* packet)
{
    const int size = file.size();
    // MinFileSize also makes bytes 0 through 8 exist for the fixed fields read below.
    if (size < MinFileSize || size > MaxFileSize)
        return "Signature file appears to be invalid";
    // Byte 2, the low byte of the packet length, is not checked; the sizes are checked through the
    // inner lengths instead.
    if (byteAt(file, 0) != OldFormatSignatureTag || byteAt(file, 1) != LengthHighByte)
        return "Signature file has wrong type";
    if (byteAt(file, 3) != SignatureVersion)
        return "Signature file has the wrong version";
    // Each length check also keeps the next field inside the file.
    const int hashedLength = wordAt(file, 7);
    // Passing means size exceeds hashedLength + 140, so the unhashed length at 9 + hashedLength
    // and 10 + hashedLength is inside the file.
    if (hashedLength + 140 >= size)
        return "Invalid size for hashed data";
    const int unhashedLength = wordAt(file, 9 + hashedLength);
    // Passing means size exceeds the two lengths plus 142, so the bit count at valueStart - 2 and
    // valueStart - 1 is inside the file.
    if (hashedLength + unhashedLength + 142 >= size)
        return "Invalid size for unhashed data";
    // The unhashed subpackets end at 11 + hashedLength + unhashedLength. The two bytes after them
    // are not checked, and the bit count then ends at valueStart.
    const int valueStart = 15 + hashedLength + unhashedLength;
    const int valueBits = wordAt(file, valueStart - 2);
    // The value must fill the file exactly. For example, with hashed length 6, unhashed length 10
    // and 2048 bits, valueStart is 31 and 256 value bytes are needed, so the size must be 287.
    if (valueStart + (valueBits + 7) / 8 != size)
        return "Invalid signature file";
    if (byteAt(file, 4) != BinaryDocument)
        return "Unsupported signature type";
    if (byteAt(file, 5) != RsaAlgorithm)
        return "Unsupported PK algorithm";

    packet->hashAlgorithm = byteAt(file, 6);
    // The hashed part runs from the version byte at offset 3 through the hashed subpackets: six
    // fixed bytes plus hashedLength.
    const quint32 hashedSize = quint32(hashedLength + 6);
    char trailer[6] = {char(SignatureVersion), char(0xFF)};
    qToBigEndian(hashedSize, trailer + 2);
    // For example, a hashed length of 6 gives 12 bytes from offset 3, followed by the trailer 04
    // FF 00 00 00 0C.
    packet->hashed = file.mid(3, int(hashedSize)) + QByteArray(trailer, sizeof trailer);
    packet->value = file.mid(valueStart);
    return nullptr;
}

Signature::Signature(QIODevice* device, const QString& package)
    : m_logPrefix(package.isEmpty() ? QByteArray() : LogExcerpt::of(package) + ": ")
{
    Packet packet;
    // Reading one byte past the bound lets parse see an oversized file as too large rather than as
    // cut short.
    const char* failure = parse(device->read(MaxFileSize + 1), &packet);
    if (failure) {
        qCWarning(lcDevices, "%s%s", m_logPrefix.constData(), failure);
        return;
    }
    if (!gcrypt::ready())
        return;
    // The signature value goes into the text as hexadecimal between # signs.
    const QByteArray text = "(sig-val\n (rsa\n  (s #" + packet.value.toHex() + "#)\n )\n)\n";
    const gcry_error_t error = gcry_sexp_sscan(&m_sexp, nullptr, text.constData(), size_t(text.size()));
    if (error) {
        // Kept null so the object counts as unparsed and verify refuses it.
        m_sexp = nullptr;
        qCWarning(lcDevices, "%sCould not create expression for signature: %s", m_logPrefix.constData(),
                  gpg_strerror(error));
        return;
    }
    m_hashed = packet.hashed;
    m_hash.reset(new Hash(packet.hashAlgorithm, m_logPrefix));
}

Signature::~Signature()
{
    if (m_sexp)
        gcry_sexp_release(m_sexp);
}

bool Signature::verify(QIODevice* data, const PublicKey& key, QIODevice* copy)
{
    if (!isParsed()) {
        qCWarning(lcDevices, "%sVerify cannot be performed", m_logPrefix.constData());
        return false;
    }
    // Without a digest there is nothing to read: the package is not even
    // opened for hashing.
    if (m_hash->isOpen() && !m_hash->writeDevice(data, copy)) {
        qCWarning(lcDevices, "%sSigned data could not be read or copied", m_logPrefix.constData());
        return false;
    }
    // The hashed packet bytes and trailer are added after the package data.
    m_hash->write(m_hashed);
    gcry_sexp_t hashSexp = m_hash->toSexp();
    // Starts as an error, so a missing digest expression or a null key fails the check without
    // calling libgcrypt.
    gcry_error_t error = gcry_error(GPG_ERR_NO_OBJ);
    if (hashSexp && !key.isNull())
        error = gcry_pk_verify(m_sexp, hashSexp, key.sexp());
    gcry_sexp_release(hashSexp);
    if (error) {
        qCWarning(lcDevices, "%sVerify failed: %s\n", m_logPrefix.constData(), gpg_strerror(error));
        return false;
    }
    return true;
}
