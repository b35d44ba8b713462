/*
 * Tests Callback::request, which turns a context object plus a function or member function into a
 * receiver QObject and a slot name that a request can call back. Each test gives request a sender
 * lambda. The lambda either stores the receiver and slot, passes them to callBackLater (which
 * calls back the way a stack Message does), or passes them to a real virtual-keypad request. The
 * tests then check when the function runs, which values it gets, and when the receiver goes. Calls
 * are recorded in the file-wide list ran or in a Caller.
 */
#include "kivo/Callback.h"
#include "kivo/Message.h"
#include "kivo/VirtualKeypadSet.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/ProtocolRig.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/TestRegistry.h"

#include <QPointer>
#include <QtTest>

using kivo::Application;
using kivo::Callback;
using kivo::BufferInfo;
using kivo::BufferRead;

namespace {

// A caller with a member function for results.
class Caller : public QObject
{
    Q_OBJECT

public:
    // Results in order of arrival; tests compare the whole list, so a second call would show.
    QList<int> results;
    // When set, onResult deletes the Caller right after recording, so a callback can be seen
    // destroying its own context.
    bool deleteSelfOnResult = false;

    void onResult(int result)
    {
        results.append(result);
        if (deleteSelfOnResult)
            delete this;
    }
    // Const, so request must accept a const member function; it can still record because times is
    // mutable.
    void onTime(int result, const QDateTime& time) const { times.append({result, time}); }

    mutable QList<QPair<int, QDateTime>> times;
};

// Calls back the receiver and slot it is given the way a request of the
// stack does, with values after the result.
template <typename... Values>
bool callBackLater(QObject* receiver, const char* slot, int result, const Values&... values)
{
    // A default Message that carries only the callback; setCallback ties it to the receiver and
    // the slot name.
    Application::Message message;
    message.setCallback(receiver, slot);
    // If the Message holds no callback after setCallback, nothing is called and the caller sees
    // false; checkShape reports this as a slot that does not resolve.
    if (!message.hasCallback())
        return false;
    // The result goes first, then the values in order, matching the reply slot's parameters; the
    // tests expect the function to run later, not during this call.
    message.invokeCallback(result, values...);
    return true;
}

// Every callback that ran, as text.
QStringList ran;

template <typename T>
QString text(const T& value)
{
    QString out;
    // QDebug writes into out, and nospace drops the spaces it would otherwise put between items.
    QDebug(&out).nospace() << value;
    return out;
}

// BufferInfo and BufferRead get their own text, naming only the one field the test sets.
QString text(const BufferInfo& info)
{
    return QString("info of buffer %1").arg(info.buffer);
}

QString text(const BufferRead& page)
{
    return QString("page from %1").arg(page.first);
}

template <typename... Values>
QString describe(int result, const Values&... values)
{
    // Result first, then each value's text, joined by commas: describe(7, 5) gives "7, 5". Both
    // the received side and the expected side go through it, so they match only when the values
    // arrive unchanged and in order.
    return QStringList{QString::number(result), text(values)...}.join(", ");
}

// A request with a reply of Values: fn receives exactly the values sent.
template <typename... Values>
void checkShape(QObject* context, const Values&... values)
{
    // Size before the call, used to tell whether fn ran inside request or later.
    const int before = ran.size();
    // The lambda's parameter types come from Values, so request has to find a slot for exactly
    // this reply shape.
    const bool queued = Callback::request(
        context, [](int result, const Values&... got) { ran << describe(result, got...); },
        [&](QObject* receiver, const char* slot) { return callBackLater(receiver, slot, 7, values...); });
    QVERIFY2(queued, "the slot for this reply shape does not resolve");
    // The function must not have run yet, even though callBackLater already delivered the call.
    QCOMPARE(ran.size(), before);   // never inside the request
    // QTRY_COMPARE runs the event loop until exactly one more entry appears or the timeout ends.
    QTRY_COMPARE(ran.size(), before + 1);
    QCOMPARE(ran.last(), describe(7, values...));
}

} // namespace

// ProtocolRig supplies app, lower and the set-up and tear-down that init and cleanup call.
class TestCallback : public QObject, private ProtocolRig<>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyReplyShapeResolvesAndDeliversItsValues();
    void memberFunctionRunsOnceThenReceiverGoes();
    void refusedRequestDropsReceiverAtOnce();
    void contextGoneFirstMeansNoCall();
    void callbackMayDeleteItsContext();
    void resultOfARealRequestArrives();
};

void TestCallback::init()
{
    setUpRig(WithSlotNameGuard);
    // ran is file-wide, so it must be emptied here or one test's calls would count in the next.
    ran.clear();
}

