#pragma once

#include "secpanel/Activity.h"

#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVector>

namespace secpanel {

class EventIterator;

// The user-functions mode of a partition. While it is entered the screens
// read and set the panel's date and time, the late-to-open and auto-arm
// switches and daily times and the phone numbers, toggle remote programming
// access, start a user call-up and browse the event buffer. Each request
// returns whether it was queued; its result, with the value read for a
// read, arrives through receiver's slot.
class UserFunctions : public Activity
{
    Q_OBJECT

public:
    explicit UserFunctions(QObject* parent = nullptr);

    // Slot (int, QDateTime).
    virtual bool getDateTime(QObject* receiver, const char* slot) = 0;
    virtual bool setDateTime(const QDateTime& time, QObject* receiver, const char* slot) = 0;
    virtual bool flag18() const = 0;
    // Slot (int result, bool enabled): whether late-to-open is on for this
    // partition.
    virtual bool getLateToOpen(QObject* receiver, const char* slot) = 0;
    virtual bool setLateToOpen(int action, QObject* receiver, const char* slot) = 0;
    virtual bool toggleLateToOpen(QObject* receiver, const char* slot) = 0;
    // Slot (int, QVector<QTime>): one time a day.
    virtual bool getLateToOpenTimes(QObject* receiver, const char* slot) = 0;
    virtual bool setLateToOpenTimes(const QVector<QTime>& times, QObject* receiver, const char* slot) = 0;
    // Slot (int, QString).
    virtual bool getPhoneNumber(int index, QObject* receiver, const char* slot) = 0;
    virtual bool setPhoneNumber(int index, const QString& number, QObject* receiver, const char* slot) = 0;
    virtual bool flag26() const = 0;
    virtual bool flag27() const = 0;
    virtual bool setAutoArm(int action, QObject* receiver, const char* slot) = 0;
    virtual bool toggleAutoArm(QObject* receiver, const char* slot) = 0;
    // Slot (int, QVector<QTime>).
    virtual bool getAutoArmTimes(QObject* receiver, const char* slot) = 0;
    virtual bool setAutoArmTimes(const QVector<QTime>& times, QObject* receiver, const char* slot) = 0;
    // Toggles remote programming access.
    virtual bool toggleCrane(QObject* receiver, const char* slot, const QString& code) = 0;
    virtual bool userCallup(QObject* receiver, const char* slot, const QString& code) = 0;
    virtual EventIterator* eventIterator() = 0;
};

} // namespace secpanel
