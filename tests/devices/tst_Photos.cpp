/*
 * Checks Photos, the library that scans each folder under the mapped /media and collects the
 * results. Scans start when the library is built and when the SD monitor announces a folder. The
 * library drops everything when a folder is removed, and it scans only while Settings reports AC
 * power. Results reach the library through the GUI thread's event loop, so tests wait by spinning
 * that loop until no scan is left. The fixture builds a fresh root, panel and settings per test,
 * and each test builds the library after laying out its cards.
 */
#include "app/framework/Settings.h"
#include "devices/SDMon.h"
#include "devices/ui/DefaultBackground.h"
#include "devices/ui/Photos.h"
#include "platform/RootPath.h"
#include "tests/devices/PhotoTree.h"
#include "tests/support/FakePanel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

const QString PhotosLogging = QStringLiteral("devices.debug=true");
// Upper bound for all scans to finish; waiting returns as soon as none is left.
constexpr int ScanWaitMs = 20000;

QString photosMedia(const QString& path)
{
    return RootPath::map(QStringLiteral("/media/") + path);
}

// Paths relative to the mapped /media, for example "card/img000.jpg".
QStringList paths(const QList<Photo*>& photos)
{
    QStringList result;
    for (const Photo* photo : photos)
        result << QDir(RootPath::map("/media")).relativeFilePath(photo->file().filePath());
    return result;
}

// count names "<dir>/imgNNN.jpg".
QStringList names(const QString& dir, int count)
{
    // For example, names("card", 2) gives "card/img000.jpg" and "card/img001.jpg".
    QStringList result;
    for (int i = 0; i < count; ++i)
        result << QStringLiteral("%1/img%2.jpg").arg(dir).arg(i, 3, 10, QLatin1Char('0'));
    return result;
}

} // namespace

class TestPhotos : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void scansEveryMediaDirectoryAtStart();
    void symlinkedMediaFolderIsNotScanned();
    void announcedDirectoryIsScannedOnce();
    void noScanWithoutAC();
    void cardRemovedMidScanEmptiesLibrary();
    void droppedPhotosOutliveListChanged();
    void acCycleAddsNoDuplicates();
    void libraryHoldsNoMoreThanOneScanMay();
    void acBlipWhileScanStopsScansAgain();
    void cardReinsertedMidScanIsReadAgain();
    void destroyedMidScanStopsItsThreads();

private:
    Photos* build();
    void waitForScans(Photos* photos);

    std::unique_ptr<TempRoot> m_root;
    std::unique_ptr<FakePanel> m_panel;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Photos> m_photos;
};

void TestPhotos::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestPhotos::init()
{
    m_root.reset(new TempRoot);
    // /media must exist before the library lists its folders.
    QVERIFY(QDir().mkpath(RootPath::map("/media")));
    m_panel.reset(new FakePanel);
    m_settings.reset(new Settings(m_panel.get()));
}

void TestPhotos::cleanup()
{
    // Teardown runs in reverse order of creation, so the library goes before the settings whose AC
    // changes it follows.
    m_photos.reset();
    m_settings.reset();
    m_panel.reset();
    m_root.reset();
}

Photos* TestPhotos::build()
{
    // Built on demand, after the test has laid out its cards, since the scans start in the
    // constructor.
    m_photos.reset(new Photos);
    return m_photos.get();
}

void TestPhotos::waitForScans(Photos* photos)
{
    // QTRY spins the event loop, which is how finished scans reach the library.
    QTRY_COMPARE_WITH_TIMEOUT(photos->scansInProgress(), 0, ScanWaitMs);
}

void TestPhotos::scansEveryMediaDirectoryAtStart()
{
    QVERIFY(PhotoTree::fill(photosMedia("Beta"), 2));
    QVERIFY(PhotoTree::fill(photosMedia("alpha"), 3));
    QVERIFY(QDir().mkpath(photosMedia("empty")));

    Photos* photos = build();
    // One scan per folder, the empty one included.
    QCOMPARE(photos->scansInProgress(), 3);
    QSignalSpy changed(photos, &Photos::listChanged);
    waitForScans(photos);
    // One emission per scan, even one that found nothing.
    QCOMPARE(changed.size(), 3);
    QStringList all = paths(photos->photoList());
    all.sort(Qt::CaseInsensitive);
    // Case-insensitive sorting puts alpha before Beta; the scans may finish in any order.
    QCOMPARE(all, names("alpha", 3) + names("Beta", 2));
    for (const Photo* photo : photos->photoList()) {
        QVERIFY(photo->isEnabled());
        QVERIFY(photo->isValid());
        QCOMPARE(photo->thumbnail().size(), QSize(64, 64));
    }

    const QList<Photo*> choices = photos->backgroundChoices();
    // The default background comes first, followed by the five photos in list order.
    QCOMPARE(choices.size(), 6);
    QVERIFY(qobject_cast<DefaultBackground*>(choices.first()));
    QVERIFY(choices.first()->isValid());
    QCOMPARE(choices.first()->thumbnail().size(), QSize(64, 38));
    QCOMPARE(choices.mid(1), photos->photoList());
}

