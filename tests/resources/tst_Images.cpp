/*
 * Checks the pictures compiled into the resource file. Each name the screens load must decode,
 * match the size its form fixes or stay within the screen's bounds, be larger than its
 * border-image slices and not be nearly transparent; the style sheet's image references get the
 * same load and slice checks. The committed files are compared, within a tolerance, against what
 * ImageCatalog and BusyAnimation draw now, and :/images must hold exactly the catalogue's pictures
 * plus the animation. The PNG files are also parsed chunk by chunk to show that every row is
 * stored unfiltered, and a contact sheet of the whole directory is saved. initTestCase registers
 * the resources before any of these checks run.
 */
#include "tests/support/TestRegistry.h"
#include "tools/imagegen/BusyAnimation.h"
#include "tools/imagegen/ContactSheet.h"
#include "tools/imagegen/ImageCatalog.h"
#include "tests/support/Slowness.h"

#include <QDir>
#include <QFile>
#include <QMovie>
#include <QPixmap>
#include <QRegularExpression>
#include <QtEndian>
#include <QtTest>

// Registers QMargins with the meta-type system so that it can be a QTest data column, as "slices"
// is below.
Q_DECLARE_METATYPE(QMargins)

// The pictures compiled into the program: every name the screens load,
// at the size their forms give, drawn by tools/imagegen and committed.
class TestImages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyScreenNameLoads_data();
    void everyScreenNameLoads();
    void styleSheetImagesExistAndOutgrowTheirSlices();
    void busyAnimationPlays();
    void committedPicturesAreWhatTheGeneratorDraws();
    void committedPicturesHaveUnfilteredRows();
    void contactSheet();
};

namespace {

// Joined with a data tag or a catalogue name to form a resource path, for example ":/images/" +
// "target.png".
const char kImages[] = ":/images/";

// Premultiplied, so every fully transparent pixel compares equal.
QImage comparable(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The largest difference of any channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    // Walks a's rows and columns as 32-bit pixels, so both images must be in a 32-bit format, such
    // as the one comparable gives, and b must be at least as large as a.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // Each channel's absolute difference is taken separately: (255, 0, 0, 255) against
            // (250, 3, 0, 255) gives 5, 3, 0 and 0, so worst becomes 5 unless it is already
            // larger.
            worst = std::max({worst, std::abs(qRed(pa[x]) - qRed(pb[x])),
                              std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                              std::abs(qBlue(pa[x]) - qBlue(pb[x])),
                              std::abs(qAlpha(pa[x]) - qAlpha(pb[x]))});
        }
    }
    return worst;
}

} // namespace

void TestImages::initTestCase()
{
    // Registers the resources named resources so that every ":/" path in the tests below resolves.
    Q_INIT_RESOURCE(resources);
}

