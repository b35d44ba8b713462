// The update signature's checks over arbitrary bytes: Signature::parse
// (sizes, the hashed and unhashed subpacket areas, the length of the
// signature value), then a Signature built from the same bytes and verified
// over a few bytes of data with the built-in key and with a copy, so the
// S-expressions, the digest and the copy run too. The whole input is the
// signature file.
//
// Invariants: a file that parses is 143..1024 bytes; its hashed bytes are
// the file's bytes from 3 to the end of the hashed area followed by the
// version 4 trailer; its value is everything after the unhashed area and the
// two fields behind it, and as long as the bit count says; the algorithm is
// byte 6. A file that does not parse leaves no signature object parsed.
// Nothing verifies: the built-in key's private half signs no fuzz input.

#include "devices/PublicKey.h"
#include "devices/Signature.h"
#include "fuzz/FuzzEnvironment.h"

#include <QBuffer>
#include <QtEndian>

using FuzzEnvironment::check;

namespace {

int wordAt(const QByteArray& bytes, int offset)
{
    return qFromBigEndian<quint16>(bytes.constData() + offset);
}

void checkPacket(const QByteArray& file, const Signature::Packet& packet)
{
    const int size = file.size();
    check(size >= Signature::MinFileSize && size <= Signature::MaxFileSize, "a file of the wrong size parsed");
    const int hashedLength = wordAt(file, 7);
    const int unhashedLength = wordAt(file, 9 + hashedLength);
    const int valueStart = 15 + hashedLength + unhashedLength;
    check(valueStart <= size, "the value starts past the end");
    check(packet.hashAlgorithm == quint8(file.at(6)), "the hash algorithm is not byte 6");
    const int hashedSize = hashedLength + 6;
    check(packet.hashed.size() == hashedSize + 6, "the hashed bytes have the wrong length");
    check(packet.hashed.left(hashedSize) == file.mid(3, hashedSize), "the hashed bytes are not the file's");
    const QByteArray trailer = packet.hashed.mid(hashedSize);
    check(quint8(trailer.at(0)) == 4 && quint8(trailer.at(1)) == 0xFF
              && qFromBigEndian<quint32>(trailer.constData() + 2) == quint32(hashedSize),
          "wrong version 4 trailer");
    check(packet.value == file.mid(valueStart), "the value is not the rest of the file");
    check(packet.value.size() == (wordAt(file, valueStart - 2) + 7) / 8, "the value's length disagrees with its bits");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const PublicKey key = PublicKey::builtIn();
    const QByteArray file(reinterpret_cast<const char*>(data), int(qMin<size_t>(size, 4096)));

    Signature::Packet packet;
    const bool parsed = Signature::parse(file, &packet) == nullptr;
    if (parsed)
        checkPacket(file, packet);

    QBuffer signatureFile;
    signatureFile.setData(file);
    signatureFile.open(QIODevice::ReadOnly);
    Signature signature(&signatureFile);
    check(parsed || !signature.isParsed(), "an unparsable file made a signature");

    QByteArray payload("gannet_update\n");
    QBuffer package(&payload);
    package.open(QIODevice::ReadOnly);
    QByteArray copied;
    QBuffer copy(&copied);
    copy.open(QIODevice::WriteOnly);
    check(!signature.verify(&package, key, &copy), "a fuzz input verified with the built-in key");
    check(copied.isEmpty() || copied == payload, "the copy differs from what was read");
    return 0;
}
