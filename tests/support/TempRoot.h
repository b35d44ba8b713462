#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A private KEYPAD_ROOT for one test: created empty, put in the environment
// for as long as the object lives, and removed afterwards.
class TempRoot
{
public:
    TempRoot();
    ~TempRoot();

    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    bool isValid() const { return m_dir.isValid(); }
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
