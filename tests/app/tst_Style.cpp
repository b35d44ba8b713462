/*
 * Tests the application's Style and the keypad's look: item text gets a shadow 2 px down and right
 * in the AlternateBase colour and is never drawn disabled, Style's cached text drawing must match
 * text drawn straight onto the widget, the standard palette is dark with contrasting text, the
 * style sheet sets fonts and colours on forms and disabled widgets, focus is never drawn, and
 * Style::inkBounds finds every pixel with nonzero alpha. DirectStyle and grabWith are the
 * reference for the cache test: the same widget is grabbed under each style and the two pictures
 * compared channel by channel. Tests that build a KeypadLook do so before their widgets. Some
 * tests also save pictures to the working directory.
 */
#include "app/framework/OKButton.h"
#include "app/framework/PageTitle.h"
#include "app/framework/SmallButton.h"
#include "app/framework/Style.h"
#include "app/framework/TitleBar.h"
#include "screens/status/ZoneStatus.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/ScreenLook.h"
#include "tests/support/TestRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QtTest>

#include <memory>

class TestStyle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formPartsTakeTheirLookFromTheStyleSheet_data();
    void formPartsTakeTheirLookFromTheStyleSheet();
    void itemTextRectGrowsRightAndDown();
    void textGetsShadowAndIsNeverDisabled();
    void cachedTextLooksLikeTextDrawnDirectly_data();
    void cachedTextLooksLikeTextDrawnDirectly();
    void paletteIsDarkWithReadableText();
    void textIsWhiteInTheKeypadsFamilyInEveryState();
    void focusIsNeverFramed_data();
    void focusIsNeverFramed();
    void disabledPictureKeepsItsColoursWhenAsked();
    void disabledArrowKeysDimTheirIcons();
    void inkBoundsHoldEveryPixelWithAlpha_data();
    void inkBoundsHoldEveryPixelWithAlpha();
};

namespace {

// The shadowed text drawn straight onto the page, every time.
class DirectStyle : public QProxyStyle
{
public:
    // Built on the Windows style, the same base that itemTextRectGrowsRightAndDown compares Style
    // against, so the only difference left is the caching.
    DirectStyle()
        : QProxyStyle(QStyleFactory::create("Windows"))
    {
    }
    // The enabled flag is ignored and both passes are drawn as enabled: first the text in
    // AlternateBase moved 2 px right and down, then the text in its own role over it, so the
    // shadow shows below and to the right.
    void drawItemText(QPainter* painter, const QRect& r, int flags, const QPalette& pal, bool,
                      const QString& text, QPalette::ColorRole role) const override
    {
        QProxyStyle::drawItemText(painter, r.translated(2, 2), flags, pal, true, text, QPalette::AlternateBase);
        QProxyStyle::drawItemText(painter, r, flags, pal, true, text, role);
    }
};

// The style is set before the grab so the widget is drawn with it; converting to RGB32 drops
// alpha, so pictures from the two styles compare as plain colour.
QImage grabWith(QStyle* style, QWidget* widget)
{
    widget->setStyle(style);
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

void TestStyle::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestStyle::itemTextRectGrowsRightAndDown()
{
    Style style;
    QProxyStyle base(QStyleFactory::create("Windows"));
    const QFontMetrics metrics(QFont("DejaVu Sans", 12));
    const QRect area(10, 20, 200, 40);
    // The plain Windows style's rectangle is the base; Style must give the same top-left and 2 px
    // more width and height, the room the 2 px shadow offset needs.
    const QRect plain = base.itemTextRect(metrics, area, Qt::AlignLeft, true, "Ready");
    QCOMPARE(style.itemTextRect(metrics, area, Qt::AlignLeft, true, "Ready"),
             plain.adjusted(0, 0, 2, 2));
}

void TestStyle::textGetsShadowAndIsNeverDisabled()
{
    Style style;
    QImage image(80, 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPalette palette;
    palette.setColor(QPalette::AlternateBase, Qt::red);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
    palette.setColor(QPalette::Active, QPalette::WindowText, Qt::blue);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, Qt::blue);

    QPainter painter(&image);
    QFont font("DejaVu Sans", 20);
    // Without antialiasing every text pixel is exactly the shadow red or the text blue, so any
    // other colour that is not black fails the loop below.
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    // The enabled argument is false, yet the text must come out in the Active blue, never in the
    // Disabled gray.
    style.drawItemText(&painter, QRect(5, 5, 60, 30), Qt::AlignLeft | Qt::AlignTop, palette,
                       false, "I", QPalette::WindowText);
    painter.end();

    QRect red, blue;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // The red (shadow) and blue (text) pixels are gathered into two separate bounding
            // rectangles.
            if (pixel == qRgb(255, 0, 0))
                red |= QRect(x, y, 1, 1);
            else if (pixel == qRgb(0, 0, 255))
                blue |= QRect(x, y, 1, 1);
            else
                QVERIFY2(pixel == qRgb(0, 0, 0), "text drawn etched or in the disabled colour");
        }
    }
    QVERIFY(!blue.isEmpty());
    QVERIFY(!red.isEmpty());
    // The shadow's bottom-right corner must lie exactly 2 px right and 2 px down from the text's,
    // the offset the shadow is drawn at.
    QCOMPARE(red.bottomRight(), blue.bottomRight() + QPoint(2, 2));
}

