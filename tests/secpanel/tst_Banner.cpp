/*
 * Checks secpanel::Banner, which stores up to four text lines with durations by line number and
 * hands out as many as its line count says. setLine stores a line numbered one to four and raises
 * the count. setLineCount narrows the count only for values one to four, and lines() never returns
 * more than four. The last test checks that a Banner held in a QVariant keeps its own copy.
 */
#include "secpanel/Banner.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

using secpanel::Banner;
using secpanel::BannerLine;

class TestBanner : public QObject
{
    Q_OBJECT

private slots:
    void publishesCountedLinesInOrder();
    void refusesLineNumbersOutsideOneToFour_data();
    void refusesLineNumbersOutsideOneToFour();
    void keepsLowSixteenBitsOfDuration();
    void lineCountOutsideRangeIsIgnored();
    void clearEmptiesEveryLine();
    void neverHandsOutMoreThanFourLines();
    void travelsByValueThroughQVariant();
};

void TestBanner::publishesCountedLinesInOrder()
{
    // A new banner has a count of zero, so lines() is empty.
    Banner banner;
    QVERIFY(banner.lines().isEmpty());
    banner.setLine(10, "first", 1);
    banner.setLine(20, "second", 2);
    banner.setLineCount(2);
    const QList<BannerLine> lines = banner.lines();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).text, QString("first"));
    QCOMPARE(lines.at(0).duration, quint16(10));
    QCOMPARE(lines.at(1).text, QString("second"));
    QCOMPARE(lines.at(1).duration, quint16(20));
}

void TestBanner::refusesLineNumbersOutsideOneToFour_data()
{
    QTest::addColumn<int>("line");
    QTest::newRow("0") << 0;
    QTest::newRow("5") << 5;
    QTest::newRow("-1") << -1;
}

void TestBanner::refusesLineNumbersOutsideOneToFour()
{
    QFETCH(int, line);
    Banner banner;
    // A refused line number logs this warning and stores nothing; setLineCount(4) then shows every
    // slot still empty.
    QTest::ignoreMessage(QtWarningMsg, "Banner line number exceeds capacity! Not adding to banner data.");
    banner.setLine(5, "lost", line);
    QVERIFY(banner.lines().isEmpty());
    banner.setLineCount(4);
    for (const BannerLine& entry : banner.lines())
        QVERIFY(entry.text.isEmpty());
}

void TestBanner::keepsLowSixteenBitsOfDuration()
{
    Banner banner;
    banner.setLine(70000, "long", 1);
    // Only the low sixteen bits are kept: 70000 - 65536 = 4464.
    QCOMPARE(banner.lines().at(0).duration, quint16(4464));
}

void TestBanner::lineCountOutsideRangeIsIgnored()
{
    Banner banner;
    banner.setLine(1, "a", 1);
    banner.setLine(1, "b", 2);
    banner.setLine(1, "c", 3);
    // Zero and five are ignored, leaving the count of three from the three setLine calls; one
    // narrows it.
    banner.setLineCount(0);
    QCOMPARE(banner.lines().size(), 3);
    banner.setLineCount(5);
    QCOMPARE(banner.lines().size(), 3);
    banner.setLineCount(1);
    QCOMPARE(banner.lines().size(), 1);
}

void TestBanner::clearEmptiesEveryLine()
{
    Banner banner;
    banner.setLine(3, "a", 1);
    banner.setLine(4, "b", 4);
    banner.clear();
    QVERIFY(banner.lines().isEmpty());
    banner.setLineCount(4);
    for (const BannerLine& entry : banner.lines()) {
        QCOMPARE(entry.duration, quint16(0));
        QVERIFY(entry.text.isEmpty());
    }
}

void TestBanner::neverHandsOutMoreThanFourLines()
{
    // Lines stored again before the message completes raise the count past
    // four; a completing line with a bad number leaves that count in place.
    Banner banner;
    // Six stores raise the count to six, though only four slots exist.
    for (int line : {1, 2, 3, 4, 1, 2})
        banner.setLine(1, QString::number(line), line);
    QTest::ignoreMessage(QtWarningMsg, "Banner line number exceeds capacity! Not adding to banner data.");
    banner.setLine(1, "five", 5);
    banner.setLineCount(5);
    QCOMPARE(banner.lines().size(), 4);
}

void TestBanner::travelsByValueThroughQVariant()
{
    Banner banner;
    banner.setLine(7, "copy", 1);
    const QVariant v = QVariant::fromValue(banner);
    // Clearing the original after the copy must not reach the banner inside the variant.
    banner.clear();
    const QList<BannerLine> lines = v.value<Banner>().lines();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.at(0).text, QString("copy"));
}

KEYPAD_TEST_GUILESS_MAIN(TestBanner)
#include "tst_Banner.moc"
