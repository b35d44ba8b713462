#include "secpanel/LabelLayout.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

using secpanel::LabelLayout;

// The panel's layout of a label: two display lines of length / 2, a word
// that would cross into the second starting it, the whole cut at length;
// and the held label as it shows on one line.
class TestLabelLayout : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void oneLineOfAPanelText_data();
    void oneLineOfAPanelText();
    void twoLinesOfAPanelText_data();
    void twoLinesOfAPanelText();
    void laidOutOrNotReadsAlike_data();
    void laidOutOrNotReadsAlike();
};

void TestLabelLayout::layout_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("held");
    QTest::addColumn<bool>("fits");
    // The held label where it shows on one line: the padding of the first
    // display line is one blank.
    QTest::addColumn<QString>("oneLine");

    // A zone's 56 bytes are 28 characters on two lines of 14.
    QTest::newRow("zone: a word across column 14 loses the tail")
        << "Living Room Window Sensor 12" << 28 << "Living Room   Window Sensor " << "Living Room   Window Sensor"
        << false << "Living Room Window Sensor";
    QTest::newRow("zone: the longest that keeps every character")
        << "Living Room Window Sensor" << 28 << "Living Room   Window Sensor" << "Living Room   Window Sensor"
        << true << "Living Room Window Sensor";
    QTest::newRow("zone: 28 characters without a crossing word")
        << "Kitchen Door Sensor Number 9" << 28 << "Kitchen Door  Sensor Number " << "Kitchen Door  Sensor Number"
        << false << "Kitchen Door Sensor Number";
    QTest::newRow("zone: a word ending at column 14 stays")
        << "UPSTAIRS HALL BACK DOOR" << 28 << "UPSTAIRS HALL BACK DOOR" << "UPSTAIRS HALL BACK DOOR" << true
        << "UPSTAIRS HALL BACK DOOR";
    QTest::newRow("zone: padded first line")
        << "Hall Motion Sensor Upper" << 28 << "Hall Motion   Sensor Upper" << "Hall Motion   Sensor Upper" << true
        << "Hall Motion Sensor Upper";
    QTest::newRow("zone: one word of 28")
        << QString(28, 'A') << 28 << QString(28, 'A') << QString(28, 'A') << true << QString(28, 'A');
    QTest::newRow("zone: one word of 29")
        << QString(29, 'A') << 28 << QString(28, 'A') << QString(28, 'A') << false << QString(28, 'A');
    // A partition's 28 bytes are 14 characters on two lines of 7.
    QTest::newRow("partition: 14 characters cut") << "Big Shed Two 3" << 14 << "Big    Shed Tw" << "Big    Shed Tw"
                                                  << false << "Big Shed Tw";
    QTest::newRow("partition: 14 characters kept") << "Warehouse East" << 14 << "Warehouse East"
                                                   << "Warehouse East" << true << "Warehouse East";
    QTest::newRow("partition: two short words")
        << "FRONT DOOR" << 14 << "FRONT  DOOR" << "FRONT  DOOR" << true << "FRONT DOOR";
    QTest::newRow("partition: padded first line")
        << "Main House" << 14 << "Main   House" << "Main   House" << true << "Main House";
    QTest::newRow("blanks only: the panel holds nothing") << "   " << 28 << QString(14, ' ') << "" << true << "";
    QTest::newRow("empty") << "" << 14 << QString(7, ' ') << "" << true << "";
    QTest::newRow("spaces collapse") << "  A   B " << 28 << "A B           " << "A B" << true << "A B";
    QTest::newRow("alarm while armed: lines of 16")
        << "Alarm while the system is armed" << 32 << "Alarm while the system is armed" << "Alarm while the system is armed"
        << true << "Alarm while the system is armed";
}

void TestLabelLayout::layout()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(QString, sent);
    QFETCH(QString, held);
    QFETCH(bool, fits);
    QFETCH(QString, oneLine);

    QCOMPARE(LabelLayout::sent(text, length), sent);
    QCOMPARE(LabelLayout::held(text, length), held);
    QCOMPARE(LabelLayout::fits(text, length), fits);
    // What the panel holds lays out as it was sent: a label read back and
    // written again is the same label.
    QCOMPARE(LabelLayout::held(held, length), held);
    QCOMPARE(LabelLayout::oneLine(held), oneLine);
    QCOMPARE(LabelLayout::oneLine(sent), oneLine);
}

