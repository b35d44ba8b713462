#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

// The requests a test's fake model objects were asked, in order, each with
// the receiver and slot its one result goes to. A test answers a request as
// the protocol stack does: by a queued call of the named slot.
class ModelRequests
{
public:
    struct Request
    {
        QString op;
        QVariantList args;
        QPointer<QObject> receiver;
        QByteArray slot;
    };

    QList<Request> requests;
    // What the next requests return; false: refused, never answered.
    bool accept = true;

    // Records a request; returns accept.
    bool add(const QString& op, const QVariantList& args, QObject* receiver, const char* slot);
    QStringList ops() const;
    // Answers request index (the last one when -1) by a queued call with
    // result and values; false when its receiver has gone or has no such slot.
    bool answer(int result, const QVariantList& values = {}, int index = -1);
};
