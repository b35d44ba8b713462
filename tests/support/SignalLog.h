#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QVariantList>

// Records every signal of one sender, in the order they were emitted across
// all its signals (which separate QSignalSpy objects cannot tell). A test
// checks the sequence of emissions of a parser: name and arguments of each.
// Argument types must be registered with the meta-type system under the
// names the signatures spell; an unregistered one is recorded as an invalid
// QVariant.
class SignalLog : public QObject
{
public:
    struct Emission
    {
        QByteArray signal;    // normalised signature, e.g. "zoneStatus(int,bool)"
        QVariantList arguments;
    };

    // Every signal declared by the sender's class and its bases below
    // QObject (destroyed and objectNameChanged are left out).
    explicit SignalLog(QObject* sender);

    QList<Emission> emissions;

    int qt_metacall(QMetaObject::Call call, int id, void** arguments) override;

private:
    QObject* m_sender;
    QList<int> m_signalIndexes;
};
