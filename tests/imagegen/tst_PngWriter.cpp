/*
 * Encodes a series of images with PngWriter and decodes the bytes with Qt's PNG reader, checking
 * the size, the pixels and whether an alpha channel comes back. The data function builds one row
 * per case: seeded random noise with varying alpha, an RGB32 image, an ARGB32 image whose alpha is
 * all 255, a single transparent pixel and an antialiased premultiplied drawing.
 */
#include "tests/support/TestRegistry.h"
#include "tools/imagegen/PngWriter.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

// The writer is checked against Qt's own PNG reader: whatever it writes must
// decode to exactly the pixels it was given.
class TestPngWriter : public QObject
{
    Q_OBJECT

private slots:
    void decodesToTheSamePixels_data();
    void decodesToTheSamePixels();
};

void TestPngWriter::decodesToTheSamePixels_data()
{
    QTest::addColumn<QImage>("image");
    // The fixed seed makes the noise, and so any failure, the same on every run.
    QRandomGenerator random(50);
    QImage noise(97, 31, QImage::Format_ARGB32);
    // Each pixel gets a full 32-bit random value, so its alpha varies too and most pixels are
    // translucent.
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate());
    }
    QTest::newRow("translucent noise") << noise;
    QImage opaque(5, 3, QImage::Format_RGB32);
    opaque.fill(qRgb(10, 200, 30));
    QTest::newRow("opaque") << opaque;
    QImage opaqueWithAlpha(4, 2, QImage::Format_ARGB32);
    opaqueWithAlpha.fill(qRgba(1, 2, 3, 255));
    QTest::newRow("opaque with an alpha channel") << opaqueWithAlpha;
    QImage clear(1, 1, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    QTest::newRow("one transparent pixel") << clear;
    // A half-transparent brush drawn with antialiasing leaves pixels at partial alpha, stored
    // premultiplied, so the writer has to handle that format as well.
    QImage drawn(40, 20, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 40, 90, 128));
    painter.drawEllipse(2, 2, 36, 16);
    // Ending the painter finishes the drawing before the image is copied into the row.
    painter.end();
    QTest::newRow("premultiplied drawing") << drawn;
}

void TestPngWriter::decodesToTheSamePixels()
{
    QFETCH(QImage, image);
    const QImage decoded = QImage::fromData(PngWriter::encode(image), "PNG");
    QCOMPARE(decoded.size(), image.size());
    // Both sides are converted to ARGB32 so that premultiplied and RGB32 inputs compare in one
    // format; a difference in any pixel fails the row.
    QCOMPARE(decoded.convertToFormat(QImage::Format_ARGB32), image.convertToFormat(QImage::Format_ARGB32));
    // Read back without an alpha channel when no pixel is transparent, so it
    // is painted as a copy.
    bool opaque = true;
    // Alpha is read from the ARGB32 copy, so an RGB32 input counts as opaque with alpha 255
    // everywhere.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x)
            opaque = opaque && qAlpha(argb.pixel(x, y)) == 255;
    }
    QCOMPARE(decoded.hasAlphaChannel(), !opaque);
}

KEYPAD_TEST_GUILESS_MAIN(TestPngWriter)
#include "tst_PngWriter.moc"
