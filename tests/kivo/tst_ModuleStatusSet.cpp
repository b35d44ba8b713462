#include "kivo/Application.h"
#include "kivo/Message.h"
#include "kivo/ModuleStatusSet.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/FakePacketDevice.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/SlotNameGuard.h"

#include <QSignalSpy>
#include <QtTest>

using kivo::Application;
using kivo::ModuleStatusSet;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Stands in for the set of another group (0x07) and records the completions
// that the module-status set hands on to it.
class RecordingSet : public QObject, public virtual Application::ICommandSet
{
    Q_OBJECT
    Q_INTERFACES(kivo::Application::ICommandSet)

public:
    struct Completion
    {
        int result;
        quint16 command;
        QByteArray data;
        bool carriesCode;
    };

    void handleCommand(quint16, const QByteArray&) override {}
    quint16 handleResponse(const Application::Message& message, Application::CommandResponse result,
                           quint16 command, const QByteArray& data) override
    {
        completions.append({result, command, data, message.carriesCode});
        message.invokeCallback(result);
        return 0;
    }

    QList<Completion> completions;
};

class TestableApplication : public Application
{
public:
    explicit TestableApplication(kivo::PacketDevice* lower)
        : Application(lower, nullptr)
    {
        setCommandSet(0x07, &other);
    }
    RecordingSet other;
};

} // namespace

class TestModuleStatusSet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void commandRequestCarriesNumberParametersAndCode_data();
    void commandRequestCarriesNumberParametersAndCode();
    void answerForAnotherGroupIsHandedOn();
    void refusalForAnotherGroupIsHandedOnUnderRequestedNumber();
    void failedRequestCallsBackWithItsResult();

private:
    ModuleStatusSet* set() const { return app->moduleStatusSet; }

    FakePacketDevice* lower = nullptr;
    TestableApplication* app = nullptr;
    CallbackRecorder* recorder = nullptr;
};

void TestModuleStatusSet::init()
{
    lower = new FakePacketDevice;
    app = new TestableApplication(lower);
    recorder = new CallbackRecorder;
}

void TestModuleStatusSet::cleanup()
{
    delete recorder;
    delete app;
    delete lower;
}

void TestModuleStatusSet::commandRequestCarriesNumberParametersAndCode_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("parameters");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("partition status {1}, no code") << 0x0812 << hex("0101") << QString() << hex("0800 00 0812 0101");
    QTest::newRow("capabilities, no parameters") << 0x0613 << QByteArray() << QString() << hex("0800 00 0613");
    QTest::newRow("code packed after the parameters")
        << 0x0815 << hex("0101") << QStringLiteral("1234") << hex("0800 00 0815 0101 1234");
    QTest::newRow("odd code") << 0x0814 << QByteArray() << QStringLiteral("12345") << hex("0800 00 0814 123405");
}

void TestModuleStatusSet::commandRequestCarriesNumberParametersAndCode()
{
    QFETCH(int, command);
    QFETCH(QByteArray, parameters);
    QFETCH(QString, code);
    QFETCH(QByteArray, message);
    QVERIFY(set()->sendCommandRequest(command, recorder, SLOT(onResult(int)), parameters, code));
    QCOMPARE(lower->written, QList<QByteArray>{message});
    QCOMPARE(app->queueSize(), 1);
}

void TestModuleStatusSet::answerForAnotherGroupIsHandedOn()
{
    SlotNameGuard guard;
    QVERIFY(set()->sendCommandRequest(0x0770, recorder, SLOT(onResult(int)), hex("0101"), QStringLiteral("1234")));
    QCOMPARE(lower->lastWritten(), hex("0800 00 0770 0101 1234"));

    // A Command Response 0 does not finish it: the answer comes as 0x0770.
    lower->inject(PanelMessage::commandResponse(0, 0));
    QCOMPARE(app->queueSize(), 1);
    lower->inject(PanelMessage::command(0x0770, "0101 81"));

    QCOMPARE(app->queueSize(), 0);
    QCOMPARE(app->other.completions.size(), 1);
    const RecordingSet::Completion& completion = app->other.completions.first();
    QCOMPARE(completion.result, 0);
    QCOMPARE(completion.command, quint16(0x0770));
    QCOMPARE(completion.data, hex("0101 81"));
    QVERIFY(completion.carriesCode);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0});
}

void TestModuleStatusSet::refusalForAnotherGroupIsHandedOnUnderRequestedNumber()
{
    QVERIFY(set()->sendCommandRequest(0x0770, recorder, SLOT(onResult(int)), hex("0101"), QString()));
    lower->inject(PanelMessage::commandError(0x0800, 5));

    QCOMPARE(app->other.completions.size(), 1);
    const RecordingSet::Completion& completion = app->other.completions.first();
    QCOMPARE(completion.result, 261);
    QCOMPARE(completion.command, quint16(0x0770));
    QVERIFY(completion.data.isEmpty());
    QVERIFY(!completion.carriesCode);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{261});
}

void TestModuleStatusSet::failedRequestCallsBackWithItsResult()
{
    QVERIFY(set()->sendCommandRequest(0x0812, recorder, SLOT(onResult(int)), hex("0101"), QString()));
    QTest::ignoreMessage(QtWarningMsg, "Kivo ModuleStatusSet: command failed");
    lower->inject(PanelMessage::commandResponse(0, 0x13));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0x13});
    QVERIFY(app->other.completions.isEmpty());
}

QTEST_GUILESS_MAIN(TestModuleStatusSet)
#include "tst_ModuleStatusSet.moc"
