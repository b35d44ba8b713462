/*
 * Checks PhotoScan on a card directory under a fresh temporary root for each test run. Helpers
 * write test pictures, run a scan to completion and turn its results into card-relative paths. The
 * debug log is captured and read, because it shows which files the scan checked and the verdict
 * each one got. Tests cover file judging by extension and header, the photo count bound, the depth
 * limit, escaping of logged names, skipping of links and special files, thumbnail sizes, and
 * cancelling before the run.
 */
#include "devices/PhotoScan.h"
#include "platform/RootPath.h"
#include "tests/devices/PhotoTree.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Debug output is on, since the checks read the scan's "checking photo" and verdict lines.
const QString PhotoScanLogging = QStringLiteral("devices.debug=true");

QString photoScanCard(const QString& path = QString())
{
    return RootPath::map(QStringLiteral("/media/card/") + path);
}

// A JPEG whose header reads but whose pixels cannot be decoded.
QByteArray withoutQuantTables(const QByteArray& jpeg)
{
    // The two-byte start marker is copied as is. Segments are then walked until start-of-scan
    // (0xDA), and each quantisation table segment (0xDB) is left out.
    QByteArray result = jpeg.left(2);
    int at = 2;
    while (at + 4 <= jpeg.size() && quint8(jpeg.at(at)) == 0xFF && quint8(jpeg.at(at + 1)) != 0xDA) {
        // The big-endian length counts itself but not the two marker bytes. For example, length
        // bytes 00 43 give 67 + 2 = 69 bytes to skip.
        const int length = (quint8(jpeg.at(at + 2)) << 8 | quint8(jpeg.at(at + 3))) + 2;
        if (quint8(jpeg.at(at + 1)) != 0xDB)
            result += jpeg.mid(at, length);
        at += length;
    }
    // The scan marker and everything after it are kept unchanged.
    return result + jpeg.mid(at);
}

// The scan's results as paths relative to the photoScanCard.
QStringList scanCard()
{
    // The scan gets the on-device path but reports mapped paths, which is why results are made
    // relative to the mapped card.
    PhotoScan scan(QStringLiteral("/media/card"));
    // start and wait run the whole scan before its results are read.
    scan.start();
    scan.wait();
    QStringList paths;
    for (const ScannedPhoto& photo : scan.results())
        paths << QDir(photoScanCard()).relativeFilePath(photo.path);
    return paths;
}

} // namespace

class TestPhotoScan : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void judgesEachFile_data();
    void judgesEachFile();
    void boundHoldsForTheWholeCard_data();
    void boundHoldsForTheWholeCard();
    void readsTenLevels();
    void cardNamesAreLoggedEscaped();
    void skipsLinksAndSpecialFiles();
    void thumbnailKeepsAspectRatio();
    void scanStoppedBeforeItRunsFindsNothing();

private:
    std::unique_ptr<TempRoot> m_root;
};

void TestPhotoScan::init()
{
    // init runs before every test and data row, so each one starts with an empty card.
    m_root.reset(new TempRoot);
}

void TestPhotoScan::cleanup()
{
    m_root.reset();
}

