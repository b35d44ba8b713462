/*
 * Owns one libgcrypt S-expression for an RSA public key. create scans the hexadecimal modulus and
 * exponent into it, a move hands it over and leaves the source null, and destroy or the destructor
 * releases it. A key that failed to build stays null, which callers test with isNull.
 */
#include "devices/PublicKey.h"

#include "devices/DevicesLog.h"
#include "devices/Gcrypt.h"

#include <utility>

PublicKey::~PublicKey()
{
    destroy();
}

PublicKey::PublicKey(PublicKey&& other) noexcept
    : m_sexp(std::exchange(other.m_sexp, nullptr))
{
}

PublicKey& PublicKey::operator=(PublicKey&& other) noexcept
{
    if (this != &other) {
        destroy();
        m_sexp = std::exchange(other.m_sexp, nullptr);
    }
    return *this;
}

PublicKey PublicKey::create(const QByteArray& modulusHex, const QByteArray& exponentHex)
{
    PublicKey key;
    if (!gcrypt::ready())
        return key;
    // Between # signs the S-expression text takes hexadecimal bytes, so both hex strings go in
    // unchanged.
    const QByteArray text = "(public-key\n (rsa\n  (n #" + modulusHex + "#)\n  (e #" + exponentHex + "#)\n )\n)\n";
    const gcry_error_t error = gcry_sexp_sscan(&key.m_sexp, nullptr, text.constData(), size_t(text.size()));
    if (error) {
        // Reset so that a failed scan always yields a null key.
        key.m_sexp = nullptr;
        qCWarning(lcDevices, "Could not create expression for public key: %s", gpg_strerror(error));
    }
    return key;
}

PublicKey PublicKey::builtIn()
{
    return create(BuiltInModulus, BuiltInExponent);
}

void PublicKey::destroy()
{
    if (m_sexp) {
        gcry_sexp_release(m_sexp);
        m_sexp = nullptr;
    }
}
