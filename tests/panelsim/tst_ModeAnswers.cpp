/*
 * Checks how PanelSimulator answers mode requests from the keypad. These cover entering a mode on
 * a partition with a code (0x0704), leaving it (0x0701), cancelling it through User Activity, and
 * requests that are taken only while their mode runs. ModePanel wires a simulator to a
 * FakePacketDevice; each request is injected as hex, and every frame written in reply is read
 * back. The Command Response (0502, seq, code) comes first, followed by any lead-in, lead-out or
 * status frames. A partition's mode is read from simulator.model(), with -1 meaning none runs.
 */
#include "tests/support/FakePacketDevice.h"
#include "tests/support/Hex.h"
#include "tests/support/TestRegistry.h"
#include "tools/panelsim/ModeRequests.h"
#include "tools/panelsim/PanelConfig.h"
#include "tools/panelsim/PanelSimulator.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using panelsim::ModeRequests;
using panelsim::PanelModel;
using panelsim::PanelSimulator;

namespace {

// The built-in panel with an installer code (5678) and a second user
// (4321), who is not the master.
PanelModel modesPanel()
{
    // Starts from the built-in panel, whose master code is the 1234 the entry rows use. It adds
    // user 2 on both partitions, so a code other than the master's can be tried.
    PanelModel model = panelsim::PanelConfig::builtIn();
    model.installerCode = QStringLiteral("5678");
    PanelModel::User second;
    second.number = 2;
    second.label = QStringLiteral("Second");
    second.code = QStringLiteral("4321");
    second.partitions = {1, 2};
    model.users.append(second);
    return model;
}

// link is declared before simulator, so the device is built first and destroyed last, and it
// outlives the simulator attached to it.
struct ModePanel
{
    // The default argument is the two-user panel; tests that need another model pass it in.
    explicit ModePanel(const PanelModel& model = modesPanel())
        : simulator(model)
    {
        simulator.attach(&link);
    }

    // Clears the replies to earlier steps, so the returned list holds only what this message drew,
    // in the order written. This relies on the simulator writing its replies during inject.
    QList<QByteArray> ask(const char* message)
    {
        link.written.clear();
        link.inject(hex(message));
        return link.written;
    }
    // The Command Response alone.
    QByteArray answer(const char* message) { return ask(message).value(0); }

    FakePacketDevice link;
    PanelSimulator simulator;
};

} // namespace

class TestModeAnswers : public QObject
{
    Q_OBJECT

private slots:
    void modeEntryCodes_data();
    void modeEntryCodes();
    void panelFileKeys();
    void installerCodeNeverPrinted();
    void installerProgrammingTakesTheInstallerCode_data();
    void installerProgrammingTakesTheInstallerCode();
    void systemTestEndsAfterItsTime();
    void userWalkTestEndsWithTheMode();
    void cancelEndsTheMode_data();
    void cancelEndsTheMode();
    void cancelEndsAUsersStepFirst_data();
    void cancelEndsAUsersStepFirst();
    void panelEndsAModeOnItsOwn();
    void toggles_data();
    void toggles();
    void lateToOpenIsReported();
    void requestsOutsideTheirMode_data();
    void requestsOutsideTheirMode();
    void everyPartitionNamedIsInTheMode_data();
    void everyPartitionNamedIsInTheMode();
    void tagForAPartitionThePanelLacks();
    void aRunningModeKeepsItsPartition();
    void firmwareStatusAndAuthorisation();
};

void TestModeAnswers::modeEntryCodes_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("response");

    // Enter mode: partition 1, mode, code length 2 bytes, code, flag.
    QTest::newRow("installer, installer code") << hex("0704 05 0101 00 02 5678 01") << hex("0502 05 00");
    // Installer programming (mode 0) opens only with the installer code. The master's code gets
    // 0x11, and no code at all gets 0x12.
    QTest::newRow("installer, master code") << hex("0704 05 0101 00 02 1234 01") << hex("0502 05 11");
    QTest::newRow("installer, no code") << hex("0704 05 0101 00 00 01") << hex("0502 05 12");
    // Access codes (mode 1) and user functions (mode 2) open only with the master code, not
    // another user's code or the installer's.
    QTest::newRow("access codes, master code") << hex("0704 05 0101 01 02 1234 01") << hex("0502 05 00");
    QTest::newRow("access codes, another user") << hex("0704 05 0101 01 02 4321 01") << hex("0502 05 11");
    QTest::newRow("access codes, installer code") << hex("0704 05 0101 01 02 5678 01") << hex("0502 05 11");
    QTest::newRow("user functions, master code") << hex("0704 05 0101 02 02 1234 01") << hex("0502 05 00");
    QTest::newRow("user functions, another user") << hex("0704 05 0101 02 02 4321 01") << hex("0502 05 11");
    QTest::newRow("user functions, no code") << hex("0704 05 0101 02 00 01") << hex("0502 05 12");
    // User bypass (mode 3) is the one mode that another user's code opens.
    QTest::newRow("user bypass, another user") << hex("0704 05 0101 03 02 4321 01") << hex("0502 05 00");
}

