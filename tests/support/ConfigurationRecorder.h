#pragma once

#include "tests/support/CallbackRecorder.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

// Receiver for the callbacks of kivo::ConfigurationSet: one slot per reply
// shape, each recording the result and the values (calls[i].values).
//
//   onResult(int)                             writes, modes, broadcast request
//   onValues(int,QVector<QByteArray>)         readConfiguration
//   onCodes(int,QStringList)                  readAccessCodes
//   onSets(int,QVector<QSet<int> >)           readUserAttributes, readUserPartitions
//   onTags(int,int,QVector<QSet<int> >)       readProxTags
//   onDateTime(int,QDateTime)                 readDateTime
//   onPartitions(int,QSet<int>)               readLateToOpenEnabled
//   onTimes(int,QVector<QTime>)               readLateToOpenTimes, readAutoArmTimes
//   onPhoneNumber(int,QString)                readPhoneNumber
//   onBypasses(int,QMap<int,bool>)            readZoneBypasses
//   onAssignment(int,int,QSet<int>)           requestZoneAssignment
class ConfigurationRecorder : public CallbackRecorder
{
    Q_OBJECT

public:
    using CallbackRecorder::CallbackRecorder;

    // The values of call i as text, "; " between them, e.g. "1; [{0,1}, {}]":
    // byte arrays in hex (empty: <>), sets sorted, times as hh:mm (invalid: "--"),
    // date-times in ISO form (null: "null"), maps as {key:0/1, ...}.
    QString describe(int call) const;
    static QString describe(const QVariant& value);

    // The i-th call's value at index as T.
    template <typename T>
    T value(int call, int index = 0) const
    {
        return calls.at(call).values.at(index).value<T>();
    }

public slots:
    void onValues(int result, QVector<QByteArray> values) { record(result, values); }
    void onCodes(int result, QStringList codes) { record(result, codes); }
    void onSets(int result, QVector<QSet<int> > sets) { record(result, sets); }
    void onTags(int result, int first, QVector<QSet<int> > tags) { record(result, first, tags); }
    void onDateTime(int result, QDateTime time) { record(result, time); }
    void onPartitions(int result, QSet<int> partitions) { record(result, partitions); }
    void onTimes(int result, QVector<QTime> times) { record(result, times); }
    void onPhoneNumber(int result, QString number) { record(result, number); }
    void onBypasses(int result, QMap<int, bool> bypassed) { record(result, bypassed); }
    void onAssignment(int result, int partition, QSet<int> zones) { record(result, partition, zones); }
};