void TestImages::everyScreenNameLoads_data()
{
    // size: what a form fixes (an invalid size: nothing fixed). slices: the
    // border-image cut (left, top, right, bottom) a form or the style sheet
    // applies, so the picture must be larger than them.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QMargins>("slices");
    // A default QSize is invalid (-1 by -1), which everyScreenNameLoads takes to mean no fixed
    // size.
    const QSize any;
    const QMargins none;
    // QMargins takes left, top, right, bottom, so a nav picture must be wider than 16 + 16 = 32
    // and taller than 10 + 21 = 31 pixels.
    const QMargins nav(16, 10, 16, 21);
    const QMargins standard(15, 12, 15, 23);
    auto row = [](const char* name, QSize size, QMargins slices) {
        // The file name itself is the row's data tag, which everyScreenNameLoads reads back with
        // currentDataTag, so each name may appear only once.
        QTest::newRow(name) << size << slices;
    };

    // Key faces (drawn by the key classes or by border images of the forms).
    for (const char* name : {"StandardBtn.png", "StandardBtn-down.png", "StandardBtn-Disabled.png",
                             "GLobalPage_StandardBtn.png", "GLobalPage_StandardBtn down.png",
                             "GLobalPage_StandardBtn_disable.png", "StandardBtn-InfoOnly.png"})
        row(name, any, standard);
    for (const char* name : {"SquareBtn.png", "SquareBtn-down.png", "SquareBtn-disabled.png"})
        row(name, any, QMargins(18, 12, 12, 19));
    for (const char* name : {"MainPage-NavBtn.png", "MainPage-NavBtn-down.png", "CancelBtn.png",
                             "CancelBtn-down.png", "CancelBtn-disabled.png", "F-Key.png",
                             "F-Key-down.png", "A-Key.png", "A-Key-down.png", "P-Key.png",
                             "P-Key-down.png", "GlobalPage_Ready_bcgnd.png",
                             "GlobalPage_Armed_bcgnd.png", "GlobalPage_Not ready_bgnd.png"})
        row(name, any, nav);
    for (const char* name : {"SaveBtn.png", "SaveBtn-down.png", "SaveBtn-disabled.png"})
        row(name, any, QMargins(10, 10, 16, 18));
    row("BackBtn-bypassed.png", any, QMargins(15, 9, 15, 19));
    row("BackBtn-bypassed-down.png", any, QMargins(15, 9, 15, 19));
    row("SoftKey.png", any, QMargins(8, 8, 8, 9));
    row("SoftKey-down.png", any, QMargins(8, 8, 8, 9));
    row("SoftKey-disabled.png", any, QMargins(8, 8, 8, 9));
    row("TextField_Large.png", any, QMargins(10, 10, 10, 10));
    row("TextField_Large_Focus.png", any, QMargins(10, 10, 10, 10));

    // Pictures whose labels the forms size.
    row("background.png", {800, 480}, none);
    row("popup-background.png", {289, 286}, none);
    row("KeypadPopup.png", {547, 445}, none);
    row("KeypadPopup-Alarm.png", {547, 445}, none);
    row("Title_Backdrop.png", {549, 76}, none);
    row("systemTimeBG.png", {688, 126}, none);
    row("Varden-logo.png", {77, 16}, none);
    row("MainPage-ArmBtn.png", {546, 110}, none);
    row("MainPage_DisarmBtn.png", {546, 110}, none);
    row("Slider-Button-On.png", {300, 76}, none);
    row("Slider-Button-Off.png", {300, 76}, none);
    row("switch_on.png", {150, 40}, none);
    row("switch_off.png", {150, 40}, none);
    row("Slider2.png", {75, 75}, none);
    row("target.png", {50, 50}, none);
    row("Osprey_BannerClear_Bg_PushState.png", {80, 80}, none);
    row("wheel-bg-disarmed.png", {419, 419}, none);
    for (const char* name : {"wheel-btn-n.png", "wheel-btn-ne.png", "wheel-btn-se.png",
                             "wheel-btn-s.png", "wheel-btn-sw.png", "wheel-btn-nw.png",
                             "wheel-btn-armed-up.png", "wheel-btn-armed-down.png",
                             "wheel-btn-disarmed-down.png"})
        row(name, {419, 419}, none);

    // Icons drawn at the icon size their buttons give.
    for (const char* name : {"Sidebar_Trouble.png", "Sidebar_trouble-down.png",
                             "Sidebar_Trouble_disabled.png", "Sidebar_Alarm.png",
                             "Sidebar_Alarm-down.png", "Sidebar_Alarm_disabled.png",
                             "Sidebar_Outputs.png", "Sidebar_Outputs-down.png",
                             "Sidebar_Outputs_disabled.png", "Sidebar_Settings.png",
                             "Sidebar_Settings-down.png", "Sidebar_Settings_disabled.png",
                             "Osprey_BannerMsg.png", "Osprey_BannerMsg_disabled.png"})
        row(name, {57, 72}, none);
    for (const char* name : {"Sidebar_Emergency.png", "Sidebar_Emergency-down.png",
                             "Sidebar_Emergency_disabled.png"})
        row(name, {72, 76}, none);
    row("Icon_Checkmark.png", {34, 25}, none);
    row("Icon_X.png", {34, 25}, none);
    row("Icon_Up.png", {23, 28}, none);
    row("Icon_Down.png", {23, 28}, none);
    row("Icon_Left.png", {27, 23}, none);
    row("Icon_Right.png", {27, 23}, none);
    row("Icon_Fire.png", {38, 60}, none);
    row("Icon_medical.png", {47, 47}, none);
    row("Icon_Police.png", {47, 53}, none);
    row("GLobalPage_Icon_GlobalArm.png", {70, 55}, none);
    row("GlobalPage_Icon_GlobalDisarm.png", {70, 55}, none);
    for (const char* name : {"Icon_StayArm.png", "Icon_AwayArm.png", "Icon_NoEntryArm.png",
                             "Icon_NightArm.png", "Icon_DoorChime_Enabled.png",
                             "Icon_DoorChime_Disabled.png", "Icon_GlobalStay.png",
                             "Icon_GlobalArm.png", "Icon_GlobalDisarm.png", "Icon_QuickExit.png",
                             "Icon_VirtualKeypad.png", "Icon_ZoneStatus.png",
                             "Icon_PartitionStatus.png", "Icon_Photos.png", "System-Test-Logo.png"})
        row(name, {90, 55}, none);

    // The rest: any sensible size.
    for (const char* name : {"Icon_Back.png", "Icon_Locked.png", "Icon_Unlocked.png",
                             "Icon_Tagmark.png", "Slider-Button-Icon-Armed.png",
                             "Slider-Button-Icon-Disarmed.png", "zoneStatus-Alarm.png",
                             "zoneStatus-Open.png", "zoneStatus-OK.png", "Status-Armed.png",
                             "Status-Disarmed.png", "TroubleBG.png", "UserProg-NoKeypad.png",
                             "UserProg-WithKeypad.png", "GlobalPage_Icon_Exit-Delay.png",
                             "GlobalPage_Icon_Entry-Delay.png", "GlobalPage_Status_Armed.png",
                             "GlobalPage_Status-Disarmed.png", "GLobalPage_icon_Not_ready.png",
                             "GlobalPage_Alarm_A.png", "GlobalPage_Alarm_B.png"})
        row(name, any, none);
}

