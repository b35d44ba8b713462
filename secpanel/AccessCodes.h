#pragma once

#include "secpanel/Activity.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

namespace secpanel {

// Access-code programming of a partition: once the mode is entered, the
// screens read and write users' access codes, attributes, partitions, labels
// and proximity tags. Users are numbered from 1, in runs from first. Each
// operation returns whether its request was queued; the result and the data
// arrive through the caller's receiver and slot:
//   getAccessCodes       (int, QStringList)
//   getUserAttributes    (int, QVector<QSet<int> >)
//   getUserPartitions    (int, QVector<QSet<int> >)
//   getProxTags          (int, int first, QVector<QSet<int> >)
//   every write          (int)
class AccessCodes : public Activity
{
    Q_OBJECT

public:
    explicit AccessCodes(QObject* parent = nullptr);

    virtual bool getAccessCodes(int first, int count, QObject* receiver, const char* slot) = 0;
    virtual bool setAccessCodes(int first, const QStringList& codes, QObject* receiver, const char* slot) = 0;
    virtual bool getUserAttributes(int first, int count, QObject* receiver, const char* slot) = 0;
    virtual bool setUserAttributes(int first, const QVector<QSet<int> >& attributes, QObject* receiver,
                                   const char* slot) = 0;
    virtual bool getUserPartitions(int first, int count, QObject* receiver, const char* slot) = 0;
    virtual bool setUserPartitions(int first, const QVector<QSet<int> >& partitions, QObject* receiver,
                                   const char* slot) = 0;
    virtual bool setUserLabel(int user, const QString& label, QObject* receiver, const char* slot) = 0;
    virtual bool getProxTags(int first, int count, QObject* receiver, const char* slot) = 0;
    // Enrols a tag for the user on this partition (the panel waits for it).
    virtual bool enrollProxTag(int user, QObject* receiver, const char* slot) = 0;
    virtual bool deleteProxTag(int user, QObject* receiver, const char* slot) = 0;
};

} // namespace secpanel
