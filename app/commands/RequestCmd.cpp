/*
 * Holds the send function a subclass gives and, on each run, calls it through requestResult() with
 * the entered code. Texts come from CommandTexts under the command's name.
 */
#include "app/commands/RequestCmd.h"

#include "app/commands/CommandTexts.h"

RequestCmd::RequestCmd(PageManager* manager, bool needCode, const char* name, Send send, QObject* parent)
    : GeneralCmd(manager, needCode, name, CommandTexts::descriptor(name), parent)
    , m_send(std::move(send))
{
}

bool RequestCmd::fn(const QString& code)
{
    // The entered code is passed through, so a subclass sees whatever code the user typed.
    return requestResult([&](QObject* receiver, const char* slot) { return m_send(code, receiver, slot); });
}