void TestModeAnswers::modeEntryCodes()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, response);

    ModePanel panel;
    panel.link.inject(request);
    QVERIFY(!panel.link.written.isEmpty());
    QCOMPARE(panel.link.written.first().toHex(' '), response.toHex(' '));
    // The lead-in follows an accepted entry only.
    const bool accepted = response.endsWith('\0');
    QCOMPARE(panel.link.written.size() > 1, accepted);
    if (accepted)
        QVERIFY(panel.link.written.at(1).startsWith(hex("0702 0101 00")));
}

void TestModeAnswers::panelFileKeys()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("panel.ini");
    // Each call rewrites the whole file, since WriteOnly truncates it. A failed open inside the
    // lambda fails the test but returns only from the lambda.
    auto write = [&](const QByteArray& text) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    };

    write("[panel]\ninstallerCode=5678\nmasterUser=2\nremoteServiceAllowed=false\n"
          "[user1]\ncode=1234\n[user2]\ncode=4321\n");
    PanelModel model;
    QStringList warnings;
    // A file whose keys are all valid loads with no warnings and sets all three panel keys.
    QVERIFY(panelsim::PanelConfig::load(path, &model, &warnings));
    QCOMPARE(warnings, QStringList());
    QCOMPARE(model.installerCode, QStringLiteral("5678"));
    QCOMPARE(model.masterUser, 2);
    QCOMPARE(model.remoteServiceAllowed, false);

    // A user's code, or one of the wrong length, is refused.
    for (const QByteArray& code : {QByteArray("1234"), QByteArray("567")}) {
        // The same model is loaded again, so the empty installerCode below shows that a refused
        // value does not keep the 5678 from the first load.
        write("[panel]\ninstallerCode=" + code + "\n[user1]\ncode=1234\n");
        warnings.clear();
        QVERIFY(panelsim::PanelConfig::load(path, &model, &warnings));
        QCOMPARE(model.installerCode, QString());
        // The load still succeeds. The refusal costs exactly one warning, which names the key as
        // section/key.
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().startsWith("panel/installerCode"));
    }

    // The defaults: the built-in panel's "Master" is the master user.
    const PanelModel builtIn = panelsim::PanelConfig::builtIn();
    QCOMPARE(builtIn.masterUser, 1);
    QCOMPARE(builtIn.user(1)->label, QStringLiteral("Master"));
    QVERIFY(builtIn.remoteServiceAllowed);
}

void TestModeAnswers::installerCodeNeverPrinted()
{
    ModePanel panel;
    QStringList lines;
    // Collects every traffic line the simulator emits while the entry is handled, its reply
    // included.
    QObject::connect(&panel.simulator, &PanelSimulator::traffic, [&](const QString& line) { lines << line; });
    panel.ask("0704 05 0101 00 02 5678 01");
    QVERIFY(!lines.isEmpty());
    for (const QString& line : lines)
        QVERIFY2(!line.contains("5678") && !line.contains("56 78"), qPrintable(line));
}

void TestModeAnswers::installerProgrammingTakesTheInstallerCode_data()
{
    QTest::addColumn<bool>("installerCode");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("response");

    // Enter mode: partition 1, mode 0, code length 2 bytes, code, flag.
    QTest::newRow("built-in panel, 5678") << true << hex("0704 05 0101 00 02 5678 01") << hex("0502 05 00");
    QTest::newRow("built-in panel, no code") << true << hex("0704 05 0101 00 00 01") << hex("0502 05 12");
    QTest::newRow("built-in panel, master code") << true << hex("0704 05 0101 00 02 1234 01") << hex("0502 05 11");
    // A panel file without an installer code: nothing opens installer
    // programming.
    QTest::newRow("none, no code") << false << hex("0704 05 0101 00 00 01") << hex("0502 05 12");
    // Without an installer code, every code given is refused with 0x11, 5678 and 0000 alike.
    QTest::newRow("none, 5678") << false << hex("0704 05 0101 00 02 5678 01") << hex("0502 05 11");
    QTest::newRow("none, 0000") << false << hex("0704 05 0101 00 02 0000 01") << hex("0502 05 11");
    QTest::newRow("none, master code") << false << hex("0704 05 0101 00 02 1234 01") << hex("0502 05 11");
}