void TestStyle::cachedTextLooksLikeTextDrawnDirectly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("css");
    QFont points;
    points.setPointSize(9);
    QFont pixels;
    pixels.setPixelSize(22);
    pixels.setBold(true);
    const QString none;
    // Two rows use a sheet that sets background and colour, and one adds a font, so the cached
    // picture is also checked when a style sheet draws the widget.
    const QString sheet = QStringLiteral("background-color: rgb(40, 60, 90); color: white;");
    QTest::newRow("label, pixel size") << "label" << pixels << "Ready to Arm" << none;
    QTest::newRow("label, lines") << "label" << points << "Global Keypad\n\nPresent Tag or\nTouch to Unlock" << none;
    QTest::newRow("button, point size") << "button" << points << "Global Keypad\n\nPresent Tag" << none;
    QTest::newRow("button, larger than itself") << "button" << pixels << "A text far wider than the button" << none;
    QTest::newRow("button, style sheet") << "button" << points << "Global Keypad\n\nPresent Tag" << sheet;
    QTest::newRow("label, style sheet font") << "label" << points << "Global Keypad" << sheet + "font: 14px;";
    // A combining mark on its own is drawn left of the box laid out for it.
    QTest::newRow("button, combining mark") << "button" << pixels << QString(QChar(0x0307)) << sheet;
    QTest::newRow("label, combining mark") << "label" << points << QString(QChar(0x0307)) << none;
    // Blanks draw no ink at all, so this row covers a text whose picture has nothing visible.
    QTest::newRow("label, blank") << "label" << points << "  " << none;
}

void TestStyle::cachedTextLooksLikeTextDrawnDirectly()
{
    QFETCH(QString, kind);
    QFETCH(QFont, font);
    QFETCH(QString, text);
    QFETCH(QString, css);
    std::unique_ptr<QWidget> widget;
    if (kind == QLatin1String("label"))
        widget = std::make_unique<QLabel>(text);
    else
        widget = std::make_unique<QPushButton>(text);
    widget->resize(180, 110);
    widget->setFont(font);
    QPalette palette = widget->palette();
    // The shadow colour is a translucent black blended over the slate background, which is where
    // the two drawing paths can round differently.
    palette.setColor(QPalette::AlternateBase, QColor(0, 0, 0, 160));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Window, QColor(40, 60, 90));
    palette.setColor(QPalette::Button, QColor(40, 60, 90));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    widget->setStyleSheet(css);

    // The application's font differs from the widget's in every property the
    // widget sets, as on the keypad: the picture must not fall back to it.
    const QFont application = QApplication::font();
    QFont other(QStringLiteral("DejaVu Serif"));
    other.setPointSize(20);
    other.setItalic(true);
    QApplication::setFont(other);
    DirectStyle direct;
    const QImage expected = grabWith(&direct, widget.get());
    Style cached;
    // Drawn twice: the first paint makes the picture, the second copies it.
    grabWith(&cached, widget.get());
    const QImage drawn = grabWith(&cached, widget.get());
    QCOMPARE(drawn.size(), expected.size());
    // worst keeps the largest difference in any one channel over all pixels; one pixel off by more
    // than 5 fails the test.
    int worst = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    }
    // Anti-aliased edges blended once from the picture round differently
    // from edges blended straight onto the page.
    QApplication::setFont(application);
    // The application font is restored before the check, since a failing QVERIFY2 returns at once.
    // Both styles are locals declared after the widget and so are destroyed before it; the widget
    // is given back the application's style here so it never keeps a destroyed style.
    widget->setStyle(nullptr);
    QVERIFY2(worst <= 5, qPrintable(QStringLiteral("a channel differs by %1").arg(worst)));
}

