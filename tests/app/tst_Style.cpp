#include "app/framework/OKButton.h"
#include "app/framework/Style.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/ScreenLook.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QStyleFactory>
#include <QtTest>

class TestStyle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void itemTextRectGrowsRightAndDown();
    void textGetsShadowAndIsNeverDisabled();
    void paletteIsDarkWithReadableText();
    void focusIsNeverFramed_data();
    void focusIsNeverFramed();
    void disabledPictureKeepsItsColoursWhenAsked();
};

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
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    style.drawItemText(&painter, QRect(5, 5, 60, 30), Qt::AlignLeft | Qt::AlignTop, palette,
                       false, "I", QPalette::WindowText);
    painter.end();

    QRect red, blue;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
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
    QCOMPARE(red.bottomRight(), blue.bottomRight() + QPoint(2, 2));
}

void TestStyle::paletteIsDarkWithReadableText()
{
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
            QVERIFY(screenlook::luminance(surface) <= screenlook::MaxDarkLuminance);
            QVERIFY(screenlook::contrast(surface, palette.color(group, pair.text).rgb()) >= screenlook::MinTextContrast);
        }
    }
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
    QTRY_VERIFY(!button->hasFocus());
    const QImage plain = window.grab().toImage();
    button->setFocus();
    QTRY_VERIFY(button->hasFocus());
    const QImage focused = window.grab().toImage();
    focused.save(QDir::current().filePath(QString("Style-focus-%1.png").arg(QString(QTest::currentDataTag()).replace(' ', '-'))));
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
    kept.setProperty(Style::KeepsColours, true);
    QLabel greyed(&window);
    greyed.setPixmap(green);
    greyed.setGeometry(30, 0, 20, 20);
    window.resize(60, 20);
    window.setEnabled(false);
    const QImage picture = window.grab().toImage();
    QCOMPARE(QColor(picture.pixel(10, 10)), QColor(40, 160, 90));
    // The other is drawn disabled: its green is gone (a grey toned after
    // the palette's slate window colour).
    const QColor grey = picture.pixel(40, 10);
    QVERIFY2(grey.hsvSaturation() < 80 && grey.green() - grey.red() < 40, qPrintable(grey.name()));
}

QTEST_MAIN(TestStyle)
#include "tst_Style.moc"
