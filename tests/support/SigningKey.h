#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A throwaway RSA 2048 signing key, made with gpg in a private GNUPGHOME
// that is removed (its agent stopped) with the object. Signs files the way
// a release is signed: `gpg --detach-sign`.
class SigningKey
{
public:
    SigningKey();
    ~SigningKey();

    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;

    // False (with the reason in error()) when gpg is missing or failed.
    bool isValid() const { return !m_modulus.isEmpty(); }
    QString error() const { return m_error; }
    // The public modulus, lower-case hexadecimal.
    QByteArray modulus() const { return m_modulus; }

    // Writes the detached binary signature of file to signature, with the
    // digest named as gpg spells it ("SHA256", "SHA1", ...).
    bool sign(const QString& file, const QString& signature, const QString& digest = QStringLiteral("SHA256"));

private:
    bool gpg(const QStringList& arguments, QByteArray* output = nullptr);

    QTemporaryDir m_home;
    QString m_program;
    QProcessEnvironment m_environment;
    QByteArray m_modulus;
    QString m_error;
};