void TestStyle::paletteIsDarkWithReadableText()
{
    // The palette Style offers itself, checked in all three colour groups against the screenlook
    // thresholds.
    const QPalette palette = Style().standardPalette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const struct
        {
            QPalette::ColorRole surface;
            QPalette::ColorRole text;
        } pairs[] = {{QPalette::Window, QPalette::WindowText},
                     {QPalette::Button, QPalette::ButtonText},
                     {QPalette::Base, QPalette::Text}};
        for (const auto& pair : pairs) {
            const QRgb surface = palette.color(group, pair.surface).rgb();
            // Each surface must be no brighter than screenlook's dark limit, and its text must
            // reach at least the minimum contrast ratio against it.
            QVERIFY(screenlook::luminance(surface) <= screenlook::MaxDarkLuminance);
            QVERIFY(screenlook::contrast(surface, palette.color(group, pair.text).rgb()) >= screenlook::MinTextContrast);
        }
    }
}

// No sheet rule names every widget: the application's palette and font give
// the text its colour and family, white when disabled too; only the disabled
// captions of push buttons and keys are dimmed, by the sheet.
void TestStyle::textIsWhiteInTheKeypadsFamilyInEveryState()
{
    KeypadLook look;
    QWidget window;
    auto* label = new QLabel(QStringLiteral("Zone 1"), &window);
    auto* disabledLabel = new QLabel(QStringLiteral("Zone 2"), &window);
    disabledLabel->setEnabled(false);
    auto* disabledKey = new OKButton(QStringLiteral("OK"), &window);
    disabledKey->setEnabled(false);
    // Polishing the window and then each widget applies the application's sheet and palette before
    // the font and colours are read.
    window.ensurePolished();
    for (QWidget* widget : {static_cast<QWidget*>(label), static_cast<QWidget*>(disabledLabel),
                            static_cast<QWidget*>(disabledKey)}) {
        widget->ensurePolished();
        QCOMPARE(widget->fontInfo().family(), QStringLiteral("DejaVu Sans"));
        // The shadow colour is the same translucent near-black, alpha 150, for enabled and
        // disabled labels and for the disabled key.
        QCOMPARE(widget->palette().color(QPalette::AlternateBase), QColor(20, 20, 20, 150));
    }
    for (QLabel* each : {label, disabledLabel}) {
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled})
            QCOMPARE(each->palette().color(group, QPalette::WindowText), QColor(Qt::white));
    }
    // Only the key's disabled caption is dimmed, to a bluish grey, while both labels stay white
    // even when disabled.
    QCOMPARE(disabledKey->palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(150, 160, 172));
}

void TestStyle::focusIsNeverFramed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("push button") << "QPushButton";
    QTest::newRow("OK button") << "OKButton";
    QTest::newRow("button with its own style sheet") << "styled";
}

// A focused button looks exactly as an unfocused one.
void TestStyle::focusIsNeverFramed()
{
    QFETCH(QString, kind);
    KeypadLook look;
    QWidget window;
    window.resize(240, 100);
    // The "styled" row is a plain QPushButton with a sheet of its own, so focus must stay unframed
    // even when a widget's own sheet draws it.
    QPushButton* button = kind == "OKButton" ? new OKButton(&window) : new QPushButton(&window);
    if (kind == "styled")
        button->setStyleSheet("QPushButton { border-image: url(:/images/BackBtn-bypassed.png) 9 15 19 15;"
                              " border-top: 9px transparent; border-bottom: 19px transparent;"
                              " border-left: 15px transparent; border-right: 15px transparent; font: 16px; }");
    button->setText("Yes");
    button->setGeometry(10, 10, 184, 76);
    button->setFocusPolicy(Qt::StrongFocus);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    // The only focusable widget takes the focus as its window shows.
    button->clearFocus();
    // QTRY is used because focus changes can arrive through events after clearFocus and setFocus
    // return.
    QTRY_VERIFY(!button->hasFocus());
    const QImage plain = window.grab().toImage();
    button->setFocus();
    QTRY_VERIFY(button->hasFocus());
    const QImage focused = window.grab().toImage();
    // The data tag with blanks turned to dashes names the file, for example
    // Style-focus-OK-button.png for the "OK button" row.
    focused.save(QDir::current().filePath(QString("Style-focus-%1.png").arg(QString(QTest::currentDataTag()).replace(' ', '-'))));
    // The whole window pictures must be identical, so any focus frame or change of colour on focus
    // fails the row.
    QCOMPARE(focused, plain);
}

