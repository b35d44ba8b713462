/*
 * Tests the keypad's user-function commands against a fake page manager. Each test builds a
 * command on a CommandPageManager and executes it, then checks the recorded model request and the
 * status text. It then answers that request with a code and checks the signals, popups, tones and
 * system-clock writes that follow. A scoped recorder replaces the system clock's setter, so
 * read-time results are seen without the real clock being set. A derived read sends its request
 * through a fake loss-of-time trouble, to show its reply is handled like the plain read's.
 */
#include "app/commands/AutoArmTimeGetCmd.h"
#include "app/commands/AutoArmTimeSetCmd.h"
#include "app/commands/LateToOpenTimeSetCmd.h"
#include "app/commands/PhoneNumberSetCmd.h"
#include "app/commands/ReadTimeCmd.h"
#include "app/commands/TimeWriteTrbCmd.h"
#include "app/framework/StatusPage.h"
#include "platform/SystemClock.h"
#include "secpanel/SecpanelMetaTypes.h"
#include "tests/support/CommandPageManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestRegistry.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Records the times the keypad would give the system clock.
struct UserFunctionClockRecorder
{
    // Installs a setter that stores each requested time, in seconds since the epoch, and reports
    // success, so the command carries on as if the clock had been set.
    UserFunctionClockRecorder()
    {
        SystemClock::setSetter([this](qint64 seconds) {
            set << seconds;
            return true;
        });
    }
    // An empty setter replaces the lambda, which captures this recorder and must not outlive it.
    ~UserFunctionClockRecorder() { SystemClock::setSetter({}); }

    // Stays empty when the answer is not used; the tests compare it with either one expected value
    // or none.
    QList<qint64> set;
};

// The trouble pages' read: the same answer road from another source.
class TroubleReadTimeCmd : public ReadTimeCmd
{
public:
    // Passes true and the name ReadTimeCmd to the base, so name() and the handling of the reply
    // are the plain read's. The test below expects a code prompt before the request goes out.
    TroubleReadTimeCmd(PageManager* manager, secpanel::LossOfTimeTrouble* trouble, QObject* parent)
        : ReadTimeCmd(manager, true, "ReadTimeCmd", parent)
        , m_trouble(trouble)
    {
    }

protected:
    // Only the source of the request changes. requestTime is given a function that forwards the
    // code, with the receiver and slot, to the trouble's readTime, and fn returns what requestTime
    // returns.
    bool fn(const QString& code) override
    {
        return requestTime([&](QObject* receiver, const char* slot) {
            return m_trouble->readTime(code, receiver, slot);
        });
    }

private:
    // The command never deletes it.
    secpanel::LossOfTimeTrouble* const m_trouble;
};

QString statusText()
{
    // Reads the status page's text label, which a command sets while its request is open.
    return GeneralCmd::statusPage()->findChild<QLabel*>(QStringLiteral("m_lblText"))->text();
}

// Seven entries, two of them null QTime() values, so the comparisons also cover invalid times
// inside a schedule.
const QVector<QTime> kWeek{QTime(8, 0), QTime(), QTime(9, 30), QTime(9, 30), QTime(), QTime(7, 45), QTime(23, 59)};

} // namespace

class TestUserFunctionCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void readTimeSetsTheClockOnlyFromAGoodAnswer_data();
    void readTimeSetsTheClockOnlyFromAGoodAnswer();
    void aDerivedReadTakesTheSameRoad();
    void writes_data();
    void writes();
    void setCommandsSendTheScheduleAsMade();
    void autoArmReadHandsTheTimesOnSilently();
};

void TestUserFunctionCommands::initTestCase()
{
    // QSignalSpy and QVariant need the panel's types and QVector<QTime> registered before any spy
    // watches a signal carrying them.
    secpanel::registerMetaTypes();
    qRegisterMetaType<QVector<QTime>>("QVector<QTime>");
}

void TestUserFunctionCommands::cleanup()
{
    // Fails whatever a test left unanswered, so no command from one test is still waiting when the
    // next one starts.
    GeneralCmd::failAllPending();
}

void TestUserFunctionCommands::readTimeSetsTheClockOnlyFromAGoodAnswer_data()
{
    QTest::addColumn<int>("rsp");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<bool>("clockSet");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QStringList>("popups");
    QTest::addColumn<QList<int>>("tones");

    // Given in UTC, so toSecsSinceEpoch yields the same seconds whatever the machine's time zone.
    const QDateTime good(QDate(2026, 3, 4), QTime(10, 15, 30), Qt::UTC);
    QTest::newRow("0 with a valid time") << 0 << good << true << true << QStringList() << QList<int>{11};
    // The seconds of an invalid time would set the clock to 2106.
    QTest::newRow("0 with an invalid time") << 0 << QDateTime() << false << true << QStringList() << QList<int>{11};
    // Code 23 fails with its own popup even though a valid time comes with it: the time is used
    // only on code 0.
    QTest::newRow("23 with a time") << 23 << good << false << false << QStringList{"Function not Available"}
                                    << QList<int>{5};
    // -2 stands for a reply that never came, and it gets a different popup from code 23.
    QTest::newRow("no reply in time") << -2 << QDateTime() << false << false
                                      << QStringList{"Failed to Get Time"} << QList<int>{5};
}

