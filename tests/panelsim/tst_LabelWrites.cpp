/*
 * Checks how the panel simulator handles the keypad's label writes (command 0x0722).
 * LabelWrites::parse turns a write's data into a label id, an optional index and a text.
 * PanelSimulator keeps that label in its PanelModel, and later Command Requests for the label's
 * broadcast section return it. Each scenario attaches a simulator to a FakePacketDevice, injects
 * frames, and reads the replies from link.written, which fills during inject. Writes that are not
 * labels, or that name a label the panel lacks, still get a Command Response of code 0 but leave
 * the model unchanged.
 */
#include "kivo/KivoDataStream.h"
#include "tests/support/FakePacketDevice.h"
#include "tests/support/Hex.h"
#include "tests/support/TestRegistry.h"
#include "tools/panelsim/LabelWrites.h"
#include "tools/panelsim/PanelConfig.h"
#include "tools/panelsim/PanelSimulator.h"

#include <QSignalSpy>
#include <QtTest>

using panelsim::LabelWrites;
using panelsim::PanelSimulator;

namespace {

// Encodes the text with the same writeUtf16String the Kivo data stream uses, so the expected bytes
// come from that encoder rather than hand-written hex.
QByteArray labelWritesUtf16(const QString& text)
{
    QByteArray bytes;
    kivo::Application::KivoDataStream(&bytes, QIODevice::WriteOnly).writeUtf16String(text);
    return bytes;
}

// Trailing padding. parse must drop it, as the SIREN, FIRE and empty-label rows show.
QString blanks(int n)
{
    return QString(n, ' ');
}

} // namespace

// The keypad's label writes (Write Configuration 0x0722), as the panel
// model lays them out, kept by the simulator.
class TestLabelWrites : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void keptAndReturnedByLaterBroadcasts_data();
    void keptAndReturnedByLaterBroadcasts();
    void outputAndSystemLabelsAreKept();
    void unknownLabelIsAnsweredAndLogged_data();
    void unknownLabelIsAnsweredAndLogged();
    void otherWritesAreTakenNotKept();
};

void TestLabelWrites::parse_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("isLabel");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");

    // Rows whose data starts 0x20 carry an index after the label id; rows starting 0x10 carry
    // none, and parse reports index -1. Only trailing blanks are dropped, so the run of spaces
    // inside this zone text survives.
    QTest::newRow("zone 7, two display lines")
        << hex("20 0000 0001 0007") + labelWritesUtf16("FRONT DOOR    SENSOR") << true << 1 << 7 << "FRONT DOOR    SENSOR";
    QTest::newRow("output 3 of partition 1, padding dropped")
        << hex("20 0000 00C9 0003") + labelWritesUtf16("SIREN" + blanks(9)) << true << 201 << 3 << "SIREN";
    QTest::newRow("partition 2, no index") << hex("10 0000 0066") + labelWritesUtf16("UPSTAIRS BEDRO") << true << 102 << -1
                                           << "UPSTAIRS BEDRO";
    QTest::newRow("fire zone") << hex("10 0000 0041") + labelWritesUtf16("FIRE" + blanks(10)) << true << 65 << -1 << "FIRE";
    QTest::newRow("an empty label") << hex("20 0000 0001 0002") + labelWritesUtf16(blanks(14)) << true << 1 << 2 << "";
    // From here parse must return false. The Write is then not compared, so the id, index and text
    // columns of these rows are never read.
    QTest::newRow("option write (marked)") << hex("98 0000 0015 04 00") << false << 0 << 0 << "";
    QTest::newRow("label store's write (flag)") << hex("18 0000 0005") + labelWritesUtf16("FRONT DOOR    ") << false << 0 << 0
                                                << "";
    QTest::newRow("with a count") << hex("12 0000 0001 02 0041 0042") << false << 0 << 0 << "";
    QTest::newRow("path not from section 0") << hex("10 0005 0001") + labelWritesUtf16("X") << false << 0 << 0 << "";
    QTest::newRow("cut short") << hex("20 0000 00") << false << 0 << 0 << "";
    QTest::newRow("half a character") << hex("10 0000 0041 0046 00") << false << 0 << 0 << "";
    QTest::newRow("empty") << QByteArray() << false << 0 << 0 << "";
}

