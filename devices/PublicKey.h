#pragma once

#include <QByteArray>

#include <gcrypt.h>

// An RSA public key as a libgcrypt S-expression, built from hexadecimal
// text. Update packages are trusted only when signed with the private half
// of the built-in key.
class PublicKey
{
public:
    // Public half of the release key (RSA 2048, fingerprint
    // A089 8890 2F49 21F6 7C29  28A9 A5A9 C2B2 C048 A4FF). It is built in
    // rather than read from a file: whoever could write that file would
    // choose which packages the keypad runs.
    static constexpr const char* BuiltInModulus =
        "a4557184288b1a9f51dec6c15618e52ed29b319e273f71cc02f59788b55594ca"
        "29eea9e2cef1b208b3a4c5718ba7b17ba641c3d9d5eee2cf07dbdc0fc9d2f452"
        "691c3ee27cd896b35d8b48916ac29d714762add15878ace59199d54499faf09d"
        "0b453c1d06f1b01bb888d6b373eb83ab3048f81e430f20585eafabb8eb7f441b"
        "67c37e8afc0b36266cc85618217afdff65ad87b2f8a484e5c7221cb3470aac33"
        "84a4f3258e11ab92948025ef328fff377cb308262fdbc599026b4120934e518d"
        "002a35849622f8152339dd606e211ecac656d735ab3eae63ad6848144ce3c493"
        "52990374e97844f346ba07b20b9817387011b636f339b0bc0a22375c3608775b";
    static constexpr const char* BuiltInExponent = "010001";

    PublicKey() = default;
    ~PublicKey();
    PublicKey(PublicKey&& other) noexcept;
    PublicKey& operator=(PublicKey&& other) noexcept;
    PublicKey(const PublicKey&) = delete;
    PublicKey& operator=(const PublicKey&) = delete;

    // A null key (logged) when the text does not scan or libgcrypt is
    // unusable.
    static PublicKey create(const QByteArray& modulusHex, const QByteArray& exponentHex);
    static PublicKey builtIn();
    void destroy();

    bool isNull() const { return m_sexp == nullptr; }
    gcry_sexp_t sexp() const { return m_sexp; }

private:
    gcry_sexp_t m_sexp = nullptr;
};
