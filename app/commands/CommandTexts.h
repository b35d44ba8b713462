#pragma once

#include "app/commands/CommandDescriptor.h"

#include <QVector>

#include <climits>

// The fixed texts of every panel command class in one table: its status
// text, its failure text and its result messages, one row each. A class's
// name is the translation context of its texts.
class CommandTexts
{
public:
    // What a row gives: the status text, the failure text, or the message
    // of a result code.
    static constexpr int Status = INT_MIN;
    static constexpr int Failure = INT_MIN + 1;

    struct Row
    {
        const char* name;
        int code;   // Status, Failure or a result code
        const char* text;
    };

    // The texts of the command class name; null when the table has no
    // row for it.
    static const CommandDescriptor* descriptor(const char* name);
    // Every row, in table order.
    static QVector<Row> rows();
};