void TestModeAnswers::installerProgrammingTakesTheInstallerCode()
{
    QFETCH(bool, installerCode);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, response);

    PanelModel model = panelsim::PanelConfig::builtIn();
    // The built-in panel already has installer code 5678. Rows marked false clear it to stand for
    // a panel file without the key.
    QCOMPARE(model.installerCode, QStringLiteral("5678"));
    if (!installerCode)
        model.installerCode.clear();
    ModePanel panel(model);
    panel.link.inject(request);
    QVERIFY(!panel.link.written.isEmpty());
    QCOMPARE(panel.link.written.first().toHex(' '), response.toHex(' '));
    // An accepted installer entry sets partition 1's mode to 0; a refused one leaves it at -1.
    QCOMPARE(panel.simulator.model().partition(1)->mode, response.endsWith('\0') ? 0 : -1);
}

void TestModeAnswers::systemTestEndsAfterItsTime()
{
    ModePanel panel;
    panel.simulator.setSystemTestDuration(20);
    // The start (type 01) draws code 0 and at once a 023A frame ending 01. The matching frame
    // ending 00 comes later, from the event loop.
    const QList<QByteArray> written = panel.ask("0916 05 0101 01 00");
    QCOMPARE(written, (QList<QByteArray>{hex("0502 05 00"), hex("023A 0101 01 01")}));
    panel.link.written.clear();
    // QTRY_COMPARE spins the event loop until the end frame is the only frame written, or until
    // its timeout passes; the short duration set above keeps the wait brief.
    QTRY_COMPARE(panel.link.written, QList<QByteArray>{hex("023A 0101 01 00")});

    // Another partition mode is not modelled.
    QCOMPARE(panel.answer("0916 06 0101 05 00"), hex("0502 06 17"));
    // Partition 9 is not on the panel, so the request gets 0x14 (20), the same code the tag test
    // below gets for it.
    QCOMPARE(panel.answer("0916 07 0109 01 00"), hex("0502 07 14"));
}

void TestModeAnswers::userWalkTestEndsWithTheMode()
{
    ModePanel panel;
    // A walk test runs inside user functions. Type 03 starts it, and it is reported as 023A with
    // 04 01.
    QCOMPARE(panel.answer("0704 05 0101 02 02 1234 01"), hex("0502 05 00"));
    QCOMPARE(panel.ask("0916 06 0101 03 00"), (QList<QByteArray>{hex("0502 06 00"), hex("023A 0101 04 01")}));
    // Leaving the mode writes four frames: the response, the lead-out, the walk test's end (04
    // 00), and a last frame that is not checked here.
    const QList<QByteArray> left = panel.ask("0701 07 0101");
    QCOMPARE(left.size(), 4);
    QVERIFY(left.at(1).startsWith(hex("0702 0101 01")));
    QCOMPARE(left.at(2), hex("023A 0101 04 00"));
    // Once only.
    QCOMPARE(panel.ask("0701 08 0101"), QList<QByteArray>{hex("0502 08 00")});
}

void TestModeAnswers::cancelEndsTheMode_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("cancel");
    QTest::addColumn<QByteArray>("leadOut");

    // Entered on partition 1 (none for normal mode), then the cancel of the
    // user activity (0x0912 type 3) for a partition.
    QTest::newRow("user functions") << hex("0704 05 0101 02 02 1234 01") << hex("0912 06 0101 03")
                                    << hex("0702 0101 01 0100 00 02");
    // The lead-out's last byte is the mode being left: 00 for installer, 01 for access codes, 02
    // for user functions, 03 for user bypass.
    QTest::newRow("installer programming") << hex("0704 05 0101 00 02 5678 01") << hex("0912 06 0101 03")
                                           << hex("0702 0101 01 0100 00 00");
    QTest::newRow("access-code programming") << hex("0704 05 0101 01 02 1234 01") << hex("0912 06 0101 03")
                                             << hex("0702 0101 01 0100 00 01");
    QTest::newRow("user bypass") << hex("0704 05 0101 03 02 4321 01") << hex("0912 06 0101 03")
                                 << hex("0702 0101 01 0100 00 03");
    // Partition byte 00 in a cancel means every partition, so it ends partition 1's mode too.
    QTest::newRow("every partition") << hex("0704 05 0101 02 02 1234 01") << hex("0912 06 00 03")
                                     << hex("0702 0101 01 0100 00 02");
    // A cancel for partition 2 leaves partition 1's mode running, so only the response comes back.
    QTest::newRow("another partition's cancel") << hex("0704 05 0101 02 02 1234 01") << hex("0912 06 0102 03")
                                                << QByteArray();
    // With no mode running, a cancel is answered with 0 alone.
    QTest::newRow("normal mode") << QByteArray() << hex("0912 06 0101 03") << QByteArray();
}