void TestLabelLayout::oneLineOfAPanelText_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("oneLine");

    // Labels as a panel may send them, not only as the layout makes them.
    QTest::newRow("padded to the end") << "House          " << "House";
    QTest::newRow("leading blanks are the label's own") << "  House   Annexe  " << "  House Annexe";
    QTest::newRow("blanks only") << "              " << "";
    QTest::newRow("no blank") << "Garage" << "Garage";
}

void TestLabelLayout::oneLineOfAPanelText()
{
    QFETCH(QString, label);
    QFETCH(QString, oneLine);
    QCOMPARE(LabelLayout::oneLine(label), oneLine);
}

void TestLabelLayout::twoLinesOfAPanelText_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("twoLines");

    // Read as its text: a word that crosses column 14 starts the second line.
    QTest::newRow("not laid out: a word across column 14")
        << "North Bldg Loading Bay 01" << "North Bldg\nLoading Bay 01";
    QTest::newRow("not laid out: a word ending at column 14 and the next")
        << "Front Door Lobby West" << "Front Door\nLobby West";
    QTest::newRow("not laid out: a second line longer than 14")
        << "John Smith Senior Settings" << "John Smith\nSenior Settings";
    QTest::newRow("two full lines run together are one word")
        << "North BuildingLoading Bay 01" << "North\nBuildingLoading Bay 01";
    QTest::newRow("a first word longer than a line is broken at its end")
        << "Superintendents Office" << "Superintendent\ns Office";
    QTest::newRow("laid out by the keypad") << "North Building Loading Bay 0" << "North Building\nLoading Bay 0";
    QTest::newRow("padded first line") << "Hall Motion   Sensor Upper" << "Hall Motion\nSensor Upper";
    QTest::newRow("one word of 28") << QString(27, 'W') + "V" << QString(14, 'W') + "\n" + QString(13, 'W') + "V";
    QTest::newRow("one line") << "  Main   House" << "  Main House";
    QTest::newRow("blank first line") << QString(14, ' ') + "Loading Bay 01" << "Loading Bay 01";
    QTest::newRow("blanks only") << QString(28, ' ') << "";
}

void TestLabelLayout::twoLinesOfAPanelText()
{
    QFETCH(QString, label);
    QFETCH(QString, twoLines);
    QCOMPARE(LabelLayout::twoLines(label), twoLines);
}

void TestLabelLayout::laidOutOrNotReadsAlike_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("oneLine");
    QTest::addColumn<QString>("twoLines");

    QTest::newRow("a word across column 14")
        << "North Bldg Loading Bay 01" << "North Bldg Loading Bay 01" << "North Bldg\nLoading Bay 01";
    QTest::newRow("differing in the middle")
        << "Warehouse A East Dock" << "Warehouse A East Dock" << "Warehouse A\nEast Dock";
    QTest::newRow("a word ending at column 14")
        << "UPSTAIRS HALL BACK DOOR" << "UPSTAIRS HALL BACK DOOR" << "UPSTAIRS HALL\nBACK DOOR";
    QTest::newRow("one line") << "Garage" << "Garage" << "Garage";
}

// A label the panel holds laid out (as the keypad writes it) and one it
// holds as it was written read the same on one line and on two.
void TestLabelLayout::laidOutOrNotReadsAlike()
{
    QFETCH(QString, text);
    QFETCH(QString, oneLine);
    QFETCH(QString, twoLines);
    const QString laidOut = LabelLayout::held(text, 28);
    QCOMPARE(LabelLayout::oneLine(text), oneLine);
    QCOMPARE(LabelLayout::oneLine(laidOut), oneLine);
    QCOMPARE(LabelLayout::twoLines(text), twoLines);
    QCOMPARE(LabelLayout::twoLines(laidOut), twoLines);
}

KEYPAD_TEST_APPLESS_MAIN(TestLabelLayout)
#include "tst_LabelLayout.moc"