void TestPhotos::symlinkedMediaFolderIsNotScanned()
{
    // A folder of "/media" that is a link, to elsewhere or to another card:
    // the SD-card monitor and the update finder refuse it too.
    QVERIFY(PhotoTree::fill(RootPath::map("/home/private"), 2));
    QVERIFY(PhotoTree::fill(photosMedia("card"), 1));
    QVERIFY(QFile::link(RootPath::map("/home/private"), photosMedia("elsewhere")));
    QVERIFY(QFile::link(photosMedia("card"), photosMedia("again")));

    Photos* photos = build();
    // Only the real folder is scanned; both links under /media are skipped.
    QCOMPARE(photos->scansInProgress(), 1);
    waitForScans(photos);
    QCOMPARE(paths(photos->photoList()), names("card", 1));
}

void TestPhotos::announcedDirectoryIsScannedOnce()
{
    Photos* photos = build();
    // With no folders under /media, building starts no scan.
    QCOMPARE(photos->scansInProgress(), 0);
    QVERIFY(PhotoTree::fill(photosMedia("card"), 4));

    LogCapture log(PhotosLogging);
    emit photos->sdMon()->dirAdded("/media/card");
    emit photos->sdMon()->dirAdded("/media/card");
    QCOMPARE(photos->scansInProgress(), 1);
    // A second announcement while the scan runs is logged and does not start a second scan.
    QCOMPARE(log.matching("Scan already in progress for dir /media/card").size(), 1);
    waitForScans(photos);
    QCOMPARE(paths(photos->photoList()), names("card", 4));

    // Announced again later: scanned again, nothing added twice.
    QSignalSpy changed(photos, &Photos::listChanged);
    emit photos->sdMon()->dirAdded("/media/card");
    waitForScans(photos);
    // The rescan emits once, and photos already held are not added again.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(paths(photos->photoList()), names("card", 4));
}

void TestPhotos::noScanWithoutAC()
{
    QVERIFY(PhotoTree::fill(photosMedia("card"), 2));
    // AC is reported lost before the library is built, so its first scans are skipped.
    m_settings->acTrblStatusChanged(false);
    LogCapture log(PhotosLogging);
    Photos* photos = build();
    QCOMPARE(photos->scansInProgress(), 0);
    QVERIFY(PhotoTree::fill(photosMedia("second"), 1));
    emit photos->sdMon()->dirAdded("/media/second");
    QCOMPARE(photos->scansInProgress(), 0);
    QCOMPARE(log.matching("because we are not on AC"),
             QStringList({"Skipping dir /media/card because we are not on AC",
                          "Skipping dir /media/second because we are not on AC"}));

    // AC back: all of the photosMedia is scanned.
    m_settings->acTrblStatusChanged(true);
    // When AC returns, every folder under /media is scanned, not only those announced.
    QCOMPARE(photos->scansInProgress(), 2);
    waitForScans(photos);
    QCOMPARE(photos->photoList().size(), 3);
}

void TestPhotos::cardRemovedMidScanEmptiesLibrary()
{
    QVERIFY(PhotoTree::fill(photosMedia("old"), 2));
    Photos* photos = build();
    waitForScans(photos);
    QCOMPARE(photos->photoList().size(), 2);

    QVERIFY(PhotoTree::fill(photosMedia("card"), 50));
    QSignalSpy changed(photos, &Photos::listChanged);
    emit photos->sdMon()->dirAdded("/media/card");
    emit photos->sdMon()->dirRemoved("/media/card");
    // Emptied at once; the running scan's results are dropped when it ends.
    QVERIFY(photos->photoList().isEmpty());
    // The removal empties the whole library at once, including photos from "old", and emits once.
    QCOMPARE(changed.size(), 1);
    waitForScans(photos);
    // The scan's end emits again even though its results are dropped.
    QCOMPARE(changed.size(), 2);
    QVERIFY(photos->photoList().isEmpty());

    // Removing an empty library announces nothing.
    emit photos->sdMon()->dirRemoved("/media/card");
    // Removing from an empty library emits nothing.
    QCOMPARE(changed.size(), 2);
}

void TestPhotos::droppedPhotosOutliveListChanged()
{
    QVERIFY(PhotoTree::fill(photosMedia("card"), 2));
    Photos* photos = build();
    waitForScans(photos);
    QPointer<Photo> held = photos->photoList().first();

    // A page reads the photo it holds when the list changes.
    QString seen;
    connect(photos, &Photos::listChanged, this, [&] { seen = held ? held->file().fileName() : "freed"; });
    emit photos->sdMon()->dirRemoved("/media/card");
    // In the handler for the removal's listChanged, the held photo is still alive and readable.
    QCOMPARE(seen, QStringLiteral("img000.jpg"));
    QVERIFY(held);
    // It is freed only after the event loop has run.
    QTRY_VERIFY(!held);
}

