#include "app/framework/ImageButton.h"
#include "app/framework/LargeButton.h"
#include "app/framework/OptionButton.h"
#include "app/framework/SliderButton.h"
#include "app/framework/Style.h"
#include "tests/support/TestRegistry.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QtTest>

#include <algorithm>

namespace {

QPixmap solid(const QColor& colour)
{
    QPixmap pixmap(10, 10);
    pixmap.fill(colour);
    return pixmap;
}

// Where colour was drawn in image.
QRect areaOf(const QImage& image, QRgb colour)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                area |= QRect(x, y, 1, 1);
    return area;
}

// Keeps the text a push button was last drawn with, and its font.
class RecordingStyle : public QProxyStyle
{
public:
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override
    {
        if (!text.isEmpty()) {
            drawnText = text;
            drawnFont = painter->font();
        }
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
    }

    mutable QString drawnText;
    mutable QFont drawnFont;
};

} // namespace

class TestButtons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void imageButtonIconFollowsPressedAndChecked_data();
    void imageButtonIconFollowsPressedAndChecked();
    void largeButtonShrinksThenElidesCaptions_data();
    void largeButtonShrinksThenElidesCaptions();
    void largeButtonNeverSplitsADoubledAmpersand();
    void largeButtonShrinksUnderAStyleSheetFont();
    void sliderButtonStartsCheckedAndEnabled();
    void sliderButtonFollowsStateAtNextPaint_data();
    void sliderButtonFollowsStateAtNextPaint();
    void sliderButtonTogglesOnClick();
    void optionButtonShowsSwitchOfState();
};

void TestButtons::initTestCase()
{
    QApplication::setStyle(new Style);
}

void TestButtons::imageButtonIconFollowsPressedAndChecked_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("down");
    QTest::addColumn<bool>("on");

    QTest::newRow("released") << false << false << false;
    QTest::newRow("checked") << true << false << true;
    QTest::newRow("down") << false << true << true;
}

void TestButtons::imageButtonIconFollowsPressedAndChecked()
{
    QFETCH(bool, checked);
    QFETCH(bool, down);
    QFETCH(bool, on);

    QIcon icon;
    icon.addPixmap(solid(Qt::red), QIcon::Normal, QIcon::On);
    icon.addPixmap(solid(Qt::blue), QIcon::Normal, QIcon::Off);
    ImageButton button;
    button.resize(40, 40);
    button.setIcon(icon);
    button.setIconSize(QSize(10, 10));
    button.setCheckable(true);
    button.setChecked(checked);
    button.setDown(down);

    const QImage image = button.grab().toImage();
    const QRect unshifted(15, 0, 10, 10);
    const QPoint shift(button.style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, nullptr, &button),
                       button.style()->pixelMetric(QStyle::PM_ButtonShiftVertical, nullptr, &button));
    QVERIFY(!shift.isNull());   // else the shift could not be seen

    QCOMPARE(areaOf(image, qRgb(255, 0, 0)), on ? unshifted.translated(shift) : QRect());
    QCOMPARE(areaOf(image, qRgb(0, 0, 255)), on ? QRect() : unshifted);
}

void TestButtons::largeButtonShrinksThenElidesCaptions_data()
{
    QTest::addColumn<QString>("text");
    // The size at which the widest line just fits the key (the key is made
    // that wide); 0: wider than the key even at the least size.
    QTest::addColumn<int>("fitsAtPx");
    QTest::addColumn<QList<bool>>("elided");

    const QString longLine = "Automatically arm every partition at night";
    QTest::newRow("fits as it is") << "Zone\nStatus" << 25 << QList<bool>{false, false};
    QTest::newRow("shrinks to fit") << "Keypad Programming" << 21 << QList<bool>{false};
    QTest::newRow("all lines shrink with the widest")
        << "Zone\nKeypad Programming" << 20 << QList<bool>{false, false};
    QTest::newRow("too wide at the least size, first line")
        << longLine + "\nZone" << 0 << QList<bool>{true, false};
    QTest::newRow("too wide at the least size, second line")
        << "Zone\n" + longLine << 0 << QList<bool>{false, true};
    QTest::newRow("empty line kept") << "Zone\n\nStatus" << 25 << QList<bool>{false, false, false};
}

