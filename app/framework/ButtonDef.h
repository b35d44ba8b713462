#pragma once

#include <QString>

class QObject;

// One entry of a button-list page as a page hands it in: the button text
// and what a click runs: member of receiver, written as SLOT() or SIGNAL()
// write it ("1name(bool)", "2name()"), or a plain invokable method's
// signature. The method takes the new checked state (bool) or nothing.
struct ButtonDef
{
    QString text;
    QObject* receiver = nullptr;
    const char* member = nullptr;
    bool checked = false;
    bool disabled = false;
};