void TestLabelWrites::parse()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, isLabel);
    QFETCH(int, id);
    QFETCH(int, index);
    QFETCH(QString, text);

    LabelWrites::Write write;
    QCOMPARE(LabelWrites::parse(data, &write), isLabel);
    // A refused parse leaves nothing to compare, since the Write's fields carry no meaning then.
    if (!isLabel)
        return;
    QCOMPARE(write.id, id);
    QCOMPARE(write.index, index);
    QCOMPARE(write.text, text);
}

void TestLabelWrites::keptAndReturnedByLaterBroadcasts_data()
{
    QTest::addColumn<QByteArray>("write");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("broadcast");

    // The write is answered with a Command Response carrying its seq 0x0A and code 0. A Command
    // Request for the label's broadcast section then gets the stored text back, without the
    // trailing blanks of the write.
    QTest::newRow("zone 1")
        << hex("0722 0A 20 0000 0001 0001") + labelWritesUtf16("Front & Back  ")
        << "K>P 0722 Write Configuration seq=10 label=1 index=1 text=\"Front & Back\""
        << hex("0800 0B 0771 01D1 0101 0101")
        << hex("0771 01D1 0101 0101 0118") + labelWritesUtf16("Front & Back");
    QTest::newRow("partition 2")
        << hex("0722 0A 10 0000 0066") + labelWritesUtf16("Upstairs")
        << "K>P 0722 Write Configuration seq=10 label=102 text=\"Upstairs\""
        << hex("0800 0B 0771 01D3 0102 0102")
        << hex("0771 01D3 0102 0102 0110") + labelWritesUtf16("Upstairs");
}

void TestLabelWrites::keptAndReturnedByLaterBroadcasts()
{
    QFETCH(QByteArray, write);
    QFETCH(QString, line);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, broadcast);

    FakePacketDevice link;
    PanelSimulator simulator(panelsim::PanelConfig::builtIn());
    simulator.attach(&link);
    QSignalSpy traffic(&simulator, &PanelSimulator::traffic);

    link.inject(write);
    // A label write draws exactly one frame, the Command Response, and nothing else.
    QCOMPARE(link.written, QList<QByteArray>{hex("0502 0A 00")});
    QVERIFY(traffic.count() >= 1);
    // endsWith lets the traffic line carry any prefix before the direction marker; on failure the
    // QVERIFY2 message prints the whole line.
    QVERIFY2(traffic.first().first().toString().endsWith(line), qPrintable(traffic.first().first().toString()));

    link.written.clear();
    link.inject(request);
    // value(0) gives an empty array when nothing was written. Comparing the hex with spaces makes
    // a failure show readable bytes.
    QCOMPARE(link.written.value(0).toHex(' '), broadcast.toHex(' '));
}

void TestLabelWrites::outputAndSystemLabelsAreKept()
{
    FakePacketDevice link;
    panelsim::PanelModel model = panelsim::PanelConfig::builtIn();
    // Four outputs per partition give output 3 of partition 2 a place to live. Clearing
    // systemLabels leaves only what the writes below store, so the map comparisons are exact.
    model.outputs = 4;
    model.systemLabels.clear();
    PanelSimulator simulator(model);
    simulator.attach(&link);
    // Label 0xCA is 202, one past the 201 that parse reads as partition 1's outputs, so the index
    // 3 lands in partition 2's outputLabels.
    link.inject(hex("0722 01 20 0000 00CA 0003") + labelWritesUtf16("Siren" + blanks(9)));    // output 3 of partition 2
    link.inject(hex("0722 02 10 0000 0041") + labelWritesUtf16("Fire" + blanks(10)));         // fire zone
    link.inject(hex("0722 03 10 0000 0043") + labelWritesUtf16("Alarm while     armed"));     // alarm while armed
    link.inject(hex("0722 04 10 0000 0042") + labelWritesUtf16("Not armed" + blanks(7)));     // failed to arm
    // Each write is answered in order, with its own seq and code 0.
    QCOMPARE(link.written, (QList<QByteArray>{hex("0502 01 00"), hex("0502 02 00"), hex("0502 03 00"),
                                              hex("0502 04 00")}));
    QCOMPARE(simulator.model().partition(2)->outputLabels, (QMap<int, QString>{{3, "Siren"}}));
    QCOMPARE(simulator.model().systemLabels,
             (QMap<int, QString>{{65, "Fire"}, {66, "Not armed"}, {67, "Alarm while     armed"}}));

    // Each comes back in its broadcast section: 212 item (2 - 1) * 4 + 3,
    // 210 (the fire zone) and 215 (alarm while armed) as item 1.
    link.written.clear();
    link.inject(hex("0800 05 0771 01D4 0107 0107"));
    link.inject(hex("0800 06 0771 01D2 0101 0101"));
    link.inject(hex("0800 07 0771 01D7 0101 0101"));
    QCOMPARE(link.written, (QList<QByteArray>{hex("0771 01D4 0107 0107 010A") + labelWritesUtf16("Siren"),
                                              hex("0771 01D2 0101 0101 0108") + labelWritesUtf16("Fire"),
                                              hex("0771 01D7 0101 0101 012A") + labelWritesUtf16("Alarm while     armed")}));
}

