#pragma once

// A result code a command knows, with its message. A null message ends a
// table; an empty one marks a known code that shows no popup.
struct ResultMessage
{
    int code;
    const char* message;
};

// The fixed texts of a panel command class: the status text shown while it
// runs (empty: no status popup), the failure text, and its result messages.
// The texts are untranslated source strings, translated when shown in the
// context of the command's name.
struct CommandDescriptor
{
    const char* status;
    const char* failure;
    const ResultMessage* results;   // never null
};

// A result table with no rows.
extern const ResultMessage NoResultMessages[];
