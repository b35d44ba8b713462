/*
 * Tests the user functions of a partition against a simulated panel rig. Table rows pair a call,
 * held as a std::function so it fits in a QTest column, with the frame it must write. Other tests
 * check how answers become values and reach only the slot of the caller that asked, including a
 * second caller, a refused write and a new read started inside the slot. The event iterator of
 * each partition's user functions is paged through, its answers delivered as page, flag and text.
 */
#include "secpanel/EventIterator.h"
#include "secpanel/KivoUserFunctions.h"
#include "secpanel/UserFunctions.h"
#include "tests/secpanel/PanelRig.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

#include <functional>

using secpanel::UserFunctions;

namespace {

using UserFunctionRequest = std::function<bool(UserFunctions*, QObject*, const char*)>;

// Receives the values of the reads.
class ValueRecorder : public CallbackRecorder
{
    Q_OBJECT

public slots:
    void onDateTime(int result, QDateTime time) { record(result, time); }
    void onText(int result, QString text) { record(result, text); }
    void onEnabled(int result, bool enabled) { record(result, enabled); }
    // Records page, flag and text in that order, which the event iterator test compares as one
    // list.
    void onEvent(int result, int page, int flag, QString text) { record(result, page, flag, text); }
};

// Reads late-to-open again from inside its slot on the first answer.
class Rereader : public CallbackRecorder
{
    Q_OBJECT

public:
    // Must be set before the first answer arrives, since onEnabled calls through it.
    UserFunctions* functions = nullptr;

public slots:
    void onEnabled(int result, bool enabled)
    {
        record(result, enabled);
        // Only on the first answer, so the second answer does not start a third read.
        if (count() == 1)
            functions->getLateToOpen(this, SLOT(onEnabled(int, bool)));
    }
};

// Seven times in the order they are written; only the third differs between the rows that use it.
QVector<QTime> week(const QTime& third)
{
    return {QTime(6, 0), QTime(6, 30), third, QTime(7, 0), QTime(7, 15), QTime(8, 0), QTime(22, 59)};
}

} // namespace

// Registers the std::function type with the meta-type system so QTest columns can hold it.
Q_DECLARE_METATYPE(UserFunctionRequest)

namespace {


class TestKivoUserFunctions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestsSendTheirBytes_data();
    void requestsSendTheirBytes();
    void fixedFlags();
    void readsDeliverTheirValueToTheCaller();
    void lateToOpenIsThisPartitionsFlag_data();
    void lateToOpenIsThisPartitionsFlag();
    void lateToOpenAnswerReachesOnlyItsCallers();
    void lateToOpenNotQueuedLeavesTheCallerUnconnected();
    void lateToOpenAskedAgainInsideTheSlotGetsTheNextAnswer();
    void eventIteratorPagesThroughTheEventBuffer();
    void eventIteratorIsEmbedded();

private:
    UserFunctions* functions(int partition) const { return rig->partition(partition)->userFunctions(); }

    PanelRig* rig = nullptr;
    ValueRecorder* recorder = nullptr;
};

} // namespace

void TestKivoUserFunctions::init()
{
    rig = new PanelRig;
    recorder = new ValueRecorder;
    rig->caps(8, 32, 4, 4);
    rig->flush();
}

void TestKivoUserFunctions::cleanup()
{
    delete recorder;
    delete rig;
}