void TestModeAnswers::cancelEndsTheMode()
{
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, cancel);
    QFETCH(QByteArray, leadOut);

    ModePanel panel;
    PanelModel& model = panel.simulator.model();
    if (!entry.isEmpty()) {
        panel.link.inject(entry);
        QCOMPARE(panel.link.written.value(0), hex("0502 05 00"));
        QVERIFY(model.partition(1)->mode >= 0);
    }
    // Saved so the rows without a lead-out can check the mode is unchanged, including -1 when none
    // was entered.
    const int entered = model.partition(1)->mode;

    // Answered 0; the lead-out of the mode follows, as leaving it gives.
    panel.link.written.clear();
    panel.link.inject(cancel);
    QCOMPARE(panel.link.written.value(0), hex("0502 06 00"));
    // A cancel that ends a mode writes three frames: the response, the lead-out, and one more that
    // is not compared.
    QCOMPARE(panel.link.written.size(), leadOut.isEmpty() ? 1 : 3);
    if (!leadOut.isEmpty()) {
        QVERIFY2(panel.link.written.at(1).startsWith(leadOut), panel.link.written.at(1).toHex(' ').constData());
        QCOMPARE(model.partition(1)->mode, -1);
    } else {
        QCOMPARE(model.partition(1)->mode, entered);
    }
    // No row ever puts partition 2 into a mode.
    QCOMPARE(model.partition(2)->mode, -1);

    // Once ended, a second cancel or an exit finds normal mode: 0 alone.
    if (!leadOut.isEmpty() || entry.isEmpty()) {
        QCOMPARE(panel.ask("0912 07 0101 03"), QList<QByteArray>{hex("0502 07 00")});
        QCOMPARE(panel.ask("0701 08 0101"), QList<QByteArray>{hex("0502 08 00")});
    }
}

void TestModeAnswers::cancelEndsAUsersStepFirst_data()
{
    QTest::addColumn<QList<QByteArray>>("requests");
    QTest::addColumn<bool>("opensStep");

    // Users 1 and 2 of partition 1: reads (first, count), writes (first,
    // count, entry size, entries).
    QTest::newRow("code read") << QList<QByteArray>{hex("0736 06 0102 0101")} << true;
    QTest::newRow("attribute read") << QList<QByteArray>{hex("0737 06 0102 0101")} << true;
    QTest::newRow("partition read") << QList<QByteArray>{hex("0738 06 0102 0101")} << true;
    QTest::newRow("code write") << QList<QByteArray>{hex("0746 06 0102 0101 02 5555")} << true;
    QTest::newRow("label write") << QList<QByteArray>{hex("0750 06 0102 0101 03 04 0041 0042")} << true;
    QTest::newRow("tag enrolment") << QList<QByteArray>{hex("074C 06 0101 0102")} << true;
    QTest::newRow("tag deletion") << QList<QByteArray>{hex("074C 06 0101 0102 00")} << true;
    // One cancel ends a step however many requests were taken in it.
    QTest::newRow("code read, then its write")
        << QList<QByteArray>{hex("0736 06 0102 0101"), hex("0746 07 0102 0101 02 5555")} << true;
    // The user list's flag reads at entry, and the writes that come inside
    // a step, open none.
    QTest::newRow("flag read") << QList<QByteArray>{hex("073C 06 0101 0102")} << false;
    QTest::newRow("attribute write") << QList<QByteArray>{hex("0747 06 0102 0101 01 01")} << false;
    QTest::newRow("partition write") << QList<QByteArray>{hex("0748 06 0102 0101 01 01")} << false;
}

// In access-code programming the panel goes into a user's sub-function (a
// step) on the requests above; the next cancel ends that step, the cancel
// after it the mode.
void TestModeAnswers::cancelEndsAUsersStepFirst()
{
    QFETCH(QList<QByteArray>, requests);
    QFETCH(bool, opensStep);

    ModePanel panel;
    PanelModel& model = panel.simulator.model();
    // Steps open only inside access-code programming (mode 1), so the test enters it first with
    // the master code.
    QCOMPARE(panel.answer("0704 05 0101 01 02 1234 01"), hex("0502 05 00"));
    for (const QByteArray& request : requests) {
        panel.link.written.clear();
        panel.link.inject(request);
        // A 0501 Command Error would mean the request was not taken at all; any Command Response
        // passes.
        QVERIFY2(!panel.link.written.value(0).startsWith(hex("0501")), request.toHex(' ').constData());
    }
    if (opensStep) {
        // The step's cancel is answered alone, with no lead-out, and the mode stays 1.
        QCOMPARE(panel.ask("0912 10 0101 03"), QList<QByteArray>{hex("0502 10 00")});
        QCOMPARE(model.partition(1)->mode, 1);
    }
    // Whether or not a step ran, this cancel ends the mode: response, a lead-out ending 01, then
    // one more frame.
    const QList<QByteArray> ended = panel.ask("0912 11 0101 03");
    QCOMPARE(ended.size(), 3);
    QVERIFY(ended.at(1).startsWith(hex("0702 0101 01 0100 00 01")));
    QCOMPARE(model.partition(1)->mode, -1);
}