void TestLabelWrites::unknownLabelIsAnsweredAndLogged_data()
{
    QTest::addColumn<QByteArray>("write");
    QTest::addColumn<QString>("warning");

    // Per the row names, the built-in panel has 16 zones, two partitions and no outputs. Any id or
    // index outside that draws this exact warning, with index -1 when the write carried none.
    QTest::newRow("label 300") << hex("0722 05 10 0000 012C") + labelWritesUtf16("X")
                               << "panelsim: write of label 300 index -1, which the panel does not have, not kept";
    QTest::newRow("zone 99 of a 16-zone panel") << hex("0722 05 20 0000 0001 0063") + labelWritesUtf16("X")
                                                << "panelsim: write of label 1 index 99, which the panel does not have, not kept";
    QTest::newRow("partition 3 of two") << hex("0722 05 10 0000 0067") + labelWritesUtf16("X")
                                        << "panelsim: write of label 103 index -1, which the panel does not have, not kept";
    QTest::newRow("output 5") << hex("0722 05 20 0000 00C9 0005") + labelWritesUtf16("X")
                              << "panelsim: write of label 201 index 5, which the panel does not have, not kept";
    QTest::newRow("output 1 of a panel without outputs") << hex("0722 05 20 0000 00C9 0001") + labelWritesUtf16("X")
                              << "panelsim: write of label 201 index 1, which the panel does not have, not kept";
}

void TestLabelWrites::unknownLabelIsAnsweredAndLogged()
{
    QFETCH(QByteArray, write);
    QFETCH(QString, warning);

    FakePacketDevice link;
    const panelsim::PanelModel before = panelsim::PanelConfig::builtIn();
    PanelSimulator simulator(before);
    simulator.attach(&link);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    link.inject(write);
    // An unknown label write is still answered with code 0; only its content is discarded.
    QCOMPARE(link.written, QList<QByteArray>{hex("0502 05 00")});
    // The four places where a wrongly kept label could land are compared against an untouched
    // built-in model.
    QCOMPARE(simulator.model().zone(1)->label, before.zone(1)->label);
    QCOMPARE(simulator.model().partition(1)->label, before.partition(1)->label);
    QCOMPARE(simulator.model().partition(1)->outputLabels, before.partition(1)->outputLabels);
    QCOMPARE(simulator.model().systemLabels, before.systemLabels);
}

void TestLabelWrites::otherWritesAreTakenNotKept()
{
    FakePacketDevice link;
    PanelSimulator simulator(panelsim::PanelConfig::builtIn());
    simulator.attach(&link);
    QSignalSpy traffic(&simulator, &PanelSimulator::traffic);
    // The 0x98 form, which parse refuses, is answered just like a label write.
    link.inject(hex("0722 06 98 0000 0015 04 00"));
    QCOMPARE(link.written, QList<QByteArray>{hex("0502 06 00")});
    const QString line = traffic.first().first().toString();
    // A write that is not a label is logged by its length alone: 98 0000 0015 04 00 is 7 bytes.
    QVERIFY2(line.endsWith("K>P 0722 Write Configuration seq=6 (7 bytes)"), qPrintable(line));
    // Zone 1's label must still match the built-in one, so nothing of the option write reached the
    // model.
    QCOMPARE(simulator.model().zone(1)->label, panelsim::PanelConfig::builtIn().zone(1)->label);
}

KEYPAD_TEST_MAIN(TestLabelWrites)
#include "tst_LabelWrites.moc"