void TestKivoUserFunctions::requestsSendTheirBytes_data()
{
    QTest::addColumn<UserFunctionRequest>("request");
    QTest::addColumn<QByteArray>("message");   // partition 3, without the sequence byte

    using U = UserFunctions*;
    using R = QObject*;
    using S = const char*;
    // Fixed time whose encoding the written row below expects.
    const QDateTime time(QDate(2024, 3, 15), QTime(13, 45, 30));
    QTest::newRow("date and time, read without code")
        << UserFunctionRequest([](U u, R r, S s) { return u->getDateTime(r, s); }) << hex("0731");
    QTest::newRow("date and time, written without code")
        << UserFunctionRequest([time](U u, R r, S s) { return u->setDateTime(time, r, s); }) << hex("0741 6DAF306F");
    QTest::newRow("late-to-open read") << UserFunctionRequest([](U u, R r, S s) { return u->getLateToOpen(r, s); })
                                       << hex("0732");
    QTest::newRow("late-to-open for this partition")
        << UserFunctionRequest([](U u, R r, S s) { return u->setLateToOpen(1, r, s); }) << hex("0742 01 04");
    QTest::newRow("late-to-open toggle") << UserFunctionRequest([](U u, R r, S s) { return u->toggleLateToOpen(r, s); })
                                         << hex("0742 02 04");
    QTest::newRow("late-to-open times read")
        << UserFunctionRequest([](U u, R r, S s) { return u->getLateToOpenTimes(r, s); }) << hex("0733 0103");
    QTest::newRow("late-to-open times written")
        << UserFunctionRequest([](U u, R r, S s) { return u->setLateToOpenTimes(week(QTime(6, 45)), r, s); })
        << hex("0743 0103 0600 061E 062D 0700 070F 0800 163B");
    QTest::newRow("phone number read") << UserFunctionRequest([](U u, R r, S s) { return u->getPhoneNumber(1, r, s); })
                                       << hex("0734 01");
    QTest::newRow("phone number written")
        << UserFunctionRequest([](U u, R r, S s) { return u->setPhoneNumber(1, "123", r, s); })
        << hex("0744 01 123F FFFFFFFFFFFFFFFFFFFFFFFFFFFF");
    QTest::newRow("auto-arm without code") << UserFunctionRequest([](U u, R r, S s) { return u->setAutoArm(1, r, s); })
                                           << hex("0907 01 01 04");
    QTest::newRow("auto-arm toggle") << UserFunctionRequest([](U u, R r, S s) { return u->toggleAutoArm(r, s); })
                                     << hex("0907 02 01 04");
    QTest::newRow("auto-arm times read") << UserFunctionRequest([](U u, R r, S s) { return u->getAutoArmTimes(r, s); })
                                         << hex("0739 0103");
    QTest::newRow("auto-arm times written, an invalid time as 99 99")
        << UserFunctionRequest([](U u, R r, S s) { return u->setAutoArmTimes(week(QTime()), r, s); })
        << hex("0749 0103 0600 061E 6363 0700 070F 0800 163B");
    // toggleCrane and userCallup take the code after the receiver and slot, unlike the other
    // calls.
    QTest::newRow("remote programming access")
        << UserFunctionRequest([](U u, R r, S s) { return u->toggleCrane(r, s, "1234"); }) << hex("0905 1234");
    QTest::newRow("user call-up") << UserFunctionRequest([](U u, R r, S s) { return u->userCallup(r, s, "1234"); })
                                  << hex("0906 1234");
}

void TestKivoUserFunctions::requestsSendTheirBytes()
{
    QFETCH(UserFunctionRequest, request);
    QFETCH(QByteArray, message);

    // The operations do not wait for the mode: the panel decides.
    QCOMPARE(functions(3)->state, 0);
    QVERIFY(request(functions(3), recorder, SLOT(onResult(int))));
    // Exactly one frame per request.
    QCOMPARE(rig->lower.written.size(), 1);
    QCOMPARE(rig->lastSent(), spaced(message));
    rig->answer(17);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{17});
    QCOMPARE(functions(3)->state, 0);   // a request's result is not the mode's
}

void TestKivoUserFunctions::fixedFlags()
{
    // These flags are fixed: nothing is written or answered before they are read.
    QVERIFY(functions(1)->flag18());
    QVERIFY(functions(1)->flag26());
    QVERIFY(!functions(1)->flag27());
}

