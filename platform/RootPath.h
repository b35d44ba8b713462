#pragma once

#include <QString>

// Every absolute path the programs touch goes through RootPath::map. On the
// board KEYPAD_ROOT is unset and paths are used as they stand; on a host
// (tests, the simulator run) the directory it names is put in front, so the
// programs never reach the real /dev, /sys, /usr/lib/panel or clock files.
class RootPath
{
public:
    static QString root();
    static QString map(const QString& absolutePath);
    // The file QSettings(organisation, application + suffix) uses in native
    // format (in the user's configuration folder), mapped as above.
    static QString settingsFile(const QString& applicationSuffix = QString());
};