void TestButtons::largeButtonShrinksThenElidesCaptions()
{
    QFETCH(QString, text);
    QFETCH(int, fitsAtPx);
    QFETCH(QList<bool>, elided);

    RecordingStyle style;
    LargeButton button;
    button.setStyle(&style);
    // The size the style sheet gives the list pages' keys.
    QFont font = button.font();
    font.setPixelSize(25);
    button.setFont(font);
    const QStringList given = text.split('\n');
    int width = 200;
    if (fitsAtPx > 0) {
        font.setPixelSize(fitsAtPx);
        const QFontMetrics at(font);
        width = 0;
        for (const QString& line : given)
            width = std::max(width, 30 + at.horizontalAdvance(line));
    }
    button.resize(width, 78);
    button.setText(text);
    button.grab();

    const int px = QFontInfo(style.drawnFont).pixelSize();
    if (fitsAtPx == 25)
        QCOMPARE(px, 25);
    else if (fitsAtPx > 0)
        QVERIFY2(px >= fitsAtPx && px < 25, qPrintable(QString::number(px)));
    else
        QCOMPARE(px, LargeButton::MinCaptionPx);
    const QStringList drawn = style.drawnText.split('\n');
    QCOMPARE(drawn.size(), given.size());
    const QFontMetrics metrics(style.drawnFont);
    for (int i = 0; i < given.size(); ++i) {
        QVERIFY2(metrics.horizontalAdvance(drawn.at(i)) <= width - 30, qPrintable(drawn.at(i)));
        if (elided.at(i)) {
            QVERIFY2(drawn.at(i).endsWith(QChar(0x2026)), qPrintable(drawn.at(i)));
            QVERIFY(given.at(i).startsWith(drawn.at(i).chopped(1)));
        } else {
            QCOMPARE(drawn.at(i), given.at(i));
        }
    }
    button.setStyle(nullptr);
}

void TestButtons::largeButtonShrinksUnderAStyleSheetFont()
{
    // A sheet that names the key's font would draw every caption in it: a
    // shrunk caption wider than the key, cut at both sides.
    RecordingStyle style;
    LargeButton button;
    button.setStyleSheet("LargeButton { font: 15px; }");
    button.setStyle(&style);
    button.setMinCaptionPx(12);
    const QString number = "12345678901234567890123456789012";
    button.setText("Phone # 1\n" + number);
    QFont font = button.font();
    font.setPixelSize(12);
    button.resize(30 + QFontMetrics(font).horizontalAdvance(number), 78);
    button.grab();
    QCOMPARE(style.drawnText, button.text());
    QCOMPARE(QFontInfo(style.drawnFont).pixelSize(), QFontInfo(button.caption().font).pixelSize());
    QVERIFY(QFontInfo(style.drawnFont).pixelSize() < 15);
    button.setStyle(nullptr);
}

void TestButtons::largeButtonNeverSplitsADoubledAmpersand()
{
    // Pages double a panel label's '&' so that the button shows it. Cut
    // between the two, the one left would take the ellipsis for its
    // shortcut mark and the '&' would not show.
    const QString label = "HALL STAIRS && LANDING";
    const QRegularExpression lone("(^|[^&])(&&)*&([^&]|$)");
    RecordingStyle style;
    LargeButton button;
    button.setStyle(&style);
    button.setText("Zone 12\n" + label);
    const QFontMetrics metrics(button.font());
    bool cutAfterAmpersand = false;
    for (int width = 30 + metrics.horizontalAdvance("HALL"); width <= 30 + metrics.horizontalAdvance(label);
         ++width) {
        button.resize(width, 78);
        button.grab();
        const QString line = style.drawnText.section('\n', 1);
        QVERIFY2(!line.contains(lone), qPrintable(QStringLiteral("%1 px: %2").arg(width).arg(line)));
        cutAfterAmpersand |= line.endsWith(QStringLiteral("&&") + QChar(0x2026));
    }
    QVERIFY(cutAfterAmpersand);   // else no width cut next to the '&'
    button.setStyle(nullptr);
}