void TestUserFunctionCommands::readTimeSetsTheClockOnlyFromAGoodAnswer()
{
    QFETCH(int, rsp);
    QFETCH(QDateTime, time);
    QFETCH(bool, clockSet);
    QFETCH(bool, succeeds);
    QFETCH(QStringList, popups);
    QFETCH(QList<int>, tones);

    UserFunctionClockRecorder clock;
    CommandPageManager manager;
    auto* command = new ReadTimeCmd(&manager, &manager);
    QSignalSpy done(command, &GeneralCmd::complete);
    QSignalSpy succeeded(command, &GeneralCmd::succeeded);
    command->execute();
    QCOMPARE(manager.requests().ops(), QStringList{"getDateTime"});
    QCOMPARE(statusText(), QStringLiteral("Retrieving Time"));

    // Started only after execute, so it captures only the handling of the answer.
    LogCapture log(QStringLiteral("app.debug=false"));
    QVERIFY(manager.requests().answer(rsp, {time}));
    QTRY_COMPARE(done.size(), 1);
    // The clock gets one entry with the answer's seconds or none at all. For example, the valid
    // row records good.toSecsSinceEpoch() once and the invalid row records nothing.
    QCOMPARE(clock.set, clockSet ? QList<qint64>{time.toSecsSinceEpoch()} : QList<qint64>());
    QCOMPARE(succeeded.size(), succeeds ? 1 : 0);
    QCOMPARE(manager.alerts, popups);
    QCOMPARE(manager.tones, tones);
    // The warning comes only for code 0 with an invalid time, the one case where a successful
    // answer still leaves the clock alone.
    QCOMPARE(log.matching(QStringLiteral("Invalid panel time")).size(), rsp == 0 && !time.isValid() ? 1 : 0);
}

void TestUserFunctionCommands::aDerivedReadTakesTheSameRoad()
{
    UserFunctionClockRecorder clock;
    CommandPageManager manager;
    // The fake trouble records into the manager's request list, so ops() lists its call as
    // trouble.readTime.
    FakeLossOfTimeTrouble trouble(&manager.requests());
    auto* command = new TroubleReadTimeCmd(&manager, &trouble, &manager);
    QSignalSpy succeeded(command, &GeneralCmd::succeeded);
    command->execute();
    // It asks for a code first, then reads through the trouble.
    QVERIFY(manager.answerPrompt(QStringLiteral("1234")));
    QCOMPARE(manager.requests().ops(), QStringList{"trouble.readTime"});
    // The code typed at the prompt is the only argument handed to the trouble.
    QCOMPARE(manager.requests().requests.at(0).args, QVariantList{"1234"});

    const QDateTime time(QDate(2026, 12, 24), QTime(18, 0), Qt::UTC);
    QVERIFY(manager.requests().answer(0, {time}));
    QTRY_COMPARE(succeeded.size(), 1);
    QCOMPARE(clock.set, QList<qint64>{time.toSecsSinceEpoch()});
}

void TestUserFunctionCommands::writes_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QStringList>("popups");

    // Local time without a zone: it is only compared with what the command passes on, never turned
    // into seconds.
    const QDateTime time(QDate(2026, 5, 6), QTime(7, 8));
    const QVariant week = QVariant::fromValue(kWeek);
    QTest::newRow("time through the trouble") << "TimeWriteTrbCmd" << "trouble.setTime"
                                              << QVariantList{time, QString()} << "Setting Time" << 0 << true
                                              << QStringList();
    QTest::newRow("time through the trouble refused") << "TimeWriteTrbCmd" << "trouble.setTime"
                                                      << QVariantList{time, QString()} << "Setting Time" << 24
                                                      << false << QStringList{"Failed to Set Time"};
    QTest::newRow("auto-arm times") << "AutoArmTimeSetCmd" << "setAutoArmTimes" << QVariantList{week}
                                    << "Setting Auto Arm Times" << 0 << true << QStringList();
    QTest::newRow("auto-arm times refused") << "AutoArmTimeSetCmd" << "setAutoArmTimes" << QVariantList{week}
                                            << "Setting Auto Arm Times" << 24 << false
                                            << QStringList{"Failed to Set Auto Arm Times"};
    QTest::newRow("late-to-open times") << "LateToOpenTimeSetCmd" << "setLateToOpenTimes" << QVariantList{week}
                                        << "Setting Late to Open times" << -2 << false
                                        << QStringList{"Failed to Set Late to Open Times"};
    // Unlike the other writes, a successful phone number write raises a popup of its own.
    QTest::newRow("phone number") << "PhoneNumberSetCmd" << "setPhoneNumber" << QVariantList{2, "5551234"}
                                  << "Setting Phone Number" << 0 << true << QStringList{"Phone Number Set"};
    QTest::newRow("phone number refused") << "PhoneNumberSetCmd" << "setPhoneNumber" << QVariantList{2, "5551234"}
                                          << "Setting Phone Number" << 24 << false
                                          << QStringList{"Failed to Set Phone Number"};
}

