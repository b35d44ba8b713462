#include "screens/status/TroubleNames.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

class TestTroubleNames : public QObject
{
    Q_OBJECT

private slots:
    void tableHoldsEveryTrouble();
    void names_data();
    void names();
    void unknownCodeHasNoNameAndLeavesTheTable();
    void zoneDetailsInBitOrder_data();
    void zoneDetailsInBitOrder();
};

void TestTroubleNames::tableHoldsEveryTrouble()
{
    const TroubleNames& names = TroubleNames::instance();
    QCOMPARE(names.size(), 99);
    QCOMPARE(&TroubleNames::instance(), &names);
}

void TestTroubleNames::names_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("main: device tampers") << 0x20000001 << "Device Tampers";
    QTest::newRow("main: service required") << 0x20000021 << "Service Required";
    QTest::newRow("main: AC") << 0x20000084 << "AC Trouble";
    QTest::newRow("main: bus voltage") << 0x2000008A << "Bus Voltage";
    QTest::newRow("panel: FTC") << 0x05 << "FTC Trouble\nReceiver *";
    QTest::newRow("panel: loss of clock") << 0x3F << "Service Req.\nLoss of Clock *";
    QTest::newRow("panel: AC") << 0x84 << "AC Trouble\nSystem";
    QTest::newRow("panel: probe") << 0x93 << "Probe Disconnected";
    QTest::newRow("zone tamper") << 0x10001 << "Device Tamper\nZone *";
    QTest::newRow("keypad bus voltage") << 0x2008A << "Bus Voltage\nKeypad *";
    QTest::newRow("fob battery") << 0x40003 << "Device Battery\nFob *";
    QTest::newRow("AML bus voltage, no star") << 0x10008A << "Bus Voltage\nAML Exp";
    QTest::newRow("power supply charger") << 0x140088 << "Batt. Charger\nPower Supply *";
    QTest::newRow("printer tamper") << 0x170081 << "Module Tamper\nPrinter";
    QTest::newRow("audio station tamper") << 0x190001 << "Device Tamper\nAudio Station *";
    QTest::newRow("communicator fault") << 0x1C0080 << "Fault\nAlternate Comm.";
}

void TestTroubleNames::names()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(TroubleNames::instance().text(code), text);
}

void TestTroubleNames::unknownCodeHasNoNameAndLeavesTheTable()
{
    const TroubleNames& names = TroubleNames::instance();
    LogCapture log(QStringLiteral("screens.debug=true"));
    // A panel trouble the table does not name, a device type it does not
    // know, the main flag on a device trouble.
    for (const int code : {0x21, 0x1D0001, 0x20010001}) {
        QVERIFY(!names.contains(code));
        QCOMPARE(names.text(code), QString());
        QCOMPARE(names.text(code), QString());
    }
    QCOMPARE(names.size(), 99);
    QVERIFY(!log.matching(QStringLiteral("0x1d0001")).isEmpty());
}

void TestTroubleNames::zoneDetailsInBitOrder_data()
{
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<QList<int>>("codes");

    QTest::newRow("none") << quint32(0) << QList<int>{0, 0, 0, 0, 0, 0};
    QTest::newRow("gas and fire") << quint32(0x21) << QList<int>{0x90, 0x37, 0, 0, 0, 0};
    QTest::newRow("all six, and higher bits ignored") << quint32(0xFF)
                                                      << QList<int>{0x90, 0x91, 0x38, 0x92, 0x93, 0x37};
    QTest::newRow("CO and probe") << quint32(0x14) << QList<int>{0x38, 0x93, 0, 0, 0, 0};
}

void TestTroubleNames::zoneDetailsInBitOrder()
{
    QFETCH(quint32, flags);
    QFETCH(QList<int>, codes);
    const auto details = TroubleNames::zoneDetails(flags);
    QCOMPARE(QList<int>(details.begin(), details.end()), codes);
}

KEYPAD_TEST_MAIN(TestTroubleNames)
#include "tst_TroubleNames.moc"
