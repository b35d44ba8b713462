/*
 * Checks Signature's parsing of signature files, its verification of a package against a public
 * key, and the creation of PublicKey. Parse checks use crafted byte arrays changed one field at a
 * time with withByte and withWord, and compare the first failure text that Signature::parse
 * returns. Verification checks sign a fixed 100000-byte package with a SigningKey made once per
 * run, in the digest each test asks for. They then hand both files to Signature::verify and look
 * at its result, the copy it writes of the data, how far it read the data, and the log lines it
 * leaves.
 */
#include "devices/Hash.h"
#include "devices/PublicKey.h"
#include "devices/Signature.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Hex.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SigningKey.h"
#include "tests/support/TestRegistry.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Log rule that makes the signature code's debug lines visible to LogCapture.
const QString SignatureLogging = QStringLiteral("devices.debug=true");
// Negative offsets for the tampering table: None leaves the bytes alone, and LastByte stands for
// the last index, which depends on the array's size.
constexpr int None = -1;
constexpr int LastByte = -2;

// A copy target whose every write fails, like a full file system.
class FullDevice : public QIODevice
{
protected:
    // Reading and writing both report an error, so a copy's first write fails.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { return -1; }
};

// A crafted signature file: 89 01 .., version 4, binary document, RSA,
// SHA-256, four hashed bytes, two unhashed bytes, the digest's left bits and
// a 1024-bit value: 149 bytes.
QByteArray crafted()
{
    return hex("890192 04 00 01 08 0004 0102abcd 0002 eeff 1234 0400") + QByteArray(128, '\x5a');
}

// Takes the bytes by value and returns the changed copy, so calls nest without touching the
// original.
QByteArray withByte(QByteArray bytes, int offset, quint8 value)
{
    bytes[offset] = char(value);
    return bytes;
}

// Writes value big-endian: withWord(b, 7, 9) sets byte 7 to 0x00 and byte 8 to 0x09.
QByteArray withWord(QByteArray bytes, int offset, quint16 value)
{
    bytes[offset] = char(value >> 8);
    bytes[offset + 1] = char(value);
    return bytes;
}

// Bytes that are no pattern and span many hash blocks.
QByteArray packageBytes()
{
    // A linear congruential step from a fixed seed, keeping the top byte of each state, so the
    // package is identical on every run without being stored.
    QByteArray bytes;
    quint32 state = 12345;
    for (int i = 0; i < 100000; ++i) {
        state = state * 1103515245u + 12345u;
        bytes.append(char(state >> 24));
    }
    return bytes;
}

} // namespace

class TestSignature : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void parsesFields_data();
    void parsesFields();
    void rejectsMalformedFiles_data();
    void rejectsMalformedFiles();
    void unparsedSignatureReadsNoData();

    void acceptsReleaseSignature_data();
    void acceptsReleaseSignature();
    void refusesWeakDigestsWithoutReadingData_data();
    void refusesWeakDigestsWithoutReadingData();
    void rejectsTampering_data();
    void rejectsTampering();
    void failedCopyFailsVerification();
    void unusableKeyIsNull();

private:
    // The package and its signature made by the test key with digest.
    void signPackage(const QString& digest = QStringLiteral("SHA256"));
    // The signer's modulus combined with PublicKey::BuiltInExponent.
    PublicKey testKey() const { return PublicKey::create(m_key->modulus(), PublicKey::BuiltInExponent); }
    // Checks the package file against the signature file with the test
    // key; dataRead tells how far the package was read.
    bool verifyFiles(QIODevice* copy, qint64* dataRead = nullptr);

    std::unique_ptr<SigningKey> m_key;
    // Removed with the test object at the end of the run; holds the package and its current
    // signature.
    QTemporaryDir m_dir;
    QString m_package;
    QString m_signature;
};

void TestSignature::initTestCase()
{
    m_key.reset(new SigningKey);
    QVERIFY2(m_key->isValid(), qPrintable(m_key->error()));
    QVERIFY(m_dir.isValid());
    m_package = m_dir.filePath("package");
    m_signature = m_dir.filePath("package.sig");
    // Written once; each test then signs it with the digest it needs.
    QVERIFY(FileBytes::write(m_package, packageBytes()));
}

void TestSignature::signPackage(const QString& digest)
{
    QVERIFY2(m_key->sign(m_package, m_signature, digest), qPrintable(m_key->error()));
}

bool TestSignature::verifyFiles(QIODevice* copy, qint64* dataRead)
{
    QFile signatureFile(m_signature);
    QFile data(m_package);
    if (!signatureFile.open(QIODevice::ReadOnly) || !data.open(QIODevice::ReadOnly)) {
        qWarning("cannot open the package or its signature");
        return false;
    }
    Signature signature(&signatureFile);
    const bool valid = signature.verify(&data, testKey(), copy);
    // data.pos() after verify tells how many package bytes were consumed; 0 means none.
    if (dataRead)
        *dataRead = data.pos();
    return valid;
}

