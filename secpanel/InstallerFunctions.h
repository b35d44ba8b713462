#pragma once

#include "secpanel/Activity.h"

#include <QByteArray>
#include <QVector>

namespace secpanel {

// Installer programming: a mode of the panel, always on partition 1. While it
// is entered the installer screens read and write configuration sections and
// can restore the default labels. Results arrive through the caller's
// receiver and slot in the form the configuration set delivers them.
class InstallerFunctions : public Activity
{
    Q_OBJECT

public:
    explicit InstallerFunctions(QObject* parent = nullptr);

    // Reads count values of the section path; a byte argument below 0 is left
    // out. The slot gets (int, QVector<QByteArray>).
    virtual bool readConfig(const QVector<int>& sections, QObject* receiver, const char* slot, int byteAfter = -1,
                            int count = 1, int byteBefore = -1) = 0;
    // Writes the values to the section path; the slot gets (int).
    virtual bool writeConfig(const QVector<int>& sections, const QVector<QByteArray>& values, QObject* receiver,
                             const char* slot, bool mark = false, int byteAfter = -1, int byteBefore = -1) = 0;
    // Every label back to its default; false (nothing done) while the mode is
    // idle. The slot gets (int) 0 afterwards.
    virtual bool defaultLabels(QObject* receiver, const char* slot) = 0;
};

} // namespace secpanel