void TestImages::everyScreenNameLoads()
{
    QFETCH(QSize, size);
    QFETCH(QMargins, slices);
    const QPixmap pixmap(kImages + QString::fromUtf8(QTest::currentDataTag()));
    QVERIFY(!pixmap.isNull());
    if (size.isValid()) {
        QCOMPARE(pixmap.size(), size);
    } else {
        // A picture with no fixed size must be between 16 pixels and the 800 by 480 background in
        // each direction.
        QVERIFY(pixmap.width() >= 16 && pixmap.width() <= 800);
        QVERIFY(pixmap.height() >= 16 && pixmap.height() <= 480);
    }
    // A border image no larger than its slices has no middle to stretch.
    QVERIFY(pixmap.width() > slices.left() + slices.right());
    QVERIFY(pixmap.height() > slices.top() + slices.bottom());
    // Nothing is an empty canvas.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        // A pixel counts as opaque when its alpha is above 24 out of 255.
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) > 24;
    }
    // More than one pixel in 50 must be opaque; for the 50 by 50 target.png that means over 2500 /
    // 50 = 50 pixels.
    QVERIFY2(opaque > image.width() * image.height() / 50, "the picture is nearly empty");
}

void TestImages::styleSheetImagesExistAndOutgrowTheirSlices()
{
    QFile file(":/style.css");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString css = QString::fromUtf8(file.readAll());
    const QRegularExpression url(
        QStringLiteral("url\\(:/images/([^)]+)\\)(?:\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s+(\\d+))?"));
    int count = 0;
    for (auto it = url.globalMatch(css); it.hasNext(); ++count) {
        const QRegularExpressionMatch m = it.next();
        const QPixmap pixmap(kImages + m.captured(1));
        QVERIFY2(!pixmap.isNull(), qPrintable(m.captured(1)));
        // lastCapturedIndex is 5 only when the four numbers follow the url; a bare url ends at
        // group 1 and gets only the load check.
        if (m.lastCapturedIndex() == 5) {
            // CSS order: top, right, bottom, left.
            QVERIFY(pixmap.height() > m.captured(2).toInt() + m.captured(4).toInt());
            QVERIFY(pixmap.width() > m.captured(3).toInt() + m.captured(5).toInt());
        }
    }
    // count rises after each match, so the style sheet must hold exactly one image reference; a
    // second one fails here until this expectation changes.
    QCOMPARE(count, 1);
}