void TestPhotos::acCycleAddsNoDuplicates()
{
    QVERIFY(PhotoTree::fill(photosMedia("card"), 5));
    Photos* photos = build();
    waitForScans(photos);
    const QList<Photo*> before = photos->photoList();
    // Disabling one photo shows whether the same objects survive the rescan.
    before.at(2)->setEnabled(false);

    m_settings->acTrblStatusChanged(false);
    m_settings->acTrblStatusChanged(true);
    waitForScans(photos);
    // The same photo objects, with the choices made on them.
    QCOMPARE(photos->photoList(), before);
    // The choice made on the photo survives the AC cycle.
    QVERIFY(!before.at(2)->isEnabled());
}

void TestPhotos::libraryHoldsNoMoreThanOneScanMay()
{
    // Each card within the per-scan bound, together well past it.
    const QMap<QString, int> cards{{"a", 200}, {"b", 200}, {"c", 10}};
    for (auto card = cards.cbegin(); card != cards.cend(); ++card)
        QVERIFY(PhotoTree::fill(photosMedia(card.key()), card.value()));
    LogCapture log(PhotosLogging);
    Photos* photos = build();
    waitForScans(photos);

    // Whichever scans end first fill it; later ones are cut, and say so.
    const QStringList kept = paths(photos->photoList());
    // The library keeps exactly MaxPhotos photos, all different.
    QCOMPARE(kept.size(), Photos::MaxPhotos);
    QCOMPARE(QSet<QString>(kept.cbegin(), kept.cend()).size(), Photos::MaxPhotos);
    const QRegularExpression line("^Photo limit of 257 reached: (\\d+) photos of /media/([abc]) are not taken$");
    int dropped = 0;
    for (const QString& text : log.matching("Photo limit")) {
        const QRegularExpressionMatch match = line.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        // For each cut card, the photos kept plus those reported dropped add up to the card's
        // size. For example, if a and c fill first with 210, b keeps 47 and reports 153.
        QCOMPARE(kept.filter(QRegularExpression("^" + match.captured(2) + "/")).size() + match.captured(1).toInt(),
                 cards.value(match.captured(2)));
        dropped += match.captured(1).toInt();
    }
    // 410 is the total of the three cards, so every photo is either kept or reported dropped.
    QCOMPARE(dropped, 410 - Photos::MaxPhotos);
}

void TestPhotos::acBlipWhileScanStopsScansAgain()
{
    QVERIFY(PhotoTree::fill(photosMedia("card"), 40));
    Photos* photos = build();
    // Lost and back before the scan's end reaches the library (the GUI
    // thread has not run its event loop yet): the scan is stopped, however
    // far it got, and the card must be read again.
    m_settings->acTrblStatusChanged(false);
    LogCapture log(PhotosLogging);
    m_settings->acTrblStatusChanged(true);
    // The stopped scan still counts as in progress, so the restart is only logged.
    QCOMPARE(log.matching("Scan already in progress for dir /media/card").size(), 1);
    waitForScans(photos);
    // All 40 photos arrive, so the card was read again after the stopped scan ended.
    QCOMPARE(paths(photos->photoList()), names("card", 40));
}

void TestPhotos::cardReinsertedMidScanIsReadAgain()
{
    QVERIFY(PhotoTree::fill(photosMedia("card"), 40));
    Photos* photos = build();
    // Removed and mounted again before the scan's end reaches the library:
    // the running scan's results are dropped, so the card must be read again.
    emit photos->sdMon()->dirRemoved("/media/card");
    emit photos->sdMon()->dirAdded("/media/card");
    waitForScans(photos);
    // The scan running at removal is dropped, yet the card's photos all arrive from a later read.
    QCOMPARE(paths(photos->photoList()), names("card", 40));
}

void TestPhotos::destroyedMidScanStopsItsThreads()
{
    // 400 photos per card keep the three scans running when the library is destroyed.
    for (const QString dir : {"a", "b", "c"}) {
        QVERIFY(PhotoTree::fill(photosMedia(dir), 200));
        QVERIFY(PhotoTree::fill(photosMedia(dir + "/inner"), 200));
    }
    Photos* photos = build();
    QCOMPARE(photos->scansInProgress(), 3);
    QElapsedTimer clock;
    clock.start();
    m_photos.reset();   // Qt aborts if a running thread is destroyed
    // Destruction stops the scans rather than waiting for them to read the cards through.
    QVERIFY(clock.elapsed() < 5000);
}

KEYPAD_TEST_MAIN(TestPhotos)
#include "tst_Photos.moc"