void TestKivoUserFunctions::readsDeliverTheirValueToTheCaller()
{
    QVERIFY(functions(2)->getDateTime(recorder, SLOT(onDateTime(int, QDateTime))));
    // The read's value arrives as its own command rather than as a result code, and is converted
    // before the callback.
    rig->lower.inject(PanelMessage::command(0x4731, "6DAF306F"));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->calls.at(0).result, 0);
    QCOMPARE(recorder->calls.at(0).values.at(0).toDateTime(), QDateTime(QDate(2024, 3, 15), QTime(13, 45, 30)));

    QVERIFY(functions(2)->getPhoneNumber(2, recorder, SLOT(onText(int, QString))));
    QCOMPARE(rig->lastSent(), hexText("0734 02"));
    rig->lower.inject(PanelMessage::command(0x4734, "123FFFFF"));
    QVERIFY(recorder->waitFor(2));
    // The number's bytes come back as lowercase hex text, filler digits included.
    QCOMPARE(recorder->calls.at(1).values.at(0).toString(), QString("123fffff"));
}

void TestKivoUserFunctions::lateToOpenIsThisPartitionsFlag_data()
{
    QTest::addColumn<int>("partition");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("enabled");

    // The bitmap 0x05 has bits 0 and 2 set, naming partitions 1 and 3; each partition reads its
    // own bit, so partition 2 sees false.
    QTest::newRow("partition 3 of {1, 3}") << 3 << PanelMessage::command(0x4732, "05") << 0 << true;
    QTest::newRow("partition 2 of {1, 3}") << 2 << PanelMessage::command(0x4732, "05") << 0 << false;
    QTest::newRow("partition 1 of {1, 3}") << 1 << PanelMessage::command(0x4732, "05") << 0 << true;
    // An answer without a bitmap still succeeds, with false.
    QTest::newRow("no bitmap") << 1 << PanelMessage::command(0x4732) << 0 << false;
    // A refusal gives its code and false.
    QTest::newRow("refused") << 1 << PanelMessage::commandResponse(0, 19) << 19 << false;
}

void TestKivoUserFunctions::lateToOpenIsThisPartitionsFlag()
{
    QFETCH(int, partition);
    QFETCH(QByteArray, answer);
    QFETCH(int, result);
    QFETCH(bool, enabled);

    QVERIFY(functions(partition)->getLateToOpen(recorder, SLOT(onEnabled(int, bool))));
    QCOMPARE(rig->lastSent(), hexText("0732"));
    // The result answer's sequence byte, at index 2, is set to the sequence just written so it
    // answers this read.
    if (answer.startsWith(hex("0502")))
        answer[2] = char(rig->lower.lastSequence());
    rig->lower.inject(answer);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->calls.at(0).result, result);
    QCOMPARE(recorder->calls.at(0).values.at(0).toBool(), enabled);
}

void TestKivoUserFunctions::lateToOpenAnswerReachesOnlyItsCallers()
{
    ValueRecorder second;
    QVERIFY(functions(1)->getLateToOpen(recorder, SLOT(onEnabled(int, bool))));
    rig->lower.inject(PanelMessage::command(0x4732, "01"));
    QVERIFY(recorder->waitFor(1));

    // A second read reaches its own caller only.
    QVERIFY(functions(1)->getLateToOpen(&second, SLOT(onEnabled(int, bool))));
    rig->lower.inject(PanelMessage::command(0x4732, "00"));
    QVERIFY(second.waitFor(1));
    QCOMPARE(second.calls.at(0).values.at(0).toBool(), false);
    // The first caller got nothing more after its own answer.
    QCOMPARE(recorder->count(), 1);
    QCOMPARE(recorder->calls.at(0).values.at(0).toBool(), true);
}

void TestKivoUserFunctions::lateToOpenNotQueuedLeavesTheCallerUnconnected()
{
    // Writes are refused and the link reset, so the read cannot be queued.
    rig->lower.refuseWrites = true;
    rig->lower.resetOnRefusal = true;
    QVERIFY(!functions(1)->getLateToOpen(recorder, SLOT(onEnabled(int, bool))));
    // Delivers any posted callbacks, so one would be counted if it had been queued.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(recorder->count(), 0);

    rig->lower.refuseWrites = false;
    ValueRecorder later;
    QVERIFY(functions(1)->getLateToOpen(&later, SLOT(onEnabled(int, bool))));
    rig->lower.inject(PanelMessage::command(0x4732, "01"));
    QVERIFY(later.waitFor(1));
    // The failed read's caller was never connected, so the later answer does not reach it.
    QCOMPARE(recorder->count(), 0);
}