void TestPhotoScan::judgesEachFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("verdict");   // the log line after "checking photo"; empty: not checked

    const QByteArray small = PhotoTree::picture(16, 16);
    QTest::newRow("jpg") << "img.jpg" << small << "  OK";
    QTest::newRow("upper-case JPG") << "IMG.JPG" << small << "  OK";
    QTest::newRow("jpeg") << "a.jpeg" << small << "  OK";
    QTest::newRow("TIF") << "b.TIF" << PhotoTree::picture(16, 16, "TIFF") << "  OK";
    QTest::newRow("tiff") << "c.tiff" << PhotoTree::picture(16, 16, "TIFF") << "  OK";
    // PNG and names without a dot are never checked, so they have no verdict line.
    QTest::newRow("png") << "photo.png" << PhotoTree::picture(16, 16, "PNG") << "";
    QTest::newRow("jpg without extension dot") << "imgjpg" << small << "";
    // 1024 x 1024 is still accepted and 1025 x 1024 is not.
    QTest::newRow("1024 x 1024") << "square.jpg" << PhotoTree::picture(1024, 1024) << "  OK";
    QTest::newRow("2000 x 1500") << "big.jpg" << PhotoTree::picture(2000, 1500) << "  Too Large";
    QTest::newRow("1025 x 1024") << "wide.jpg" << PhotoTree::picture(1025, 1024) << "  Too Large";
    // Measured, not decoded: the header alone decides.
    QTest::newRow("4000 x 4000 claimed") << "huge.jpg"
        << PhotoTree::picture(16, 16).replace(QByteArray::fromHex("ffc000110800100010"),
                                              QByteArray::fromHex("ffc00011080fa00fa0"))
        << "  Too Large";
    QTest::newRow("text named jpg") << "notes.jpg" << QByteArray("just text") << "  Invalid File";
    QTest::newRow("TIFF cut after its header") << "cut.tif" << PhotoTree::picture(64, 64, "TIFF").left(16)
                                               << "  Invalid File";
    // The header still reads, so the file gets past the header check but fails to decode.
    QTest::newRow("JPEG without quantisation tables") << "broken.jpg" << withoutQuantTables(small) << "  No Good";
}

void TestPhotoScan::judgesEachFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, verdict);
    QVERIFY(FileBytes::write(photoScanCard(name), bytes));

    LogCapture log(PhotoScanLogging);
    const QStringList found = scanCard();
    // Only "  OK" files show up in the results.
    QCOMPARE(found, verdict == "  OK" ? QStringList(name) : QStringList());
    const QStringList lines = log.lines();
    const int checking = lines.indexOf("checking photo " + photoScanCard(name));
    if (verdict.isEmpty()) {
        QCOMPARE(checking, -1);
    } else {
        QVERIFY(checking >= 0);
        // The image plugins may have their own say in between.
        const QStringList after = lines.mid(checking + 1).filter(QRegularExpression("^  \\S"));
        QCOMPARE(after.value(0), verdict);
    }
}

void TestPhotoScan::boundHoldsForTheWholeCard_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("last");

    // 257 of "a" in name order; neither its subfolder nor the 100 folders
    // after it add one more each.
    QTest::newRow("big folder, then many small") << "big" << "a/img256.jpg";
    // 85 folders of three, then two of the 86th.
    QTest::newRow("spread over folders") << "spread" << "d085/img001.jpg";
}

void TestPhotoScan::boundHoldsForTheWholeCard()
{
    QFETCH(QString, layout);
    QFETCH(QString, last);
    if (layout == "big") {
        // With 300 photos in "a", the bound is reached inside the first folder.
        QVERIFY(PhotoTree::fill(photoScanCard("a"), 300));
        QVERIFY(PhotoTree::fill(photoScanCard("a/inner"), 1));
    }
    for (int i = 0; i < 100; ++i)
        QVERIFY(PhotoTree::fill(photoScanCard(QStringLiteral("d%1").arg(i, 3, 10, QLatin1Char('0'))),
                                layout == "big" ? 1 : 3));

    LogCapture log(PhotoScanLogging);
    const QStringList found = scanCard();
    // The scan keeps MaxPhotos + 1 photos, the 257 named in the log line below.
    QCOMPARE(found.size(), PhotoScan::MaxPhotos + 1);
    QCOMPARE(found.first(), layout == "big" ? QStringLiteral("a/img000.jpg") : QStringLiteral("d000/img000.jpg"));
    QCOMPARE(found.last(), last);
    QCOMPARE(log.matching("Photo limit of 257 reached: the rest of /media/card is not scanned").size(), 1);
    // Nothing after the limit is even looked at.
    const QStringList lines = log.lines();
    const int limit = lines.indexOf(QRegularExpression("Photo limit .*"));
    QVERIFY(limit > 0);
    // No "checking photo" line appears from the limit line onward.
    QCOMPARE(lines.mid(limit).filter("checking photo"), QStringList());
}