void TestUserFunctionCommands::writes()
{
    QFETCH(QString, cls);
    QFETCH(QString, op);
    QFETCH(QVariantList, args);
    QFETCH(QString, status);
    QFETCH(int, code);
    QFETCH(bool, succeeds);
    QFETCH(QStringList, popups);

    CommandPageManager manager;
    FakeLossOfTimeTrouble trouble(&manager.requests());
    GeneralCmd* command = nullptr;
    // Each constructor takes the same values as the row's args, so the request's arguments can be
    // compared with args.
    if (cls == "TimeWriteTrbCmd")
        command = new TimeWriteTrbCmd(&manager, &trouble, args.at(0).toDateTime(), &manager);
    else if (cls == "AutoArmTimeSetCmd")
        command = new AutoArmTimeSetCmd(&manager, kWeek, &manager);
    else if (cls == "LateToOpenTimeSetCmd")
        command = new LateToOpenTimeSetCmd(&manager, kWeek, &manager);
    else
        command = new PhoneNumberSetCmd(&manager, 2, QStringLiteral("5551234"), &manager);
    // name() returns the class name as a C string, which must match the row's cls.
    QCOMPARE(command->name(), cls.toLatin1().constData());
    QSignalSpy done(command, &GeneralCmd::complete);
    command->execute();
    QCOMPARE(manager.requests().ops(), QStringList{op});
    QCOMPARE(manager.requests().requests.at(0).args, args);
    QCOMPARE(statusText(), status);

    // Answered with a code and no values, since a write expects no data back.
    QVERIFY(manager.requests().answer(code));
    QTRY_COMPARE(done.size(), 1);
    // complete carries success as its first argument; a code of 24 or -2 gives false.
    QCOMPARE(done.at(0).at(0).toBool(), succeeds);
    QCOMPARE(manager.alerts, popups);
    // No code is asked for: the user functions or the troubles mode was
    // entered with one.
    QVERIFY(manager.prompts.isEmpty());
}

void TestUserFunctionCommands::setCommandsSendTheScheduleAsMade()
{
    CommandPageManager manager;
    QVector<QTime> times = kWeek;
    auto* first = new AutoArmTimeSetCmd(&manager, times, &manager);
    auto* second = new LateToOpenTimeSetCmd(&manager, times, &manager);
    // Changed after both commands are built but before they run. The requests must still carry
    // kWeek, so each command keeps its own copy of the schedule.
    times[0] = QTime(1, 1);
    first->execute();
    second->execute();
    QVERIFY(manager.requests().answer(0));
    // Only one answer is given; the wait lasts until the second command's request has been made as
    // well, and then both are checked.
    QTRY_COMPARE(manager.requests().requests.size(), 2);
    for (const ModelRequests::Request& request : manager.requests().requests)
        QCOMPARE(request.args.at(0).value<QVector<QTime>>(), kWeek);
}

void TestUserFunctionCommands::autoArmReadHandsTheTimesOnSilently()
{
    CommandPageManager manager;
    auto* read = new AutoArmTimeGetCmd(&manager, &manager);
    QSignalSpy times(read, &AutoArmTimeGetCmd::autoArmTimes);
    QSignalSpy succeeded(read, &GeneralCmd::succeeded);
    read->execute();
    QCOMPARE(manager.requests().ops(), QStringList{"getAutoArmTimes"});
    QCOMPARE(statusText(), QStringLiteral("Retrieving Auto Arm Times"));
    // A successful read emits autoArmTimes with the answered schedule and plays no tone, unlike
    // ReadTimeCmd, which plays tone 11.
    QVERIFY(manager.requests().answer(0, {QVariant::fromValue(kWeek)}));
    QTRY_COMPARE(succeeded.size(), 1);
    QCOMPARE(times.size(), 1);
    QCOMPARE(times.at(0).at(0).value<QVector<QTime>>(), kWeek);
    QVERIFY(manager.tones.isEmpty());

    auto* failing = new AutoArmTimeGetCmd(&manager, &manager);
    QSignalSpy noTimes(failing, &AutoArmTimeGetCmd::autoArmTimes);
    QSignalSpy failed(failing, &GeneralCmd::complete);
    failing->execute();
    // Waits until the second read's request has been recorded before answering it with -2.
    QTRY_COMPARE(manager.requests().requests.size(), 2);
    // An empty schedule comes with the failure, and autoArmTimes must not hand it on.
    QVERIFY(manager.requests().answer(-2, {QVariant::fromValue(QVector<QTime>())}));
    QTRY_COMPARE(failed.size(), 1);
    QCOMPARE(failed.at(0).at(0).toBool(), false);
    QCOMPARE(noTimes.size(), 0);
    QCOMPARE(manager.alerts, QStringList{"Failed to Get Auto Arm Times"});
}

KEYPAD_TEST_MAIN(TestUserFunctionCommands)
#include "tst_UserFunctionCommands.moc"