// A panel may end a mode itself (its time-out): with the lead-out, or by the
// status alone, whose busy bit clears.
void TestModeAnswers::panelEndsAModeOnItsOwn()
{
    ModePanel panel;
    PanelModel& model = panel.simulator.model();
    // endMode returns false when the partition has no mode running.
    QVERIFY(!panel.simulator.endMode(1, true));
    QCOMPARE(panel.answer("0704 05 0101 02 02 1234 01"), hex("0502 05 00"));
    // The partition status is written third on entry. Its 0A byte turns into 02 once the mode ends
    // below; 0x08 is the busy bit that clears.
    QCOMPARE(panel.link.written.value(2), hex("0812 01 03 03 02 0A 00 02 02 00"));

    panel.link.written.clear();
    // Ending without the lead-out (false) writes only the status frame and sets the mode back to
    // -1.
    QVERIFY(panel.simulator.endMode(1, false));
    QCOMPARE(panel.link.written, QList<QByteArray>{hex("0812 01 03 03 02 02 00 02 02 00")});
    QCOMPARE(model.partition(1)->mode, -1);

    QCOMPARE(panel.answer("0704 06 0102 01 02 1234 01"), hex("0502 06 00"));
    panel.link.written.clear();
    // Ending with the lead-out (true) writes it first and the status after it. Its last byte, 01,
    // is the access-code mode entered on partition 2.
    QVERIFY(panel.simulator.endMode(2, true));
    QCOMPARE(panel.link.written.size(), 2);
    QVERIFY(panel.link.written.at(0).startsWith(hex("0702 0102 01 0100 00 01")));
    QCOMPARE(panel.link.written.at(1), hex("0812 01 03 03 02 02 00 02 02 00"));
    // A second end finds no mode, and partition 3 does not exist on this two-partition panel, so
    // both return false.
    QVERIFY(!panel.simulator.endMode(2, true));
    QVERIFY(!panel.simulator.endMode(3, true));
}

void TestModeAnswers::toggles_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QList<int>>("results");

    // Each row sends the same request once per expected result. Alternating results show a toggle
    // flipping state; a repeated result shows a request that changes nothing.
    QTest::newRow("remote service") << true << hex("0905 05") << QList<int>{2, 3, 2};
    // When remote service is not allowed, every request gets 1 and nothing flips.
    QTest::newRow("remote service not allowed") << false << hex("0905 05") << QList<int>{1, 1};
    QTest::newRow("user call-up") << true << hex("0906 05") << QList<int>{0, 0};
    QTest::newRow("auto-arm toggle, partition 1") << true << hex("0907 05 02 01 01") << QList<int>{2, 3, 2};
    // Bitmap 80 names no partition the panel has, so the request is refused with 0x14 (20).
    QTest::newRow("auto-arm, unknown partition") << true << hex("0907 05 02 01 80") << QList<int>{20};
    // Action, then the partitions as a bitmap without a count byte.
    QTest::newRow("late to open toggle") << true << hex("0742 05 02 01") << QList<int>{1, 2, 1};
    // Setting on (action 01) gives 1 both times, whereas toggling alternates between 1 and 2.
    QTest::newRow("late to open on") << true << hex("0742 05 01 01") << QList<int>{1, 1};
    QTest::newRow("late to open, partition 9") << true << hex("0742 05 02 00 01") << QList<int>{20};
}

void TestModeAnswers::toggles()
{
    QFETCH(bool, allowed);
    QFETCH(QByteArray, request);
    QFETCH(QList<int>, results);

    PanelModel model = modesPanel();
    model.remoteServiceAllowed = allowed;
    ModePanel panel(model);
    // User functions are entered on partition 1 first, because these requests are refused outside
    // that mode.
    QCOMPARE(panel.answer("0704 01 0101 02 02 1234 01"), hex("0502 01 00"));
    QList<int> answers;
    for (int i = 0; i < results.size(); ++i) {
        panel.link.written.clear();
        panel.link.inject(request);
        QCOMPARE(panel.link.written.size(), 1);
        const QByteArray response = panel.link.written.first();
        // The request's seq 05 comes back in every response; the fourth byte is the code
        // collected.
        QCOMPARE(response.left(3), hex("0502 05"));
        // The quint8 cast keeps codes at or above 0x80 from turning negative through the signed
        // char.
        answers << quint8(response.at(3));
    }
    QCOMPARE(answers, results);
}

