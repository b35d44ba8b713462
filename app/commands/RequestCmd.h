#pragma once

#include "app/commands/GeneralCmd.h"

#include <functional>

// A command that sends one model request and reports its result: a
// subclass is a constructor that gives the request, and its texts are rows
// of the command texts table under its class name.
class RequestCmd : public GeneralCmd
{
    Q_OBJECT

public:
    // send(code, receiver, slot) makes the request with the entered code
    // (empty without one) and returns whether it was queued. It runs each
    // time the command sends, so it reads the model then, not at creation.
    using Send = std::function<bool(const QString& code, QObject* receiver, const char* slot)>;

    RequestCmd(PageManager* manager, bool needCode, const char* name, Send send, QObject* parent);

protected:
    bool fn(const QString& code) override;

private:
    const Send m_send;
};
