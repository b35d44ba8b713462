#pragma once

#include <QProcessEnvironment>
#include <QString>

// For tests that run the built programs (kestrel, panelsim) as processes.

// The program's path in the build's bin folder (KESTREL_BIN_DIR, which every
// test gets).
QString programPath(const char* name);

// A UDP port of 127.0.0.1 that was free a moment ago; 0 when none was.
quint16 freeUdpPort();

// The test's own environment for a program on the private board root
// `root`, as scripts/run gives it (scripts/host-env): KEYPAD_ROOT names it,
// HOME lies below it, XDG_CONFIG_HOME is the board's folder (so the stores
// lie below the root once), and Qt draws off screen.
QProcessEnvironment programEnvironment(const QString& root);
