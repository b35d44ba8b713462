#pragma once

#include "kivo/Application.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/FakePacketDevice.h"
#include "tests/support/SlotNameGuard.h"

#include <memory>

// The stack most protocol tests run on, built afresh for every test
// function: a SlotNameGuard when asked for, a FakePacketDevice as the lower
// device, the application object on it and a receiver for request callbacks.
// They are built in that order and destroyed in reverse, so the guard
// outlives everything that could resolve a callback slot.
//
// A test class derives from it next to QObject, calls setUpRig() from init()
// and tearDownRig() from cleanup(); lower, app and recorder then point into
// the current stack:
//
//   class TestFooSet : public QObject, private ProtocolRig<>
//   ...
//   void TestFooSet::init() { setUpRig(WithSlotNameGuard); }
//   void TestFooSet::cleanup() { tearDownRig(); }
//
// App is kivo::Application or a test's subclass taking (PacketDevice*,
// QObject* parent); Recorder is CallbackRecorder or a subclass with slots for
// the values of a set's replies.
template <typename Recorder = CallbackRecorder, typename App = kivo::Application>
class ProtocolRig
{
public:
    enum GuardChoice {
        WithSlotNameGuard,      // every test function fails on an unresolved callback slot
        WithoutSlotNameGuard,   // the test functions install their own guard where they want one
    };

protected:
    void setUpRig(GuardChoice guard)
    {
        m_stack = std::make_unique<Stack>(guard);
        lower = &m_stack->lower;
        app = &m_stack->app;
        recorder = &m_stack->recorder;
    }

    void tearDownRig()
    {
        lower = nullptr;
        app = nullptr;
        recorder = nullptr;
        m_stack.reset();
    }

    // For a test whose slot names are meant not to resolve: the guard goes
    // now, the rest of the stack stays.
    void dropSlotNameGuard() { m_stack->guard.reset(); }

    FakePacketDevice* lower = nullptr;
    App* app = nullptr;
    Recorder* recorder = nullptr;

private:
    struct Stack
    {
        explicit Stack(GuardChoice choice)
            : guard(choice == WithSlotNameGuard ? std::make_unique<SlotNameGuard>() : nullptr)
            , app(&lower, nullptr)
        {
        }

        std::unique_ptr<SlotNameGuard> guard;
        FakePacketDevice lower;
        App app;
        Recorder recorder;
    };

    std::unique_ptr<Stack> m_stack;
};
