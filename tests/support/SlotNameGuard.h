#pragma once

#include <QtGlobal>

class QObject;

// True when slot, written as for SLOT(...) ("1onResult(int)"), names a
// method of receiver, resolved as kivo::Application::Message::setCallback
// does. Check every slot name a screen or model passes as a string.
bool slotResolves(const QObject* receiver, const char* slot);

// While an instance lives, the warning "Kivo Application: Method '%s' not
// found" (or the logging set's own "Kivo LoggingSet: Method '%s' not found")
// fails the running test at once, so a misspelt callback slot fails
// the test instead of leaving a request without a result. Every message is
// first passed on to the handler that was installed before (QtTest's, so
// QTest::ignoreMessage keeps working). One instance at a time.
class SlotNameGuard
{
public:
    SlotNameGuard();
    ~SlotNameGuard();

    SlotNameGuard(const SlotNameGuard&) = delete;
    SlotNameGuard& operator=(const SlotNameGuard&) = delete;

    int failures() const { return m_failures; }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler m_previous;
    int m_failures = 0;
};
