/*
 * Points KEYPAD_ROOT at a fresh temporary directory for the object's life and then restores the
 * earlier value, or unsets it; file() and files() map and list paths under that root.
 */
#include "tests/support/TempRoot.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

TempRoot::TempRoot()
    : m_previous(qgetenv("KEYPAD_ROOT"))
    , m_hadPrevious(qEnvironmentVariableIsSet("KEYPAD_ROOT"))
{
    // An empty KEYPAD_ROOT would send the test to the board paths themselves.
    if (!m_dir.isValid())
        qFatal("TempRoot: cannot create a private root: %s", qPrintable(m_dir.errorString()));
    qputenv("KEYPAD_ROOT", m_dir.path().toLocal8Bit());
}

TempRoot::~TempRoot()
{
    if (m_hadPrevious)
        qputenv("KEYPAD_ROOT", m_previous);
    else
        qunsetenv("KEYPAD_ROOT");
}

QString TempRoot::file(const QString& absolutePath) const
{
    // Plain concatenation: "/dev/ttySP0" under root "/tmp/r" gives "/tmp/r/dev/ttySP0", so the
    // argument must begin with a slash.
    const QString path = m_dir.path() + absolutePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

QStringList TempRoot::files() const
{
    QStringList result;
    QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        result << QDir(m_dir.path()).relativeFilePath(it.next());
    result.sort();
    return result;
}
