#pragma once

#include "app/framework/ButtonDef.h"

#include <QPointer>
#include <QString>

// One entry of a button-list page as the page keeps it: the member of the
// definition resolved once to the receiver's method index (-1 when there is
// no receiver, no member, no such method, or the method takes anything
// other than nothing or one bool).
class ButtonItem
{
public:
    explicit ButtonItem(const ButtonDef& definition);

    QString text;
    QPointer<QObject> receiver;
    int method = -1;
    bool checked = false;
    bool disabled = false;

    // Runs the method with the checked state (or without arguments); false
    // when there is nothing to run.
    bool invoke() const;
};