void TestImages::busyAnimationPlays()
{
    QMovie movie(":/images/animated.gif");
    QVERIFY(movie.isValid());
    QCOMPARE(movie.frameCount(), ImageCatalog::animationFrames());
    // A QMovie loop count of -1 means that the GIF repeats forever.
    QCOMPARE(movie.loopCount(), -1);
    // A GIF is read in order: each frame after the one before.
    QVector<QImage> frames;
    for (int i = 0; i < movie.frameCount(); ++i) {
        QVERIFY(movie.jumpToFrame(i));
        frames.append(movie.currentImage());
    }
    QCOMPARE(frames.first().size(), QSize(136, 136));
    // The corners show the popup through; the frames move.
    QCOMPARE(qAlpha(frames.first().pixel(0, 0)), 0);
    // A first frame equal to the middle one would mean the frames do not move.
    QVERIFY(frames.first() != frames.at(frames.size() / 2));

    QMovie playing(":/images/animated.gif");
    QSignalSpy changes(&playing, &QMovie::frameChanged);
    // The speed is a percentage, so 1000 plays ten times faster and keeps the wait short.
    playing.setSpeed(1000);
    playing.start();
    // Past the last frame: the animation starts over.
    QTRY_VERIFY_WITH_TIMEOUT(changes.count() > ImageCatalog::animationFrames(), testWait(3000));
    playing.stop();
}

void TestImages::committedPicturesAreWhatTheGeneratorDraws()
{
    // Drawing is repeatable; the tolerance absorbs rounding that differs
    // between the raster engine's code paths on other processors.
    const int tolerance = 6;
    // The expected listing starts with the animation, which is not a catalogue picture, and gains
    // each catalogue name as that picture is checked.
    QStringList expected{ImageCatalog::animationName()};
    for (const ImageCatalog::Entry& entry : ImageCatalog::pictures()) {
        expected.append(entry.name);
        const QImage drawn = comparable(entry.draw());
        const QImage committed = comparable(QImage(kImages + entry.name));
        // Both sizes are checked before largestDifference, which reads pixels over the drawn
        // image's size.
        QCOMPARE(drawn.size(), entry.size);
        QCOMPARE(committed.size(), entry.size);
        const int worst = largestDifference(drawn, committed);
        // A difference above 6 in any channel of any pixel fails the test and reports the
        // picture's name and the difference.
        if (worst > tolerance)
            QFAIL(qPrintable(QStringLiteral("%1 differs by %2: run the regenerate_images target")
                                 .arg(entry.name)
                                 .arg(worst)));
    }
    const QVector<QImage> frames = BusyAnimation::frames(ImageCatalog::animationSize(),
                                                         ImageCatalog::animationFrames());
    // The GIF keeps each frame in a palette: a pixel that the board's ARM
    // (the raster engine's plain C code) rounds one step away from x86-64's
    // SIMD code can land on the neighbouring palette colour (9 apart seen).
    const int frameTolerance = 12;
    QMovie movie(":/images/animated.gif");
    for (int i = 0; i < frames.size(); ++i) {
        QVERIFY(movie.jumpToFrame(i));
        const int worst = largestDifference(comparable(frames[i]), comparable(movie.currentImage()));
        QVERIFY2(worst <= frameTolerance, qPrintable(QStringLiteral("frame %1 of the busy animation differs by %2")
                                                    .arg(i)
                                                    .arg(worst)));
    }

    // Sorting both lists makes the comparison ignore order, so it fails only when a file under
    // :/images is missing or extra.
    QStringList committed = QDir(":/images").entryList(QDir::Files);
    expected.sort();
    committed.sort();
    QCOMPARE(committed, expected);
}