void TestStyle::disabledPictureKeepsItsColoursWhenAsked()
{
    KeypadLook look;
    QPixmap green(20, 20);
    green.fill(QColor(40, 160, 90));
    QWidget window;
    QLabel kept(&window);
    kept.setPixmap(green);
    kept.setGeometry(0, 0, 20, 20);
    // Only this label is marked to keep its colours; the other label, with the same pixmap, is
    // drawn the ordinary disabled way.
    kept.setProperty(Style::KeepsColours, true);
    QLabel greyed(&window);
    greyed.setPixmap(green);
    greyed.setGeometry(30, 0, 20, 20);
    window.resize(60, 20);
    // Disabling the window disables both labels, which are its children.
    window.setEnabled(false);
    const QImage picture = window.grab().toImage();
    QCOMPARE(QColor(picture.pixel(10, 10)), QColor(40, 160, 90));
    // The other is drawn disabled: its green is gone (a grey toned after
    // the palette's slate window colour).
    const QColor grey = picture.pixel(40, 10);
    // The original green has green 120 above red; the disabled picture must have a saturation
    // under 80 of 255 and green less than 40 above red.
    QVERIFY2(grey.hsvSaturation() < 80 && grey.green() - grey.red() < 40, qPrintable(grey.name()));
}

// A disabled arrow key shows its white arrow dimmed, a plain push button
// (the character map's) as the keypad's own keys: the arrow's brightest
// pixel at least 1.5:1 darker than when the key is enabled.
void TestStyle::disabledArrowKeysDimTheirIcons()
{
    KeypadLook look;
    QWidget window;
    window.resize(200, 100);
    QPushButton plain(&window);
    SmallButton own(&window);
    int x = 0;
    // Both keys get the same arrow icon; stepping x by 100 places the two 80 px keys side by side
    // in the 200 px window.
    for (QPushButton* key : QList<QPushButton*>{&plain, &own}) {
        key->setIcon(QIcon(QStringLiteral(":/images/Icon_Up.png")));
        key->setIconSize({23, 28});
        key->setGeometry(x, 0, 80, 80);
        x += 100;
    }
    const auto brightest = [&window](const QPushButton* key) {
        const QImage picture = window.grab().toImage();
        // A 24×28 box centred on the key covers the 23×28 icon; the brightest pixel inside it
        // stands for the arrow's white.
        const QRect icon(key->geometry().center() - QPoint(12, 14), QSize(24, 28));
        double best = 0;
        QRgb found = 0;
        for (int y = icon.top(); y <= icon.bottom(); ++y) {
            for (int px = icon.left(); px <= icon.right(); ++px) {
                // Only a pixel brighter than the one found so far replaces it, so found stays 0
                // (black) if every pixel in the box has zero luminance.
                const double l = screenlook::luminance(picture.pixel(px, y));
                if (l > best) {
                    best = l;
                    found = picture.pixel(px, y);
                }
            }
        }
        return found;
    };
    for (QPushButton* key : QList<QPushButton*>{&plain, &own}) {
        const QRgb on = brightest(key);
        // Each key is disabled alone and enabled again afterwards, so the other key is measured
        // with its neighbour enabled.
        key->setEnabled(false);
        const QRgb off = brightest(key);
        window.grab().save(QDir::current().filePath(QStringLiteral("Style-disabled-arrow.png")));
        key->setEnabled(true);
        // A contrast ratio of at least 1.5 between the enabled and disabled brightest pixels means
        // the disabled arrow is clearly darker.
        QVERIFY2(screenlook::contrast(on, off) >= 1.5,
                 qPrintable(QStringLiteral("%1: %2 enabled, %3 disabled")
                                .arg(QLatin1String(key->metaObject()->className()), QColor(on).name(), QColor(off).name())));
    }
}

