#include "app/framework/TextFit.h"
#include "tests/support/LongNames.h"
#include "tests/support/TestRegistry.h"

#include <QFontInfo>
#include <QLabel>
#include <QtTest>

namespace {

constexpr int FullPx = 20;
constexpr int LeastPx = 14;

QFont at(int px)
{
    QFont font;
    font.setBold(true);
    font.setPixelSize(px);
    return font;
}

// The height of lines lines of the font, as they are drawn.
int linesHigh(const QFont& font, int lines)
{
    const QString text = QStringLiteral("X\n").repeated(lines).chopped(1);
    return QFontMetrics(font).boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft | Qt::AlignTop, text).height();
}

} // namespace

class TestTextFit : public QObject
{
    Q_OBJECT

private slots:
    void fitting_data();
    void fitting();
    void labelKeepsItsFormsSheetButTheSize();
};

void TestTextFit::fitting_data()
{
    QTest::addColumn<QString>("text");
    // The box: wide enough for this text at the size given, high enough
    // for the lines given at the full size.
    QTest::addColumn<QString>("widthOf");
    QTest::addColumn<int>("widthPx");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QStringList>("shown");   // empty: ends in an ellipsis
    QTest::addColumn<int>("px");              // 0: between the least and the full size

    const QString w28(28, QLatin1Char('W'));
    const QString w14(14, QLatin1Char('W'));
    QTest::newRow("fits as it is") << w14 << w14 << FullPx << 1 << true << QStringList{w14} << FullPx;
    QTest::newRow("shrinks before it breaks a word")
        << w14 << w14 << FullPx - 2 << 2 << true << QStringList{w14} << 0;
    QTest::newRow("breaks at a blank before it shrinks")
        << "WWWWWW WWWWWWW" << "WWWWWWW" << FullPx << 2 << true << QStringList{"WWWWWW", "WWWWWWW"} << FullPx;
    QTest::newRow("a word too long at every size: two even lines")
        << w28 << w14 << FullPx << 2 << true << QStringList{w14, w14} << FullPx;
    QTest::newRow("one line too long at every size: an ellipsis")
        << w28 << w14 << FullPx << 2 << false << QStringList{} << LeastPx;
    QTest::newRow("no room for the lines: the last ends in an ellipsis")
        << w28 + w28 << w14 << FullPx << 2 << true << QStringList{} << LeastPx;
    QTest::newRow("more given lines than the box holds: smaller")
        << "WW\nWW\nWW\nWW\nWW" << "WW" << FullPx << 4 << false << QStringList{"WW", "WW", "WW", "WW", "WW"} << 0;
    QTest::newRow("every given line keeps a line")
        << w28 + "\nWW" << w14 << FullPx << 2 << true << QStringList{} << LeastPx;
}

// What fit() makes of a text in a box measured with the font's own metrics,
// so that it holds whatever fonts are installed: the lines as expected (or
// the start of the text and an ellipsis), each within the box.
void TestTextFit::fitting()
{
    QFETCH(QString, text);
    QFETCH(QString, widthOf);
    QFETCH(int, widthPx);
    QFETCH(int, lines);
    QFETCH(bool, wrap);
    QFETCH(QStringList, shown);
    QFETCH(int, px);

    const QSize box(TextFit::width(QFontMetrics(at(widthPx)), widthOf), linesHigh(at(FullPx), lines));
    const TextFit::Fitted fitted = TextFit::fit(text, at(FullPx), box, LeastPx, wrap);
    const int size = QFontInfo(fitted.font).pixelSize();
    if (px > 0)
        QCOMPARE(size, px);
    else
        QVERIFY2(size < FullPx && size >= LeastPx, qPrintable(QString::number(size)));
    QVERIFY(fitted.font.bold());
    const QFontMetrics metrics(fitted.font);
    const QStringList drawn = fitted.text.split(QLatin1Char('\n'));
    QVERIFY2(longnames::overflow(fitted.text, metrics, box, false).isEmpty(), qPrintable(fitted.text));
    if (shown.isEmpty()) {
        QVERIFY(!fitted.whole);
        QVERIFY2(fitted.text.contains(QChar(0x2026)), qPrintable(fitted.text));
        const QString start = longnames::withoutBlanks(fitted.text.left(fitted.text.indexOf(QChar(0x2026))));
        QVERIFY2(!start.isEmpty() && longnames::withoutBlanks(text).startsWith(start), qPrintable(fitted.text));
        // A line the text gave keeps a line of its own.
        if (text.contains(QLatin1Char('\n')))
            QCOMPARE(drawn.last(), text.section(QLatin1Char('\n'), -1));
    } else {
        QVERIFY(fitted.whole);
        QCOMPARE(drawn, shown);
    }
}

// A label drawn smaller keeps everything else its form's sheet gives it;
// a text that fits again takes the form's sheet back as it was.
void TestTextFit::labelKeepsItsFormsSheetButTheSize()
{
    QWidget page;
    page.setStyleSheet(QStringLiteral("QLabel { color: rgb(1, 2, 3); }"));
    QLabel label(&page);
    const QString form = QStringLiteral("font: bold %1px;").arg(FullPx);
    label.setStyleSheet(form);
    label.setWordWrap(true);
    const QString w14(14, QLatin1Char('W'));
    label.resize(TextFit::width(QFontMetrics(at(FullPx)), QString(10, QLatin1Char('W'))) + 2,
                 linesHigh(at(FullPx), 3) + 2);

    TextFit::show(&label, QStringLiteral("Shed"), LeastPx);
    QCOMPARE(label.styleSheet(), form);
    QCOMPARE(label.text(), QStringLiteral("Shed"));

    const TextFit::Fitted fitted = TextFit::show(&label, w14, LeastPx);
    const int px = QFontInfo(label.font()).pixelSize();
    QVERIFY2(px < FullPx && px >= LeastPx, qPrintable(QString::number(px)));
    QCOMPARE(px, QFontInfo(fitted.font).pixelSize());
    QVERIFY(label.font().bold());
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(1, 2, 3));
    QCOMPARE(label.text(), w14);

    TextFit::show(&label, QStringLiteral("Shed"), LeastPx);
    QCOMPARE(label.styleSheet(), form);
    QCOMPARE(QFontInfo(label.font()).pixelSize(), FullPx);
}

KEYPAD_TEST_MAIN(TestTextFit)
#include "tst_TextFit.moc"
