#pragma once

#include "kivo/Application.h"

class QObject;
class RequestArgs;

// One request function of a command set, for the application fuzz target:
// the command it queues (0x0800 for a Command Request), the reply command
// that completes it (for a Command Request the requested command; 0 for
// none) and the call, with its arguments from the input. Every call names
// the receiver's slot resultSlot; a reply's values reach it too, the call
// leaving them out.
struct SetRequest
{
    quint16 command;
    quint16 replyCommand;
    bool (*send)(kivo::Application& app, RequestArgs& args, QObject* receiver);

    // SLOT(onResult(int)).
    static const char* const resultSlot;

    // The entry of index (modulo their number); the entries cover every
    // request function of the module-status, module-control, configuration,
    // connection, logging, virtual-keypad and access-level sets.
    static const SetRequest& at(int index);
};
