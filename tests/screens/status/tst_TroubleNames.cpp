/*
 * Checks the shared TroubleNames table that turns trouble codes into display text. The first test
 * checks that the table holds 99 entries and that instance() returns the same object each time. A
 * data-driven test then checks the name for each entry. Codes the table lacks are checked next:
 * each gets a name built from its parts, logs its code, and does not change the table. The last
 * test checks how zoneDetails maps a word of flag bits to six trouble codes, in bit order.
 */
#include "screens/status/TroubleNames.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

// Each private slot runs as a test case, and each *_data slot supplies the rows for the test that
// shares its name.
class TestTroubleNames : public QObject
{
    Q_OBJECT

private slots:
    void tableHoldsEveryTrouble();
    void names_data();
    void names();
    void unknownCodeIsNamedByItsNumberAndDevice_data();
    void unknownCodeIsNamedByItsNumberAndDevice();
    void zoneDetailsInBitOrder_data();
    void zoneDetailsInBitOrder();
};

void TestTroubleNames::tableHoldsEveryTrouble()
{
    const TroubleNames& names = TroubleNames::instance();
    // 99 is the number of rows in names_data, so a table with one entry more or less fails here
    // before any name is compared.
    QCOMPARE(names.size(), 99);
    // The same address on a second call shows that instance() hands out one shared table and does
    // not build a new one each time.
    QCOMPARE(&TroubleNames::instance(), &names);
}

