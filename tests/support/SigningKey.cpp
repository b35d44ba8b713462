/*
 * Makes a throwaway gpg key inside a private temporary GNUPGHOME, then reads its RSA modulus back
 * from gpg's colon-separated key listing. Any step that fails stores its reason in m_error and
 * leaves m_modulus empty, which makes isValid() false. Every gpg run goes through gpg(), which
 * adds non-interactive options. The destructor stops the agent before the member QTemporaryDir
 * removes the directory.
 */
#include "tests/support/SigningKey.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Applies to each gpg or gpgconf run separately.
constexpr int GpgTimeoutMs = 60000;

} // namespace

SigningKey::SigningKey()
    : m_home(QStringLiteral("/tmp/gpgkey-XXXXXX"))   // short: the agent's socket lives there
    , m_program(QStandardPaths::findExecutable(QStringLiteral("gpg")))
    , m_environment(QProcessEnvironment::systemEnvironment())
{
    if (m_program.isEmpty()) {
        m_error = QStringLiteral("gpg not found (scripts/deps installs gnupg)");
        return;
    }
    if (!m_home.isValid()) {
        m_error = m_home.errorString();
        return;
    }
    m_environment.insert(QStringLiteral("GNUPGHOME"), m_home.path());
    QByteArray listing;
    // The empty passphrase, together with the loopback pinentry mode added in gpg(), lets gpg make
    // the key with no prompt.
    if (!gpg({"--passphrase", "", "--quick-gen-key", "Throwaway test key", "rsa2048", "sign", "never"})
        || !gpg({"--with-colons", "--with-key-data", "--list-keys"}, &listing))
        return;
    // "pkd:0:2048:<modulus>:" is the first key parameter.
    for (const QByteArray& line : listing.split('\n')) {
        // Field 3 is the modulus. It is lower-cased so that it compares the same way modulus()
        // documents.
        if (line.startsWith("pkd:0:")) {
            m_modulus = line.split(':').value(3).toLower();
            break;
        }
    }
    if (m_modulus.isEmpty())
        m_error = QStringLiteral("no modulus in gpg's listing");
}

SigningKey::~SigningKey()
{
    // In these cases gpg never ran, so no agent was started.
    if (m_program.isEmpty() || !m_home.isValid())
        return;
    QProcess gpgconf;
    gpgconf.setProcessEnvironment(m_environment);
    // GNUPGHOME in this environment limits the kill to the agent of this temporary home.
    gpgconf.start(QStringLiteral("gpgconf"), {"--kill", "all"});
    gpgconf.waitForFinished(GpgTimeoutMs);
}

bool SigningKey::sign(const QString& file, const QString& signature, const QString& digest)
{
    // Because of this removal, a signature left from an earlier call cannot remain if gpg fails.
    QFile::remove(signature);
    return gpg({"--digest-algo", digest, "--output", signature, "--detach-sign", file});
}

bool SigningKey::gpg(const QStringList& arguments, QByteArray* output)
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    // --batch and --yes let gpg overwrite its output and never ask a question.
    process.start(m_program, QStringList{"--batch", "--yes", "--quiet", "--pinentry-mode", "loopback"} + arguments);
    if (!process.waitForFinished(GpgTimeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        // A timeout, a crash or a non-zero exit all record the arguments and gpg's standard error.
        m_error = QStringLiteral("gpg %1: %2").arg(arguments.join(' '), QString::fromLocal8Bit(process.readAllStandardError()));
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}
