#pragma once

#include "app/framework/Page.h"

#include <QStringList>

// A page that logs its entries and exits ("enter A", "exit A") into a shared
// list and refuses Back while refuse is set.
class LoggingPage : public Page
{
public:
    LoggingPage(PageManager* manager, const QString& name, QStringList* log)
        : Page(manager, nullptr, true)
        , m_log(log)
    {
        setObjectName(name);
    }

    void onEnter() override { *m_log << "enter " + objectName(); }
    void onExit() override { *m_log << "exit " + objectName(); }
    bool onBack(bool) override { return refuse; }

    bool refuse = false;

private:
    QStringList* m_log;
};