void TestSignature::parsesFields_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("hashAlgorithm");
    QTest::addColumn<QByteArray>("hashed");
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("subpackets in both areas") << crafted() << 8
        << hex("04 00 01 08 0004 0102abcd 04ff 0000000a") << QByteArray(128, '\x5a');
    // 127 bytes of 0x11 plus one 0x22 make the value, so a value that loses or shifts its last
    // byte is caught.
    QTest::newRow("smallest file, no subpackets")
        << hex("89018c 04 00 01 0a 0000 0000 1234 0400") + QByteArray(127, '\x11') + hex("22") << 10
        << hex("04 00 01 0a 0000 04ff 00000006") << QByteArray(127, '\x11') + hex("22");
}

void TestSignature::parsesFields()
{
    QFETCH(QByteArray, file);
    QFETCH(int, hashAlgorithm);
    QFETCH(QByteArray, hashed);
    QFETCH(QByteArray, value);

    Signature::Packet packet;
    // parse returns nullptr on success and a message text otherwise; the fields are compared as
    // hex for readable differences.
    QCOMPARE(Signature::parse(file, &packet), nullptr);
    QCOMPARE(packet.hashAlgorithm, hashAlgorithm);
    QCOMPARE(packet.hashed.toHex(), hashed.toHex());
    QCOMPARE(packet.value.toHex(), value.toHex());
}

void TestSignature::rejectsMalformedFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("failure");

    const QByteArray good = crafted();
    // crafted() is 149 bytes. Cutting it to 142, or padding it with 876 zeros to 1025, gives the
    // same size message.
    QTest::newRow("142 bytes") << good.left(142) << "Signature file appears to be invalid";
    QTest::newRow("1025 bytes") << good + QByteArray(1025 - good.size(), '\0')
                                << "Signature file appears to be invalid";
    QTest::newRow("new-format tag") << withByte(good, 0, 0xC2) << "Signature file has wrong type";
    QTest::newRow("public-key packet tag") << withByte(good, 0, 0x99) << "Signature file has wrong type";
    QTest::newRow("length above 511") << withByte(good, 1, 2) << "Signature file has wrong type";
    QTest::newRow("version 3") << withByte(good, 3, 3) << "Signature file has the wrong version";
    QTest::newRow("hashed area past the end") << withWord(good, 7, 9) << "Invalid size for hashed data";
    QTest::newRow("hashed area of 65535") << withWord(good, 7, 0xFFFF) << "Invalid size for hashed data";
    QTest::newRow("unhashed area past the end") << withWord(good, 13, 3) << "Invalid size for unhashed data";
    QTest::newRow("unhashed area of 65535") << withWord(good, 13, 0xFFFF) << "Invalid size for unhashed data";
    QTest::newRow("one byte appended") << good + hex("00") << "Invalid signature file";
    QTest::newRow("value one bit longer") << withWord(good, 19, 0x0401) << "Invalid signature file";
    QTest::newRow("value one byte shorter") << withWord(good, 19, 0x03F8) << "Invalid signature file";
    QTest::newRow("text document") << withByte(good, 4, 0x01) << "Unsupported signature type";
    QTest::newRow("DSA") << withByte(good, 5, 17) << "Unsupported PK algorithm";
    // The first failed check speaks.
    QTest::newRow("version 3 DSA text document") << withByte(withByte(withByte(good, 3, 3), 4, 1), 5, 17)
                                                 << "Signature file has the wrong version";
    // With the row above, this fixes the order of checks: version before type and algorithm,
    // overall length before type, type before algorithm.
    QTest::newRow("DSA text document") << withByte(withByte(good, 4, 1), 5, 17) << "Unsupported signature type";
    QTest::newRow("text document one byte appended") << withByte(good, 4, 1) + hex("00")
                                                     << "Invalid signature file";
}

void TestSignature::rejectsMalformedFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, failure);

    Signature::Packet packet;
    QCOMPARE(QString::fromLatin1(Signature::parse(file, &packet)), failure);
}

void TestSignature::unparsedSignatureReadsNoData()
{
    LogCapture log(SignatureLogging);
    // Version 3 already fails parsing in the constructor.
    QByteArray file = withByte(crafted(), 3, 3);
    QBuffer device(&file);
    QVERIFY(device.open(QIODevice::ReadOnly));
    Signature signature(&device);
    QVERIFY(!signature.isParsed());

    QByteArray package("package");
    QBuffer data(&package);
    QVERIFY(data.open(QIODevice::ReadOnly));
    QVERIFY(!signature.verify(&data, PublicKey::builtIn()));
    // verify gives up before reading any package byte.
    QCOMPARE(data.pos(), 0);
    QCOMPARE(log.lines(), QStringList({"Signature file has the wrong version", "Verify cannot be performed"}));
}

void TestSignature::acceptsReleaseSignature_data()
{
    QTest::addColumn<QString>("digest");
    QTest::newRow("SHA-256") << "SHA256";
    QTest::newRow("SHA-384") << "SHA384";
    QTest::newRow("SHA-512") << "SHA512";
}

