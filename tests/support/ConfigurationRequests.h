#pragma once

#include "kivo/ConfigurationSet.h"
#include "tests/support/ConfigurationRecorder.h"

#include <QMetaType>

#include <functional>

// What the tests of kivo::ConfigurationSet share: one request of the set as
// a value of a data table, sent to the given receiver, and the slots of
// ConfigurationRecorder as the requests name them.
using Send = std::function<bool(kivo::ConfigurationSet*, QObject*)>;
Q_DECLARE_METATYPE(Send)

const char* const resultSlot = SLOT(onResult(int));
const char* const valuesSlot = SLOT(onValues(int, QVector<QByteArray>));
const char* const codesSlot = SLOT(onCodes(int, QStringList));
const char* const setsSlot = SLOT(onSets(int, QVector<QSet<int> >));
const char* const tagsSlot = SLOT(onTags(int, int, QVector<QSet<int> >));
const char* const dateTimeSlot = SLOT(onDateTime(int, QDateTime));
const char* const partitionsSlot = SLOT(onPartitions(int, QSet<int>));
const char* const timesSlot = SLOT(onTimes(int, QVector<QTime>));
const char* const phoneSlot = SLOT(onPhoneNumber(int, QString));
const char* const bypassesSlot = SLOT(onBypasses(int, QMap<int, bool>));
const char* const assignmentSlot = SLOT(onAssignment(int, int, QSet<int>));