void TestModeAnswers::lateToOpenIsReported()
{
    ModePanel panel;
    QCOMPARE(panel.answer("0704 04 0101 02 02 1234 01"), hex("0502 04 00"));
    // No partition has late to open yet, so the report is 4732 with nothing after it.
    QCOMPARE(panel.answer("0732 05"), hex("4732"));
    // The keypad's toggle of partition 1: action 2, the bitmap 01.
    QCOMPARE(panel.answer("0742 06 02 01"), hex("0502 06 01"));
    QCOMPARE(panel.answer("0732 07"), hex("4732 01"));
    // Partition 2's late to open, in user functions on partition 2 too.
    QCOMPARE(panel.answer("0704 0E 0102 02 02 1234 01"), hex("0502 0E 00"));
    // Action 01 with bitmap 02 turns partition 2 on, so the report's bitmap becomes 01 | 02 = 03.
    QCOMPARE(panel.answer("0742 08 01 02"), hex("0502 08 01"));
    QCOMPARE(panel.answer("0732 09"), hex("4732 03"));
    // Action 00 with bitmap 03 answers 2 and clears both partitions, so the report is empty again.
    QCOMPARE(panel.answer("0742 0A 00 03"), hex("0502 0A 02"));
    QCOMPARE(panel.answer("0732 0B"), hex("4732"));
    // A count byte in front is read as a bitmap: 01 02 names partitions 1
    // and 10, and the panel has no partition 10.
    QCOMPARE(panel.answer("0742 0C 02 01 02"), hex("0502 0C 14"));
    // A request with no bitmap at all is refused with the same 0x14.
    QCOMPARE(panel.answer("0742 0D 02"), hex("0502 0D 14"));
}

void TestModeAnswers::requestsOutsideTheirMode_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("mode");

    // Access-code programming: users 1 and 2.
    QTest::newRow("code read") << hex("0736 30 0101 0101") << 1;
    QTest::newRow("attribute read") << hex("0737 30 0101 0101") << 1;
    QTest::newRow("partition read") << hex("0738 30 0101 0101") << 1;
    QTest::newRow("flag read") << hex("073C 30 0101 0102") << 1;
    QTest::newRow("code write") << hex("0746 30 0102 0101 02 5555") << 1;
    QTest::newRow("attribute write") << hex("0747 30 0102 0101 01 01") << 1;
    QTest::newRow("partition write") << hex("0748 30 0102 0101 01 01") << 1;
    QTest::newRow("label write") << hex("0750 30 0102 0101 03 04 0041 0042") << 1;
    QTest::newRow("tag enrolment") << hex("074C 30 0101 0102") << 1;
    // User functions, partition 1.
    QTest::newRow("late-to-open times") << hex("0733 30 0101") << 2;
    QTest::newRow("late-to-open times write") << hex("0743 30 0101 0800 0800 0800 0800 0800 0800 0800") << 2;
    QTest::newRow("auto-arm times") << hex("0739 30 0101") << 2;
    QTest::newRow("auto-arm times write") << hex("0749 30 0101 0800 0800 0800 0800 0800 0800 0800") << 2;
    QTest::newRow("phone number") << hex("0734 30 01") << 2;
    QTest::newRow("phone number write") << hex("0744 30 01 5551234F FFFFFFFF FFFFFFFF FFFFFFFF") << 2;
    QTest::newRow("late to open") << hex("0732 30") << 2;
    QTest::newRow("late-to-open switch") << hex("0742 30 02 01") << 2;
    QTest::newRow("remote service") << hex("0905 30") << 2;
    QTest::newRow("user call-up") << hex("0906 30") << 2;
    QTest::newRow("auto-arm switch") << hex("0907 30 02 01 01") << 2;
    QTest::newRow("user walk test") << hex("0916 30 0101 03 00") << 2;
    QTest::newRow("event text") << hex("01A2 30 02 01") << 2;
    // User bypass: zone 1 of partition 1.
    QTest::newRow("zone bypass") << hex("074A 30 0101 0101 01") << 3;
}

void TestModeAnswers::everyPartitionNamedIsInTheMode_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QList<int>>("lateToOpen");
    QTest::addColumn<QList<int>>("autoArm");

    // Late to open: toggle, the partitions as a bitmap without a count byte
    // (the toggle of partition 1 is 02 01, of partition 9 02 00 01).
    QTest::newRow("late to open, partition 2") << hex("0742 30 02 02") << hex("0502 30 15") << QList<int>{}
                                               << QList<int>{};
    // Naming partition 1 together with partition 2 is refused as a whole, so partition 1 is not
    // switched either.
    QTest::newRow("late to open, partitions 1 and 2") << hex("0742 30 02 03") << hex("0502 30 15") << QList<int>{}
                                                      << QList<int>{};
    QTest::newRow("late to open, partition 1") << hex("0742 30 02 01") << hex("0502 30 01") << QList<int>{1}
                                               << QList<int>{};
    // A partition the panel lacks gets 0x14 (20) rather than 0x15, even though it is not in the
    // mode either.
    QTest::newRow("late to open, partition 9") << hex("0742 30 02 00 01") << hex("0502 30 14") << QList<int>{}
                                               << QList<int>{};
    // Auto-arm: toggle, the partitions as a bit set with its count byte.
    QTest::newRow("auto-arm, partition 2") << hex("0907 30 02 01 02") << hex("0502 30 15") << QList<int>{}
                                           << QList<int>{};
    QTest::newRow("auto-arm, partitions 1 and 2") << hex("0907 30 02 01 03") << hex("0502 30 15") << QList<int>{}
                                                  << QList<int>{};
    // Only a request naming partition 1 alone is taken, and it switches that partition's flag
    // alone.
    QTest::newRow("auto-arm, partition 1") << hex("0907 30 02 01 01") << hex("0502 30 02") << QList<int>{}
                                           << QList<int>{1};
}