void TestImages::committedPicturesHaveUnfilteredRows()
{
    // Filtered rows (libpng's adaptive choice, mostly Paeth) cost most of the
    // start-up's decoding: every row of every picture starts with filter 0.
    for (const ImageCatalog::Entry& entry : ImageCatalog::pictures()) {
        QFile file(kImages + entry.name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray png = file.readAll();
        QByteArray idat;
        QByteArray header;
        // A PNG starts with an 8-byte signature. Each chunk is a 4-byte big-endian length, a
        // 4-byte type, the data and a 4-byte CRC, so the next chunk starts 12 + length bytes on.
        // The bound keeps the reads of the length and type inside the file.
        for (int at = 8; at + 12 <= png.size();) {
            const int length = int(qFromBigEndian<quint32>(png.constData() + at));
            const QByteArray type = png.mid(at + 4, 4);
            if (type == "IHDR")
                header = png.mid(at + 8, length);
            else if (type == "IDAT")
                idat += png.mid(at + 8, length);
            at += 12 + length;
        }
        // IHDR's data is 13 bytes: width and height as 4-byte big-endian numbers, then the bit
        // depth at offset 8 and the colour type at offset 9.
        QCOMPARE(header.size(), 13);
        const int width = int(qFromBigEndian<quint32>(header.constData()));
        const int height = int(qFromBigEndian<quint32>(header.constData() + 4));
        // At 8 bits per channel, a pixel is 4 bytes in RGBA and 3 bytes in RGB, which rowBytes
        // relies on.
        QCOMPARE(quint8(header.at(8)), quint8(8)); // bit depth
        // RGBA, or RGB for a picture without a transparent pixel.
        const quint8 colourType = quint8(header.at(9));
        QVERIFY(colourType == 6 || colourType == 2);
        // A picture stored as RGB must load without an alpha channel, and one that loads with an
        // alpha channel must be stored as RGBA.
        QCOMPARE(colourType == 2, !QImage(kImages + entry.name).hasAlphaChannel());
        char length[4];
        // Each row starts with one filter-type byte; a 34 by 25 RGBA picture has 1 + 34 * 4 = 137
        // bytes per row and 3425 bytes in all.
        const int rowBytes = 1 + width * (colourType == 6 ? 4 : 3);
        qToBigEndian(quint32(rowBytes * height), length);
        // qUncompress expects the uncompressed size as a 4-byte big-endian prefix before the zlib
        // data, so that prefix is built and put in front of the IDAT stream.
        const QByteArray rows = qUncompress(QByteArray(length, 4) + idat);
        // Any other size means the data did not inflate to the rows the header describes; a failed
        // inflate gives an empty array.
        QCOMPARE(rows.size(), rowBytes * height);
        for (int y = 0; y < height; ++y) {
            // Row y's first byte sits at y * rowBytes, and 0 there means the row is stored without
            // a filter.
            if (rows.at(y * rowBytes) != 0)
                QFAIL(qPrintable(QStringLiteral("%1 row %2 is filtered: run the regenerate_images target")
                                     .arg(entry.name)
                                     .arg(y)));
        }
    }
}

void TestImages::contactSheet()
{
    // The sheet is built from the resource directory; the test fails only if the sheet is null or
    // cannot be written.
    const QImage sheet = ContactSheet::render(QDir(":/images"));
    QVERIFY(!sheet.isNull());
    // The file goes to the working directory as images-contact-sheet.png and is left there after
    // the run.
    QVERIFY(sheet.save(QDir::current().filePath("images-contact-sheet.png")));
}

KEYPAD_TEST_MAIN(TestImages)
#include "tst_Images.moc"
