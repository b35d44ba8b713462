#pragma once

#include <QString>

class QObject;

// One on/off option of an option page: its caption, its state, and the
// slot of receiver (written as by SLOT(), taking a bool) that gets every new
// state the user sets.
struct OptionItem
{
    QString text;
    QObject* receiver = nullptr;
    const char* slot = nullptr;
    bool checked = false;
};
