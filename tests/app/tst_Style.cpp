#include "app/framework/Style.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QtTest>

class TestStyle : public QObject
{
    Q_OBJECT

private slots:
    void itemTextRectGrowsRightAndDown();
    void textGetsShadowAndIsNeverDisabled();
};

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

QTEST_MAIN(TestStyle)
#include "tst_Style.moc"