void TestTroubleNames::names_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    // Every entry of the table, main troubles, panel troubles, then device
    // troubles by device type: with the size check above, the table holds
    // these 99 names and no others.
    QTest::newRow("main 0x20000001") << 0x20000001 << "Device Tampers";
    QTest::newRow("main 0x20000002") << 0x20000002 << "Device Faults";
    QTest::newRow("main 0x20000003") << 0x20000003 << "Device Battery";
    QTest::newRow("main 0x20000004") << 0x20000004 << "RF Delinquency";
    QTest::newRow("main 0x2000000C") << 0x2000000C << "Not Networked";
    QTest::newRow("main 0x20000021") << 0x20000021 << "Service Required";
    QTest::newRow("main 0x20000022") << 0x20000022 << "Communications";
    QTest::newRow("main 0x20000080") << 0x20000080 << "Module Supervisory";
    QTest::newRow("main 0x20000081") << 0x20000081 << "Module Tampers";
    QTest::newRow("main 0x20000084") << 0x20000084 << "AC Trouble";
    QTest::newRow("main 0x20000086") << 0x20000086 << "Battery Trouble";
    QTest::newRow("main 0x2000008A") << 0x2000008A << "Bus Voltage";
    // Codes below 0x10000 without the 0x20000000 bit are panel troubles: two-line names, the
    // second line naming the place, here "Receiver *" or "System".
    QTest::newRow("panel 0x5") << 0x5 << "FTC Trouble\nReceiver *";
    QTest::newRow("panel 0x30") << 0x30 << "Service Req.\nBell Circuit";
    QTest::newRow("panel 0x35") << 0x35 << "Service Req.\nRF Jam";
    QTest::newRow("panel 0x37") << 0x37 << "Fire Trouble";
    QTest::newRow("panel 0x38") << 0x38 << "CO Trouble";
    QTest::newRow("panel 0x3A") << 0x3A << "Service Req.\nOutput Fault";
    QTest::newRow("panel 0x3B") << 0x3B << "TLM Trouble\nSystem";
    QTest::newRow("panel 0x3F") << 0x3F << "Service Req.\nLoss of Clock *";
    QTest::newRow("panel 0x84") << 0x84 << "AC Trouble\nSystem";
    QTest::newRow("panel 0x86") << 0x86 << "Low Battery\nSystem";
    QTest::newRow("panel 0x87") << 0x87 << "No Battery\nSystem";
    QTest::newRow("panel 0x88") << 0x88 << "Batt. Charger\nSystem";
    QTest::newRow("panel 0x8C") << 0x8C << "Service Req.\nAux. Supply";
    QTest::newRow("panel 0x90") << 0x90 << "Gas Trouble";
    QTest::newRow("panel 0x91") << 0x91 << "Heat Trouble";
    QTest::newRow("panel 0x92") << 0x92 << "Freeze Trouble";
    QTest::newRow("panel 0x93") << 0x93 << "Probe Disconnected";
    // In the device rows the device type sits from bit 16 up and the trouble number in the low
    // bits, so 0x10001 and 0x20001 share trouble 1 ("Device Tamper") on zone and keypad. The
    // second line changes with the type.
    QTest::newRow("device 0x10001") << 0x10001 << "Device Tamper\nZone *";
    QTest::newRow("device 0x10002") << 0x10002 << "Device Faults\nZone *";
    QTest::newRow("device 0x10003") << 0x10003 << "Device Battery\nZone *";
    QTest::newRow("device 0x10004") << 0x10004 << "RF Delinquency\nZone *";
    QTest::newRow("device 0x10009") << 0x10009 << "AC Trouble\nZone *";
    QTest::newRow("device 0x1000C") << 0x1000C << "Not Networked\nZone *";
    QTest::newRow("device 0x20001") << 0x20001 << "Device Tamper\nKeypad *";
    QTest::newRow("device 0x20002") << 0x20002 << "Device Faults\nKeypad *";
    QTest::newRow("device 0x20003") << 0x20003 << "Device Battery\nKeypad *";
    QTest::newRow("device 0x20004") << 0x20004 << "RF Delinquency\nKeypad *";
    QTest::newRow("device 0x20009") << 0x20009 << "AC Trouble\nKeypad *";
    QTest::newRow("device 0x2000C") << 0x2000C << "Not Networked\nKeypad *";
    QTest::newRow("device 0x20080") << 0x20080 << "Module Superv.\nKeypad *";
    QTest::newRow("device 0x20081") << 0x20081 << "Module Tamper\nKeypad *";
    QTest::newRow("device 0x2008A") << 0x2008A << "Bus Voltage\nKeypad *";
    QTest::newRow("device 0x30001") << 0x30001 << "Device Tamper\nSiren *";
    QTest::newRow("device 0x30002") << 0x30002 << "Device Faults\nSiren *";
    QTest::newRow("device 0x30003") << 0x30003 << "Device Battery\nSiren *";
    QTest::newRow("device 0x30004") << 0x30004 << "RF Delinquency\nSiren *";
    QTest::newRow("device 0x30009") << 0x30009 << "AC Trouble\nSiren *";
    QTest::newRow("device 0x3000C") << 0x3000C << "Not Networked\nSiren *";
    QTest::newRow("device 0x40003") << 0x40003 << "Device Battery\nFob *";
    QTest::newRow("device 0x4000C") << 0x4000C << "Not Networked\nFob *";
    QTest::newRow("device 0x60001") << 0x60001 << "Device Tamper\nRepeater *";
    QTest::newRow("device 0x60002") << 0x60002 << "Device Faults\nRepeater *";
    QTest::newRow("device 0x60003") << 0x60003 << "Device Battery\nRepeater *";
    QTest::newRow("device 0x60004") << 0x60004 << "RF Delinquency\nRepeater *";
    QTest::newRow("device 0x60009") << 0x60009 << "AC Trouble\nRepeater *";
    QTest::newRow("device 0x6000C") << 0x6000C << "Not Networked\nRepeater *";
    QTest::newRow("device 0x100080") << 0x100080 << "Module Superv.\nAML Exp *";
    QTest::newRow("device 0x100081") << 0x100081 << "Module Tamper\nAML Exp *";
    // Whether a second line ends in " *" varies by entry, even within one device type, so each
    // text is compared exactly as written.
    QTest::newRow("device 0x10008A") << 0x10008A << "Bus Voltage\nAML Exp";
    QTest::newRow("device 0x120080") << 0x120080 << "Module Superv.\nZone Exp *";
    QTest::newRow("device 0x120081") << 0x120081 << "Module Tamper\nZone Exp *";
    QTest::newRow("device 0x12008A") << 0x12008A << "Bus Voltage\nZone Exp *";
    QTest::newRow("device 0x130080") << 0x130080 << "Module Superv.\nSANDERLY *";
    QTest::newRow("device 0x130081") << 0x130081 << "Module Tamper\nSANDERLY *";
    QTest::newRow("device 0x13008A") << 0x13008A << "Bus Voltage\nSANDERLY";
    QTest::newRow("device 0x140080") << 0x140080 << "Module Superv.\nPower Sup *";
    QTest::newRow("device 0x140081") << 0x140081 << "Module Tamper\nPower Sup *";
    QTest::newRow("device 0x140084") << 0x140084 << "AC Trouble\nPower Supply *";
    QTest::newRow("device 0x140086") << 0x140086 << "Low Battery\nPower Supply *";
    QTest::newRow("device 0x140087") << 0x140087 << "No Battery\nPower Supply *";
    QTest::newRow("device 0x140088") << 0x140088 << "Batt. Charger\nPower Supply *";
    QTest::newRow("device 0x14008A") << 0x14008A << "Bus Voltage\nPower Supply *";
    QTest::newRow("device 0x150080") << 0x150080 << "Module Superv.\nHigh Cur O/P *";
    QTest::newRow("device 0x150081") << 0x150081 << "Module Tamper\nHigh Cur O/P *";
    QTest::newRow("device 0x150084") << 0x150084 << "AC Trouble\nHigh Cur O/P *";
    QTest::newRow("device 0x150086") << 0x150086 << "Low Battery\nHigh Cur O/P *";
    QTest::newRow("device 0x150087") << 0x150087 << "No Battery\nHigh Cur O/P *";
    QTest::newRow("device 0x150088") << 0x150088 << "Batt. Charger\nHigh Cur O/P *";
    QTest::newRow("device 0x15008A") << 0x15008A << "Bus Voltage\nHigh Cur O/P *";
    QTest::newRow("device 0x160080") << 0x160080 << "Module Superv.\nOutput Exp *";
    QTest::newRow("device 0x160081") << 0x160081 << "Module Tamper\nOutput Exp *";
    QTest::newRow("device 0x16008A") << 0x16008A << "Bus Voltage\nOutput Exp";
    QTest::newRow("device 0x170080") << 0x170080 << "Module Superv.\nPrinter";
    QTest::newRow("device 0x170081") << 0x170081 << "Module Tamper\nPrinter";
    QTest::newRow("device 0x17008A") << 0x17008A << "Bus Voltage\nPrinter";
    QTest::newRow("device 0x190001") << 0x190001 << "Device Tamper\nAudio Station *";
    QTest::newRow("device 0x190080") << 0x190080 << "Module Superv.\nAudio Exp";
    QTest::newRow("device 0x190081") << 0x190081 << "Module Tamper\nAudio Exp";
    QTest::newRow("device 0x19008A") << 0x19008A << "Bus Voltage\nAudio Exp";
    QTest::newRow("device 0x1C0005") << 0x1C0005 << "Alt.Comm FTC\nReceiver *";
    QTest::newRow("device 0x1C0006") << 0x1C0006 << "Receiver Trb\nReceiver *";
    QTest::newRow("device 0x1C0008") << 0x1C0008 << "Supervision Trb\nReceiver *";
    QTest::newRow("device 0x1C0050") << 0x1C0050 << "SIM Lock\nAlternate Comm.";
    QTest::newRow("device 0x1C0055") << 0x1C0055 << "Cell Trouble\nAlternate Comm.";
    QTest::newRow("device 0x1C0060") << 0x1C0060 << "Ethernet Trb\nAlternate Comm.";
    QTest::newRow("device 0x1C0080") << 0x1C0080 << "Fault\nAlternate Comm.";
    QTest::newRow("device 0x1C0081") << 0x1C0081 << "Module Tamper\nAlternate Comm.";
}

