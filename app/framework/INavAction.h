#pragma once

#include <QObject>
#include <QString>

// A numbered navigation action as the home buttons and the home-function
// choice show it: its caption and its icon.
class INavAction : public QObject
{
public:
    using QObject::QObject;

    // Translated when called, so it follows the language.
    virtual QString text() const = 0;
    // Resource path of the icon.
    virtual QString icon() const = 0;
    // -1 unless the action keeps a number.
    virtual int value() const { return -1; }
};