void TestSignature::acceptsReleaseSignature()
{
    QFETCH(QString, digest);
    signPackage(digest);

    LogCapture log(SignatureLogging);
    QBuffer copy;
    QVERIFY(copy.open(QIODevice::WriteOnly));
    QVERIFY(verifyFiles(&copy));
    // verify writes every byte it reads to the copy, so the copy must equal the package exactly.
    QCOMPARE(copy.data(), FileBytes::read(m_package));
    QCOMPARE(log.lines(), QStringList());
}

void TestSignature::refusesWeakDigestsWithoutReadingData_data()
{
    QTest::addColumn<QString>("digest");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("MD5") << "MD5" << "Failed to open hash algorithm 1 (MD5): Invalid digest algorithm";
    QTest::newRow("SHA-1") << "SHA1" << "Failed to open hash algorithm 2 (SHA1): Invalid digest algorithm";
}

void TestSignature::refusesWeakDigestsWithoutReadingData()
{
    QFETCH(QString, digest);
    QFETCH(QString, refusal);
    signPackage(digest);

    LogCapture log(SignatureLogging);
    QBuffer copy;
    QVERIFY(copy.open(QIODevice::WriteOnly));
    // Stays -1 if verifyFiles could not open the files, which tells that apart from a read of 0
    // bytes.
    qint64 dataRead = -1;
    QVERIFY(!verifyFiles(&copy, &dataRead));
    // Weak digests are refused before the package is read or copied.
    QCOMPARE(dataRead, 0);
    QCOMPARE(copy.size(), 0);
    QCOMPARE(log.lines().value(0), refusal);
    QCOMPARE(log.matching("Failed to read hash value").size(), 1);
}

void TestSignature::rejectsTampering_data()
{
    QTest::addColumn<int>("packageOffset");     // byte of the package flipped
    QTest::addColumn<QByteArray>("packageTail");
    QTest::addColumn<int>("signatureOffset");   // byte of the signature file flipped
    QTest::addColumn<bool>("releaseKey");       // checked with the built-in key, not the signer's

    QTest::newRow("package: first byte") << 0 << QByteArray() << None << false;
    QTest::newRow("package: last byte") << LastByte << QByteArray() << None << false;
    QTest::newRow("package: one byte appended") << None << QByteArray("\n") << None << false;
    // Byte 12 lies in the hashed subpackets (the issuer fingerprint).
    QTest::newRow("signature: hashed subpacket") << None << QByteArray() << 12 << false;
    QTest::newRow("signature: last value byte") << None << QByteArray() << LastByte << false;
    // Untouched files, checked against the built-in key instead of the signer's.
    QTest::newRow("another key") << None << QByteArray() << None << true;
}

void TestSignature::rejectsTampering()
{
    QFETCH(int, packageOffset);
    QFETCH(QByteArray, packageTail);
    QFETCH(int, signatureOffset);
    QFETCH(bool, releaseKey);
    signPackage();

    // Flips the lowest bit of one byte. LastByte is resolved against the array at hand; None
    // changes nothing.
    const auto flip = [](QByteArray& bytes, int offset) {
        if (offset == LastByte)
            offset = bytes.size() - 1;
        if (offset != None)
            bytes[offset] = char(bytes.at(offset) ^ 0x01);
    };
    // The package is checked from memory, so the file on disk stays as signed.
    QByteArray package = FileBytes::read(m_package) + packageTail;
    flip(package, packageOffset);
    QByteArray signatureBytes = FileBytes::read(m_signature);
    flip(signatureBytes, signatureOffset);

    LogCapture log(SignatureLogging);
    QBuffer signatureDevice(&signatureBytes);
    QVERIFY(signatureDevice.open(QIODevice::ReadOnly));
    Signature signature(&signatureDevice);
    // Every change still parses, so the failure below comes from verification itself.
    QVERIFY(signature.isParsed());
    QBuffer data(&package);
    QVERIFY(data.open(QIODevice::ReadOnly));
    QVERIFY(!signature.verify(&data, releaseKey ? PublicKey::builtIn() : testKey()));
    // Exactly one line, including the newline that the message carries.
    QCOMPARE(log.lines(), QStringList("Verify failed: Bad signature\n"));
}

void TestSignature::failedCopyFailsVerification()
{
    signPackage();
    LogCapture log(SignatureLogging);
    FullDevice copy;
    QVERIFY(copy.open(QIODevice::WriteOnly));
    // Verification fails when the copy cannot be written, even though the signature is good.
    QVERIFY(!verifyFiles(&copy));
    QCOMPARE(log.lines(), QStringList("Signed data could not be read or copied"));
}

void TestSignature::unusableKeyIsNull()
{
    LogCapture log(SignatureLogging);
    // A modulus that is not hex gives a null key and one warning.
    QVERIFY(PublicKey::create("not hex", PublicKey::BuiltInExponent).isNull());
    QCOMPARE(log.matching("Could not create expression for public key: ").size(), 1);
    QVERIFY(!PublicKey::builtIn().isNull());
}

KEYPAD_TEST_GUILESS_MAIN(TestSignature)
#include "tst_Signature.moc"