// User functions on partition 1 alone: a switch that names partition 2,
// alone or with partition 1, is refused (21) and changes nothing.
void TestModeAnswers::everyPartitionNamedIsInTheMode()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, response);
    QFETCH(QList<int>, lateToOpen);
    QFETCH(QList<int>, autoArm);

    ModePanel panel;
    QCOMPARE(panel.answer("0704 20 0101 02 02 1234 01"), hex("0502 20 00"));
    // ask takes hex text, so the row's bytes are turned back into hex. Exactly one response frame
    // must come back.
    QCOMPARE(panel.ask(request.toHex().constData()), QList<QByteArray>{response});
    QList<int> lateOn;
    QList<int> autoOn;
    // Collects the partitions that have each flag on; a refused request must leave both lists
    // empty.
    for (const PanelModel::Partition& p : panel.simulator.model().partitions) {
        if (p.lateToOpen)
            lateOn << p.number;
        if (p.autoArm)
            autoOn << p.number;
    }
    QCOMPARE(lateOn, lateToOpen);
    QCOMPARE(autoOn, autoArm);

    // With user functions on partition 2 as well, both are taken.
    if (response == hex("0502 30 15")) {
        QCOMPARE(panel.answer("0704 21 0102 02 02 1234 01"), hex("0502 21 00"));
        QVERIFY(panel.answer(request.toHex().constData()) != response);
        QVERIFY(panel.simulator.model().partition(2)->lateToOpen || panel.simulator.model().partition(2)->autoArm);
    }
}

// Outside any mode a tag request for a partition the panel lacks is refused
// as such (20), neither enrolling nor deleting.
void TestModeAnswers::tagForAPartitionThePanelLacks()
{
    ModePanel panel;
    // Partition 9 (0109) is not on the panel. Both the enrolment form and the deletion form, with
    // its trailing 00, get 0x14.
    const bool prox = panel.simulator.model().user(2)->prox;
    QCOMPARE(panel.answer("074C 31 0109 0102"), hex("0502 31 14"));
    QCOMPARE(panel.answer("074C 32 0109 0102 00"), hex("0502 32 14"));
    // proxEnrolUser stays 0, so no enrolment started, and user 2's tag flag is unchanged, so
    // nothing was deleted.
    QCOMPARE(panel.simulator.model().proxEnrolUser, 0);
    QCOMPARE(panel.simulator.model().user(2)->prox, prox);
}

// Each is refused with 21 (invalid mode) and changes nothing outside its
// mode: before any mode, in another mode, and after its lead-out.
void TestModeAnswers::requestsOutsideTheirMode()
{
    QFETCH(QByteArray, request);
    QFETCH(int, mode);

    // 0x15 is the 21 (invalid mode) named above. Every send uses seq 30.
    const QByteArray refused = hex("0502 30 15");
    // Entry on partition 1: access codes, user functions, user bypass.
    const auto entry = [](int m) {
        // Mode 3 is entered with the master code and flag 00; modes 1 and 2 use flag 01.
        return m == 1 ? hex("0704 20 0101 01 02 1234 01")
                      : m == 2 ? hex("0704 20 0101 02 02 1234 01") : hex("0704 20 0101 03 02 1234 00");
    };
    ModePanel panel;
    // A copy of the model taken before any request, used to show the refused requests changed
    // nothing.
    const PanelModel before = panel.simulator.model();
    const auto send = [&] {
        panel.link.written.clear();
        panel.link.inject(request);
        return panel.link.written;
    };
    // Before any mode runs, the request is refused.
    QCOMPARE(send(), QList<QByteArray>{refused});

    // The other mode is user functions for access-code requests and access codes for the rest, so
    // each request meets a running mode that is not its own.
    const int other = mode == 1 ? 2 : 1;
    QCOMPARE(panel.answer(entry(other).toHex().constData()).left(4), hex("0502 20 00"));
    QCOMPARE(send(), QList<QByteArray>{refused});
    QCOMPARE(panel.answer("0701 21 0101"), hex("0502 21 00"));
    // The refused requests change none of the things an access-code, user-function or bypass
    // request could write.
    QCOMPARE(panel.simulator.model().users.size(), before.users.size());
    QCOMPARE(panel.simulator.model().user(2)->code, before.user(2)->code);
    QCOMPARE(panel.simulator.model().phoneNumbers, before.phoneNumbers);
    QCOMPARE(panel.simulator.model().zone(1)->bypassed, false);

    // In its mode the request is answered.
    QCOMPARE(panel.answer(entry(mode).toHex().constData()).left(4), hex("0502 20 00"));
    // Any answer but the refusal passes, since the form of the answer depends on the request.
    QVERIFY(send().value(0) != refused);
    QCOMPARE(panel.answer("0701 22 0101").left(4), hex("0502 22 00"));
    // After the mode's lead-out, the request is refused again.
    QCOMPARE(send(), QList<QByteArray>{refused});
}