void TestKivoUserFunctions::lateToOpenAskedAgainInsideTheSlotGetsTheNextAnswer()
{
    Rereader reader;
    reader.functions = functions(1);
    QVERIFY(functions(1)->getLateToOpen(&reader, SLOT(onEnabled(int, bool))));
    rig->lower.inject(PanelMessage::command(0x4732, "01"));
    QVERIFY(reader.waitFor(1));
    // The second read is written before the first callback returns.
    QCOMPARE(rig->lower.written.size(), 2);
    QCOMPARE(rig->lastSent(), hexText("0732"));

    rig->lower.inject(PanelMessage::command(0x4732, "00"));
    QVERIFY(reader.waitFor(2));
    // Each answer reaches the callback once: the first read gets true and the re-read false.
    QCOMPARE(reader.calls.at(0).values.at(0).toBool(), true);
    QCOMPARE(reader.calls.at(1).values.at(0).toBool(), false);
}

void TestKivoUserFunctions::eventIteratorPagesThroughTheEventBuffer()
{
    secpanel::EventIterator* events = functions(2)->eventIterator();
    SlotNameGuard guard;
    const char* slot = SLOT(onEvent(int, int, int, QString));

    // The newest event, first page: kind 2.
    QVERIFY(events->next(true, 0, recorder, slot));
    QCOMPARE(rig->lastSent(), hexText("01A2 02 00"));
    rig->lower.inject(PanelMessage::command(0x41A2, "00 00 03 04 4100 4200"));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->calls.at(0).result, 0);
    // The answer's page, flag and text become the three callback values.
    QCOMPARE(recorder->calls.at(0).values, (QVariantList{0, 0, QString("AB")}));

    // The second page of the same event, then the next and previous events.
    QVERIFY(events->next(true, 1, recorder, slot));
    QCOMPARE(rig->lastSent(), hexText("01A2 02 01"));
    rig->lower.inject(PanelMessage::command(0x41A2, "01 01 03 02 4300"));
    QVERIFY(recorder->waitFor(2));
    QCOMPARE(recorder->calls.at(1).values, (QVariantList{1, 1, QString("C")}));

    QVERIFY(events->next(false, 0, recorder, slot));
    QCOMPARE(rig->lastSent(), hexText("01A2 01 00"));
    // A refusal reaches the caller as its result.
    rig->answer(19);
    QVERIFY(recorder->waitFor(3));
    QCOMPARE(recorder->calls.at(2).result, 19);

    QVERIFY(events->previous(false, 0, recorder, slot));
    QCOMPARE(rig->lastSent(), hexText("01A2 03 00"));
    rig->lower.inject(PanelMessage::command(0x41A2, "00 00 03 02 4400"));
    QVERIFY(recorder->waitFor(4));
    QCOMPARE(recorder->calls.at(3).values, (QVariantList{0, 0, QString("D")}));

    QVERIFY(events->previous(true, 2, recorder, slot));
    // previous with true writes the same kind as next with true; only the page differs.
    QCOMPARE(rig->lastSent(), hexText("01A2 02 02"));
    QCOMPARE(guard.failures(), 0);
}

void TestKivoUserFunctions::eventIteratorIsEmbedded()
{
    QVERIFY(functions(1)->eventIterator());
    // The same iterator object comes back on each call, and each partition has its own.
    QCOMPARE(functions(1)->eventIterator(), functions(1)->eventIterator());
    QVERIFY(functions(1)->eventIterator() != functions(2)->eventIterator());
}

KEYPAD_TEST_GUILESS_MAIN(TestKivoUserFunctions)
#include "tst_KivoUserFunctions.moc"
