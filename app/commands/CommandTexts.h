#pragma once

#include "app/commands/CommandDescriptor.h"

// The fixed texts of every panel command class in one table: its status
// text, its failure text and its result messages, one row each. A class's
// name is the translation context of its texts.
class CommandTexts
{
public:
    // The texts of the command class name; null when the table has no
    // row for it.
    static const CommandDescriptor* descriptor(const char* name);
};
