#include "secpanel/LabelLayout.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

using secpanel::LabelLayout;

// The panel's layout of a label: two display lines of length / 2, a word
// that would cross into the second starting it, the whole cut at length.
class TestLabelLayout : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
};

void TestLabelLayout::layout_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("held");
    QTest::addColumn<bool>("fits");

    // A zone's 56 bytes are 28 characters on two lines of 14.
    QTest::newRow("zone: a word across column 14 loses the tail")
        << "Living Room Window Sensor 12" << 28 << "Living Room   Window Sensor " << "Living Room   Window Sensor"
        << false;
    QTest::newRow("zone: the longest that keeps every character")
        << "Living Room Window Sensor" << 28 << "Living Room   Window Sensor" << "Living Room   Window Sensor"
        << true;
    QTest::newRow("zone: 28 characters without a crossing word")
        << "Kitchen Door Sensor Number 9" << 28 << "Kitchen Door  Sensor Number " << "Kitchen Door  Sensor Number"
        << false;
    QTest::newRow("zone: a word ending at column 14 stays")
        << "UPSTAIRS HALL BACK DOOR" << 28 << "UPSTAIRS HALL BACK DOOR" << "UPSTAIRS HALL BACK DOOR" << true;
    QTest::newRow("zone: one word of 28") << QString(28, 'A') << 28 << QString(28, 'A') << QString(28, 'A') << true;
    QTest::newRow("zone: one word of 29") << QString(29, 'A') << 28 << QString(28, 'A') << QString(28, 'A') << false;
    // A partition's 28 bytes are 14 characters on two lines of 7.
    QTest::newRow("partition: 14 characters cut") << "Big Shed Two 3" << 14 << "Big    Shed Tw" << "Big    Shed Tw"
                                                  << false;
    QTest::newRow("partition: 14 characters kept") << "Warehouse East" << 14 << "Warehouse East"
                                                   << "Warehouse East" << true;
    QTest::newRow("partition: two short words") << "FRONT DOOR" << 14 << "FRONT  DOOR" << "FRONT  DOOR" << true;
    QTest::newRow("blanks only: the panel holds nothing") << "   " << 28 << QString(14, ' ') << "" << true;
    QTest::newRow("empty") << "" << 14 << QString(7, ' ') << "" << true;
    QTest::newRow("spaces collapse") << "  A   B " << 28 << "A B           " << "A B" << true;
    QTest::newRow("alarm while armed: lines of 16")
        << "Alarm while the system is armed" << 32 << "Alarm while the system is armed" << "Alarm while the system is armed"
        << true;
}

void TestLabelLayout::layout()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(QString, sent);
    QFETCH(QString, held);
    QFETCH(bool, fits);

    QCOMPARE(LabelLayout::sent(text, length), sent);
    QCOMPARE(LabelLayout::held(text, length), held);
    QCOMPARE(LabelLayout::fits(text, length), fits);
    // What the panel holds lays out as it was sent: a label read back and
    // written again is the same label.
    QCOMPARE(LabelLayout::held(held, length), held);
}

KEYPAD_TEST_APPLESS_MAIN(TestLabelLayout)
#include "tst_LabelLayout.moc"