void TestCallback::cleanup()
{
    tearDownRig();
}

void TestCallback::everyReplyShapeResolvesAndDeliversItsValues()
{
    QObject context;
    BufferInfo info;
    info.buffer = 3;
    BufferRead page;
    page.first = 9;

    // No values: the reply is the result alone.
    checkShape(&context);
    checkShape(&context, true);
    checkShape(&context, 5);
    checkShape(&context, QString("text"));
    checkShape(&context, QStringList{"1234", "5678"});
    checkShape(&context, QDateTime(QDate(2024, 2, 29), QTime(13, 45)));
    checkShape(&context, QSet<int>{3});
    checkShape(&context, QVector<QTime>{QTime(7, 30)});
    checkShape(&context, QVector<QSet<int>>{{1}});
    // Mixed shapes check that the order of values is kept, not only their types.
    checkShape(&context, 2, QVector<QSet<int>>{{1}});
    checkShape(&context, QMap<int, bool>{{4, true}});
    checkShape(&context, 2, QSet<int>{5});
    checkShape(&context, QVector<QByteArray>{"ab"});
    checkShape(&context, info);
    checkShape(&context, page);
    checkShape(&context, 1, 0, QString("event"));
    // Every receiver went after its call.
    QTRY_COMPARE(context.children().size(), 0);
}

void TestCallback::memberFunctionRunsOnceThenReceiverGoes()
{
    Caller caller;
    QPointer<QObject> receiver;
    const char* slot = nullptr;
    // This sender only records the receiver and slot and reports success, so nothing is called
    // until the test calls back by hand.
    QVERIFY(Callback::request(&caller, &Caller::onResult, [&](QObject* r, const char* s) {
        receiver = r;
        slot = s;
        return true;
    }));
    // The receiver is a child of the context, so deleting the context also deletes it.
    QCOMPARE(receiver->parent(), &caller);

    QVERIFY(callBackLater(receiver, slot, 0));
    QTRY_COMPARE(caller.results, QList<int>{0});
    // QPointer turns null once the receiver is deleted after its one call.
    QTRY_VERIFY(!receiver);

    // A const member function with a reply value.
    const QDateTime time(QDate(2024, 1, 2), QTime(3, 4));
    // Same caller again, now through a const member function that takes a value after the result.
    QVERIFY(Callback::request(&caller, &Caller::onTime,
                              [&](QObject* r, const char* s) { return callBackLater(r, s, 0, time); }));
    QTRY_COMPARE(caller.times.size(), 1);
    QCOMPARE(caller.times.first().second, time);
}

void TestCallback::refusedRequestDropsReceiverAtOnce()
{
    Caller caller;
    QPointer<QObject> receiver;
    QVERIFY(!Callback::request(&caller, &Caller::onResult, [&](QObject* r, const char*) {
        receiver = r;
        return false;
    }));
    // A false return from the sender makes request return false and delete the receiver at once,
    // so no child stays on caller.
    QVERIFY(!receiver);
    QVERIFY(caller.children().isEmpty());
}

void TestCallback::contextGoneFirstMeansNoCall()
{
    // On the heap so it can be deleted while the call is still pending.
    auto* caller = new Caller;
    QVERIFY(Callback::request(caller, [&](int result) { ran << QString::number(result); },
                              [&](QObject* r, const char* s) { return callBackLater(r, s, 0); }));
    delete caller;
    // Delivers posted events now, so a pending call would run here; ran staying empty shows that
    // deleting the context stopped it.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(ran, QStringList());
}

void TestCallback::callbackMayDeleteItsContext()
{
    // QPointer tracks the Caller as it deletes itself inside onResult.
    QPointer<Caller> caller = new Caller;
    caller->deleteSelfOnResult = true;
    QVERIFY(Callback::request(caller.data(), &Caller::onResult,
                              [&](QObject* r, const char* s) { return callBackLater(r, s, 0); }));
    QTRY_VERIFY(!caller);
}

void TestCallback::resultOfARealRequestArrives()
{
    Caller caller;
    QVERIFY(Callback::request(&caller, &Caller::onResult, [&](QObject* receiver, const char* slot) {
        // A real request: enableVK sends to the panel side and is given the receiver and slot to
        // call back.
        return app->virtualKeypadSet->enableVK(0, 0, true, receiver, slot);
    }));
    // Answers the last sent message by its sequence number, with result code 19, which must reach
    // onResult unchanged.
    lower->inject(PanelMessage::commandResponse(lower->lastSequence(), 19));
    QTRY_COMPARE(caller.results, QList<int>{19});
}

KEYPAD_TEST_MAIN(TestCallback)
#include "tst_Callback.moc"
