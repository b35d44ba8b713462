#pragma once

#include "app/commands/GeneralCmd.h"

#include <QDateTime>

// Reads the panel's date and time through the user functions and sets the
// keypad's clock from it. A read of the time from another source derives
// from it, overrides fn() and sends through requestTime(), so its answer
// takes the same road through onTime().
class ReadTimeCmd : public GeneralCmd
{
    Q_OBJECT

public:
    ReadTimeCmd(PageManager* manager, QObject* parent);

public slots:
    void onTime(int rsp, const QDateTime& time);

protected:
    // For a derived read with texts of its own (rows under name).
    ReadTimeCmd(PageManager* manager, bool needCode, const char* name, QObject* parent);

    bool fn(const QString& code) override;

    // send(receiver, slot) makes a request whose answer is (int, QDateTime);
    // the answer reaches onTime().
    template <typename Send>
    bool requestTime(Send&& send)
    {
        return requestReply([this](int rsp, const QDateTime& time) { onTime(rsp, time); },
                            std::forward<Send>(send));
    }
};