void TestPhotoScan::readsTenLevels()
{
    QString path;
    for (int depth = 0; depth <= 10; ++depth) {
        // Levels 0 to 10 each get one photo whose name starts with its level; path gains "d/" per
        // level.
        QVERIFY(PhotoTree::fill(photoScanCard(path), 1, QStringLiteral("level%1-").arg(depth)));
        path += QStringLiteral("d/");
    }
    LogCapture log(PhotoScanLogging);
    const QStringList found = scanCard();
    // Levels 0 to 9 are read, so level 10's photo is missing and the depth limit is logged once.
    QCOMPARE(found.size(), 10);
    QVERIFY(found.last().startsWith(QStringLiteral("d/d/d/d/d/d/d/d/d/level9-")));
    QCOMPARE(log.matching("Recursion count exceeded").size(), 1);
}

void TestPhotoScan::cardNamesAreLoggedEscaped()
{
    // A name on the card may hold any byte but '/' and NUL.
    const QString name = QString::fromLatin1("x\x1b[2J\ny.jpg");
    QVERIFY(FileBytes::write(photoScanCard(name), PhotoTree::picture(16, 16)));
    LogCapture log(PhotoScanLogging);
    QCOMPARE(scanCard(), QStringList(name));
    // The escape and newline bytes are written as \x1b and \x0a, so the log line stays one line
    // with no control bytes; the result keeps the raw name.
    QCOMPARE(log.matching("checking photo").value(0), "checking photo " + photoScanCard("x\\x1b[2J\\x0ay.jpg"));
}

void TestPhotoScan::skipsLinksAndSpecialFiles()
{
    const QString outside = RootPath::map("/elsewhere");
    QVERIFY(PhotoTree::fill(outside, 1));
    QVERIFY(PhotoTree::fill(photoScanCard(), 1));
    // A file link and a folder link both point outside the card; neither is followed.
    QVERIFY(QFile::link(outside + "/img000.jpg", photoScanCard("link.jpg")));
    QVERIFY(QFile::link(outside, photoScanCard("linked")));
    // A FIFO named like a picture would block a reader forever.
    QCOMPARE(::mkfifo(QFile::encodeName(photoScanCard("pipe.jpg")).constData(), 0644), 0);
    QVERIFY(FileBytes::write(photoScanCard("unreadable.jpg"), PhotoTree::picture(16, 16)));
    // The file has all permissions removed.
    QVERIFY(QFile::setPermissions(photoScanCard("unreadable.jpg"), QFileDevice::Permissions()));

    const QStringList found = scanCard();
    // Root reads every file whatever its permissions.
    QStringList expected{"img000.jpg"};
    if (::geteuid() == 0)
        expected << "unreadable.jpg";
    // The linked file, the linked folder's photo and the FIFO are all left out.
    QCOMPARE(found, expected);
}

void TestPhotoScan::thumbnailKeepsAspectRatio()
{
    QVERIFY(FileBytes::write(photoScanCard("wide.jpg"), PhotoTree::picture(200, 100)));
    QVERIFY(FileBytes::write(photoScanCard("tall.tif"), PhotoTree::picture(30, 90, "TIFF")));
    PhotoScan scan(QStringLiteral("/media/card"));
    scan.start();
    scan.wait();
    QCOMPARE(scan.results().size(), 2);
    // Results are in name order, so tall.tif comes first: 30x90 scales to 64 high and 30 * 64 / 90
    // = 21.3, kept as 21 wide.
    QCOMPARE(scan.results().at(0).thumbnail.size(), QSize(21, 64));
    QCOMPARE(scan.results().at(1).thumbnail.size(), QSize(64, 32));
}

void TestPhotoScan::scanStoppedBeforeItRunsFindsNothing()
{
    QVERIFY(PhotoTree::fill(photoScanCard(), 3));
    LogCapture log(PhotoScanLogging);
    PhotoScan scan(QStringLiteral("/media/card"));
    // Stopping before start still cancels the run: start does not clear the stop.
    scan.stop();
    scan.start();
    scan.wait();
    QVERIFY(scan.results().isEmpty());
    // The exact lines show the run began, saw the stop and ended without checking any file.
    QCOMPARE(log.lines(), QStringList({"Scaning /media/card for photos", "Scan was cancelled", "Scan complete"}));
}

KEYPAD_TEST_MAIN(TestPhotoScan)
#include "tst_PhotoScan.moc"