void TestTroubleNames::names()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    // text() must return the table string exactly, including the line break, for every listed
    // code.
    QCOMPARE(TroubleNames::instance().text(code), text);
}

void TestTroubleNames::unknownCodeIsNamedByItsNumberAndDevice_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    // A trouble number keeps its meaning on a device type whose table
    // lacks it; a number or device type nothing names shows as a number.
    QTest::newRow("fob tamper") << 0x40001 << "Device Tamper\nFob";
    QTest::newRow("siren bus voltage") << 0x3008A << "Bus Voltage\nSiren";
    QTest::newRow("panel service") << 0x21 << "Service Required\nSystem";
    // 0x1D0001 holds device type 0x1D, which is 29, and trouble 1. The trouble keeps its name
    // "Device Tamper", and the unnamed type shows as "Device Type 29".
    QTest::newRow("unknown device type") << 0x1D0001 << "Device Tamper\nDevice Type 29";
    // 0x10045 is zone type 1 with trouble 0x45, which is 69. Nothing names 69, so the first line
    // reads "Trouble 69" and the second still reads "Zone".
    QTest::newRow("unknown number") << 0x10045 << "Trouble 69\nZone";
    // With the 0x20000000 bit set, the result is the single-line main name for trouble 1, and the
    // device type 1 in bits 16 up adds no second line.
    QTest::newRow("main flag on a device trouble") << 0x20010001 << "Device Tamper";
    QTest::newRow("unknown main") << 0x20000045 << "Trouble 69";
}

