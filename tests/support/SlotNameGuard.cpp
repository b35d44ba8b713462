/*
 * Checks callback slot names in two ways. slotResolves looks a name up directly on the receiver.
 * SlotNameGuard installs a Qt message handler that turns the library's "Method not found" warnings
 * into test failures. The handler is a plain function pointer with no context, so it reaches the
 * live guard through a file-level pointer. It passes every message on to the handler that was
 * installed before.
 */
#include "tests/support/SlotNameGuard.h"

#include "kivo/Message.h"

#include <QObject>
#include <QTest>

namespace {

// Set by the constructor and cleared by the destructor. It is the handler's only way to reach the
// guard.
SlotNameGuard* activeGuard = nullptr;

} // namespace

bool slotResolves(const QObject* receiver, const char* slot)
{
    if (!receiver || !slot || !*slot)
        return false;
    // The name is normalised the same way Message does it, so this check matches what setCallback
    // would find.
    const QByteArray normalized = kivo::Application::Message::normalizedSlot(slot);
    return receiver->metaObject()->indexOfMethod(normalized.constData()) >= 0;
}

SlotNameGuard::SlotNameGuard()
    : m_previous(qInstallMessageHandler(&SlotNameGuard::handler))
{
    // A second guard would overwrite this pointer and would chain to the first guard's handler.
    Q_ASSERT(!activeGuard);
    activeGuard = this;
}

SlotNameGuard::~SlotNameGuard()
{
    // Restored before the pointer is cleared, so the handler no longer runs once the guard is
    // gone.
    qInstallMessageHandler(m_previous);
    activeGuard = nullptr;
}

void SlotNameGuard::handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    SlotNameGuard* guard = activeGuard;
    if (!guard)
        return;
    // Calling the previous handler first keeps QTest::ignoreMessage and QtTest's own logging
    // working.
    if (guard->m_previous)
        guard->m_previous(type, context, message);
    // The logging set looks some of its callback slots up itself.
    if (message.startsWith(QLatin1String("Kivo Application: Method '"))
        || message.startsWith(QLatin1String("Kivo LoggingSet: Method '"))) {
        // The count remains even where QEXPECT_FAIL stops the verify from failing the test.
        ++guard->m_failures;
        // As QVERIFY2 does, so QEXPECT_FAIL applies.
        QTest::qVerify(false, "callback slot resolves", qPrintable(message),
                       context.file ? context.file : __FILE__, context.file ? context.line : __LINE__);
    }
}