void TestStyle::formPartsTakeTheirLookFromTheStyleSheet_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("part");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    // Each row gives the pixel size and weight the application's sheet must give that part; the
    // title bar's title is bold, the page title is not.
    QTest::newRow("title bar's title") << "TitleBar" << "m_lblTitle" << 30 << true;
    QTest::newRow("title bar's back key") << "TitleBar" << "m_btnBack" << 16 << false;
    QTest::newRow("page title") << "PageTitle" << "m_lblTitle" << 30 << false;
}

// Pieces of forms styled by the application's style sheet (not by sheets of
// their own) keep their fonts; the lines keep their faint colour.
void TestStyle::formPartsTakeTheirLookFromTheStyleSheet()
{
    QFETCH(QString, form);
    QFETCH(QString, part);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    const KeypadLook look;
    QWidget page;
    QWidget* built = nullptr;
    if (form == QLatin1String("TitleBar"))
        built = new TitleBar(&page);
    else
        built = new PageTitle(QStringLiteral("TITLE"), &page);
    page.ensurePolished();
    // A PageTitle is itself the widget checked; for a TitleBar the named child is looked up.
    auto* widget = form == QLatin1String("PageTitle") ? built : built->findChild<QWidget*>(part);
    QVERIFY(widget);
    widget->ensurePolished();
    QCOMPARE(widget->font().pixelSize(), pixelSize);
    QCOMPARE(widget->font().bold(), bold);

    if (form == QLatin1String("TitleBar")) {
        // Both the title bar and a ZoneStatus have a QFrame named "line", and each must get white
        // at alpha 50 from the sheet.
        ZoneStatus zone(&page);
        for (QWidget* owner : {built, static_cast<QWidget*>(&zone)}) {
            auto* line = owner->findChild<QFrame*>(QStringLiteral("line"));
            QVERIFY(line);
            line->ensurePolished();
            QCOMPARE(line->palette().color(QPalette::WindowText), QColor(255, 255, 255, 50));
        }
    }
}

void TestStyle::inkBoundsHoldEveryPixelWithAlpha_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QVector<QPoint>>("ink");
    QTest::addColumn<QRect>("bounds");

    // Rows are tested two pixels at a time, four to a step: ink in the odd
    // last column, in the last pair, alone in a short row, on either edge.
    QTest::newRow("blank") << 9 << QVector<QPoint>() << QRect();
    // With width 9, four-pixel steps cover columns 0 to 7 and leave column 8 on its own.
    QTest::newRow("odd width, last column") << 9 << QVector<QPoint>{{8, 2}} << QRect(8, 2, 1, 1);
    QTest::newRow("even width, last pair") << 10 << QVector<QPoint>{{9, 0}} << QRect(9, 0, 1, 1);
    QTest::newRow("one column") << 1 << QVector<QPoint>{{0, 3}} << QRect(0, 3, 1, 1);
    QTest::newRow("three columns, middle") << 3 << QVector<QPoint>{{1, 1}} << QRect(1, 1, 1, 1);
    // Ink at x 0 and 12 and at y 0 to 3 gives bounds from (0,0) 13 wide and 4 high.
    QTest::newRow("spread") << 13 << QVector<QPoint>{{0, 1}, {12, 3}, {6, 0}} << QRect(0, 0, 13, 4);
}

void TestStyle::inkBoundsHoldEveryPixelWithAlpha()
{
    QFETCH(int, width);
    QFETCH(QVector<QPoint>, ink);
    QFETCH(QRect, bounds);

    // Colour without alpha (a picture not premultiplied) is no ink.
    QImage image(width, 5, QImage::Format_ARGB32);
    // White at zero alpha is colour with no alpha, so the blank row must give an empty QRect.
    image.fill(qRgba(255, 255, 255, 0));
    for (const QPoint& at : ink)
        image.setPixel(at, qRgba(0, 0, 0, 1));
    QCOMPARE(Style::inkBounds(image), bounds);
}

KEYPAD_TEST_MAIN(TestStyle)
#include "tst_Style.moc"