void TestTroubleNames::unknownCodeIsNamedByItsNumberAndDevice()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    const TroubleNames& names = TroubleNames::instance();
    LogCapture log(QStringLiteral("screens.debug=true"));
    // Every row must be a code the table lacks, or the fallback path would not be the one under
    // test.
    QVERIFY(!names.contains(code));
    QCOMPARE(names.text(code), text);
    // A second call must give the same text, so a built name stays the same from call to call.
    QCOMPARE(names.text(code), text);
    // Logged, and the table stays as it was.
    QVERIFY(!log.matching(QStringLiteral("0x%1").arg(code, 0, 16)).isEmpty());
    // The built name is not added to the table: contains() is still false and the size stays at
    // 99.
    QVERIFY(!names.contains(code));
    QCOMPARE(names.size(), 99);
}

void TestTroubleNames::zoneDetailsInBitOrder_data()
{
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<QList<int>>("codes");

    // With no bits set, all six slots hold 0, so the result always has six entries and unused
    // slots are zero.
    QTest::newRow("none") << quint32(0) << QList<int>{0, 0, 0, 0, 0, 0};
    // 0x21 sets bit 0 and bit 5. Bit 0 gives 0x90 and bit 5 gives 0x37, packed from the front in
    // that order, with the other four slots left at 0.
    QTest::newRow("gas and fire") << quint32(0x21) << QList<int>{0x90, 0x37, 0, 0, 0, 0};
    // 0xFF sets bits 0 to 7. Bits 0 to 5 give the six codes in order, and bits 6 and 7 add nothing
    // because there are only six slots.
    QTest::newRow("all six, and higher bits ignored") << quint32(0xFF)
                                                      << QList<int>{0x90, 0x91, 0x38, 0x92, 0x93, 0x37};
    // 0x14 sets bit 2 (0x38) and bit 4 (0x93). The skipped bits 0, 1 and 3 leave no gaps, since
    // codes are packed into the first slots.
    QTest::newRow("CO and probe") << quint32(0x14) << QList<int>{0x38, 0x93, 0, 0, 0, 0};
}

void TestTroubleNames::zoneDetailsInBitOrder()
{
    QFETCH(quint32, flags);
    QFETCH(QList<int>, codes);
    const auto details = TroubleNames::zoneDetails(flags);
    // The details are copied into a QList<int> so the whole sequence, order and zero padding
    // included, is compared in one QCOMPARE.
    QCOMPARE(QList<int>(details.begin(), details.end()), codes);
}

KEYPAD_TEST_MAIN(TestTroubleNames)
#include "tst_TroubleNames.moc"
