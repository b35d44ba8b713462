#pragma once

#include <QStringList>

struct QMetaObject;

// The argument types of a class's own signals (not those of its bases) that
// the meta-type system does not know under the name the signature spells,
// as "signal(int,Type): Type". Empty when every one can cross a queued
// connection or a QSignalSpy.
QStringList unregisteredSignalArguments(const QMetaObject* meta);
