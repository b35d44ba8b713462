/*
 * Sends one arm command from ArmControl through the keypad's panel model and protocol stack to a
 * simulated panel over UDP, and checks that a "code required" answer makes the command ask the
 * code page and go out again with the code. CodePageDouble replaces the page manager: it records
 * each code prompt's title and each buzzer tone, and answers every prompt by queuing the code
 * "1234" to the slot the caller named. The test waits for the panel's ready signal and for every
 * partition to read ReadyToArm, attaches the delay spies, and only then arms, so every
 * delayChanged caused by the arm is caught.
 */
#include "app/ArmControl.h"
#include "app/commands/GeneralCmd.h"
#include "secpanel/KivoPanel_kestrel.h"
#include "secpanel/Partition.h"
#include "tests/support/KeypadOverUdp.h"
#include "tests/support/StubPageManager.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using secpanel::Partition;

namespace {

// The main page's code page, answered at once with the user's code.
class CodePageDouble : public StubPageManager
{
public:
    explicit CodePageDouble(secpanel::Panel* panel)
        : StubPageManager(panel)
    {
    }

    // Titles of the code prompts in the order they were asked, compared whole by the test.
    QStringList titles;
    QList<int> tones;

    void getCode(QObject* receiver, const char* codeSlot, const char*, const QString&,
                 const QString& title) override
    {
        titles << title;
        // Drops the first character of codeSlot, the one-character prefix a SLOT() string carries,
        // then normalizes the rest so indexOfSlot can match it.
        const QByteArray method = QMetaObject::normalizedSignature(codeSlot + 1);
        const int index = receiver->metaObject()->indexOfSlot(method.constData());
        QVERIFY(index >= 0);
        // Queued, so the code reaches the receiver from the event loop after getCode has returned,
        // not inside the caller's own request.
        receiver->metaObject()->method(index).invoke(receiver, Qt::QueuedConnection,
                                                     Q_ARG(QString, QStringLiteral("1234")));
    }
    void setBuzzer(quint8 tone) override { tones << tone; }
};

} // namespace

// A user command through the whole keypad: command, model, protocol stack,
// simulated panel over UDP.
class TestCommandEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void armAnsweredCodeRequiredIsSentAgainWithTheCode();
};

void TestCommandEndToEnd::armAnsweredCodeRequiredIsSentAgainWithTheCode()
{
    TempRoot root;
    KeypadOverUdp link;
    QVERIFY(link.ok);
    secpanel::KivoPanel_kestrel panel(link.app.get(), nullptr);
    panel.setConnectRetry(20);
    panel.setConnectGuard(3000);
    QSignalSpy ready(&panel, &secpanel::Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    for (Partition* partition : qAsConst(panel.m_partitions))
        QTRY_COMPARE(partition->status().armState, int(Partition::ReadyToArm));

    // QSignalSpy is a QObject and cannot be copied, so each spy is held through a shared_ptr to
    // fit in a QList.
    QList<std::shared_ptr<QSignalSpy>> delays;
    for (Partition* partition : qAsConst(panel.m_partitions))
        delays << std::make_shared<QSignalSpy>(partition, &Partition::delayChanged);

    CodePageDouble manager(&panel);
    ArmControl control(&manager, &manager);
    control.arm(2, 0);

    // Answered "code required": the code page is asked, without a tone.
    QTRY_COMPARE(manager.titles, QStringList{"Enter User Code"});
    // The arm goes out again with the code; the panel arms and the exit
    // delay starts.
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    // Exactly one tone, 11, is expected over the whole exchange; the code prompt itself adds none.
    QCOMPARE(manager.tones, QList<int>{11});
    // Looks through every signal recorded on every partition for a DelayInfo whose state is 1;
    // which partition it came from is not checked.
    auto exitDelayStarted = [&delays] {
        for (const auto& spy : delays)
            for (const QList<QVariant>& delay : qAsConst(*spy))
                if (delay.first().value<Partition::DelayInfo>().state == 1)
                    return true;
        return false;
    };
    QTRY_VERIFY(exitDelayStarted());
    // The arm passes if any partition reports armed.
    bool armed = false;
    for (Partition* partition : qAsConst(panel.m_partitions))
        armed = armed || partition->isArmed();
    QVERIFY(armed);
    QVERIFY(link.traffic.filter(QStringLiteral("code=18")).size() >= 1);
}

KEYPAD_TEST_MAIN(TestCommandEndToEnd)
#include "tst_CommandEndToEnd.moc"
