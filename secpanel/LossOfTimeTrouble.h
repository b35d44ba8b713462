#pragma once

#include <QDateTime>
#include <QString>

class QObject;

namespace secpanel {

// The panel lost its clock: the user reads and sets it from the trouble.
class LossOfTimeTrouble
{
public:
    virtual ~LossOfTimeTrouble() = default;

    // Slot (int, QDateTime).
    virtual bool readTime(const QString& code, QObject* receiver, const char* slot) = 0;
    virtual bool setTime(const QDateTime& time, const QString& code, QObject* receiver, const char* slot) = 0;
    // Ends the activity on the panel.
    virtual bool finish(QObject* receiver, const char* slot) = 0;
};

} // namespace secpanel
