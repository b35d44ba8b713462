/*
 * Checks GifWriter::encode by decoding its output with QImageReader. indexed builds
 * Format_Indexed8 frames over a shared colour table, and readAll turns every decoded frame into
 * ARGB32 so that pixels can be compared as QRgb. The single-frame rows push the encoder's code
 * table through growth and reset, the animation test checks loop count, delay and per-frame
 * transparency, and invalid input must yield an empty array.
 */
#include "tests/support/TestRegistry.h"
#include "tools/imagegen/GifWriter.h"

#include <QBuffer>
#include <QImageReader>
#include <QRandomGenerator>
#include <QtTest>

// The encoder is checked against Qt's own GIF reader: whatever it writes
// must decode to exactly the pixels it was given.
class TestGifWriter : public QObject
{
    Q_OBJECT

private slots:
    void decodesToTheSamePixels_data();
    void decodesToTheSamePixels();
    void animationLoopsWithItsDelayAndTransparency();
    void refusesFramesItCannotWrite_data();
    void refusesFramesItCannotWrite();
};

namespace {

// The max guard keeps a count of 1 from dividing by zero; for count 3 the red values are 0, 127
// and 255. Blue falls by one per entry, so up to 256 entries all differ and each index maps to its
// own colour.
QVector<QRgb> greyRamp(int count)
{
    QVector<QRgb> colours;
    for (int i = 0; i < count; ++i)
        colours.append(qRgb(i * 255 / std::max(1, count - 1), (i * 7) % 256, 255 - i));
    return colours;
}

// index(x, y) gives each pixel's palette index, which must lie below colours.size().
QImage indexed(QSize size, const QVector<QRgb>& colours, const std::function<int(int, int)>& index)
{
    QImage image(size, QImage::Format_Indexed8);
    image.setColorTable(colours);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, uint(index(x, y)));
    }
    return image;
}

// Reading stops at the first null image, which QImageReader returns after the last frame or on an
// error, so a broken stream shows up as too few frames.
QVector<QImage> readAll(QImageReader& reader)
{
    QVector<QImage> frames;
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read())
        frames.append(frame.convertToFormat(QImage::Format_ARGB32));
    return frames;
}

} // namespace

void TestGifWriter::decodesToTheSamePixels_data()
{
    QTest::addColumn<QImage>("frame");
    const QVector<QRgb> full = greyRamp(256);
    // A fixed seed makes the noise, and any failure it causes, repeat from run to run.
    QRandomGenerator random(20);
    QVector<int> noise;
    for (int i = 0; i < 320 * 240; ++i)
        noise.append(int(random.bounded(256)));

    QTest::newRow("one pixel") << indexed({1, 1}, full, [](int, int) { return 7; });
    // Long runs of one colour grow the codes to their full twelve bits.
    QTest::newRow("one colour") << indexed({400, 300}, full, [](int, int) { return 200; });
    // Noise fills the code table many times over, so it is cleared and started again.
    QTest::newRow("noise") << indexed({320, 240}, full, [&](int x, int y) { return noise[y * 320 + x]; });
    QTest::newRow("stripes") << indexed({257, 33}, full, [](int x, int y) { return (x / 3 + y) % 256; });
    QTest::newRow("few colours") << indexed({97, 61}, greyRamp(3), [](int x, int y) { return (x * y) % 3; });
}

void TestGifWriter::decodesToTheSamePixels()
{
    QFETCH(QImage, frame);
    QByteArray gif = GifWriter::encode({frame}, frame.colorTable(), 10);
    QVERIFY(gif.startsWith("GIF89a"));
    QBuffer buffer(&gif);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    const QVector<QImage> decoded = readAll(reader);
    QCOMPARE(decoded.size(), 1);
    QCOMPARE(decoded.first().size(), frame.size());
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            // Each pixel is compared with the palette colour its index names, so both a wrong
            // index and a wrong palette entry fail.
            if (decoded.first().pixel(x, y) != frame.color(frame.pixelIndex(x, y)))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
        }
    }
}

void TestGifWriter::animationLoopsWithItsDelayAndTransparency()
{
    const QVector<QRgb> colours = greyRamp(16);
    QVector<QImage> frames;
    for (int f = 0; f < 4; ++f) {
        // Index 0, the transparent one, moves: a frame must not keep the
        // previous frame's pixels where it is transparent itself.
        frames.append(indexed({20, 10}, colours, [f](int x, int) { return x / 5 == f ? 0 : 5 + f; }));
    }
    // A loop argument of 0 must come back from the reader as loopCount -1, and the delay of 7 as
    // nextImageDelay 70, since the reader reports milliseconds while 7 counts hundredths of a
    // second.
    QByteArray gif = GifWriter::encode(frames, colours, 7, 0);
    QBuffer buffer(&gif);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    QCOMPARE(reader.loopCount(), -1);
    const QVector<QImage> decoded = readAll(reader);
    QCOMPARE(reader.nextImageDelay(), 70);
    QCOMPARE(decoded.size(), 4);
    for (int f = 0; f < 4; ++f) {
        for (int x = 0; x < 20; ++x) {
            const QRgb pixel = decoded[f].pixel(x, 5);
            if (x / 5 == f)
                QCOMPARE(qAlpha(pixel), 0);
            else
                QCOMPARE(pixel, colours[5 + f]);
        }
    }
}

void TestGifWriter::refusesFramesItCannotWrite_data()
{
    QTest::addColumn<QVector<QImage>>("frames");
    QTest::addColumn<int>("colourCount");
    const QVector<QRgb> colours = greyRamp(4);
    const QImage small = indexed({4, 4}, colours, [](int, int) { return 1; });
    const QImage larger = indexed({5, 4}, colours, [](int, int) { return 1; });
    // Each row breaks one condition, and encode must return an empty array rather than a partial
    // GIF.
    QTest::newRow("no frames") << QVector<QImage>() << 4;
    QTest::newRow("frames of two sizes") << QVector<QImage>{small, larger} << 4;
    QTest::newRow("not indexed") << QVector<QImage>{small.convertToFormat(QImage::Format_ARGB32)} << 4;
    // 257 colours cannot fit a GIF colour table, which holds at most 256.
    QTest::newRow("too many colours") << QVector<QImage>{small} << 257;
}

void TestGifWriter::refusesFramesItCannotWrite()
{
    QFETCH(QVector<QImage>, frames);
    QFETCH(int, colourCount);
    QVERIFY(GifWriter::encode(frames, greyRamp(colourCount), 5).isEmpty());
}

KEYPAD_TEST_MAIN(TestGifWriter)
#include "tst_GifWriter.moc"