// One mode at a time on a partition; the mode is the partition's own.
void TestModeAnswers::aRunningModeKeepsItsPartition()
{
    ModePanel panel;
    QCOMPARE(panel.answer("0704 05 0101 02 02 1234 01"), hex("0502 05 00"));
    // A second mode, or the same again, while it runs: 19 (busy), and the
    // mode runs on without a lead-out.
    QCOMPARE(panel.ask("0704 06 0101 01 02 1234 01"), QList<QByteArray>{hex("0502 06 13")});
    QCOMPARE(panel.ask("0704 07 0101 02 02 1234 01"), QList<QByteArray>{hex("0502 07 13")});
    // The first mode, user functions (2), is still the one running.
    QCOMPARE(panel.simulator.model().partition(1)->mode, 2);
    // Arming the busy partition, alone or with the others: 19.
    QCOMPARE(panel.ask("0900 08 0101 02 1234"), QList<QByteArray>{hex("0502 08 13")});
    // Arming that names partition 1 among others is refused as a whole, so partition 2 is not
    // armed either.
    QCOMPARE(panel.ask("0900 09 00 0C 1234"), QList<QByteArray>{hex("0502 09 13")});
    QVERIFY(!panel.simulator.model().partition(2)->isArmed());

    // Partition 2 is not in the mode: its own requests are refused there,
    // and another partition's mode or arming is taken.
    QCOMPARE(panel.answer("0739 0A 0102"), hex("0502 0A 15"));
    // Partition 1's auto-arm times are read back as 4739 plus the partition, because user
    // functions runs there.
    QCOMPARE(panel.answer("0739 0B 0101").left(4), hex("4739 0101"));
    // User bypass on partition 2 is taken while partition 1 stays in user functions.
    QCOMPARE(panel.ask("0704 0C 0102 03 02 1234 00").value(0), hex("0502 0C 00"));
    // A bypass for partition 1 is refused with 21, since bypass mode runs on partition 2 only.
    QCOMPARE(panel.answer("074A 0D 0101 0101 01"), hex("0502 0D 15"));
    QCOMPARE(panel.ask("0701 0E 0102").value(0), hex("0502 0E 00"));
    panel.simulator.setExitDelay(0);
    // Partition 2 arms once its bypass mode has been left.
    QCOMPARE(panel.ask("0900 0F 0102 02 1234").value(0), hex("0502 0F 00"));

    // Once the mode has ended, partition 1 arms.
    QCOMPARE(panel.ask("0701 10 0101").value(0), hex("0502 10 00"));
    // Partition 1 arms once its mode has been left with 0701.
    QCOMPARE(panel.ask("0900 11 0101 02 1234").value(0), hex("0502 11 00"));
}

void TestModeAnswers::firmwareStatusAndAuthorisation()
{
    ModePanel panel;
    QStringList lines;
    QObject::connect(&panel.simulator, &PanelSimulator::traffic, [&](const QString& line) { lines << line; });
    panel.link.written.clear();
    // The firmware status goes out as 0306 followed by the given status byte.
    panel.simulator.sendFirmwareStatus(4);
    QCOMPARE(panel.link.written, QList<QByteArray>{hex("0306 04")});

    // The keypad's authorisation awaits no answer; it is on its traffic line.
    lines.clear();
    // The keypad's 0301 gets no frame back, not even a Command Response.
    QCOMPARE(panel.ask("0301 0001"), QList<QByteArray>());
    // Exactly one traffic line is emitted, the one for the keypad's own message.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains("0301") && lines.first().contains("Authorise Update"), qPrintable(lines.first()));
}

KEYPAD_TEST_MAIN(TestModeAnswers)
#include "tst_ModeAnswers.moc"
