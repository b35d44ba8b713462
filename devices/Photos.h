#pragma once

#include <QObject>
#include <QStringList>

// The photo library of the picture frame; scanning removable media comes
// with the full device layer.
class Photos : public QObject
{
    Q_OBJECT

public:
    explicit Photos(QObject* parent = nullptr);

    QStringList list() const { return m_list; }

signals:
    void listChanged();

private:
    QStringList m_list;
};