void TestButtons::sliderButtonStartsCheckedAndEnabled()
{
    SliderButton button;
    QVERIFY(button.isCheckable());
    QVERIFY(button.isChecked());
    QCOMPARE(button.objectName(), QString("SliderButtonClass"));
    QCOMPARE(button.size(), QSize(300, 76));
    QCOMPARE(button.findChild<QStackedWidget*>("m_stk")->currentIndex(), 0);
    QCOMPARE(button.findChild<QLabel*>("m_lbl2")->text(), QString("ENABLED"));
    QVERIFY(button.findChild<QLabel*>("m_lblUnlock")->isHidden());
    QVERIFY(button.findChild<QLabel*>("m_lblLock")->isHidden());
}

void TestButtons::sliderButtonFollowsStateAtNextPaint_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("iconVisible");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("unlockShown");
    QTest::addColumn<bool>("lockShown");
    QTest::addColumn<int>("captionWidth");

    QTest::newRow("on") << true << false << 0 << "ENABLED" << false << false << 183;
    QTest::newRow("on with icon") << true << true << 0 << "ENABLED" << true << false << 148;
    QTest::newRow("off") << false << false << 1 << "DISABLED" << false << false << 183;
    QTest::newRow("off with icon") << false << true << 1 << "DISABLED" << false << true << 148;
}

void TestButtons::sliderButtonFollowsStateAtNextPaint()
{
    QFETCH(bool, checked);
    QFETCH(bool, iconVisible);
    QFETCH(int, page);
    QFETCH(QString, state);
    QFETCH(bool, unlockShown);
    QFETCH(bool, lockShown);
    QFETCH(int, captionWidth);

    SliderButton button;
    button.setIconVisible(iconVisible);
    button.setText("Automatically arm every partition at night");
    button.setChecked(checked);   // no setStateTexts(): the paint catches up
    button.grab();

    QCOMPARE(button.findChild<QStackedWidget*>("m_stk")->currentIndex(), page);
    auto* caption = button.findChild<QLabel*>("m_lbl1");
    auto* stateText = button.findChild<QLabel*>("m_lbl2");
    QCOMPARE(stateText->text(), state);
    QCOMPARE(!button.findChild<QLabel*>("m_lblUnlock")->isHidden(), unlockShown);
    QCOMPARE(!button.findChild<QLabel*>("m_lblLock")->isHidden(), lockShown);
    const Qt::Alignment side = checked ? Qt::AlignLeft : Qt::AlignRight;
    QCOMPARE(caption->alignment(), side | Qt::AlignVCenter);
    QCOMPARE(stateText->alignment(), side | Qt::AlignVCenter);

    QVERIFY(caption->text().endsWith(QChar(0x2026)));
    QVERIFY(caption->fontMetrics().horizontalAdvance(caption->text()) <= captionWidth);
    QVERIFY(caption->fontMetrics().horizontalAdvance(caption->text() + "mm") > captionWidth);
}

void TestButtons::sliderButtonTogglesOnClick()
{
    SliderButton button;
    QSignalSpy toggled(&button, &QAbstractButton::toggled);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(150, 38));
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(toggled.size(), 2);
    QCOMPARE(toggled.at(0).at(0).toBool(), false);
    QCOMPARE(toggled.at(1).at(0).toBool(), true);
}

void TestButtons::optionButtonShowsSwitchOfState()
{
    OptionButton button;
    QCOMPARE(button.objectName(), QString("OptionButtonClass"));
    auto* background = button.findChild<QStackedWidget*>("m_bg");
    QCOMPARE(background->currentIndex(), 1);

    button.setCheckable(true);
    button.setText("Chime");
    button.grab();
    QCOMPARE(button.findChild<QLabel*>("m_lbl")->text(), QString("Chime"));
    QCOMPARE(background->currentIndex(), 0);

    button.setChecked(true);
    button.grab();
    QCOMPARE(background->currentIndex(), 1);
}

KEYPAD_TEST_MAIN(TestButtons)
#include "tst_Buttons.moc"
