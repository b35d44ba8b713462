#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A private KEYPAD_ROOT for one test: created empty, put in the environment
// for as long as the object lives, and removed afterwards. A root that cannot
// be created ends the test program at once.
class TempRoot
{
public:
    TempRoot();
    ~TempRoot();

    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    QString path() const { return m_dir.path(); }
    // Absolute board path under this root, parent folders created.
    QString file(const QString& absolutePath) const;
    // Every file below the root, relative to it, sorted.
    QStringList files() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};
