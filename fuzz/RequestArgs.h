#pragma once

#include "fuzz/FuzzEnvironment.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

// Arguments of the command sets' request functions, read from a fuzz input:
// mostly what the keypad passes, now and then what it should not (numbers
// below 0 or above a byte, codes with other characters, labels too long,
// days and times that do not exist).
class RequestArgs
{
public:
    explicit RequestArgs(FuzzEnvironment::Input& in);

    quint8 byte();
    quint16 word();
    bool flag();
    // A kind byte, then a byte, a word, a signed byte, two words or nothing (0).
    int number();
    // The command a Command Request asks for, also kept in requested.
    int command();
    // An access code: digits, now and then another character.
    QString code();
    // A label or a phone number.
    QString text();
    QSet<int> numbers();
    QVector<QSet<int>> sets();
    QByteArray bytes();
    QVector<int> sections();
    QVector<QByteArray> values();
    QStringList codes();
    QStringList labels();
    QDateTime dateTime();
    QVector<QTime> times();

    quint16 requested = 0;

private:
    FuzzEnvironment::Input& m_in;
};
