/*
 * Drives the photo frame page through the main page and checks its life cycle. Showing it turns
 * the screen saver off and starts a slide timer, plus a blank timer when the timeout is nonzero.
 * Each slide step moves to the next enabled photo, which is shown as the main page's background.
 * Steps are forced by invoking the slide slot by name, so with a one-minute transition the real
 * timer plays no part in any test. Each way of leaving (no AC, a scan, nothing loadable, a touch,
 * the timeout, another page, a pulled card) is checked for where the screen ends up, which timers
 * still run and whether the saver is back. ScreenSaver's enabled flag is shared by the tests, so
 * init turns it back on before each one.
 */
#include "app/framework/Settings.h"
#include "devices/ui/ScreenSaver.h"
#include "screens/status/DelayPage.h"
#include "screens/status/PhotoPage.h"
#include "screens/status/PhotoScanAlert.h"
#include "tests/screens/status/PhotoRig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QTimer>
#include <QtTest>

namespace {

// A transition no test waits for: the tests step the slideshow. The
// longest the picture frame page offers, a minute.
constexpr int kPhotoPageTransitionMs = 60000;

struct FrameRig : PhotoRig
{
    // Looked up by type on each call, so it returns whichever PhotoPage child the main page
    // currently holds.
    PhotoPage* page() const { return main->findChild<PhotoPage*>(); }
    // The slide timer's run.
    bool step() const { return QMetaObject::invokeMethod(page(), "showNext"); }
    // Gives an empty string when no photo is current, as after its card is removed, so a
    // comparison fails plainly instead of dereferencing null.
    QString currentName() const
    {
        return page()->currentPhoto() ? page()->currentPhoto()->file().fileName() : QString();
    }
    bool atHome() const { return main->currentPage() == main->home(); }
    // Compares the middle pixel of the main page's background with the colour the rig painted into
    // that photo, so it proves which picture is on screen, not just which one is current.
    bool showsPhoto(int index) const { return near(middle(background()), colour(index)); }
};

} // namespace

class TestPhotoPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void showingKeepsTheSaverOffAndStartsTheTimeout_data();
    void showingKeepsTheSaverOffAndStartsTheTimeout();
    void slideshowStepsThroughTheEnabledPhotos();
    void withoutACItClosesWithTheNotice();
    void whileScanningTheNoticeThenTheSlideshow();
    void nothingLoadableClosesWithNoPhotosFound_data();
    void nothingLoadableClosesWithNoPhotosFound();
    void touchClosesAndTheConfiguredBackgroundComesBack();
    void timeoutGoesHomeAndTheSaverComesBack();
    void delayPageTakingOverLeavesTheSaverOff();
    void removedPhotoIsNeverTouchedAgain();
};

void TestPhotoPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestPhotoPage::init()
{
    // The slideshow turns the saver off and some tests leave it off, so QtTest's per-test init
    // restores the state the home page starts from.
    ScreenSaver::setEnabled(true);
}

void TestPhotoPage::showingKeepsTheSaverOffAndStartsTheTimeout_data()
{
    QTest::addColumn<int>("timeout");
    // 600000 ms is ten minutes; the zero row checks that no blank timer is started at all.
    QTest::newRow("ten minutes") << 600000;
    QTest::newRow("never") << 0;
}

void TestPhotoPage::showingKeepsTheSaverOffAndStartsTheTimeout()
{
    QFETCH(int, timeout);
    FrameRig rig;
    QVERIFY(PhotoRig::writePhotos(2));
    PHOTO_RIG_BUILD(rig);
    rig.settings.setPhotoBlanking(timeout);
    rig.settings.setPhotoTransition(kPhotoPageTransitionMs);
    // Checked before showing, so the false result further on proves that the page itself turned
    // the saver off.
    QVERIFY(ScreenSaver::isEnabled());

    rig.main->showPhotoPage();
    PhotoPage* page = rig.page();
    QCOMPARE(rig.main->currentPage(), page);
    QCOMPARE(page->objectName(), QStringLiteral("PhotoPageClass"));
    QCOMPARE(page->size(), QSize(688, 480));
    QCOMPARE(page->scanAlert()->geometry(), QRect(200, 90, 289, 286));
    QVERIFY(!ScreenSaver::isEnabled());
    // A zero timeout means the page never blanks: the timer stays stopped, so its interval is
    // compared only when it runs.
    QCOMPARE(page->blankTimer()->isActive(), timeout > 0);
    if (timeout > 0)
        QCOMPARE(page->blankTimer()->interval(), timeout);
    QVERIFY(page->slideTimer()->isActive());
    QCOMPARE(page->slideTimer()->interval(), kPhotoPageTransitionMs);
}

void TestPhotoPage::slideshowStepsThroughTheEnabledPhotos()
{
    FrameRig rig;
    QVERIFY(PhotoRig::writePhotos(4));
    PHOTO_RIG_BUILD(rig);
    rig.settings.setPhotoTransition(kPhotoPageTransitionMs);
    // With photo 2 disabled, the order below skips it: 0, then 1, then 3, then a wrap back to 0.
    rig.photo(2)->setEnabled(false);

    rig.main->showPhotoPage();
    // Each picture as the main page's background, stretched and marked
    // default, so leaving puts the configured one back.
    const QStringList expected = {"photo00.jpg", "photo01.jpg", "photo03.jpg", "photo00.jpg"};
    // These are the colour indexes that match the expected names, one for one.
    const QList<int> indexes = {0, 1, 3, 0};
    // Each round checks the current picture and then steps once; the step after the last check
    // only has to succeed.
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(rig.currentName(), expected.at(i));
        QVERIFY(rig.showsPhoto(indexes.at(i)));
        QVERIFY(rig.main->backgroundIsDefault());
        QVERIFY(rig.page()->slideTimer()->isActive());
        QVERIFY(!rig.page()->scanAlert()->isVisible());
        QVERIFY(rig.step());
    }
    // The picture fills the screen, its aspect ignored.
    QCOMPARE(rig.background()->pixmap(Qt::ReturnByValue).size(), rig.background()->size());
}

void TestPhotoPage::withoutACItClosesWithTheNotice()
{
    FrameRig rig;
    QVERIFY(PhotoRig::writePhotos(2));
    PHOTO_RIG_BUILD(rig);
    rig.settings.setPhotoTransition(kPhotoPageTransitionMs);

    // AC lost while the slideshow runs: at the next transition.
    rig.main->showPhotoPage();
    // Losing AC does not close the page at once; it stays current until the next transition looks
    // at AC.
    rig.settings.acTrblStatusChanged(false);
    QCOMPARE(rig.main->currentPage(), rig.page());
    // Capture starts after the AC change, so the count below covers what the step logs.
    LogCapture log(QStringLiteral("screens.debug=true"));
    QVERIFY(rig.step());
    QVERIFY(rig.atHome());
    QCOMPARE(rig.alert(), QStringLiteral("AC required to view photos"));
    QCOMPARE(log.matching("No AC, cannot show photos").size(), 1);
    QVERIFY(!rig.page()->slideTimer()->isActive());

    // Shown without AC: closes at once.
    rig.closeAlerts();
    rig.main->showPhotoPage();
    QVERIFY(rig.atHome());
    QVERIFY(!rig.page()->isVisible());
    QCOMPARE(rig.alert(), QStringLiteral("AC required to view photos"));
}

void TestPhotoPage::whileScanningTheNoticeThenTheSlideshow()
{
    FrameRig rig;
    QVERIFY(PhotoRig::writePhotos(2));
    PHOTO_RIG_BUILD(rig);
    rig.settings.setPhotoTransition(kPhotoPageTransitionMs);
    rig.main->showPhotoPage();
    // One step makes photo01 current, so the check after the scan shows the position was kept
    // rather than restarted.
    QVERIFY(rig.step());
    QCOMPARE(rig.currentName(), QStringLiteral("photo01.jpg"));

    // A card inserted while the slideshow runs: the notice, no timer.
    QVERIFY(PhotoRig::writePhotos(3, QStringLiteral("second")));
    rig.insertCard(QStringLiteral("second"));
    // With a scan running, the step shows the notice and stops the slide timer instead of moving
    // on.
    QVERIFY(rig.step());
    QVERIFY(rig.page()->scanAlert()->isVisible());
    QVERIFY(!rig.page()->slideTimer()->isActive());

    // The scan ends: on from the picture shown last.
    QTRY_COMPARE_WITH_TIMEOUT(rig.photos()->scansInProgress(), 0, testWait(PhotoRig::ScanWaitMs));
    QVERIFY(!rig.page()->scanAlert()->isVisible());
    QVERIFY(rig.page()->slideTimer()->isActive());
    QCOMPARE(rig.currentName(), QStringLiteral("photo01.jpg"));
    // The new card's three pictures join the first card's two: 2 + 3 = 5.
    QCOMPARE(rig.photos()->photoList().size(), 5);
}

void TestPhotoPage::nothingLoadableClosesWithNoPhotosFound_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("no photos") << "none";
    QTest::newRow("none enabled") << "disabled";
    QTest::newRow("none loads") << "vanished";
}

void TestPhotoPage::nothingLoadableClosesWithNoPhotosFound()
{
    QFETCH(QString, what);
    FrameRig rig;
    // The media folder is made even for the "none" row, so the library is built over an existing
    // but empty root.
    QVERIFY(QDir().mkpath(RootPath::map("/media")));
    if (what != QLatin1String("none"))
        QVERIFY(PhotoRig::writePhotos(2));
    PHOTO_RIG_BUILD(rig);
    // In the "disabled" row both pictures exist but are switched off.
    if (what == QLatin1String("disabled")) {
        rig.photo(0)->setEnabled(false);
        rig.photo(1)->setEnabled(false);
    } else if (what == QLatin1String("vanished")) {
        QVERIFY(QFile::remove(PhotoRig::photoPath(0)));
        QVERIFY(FileBytes::write(PhotoRig::photoPath(1), "not a picture"));
    }
    // Taken before showing, so the check further on proves that the configured background is what
    // remains.
    const QColor configured = PhotoRig::middle(rig.background());

    LogCapture log(QStringLiteral("screens.debug=true"));
    rig.main->showPhotoPage();
    QVERIFY(rig.atHome());
    QVERIFY(!rig.page()->isVisible());
    QCOMPARE(rig.alert(), QStringLiteral("No photos found"));
    // Logged once, whichever of the three causes left nothing to show.
    QCOMPARE(log.matching("No enabled photos").size(), 1);
    QVERIFY(!rig.page()->slideTimer()->isActive());
    QVERIFY(PhotoRig::near(PhotoRig::middle(rig.background()), configured));
    if (what == QLatin1String("vanished"))
        QCOMPARE(log.matching("cannot be shown").size(), 2);
}

void TestPhotoPage::touchClosesAndTheConfiguredBackgroundComesBack()
{
    FrameRig rig;
    QVERIFY(PhotoRig::writePhotos(2));
    PHOTO_RIG_BUILD(rig);
    rig.settings.setPhotoTransition(kPhotoPageTransitionMs);
    const QColor configured = PhotoRig::middle(rig.background());
    rig.main->showPhotoPage();
    QVERIFY(rig.showsPhoto(0));

    // A touch anywhere closes the page; (300, 200) lies well inside its 688 by 480 area.
    QTest::mouseClick(rig.page(), Qt::LeftButton, {}, QPoint(300, 200));
    QVERIFY(rig.atHome());
    QVERIFY(!rig.page()->slideTimer()->isActive());
    // Both timers are stopped, so neither fires later on a page that is no longer shown.
    QVERIFY(!rig.page()->blankTimer()->isActive());
    QVERIFY(PhotoRig::near(PhotoRig::middle(rig.background()), configured));
    // Home again: the saver may start.
    QVERIFY(ScreenSaver::isEnabled());
}

void TestPhotoPage::timeoutGoesHomeAndTheSaverComesBack()
{
    FrameRig rig;
    QVERIFY(PhotoRig::writePhotos(1));
    PHOTO_RIG_BUILD(rig);
    rig.settings.setPhotoTransition(kPhotoPageTransitionMs);
    rig.main->showPhotoPage();
    QVERIFY(!ScreenSaver::isEnabled());
    // Restarting the blank timer with a zero interval makes it fire on the next event loop pass
    // instead of after the configured timeout; QTRY_VERIFY spins the loop until home is shown.
    rig.page()->blankTimer()->start(0);
    QTRY_VERIFY(rig.atHome());
    QVERIFY(ScreenSaver::isEnabled());
}

void TestPhotoPage::delayPageTakingOverLeavesTheSaverOff()
{
    FrameRig rig;
    QVERIFY(PhotoRig::writePhotos(1));
    PHOTO_RIG_BUILD(rig);
    rig.settings.setPhotoTransition(kPhotoPageTransitionMs);
    rig.main->showPhotoPage();
    QVERIFY(!ScreenSaver::isEnabled());

    // An entry delay takes the screen from the photo frame: the idle
    // screen must not cover it.
    rig.main->showPage(rig.main->findChild<DelayPage*>());
    // The delay page replaces the photo page on screen, yet the saver stays disabled, unlike when
    // leaving to home.
    QVERIFY(!rig.page()->isVisible());
    QVERIFY(!ScreenSaver::isEnabled());
}

// Run under the sanitizers too: a freed photo compared or loaded is a
// use after free there.
void TestPhotoPage::removedPhotoIsNeverTouchedAgain()
{
    FrameRig rig;
    QVERIFY(PhotoRig::writePhotos(2));
    PHOTO_RIG_BUILD(rig);
    rig.settings.setPhotoTransition(kPhotoPageTransitionMs);
    rig.main->showPhotoPage();
    // Stepping to photo01 means the page holds a picture other than the first when the card goes.
    QVERIFY(rig.step());
    QCOMPARE(rig.currentName(), QStringLiteral("photo01.jpg"));
    // The click closes the page, so the card is removed below while the page is hidden.
    QTest::mouseClick(rig.page(), Qt::LeftButton);

    rig.removeCard();
    // Once the deletes are flushed, the page must have dropped its current picture.
    PhotoRig::flushDeletes();
    QVERIFY(!rig.page()->currentPhoto());
    QVERIFY(PhotoRig::writePhotos(2, QStringLiteral("second")));
    rig.insertCard(QStringLiteral("second"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.photos()->scansInProgress(), 0, testWait(PhotoRig::ScanWaitMs));
    rig.main->showPhotoPage();
    // Showing again starts from the first photo of the new list.
    QCOMPARE(rig.page()->currentPhoto(), rig.photo(0));

    // Pulled while shown: the slideshow ends with the notice.
    rig.removeCard(QStringLiteral("second"));
    PhotoRig::flushDeletes();
    QVERIFY(rig.atHome());
    QCOMPARE(rig.alert(), QStringLiteral("No photos found"));
    QVERIFY(!rig.page()->currentPhoto());
}

KEYPAD_TEST_MAIN(TestPhotoPage)
#include "tst_PhotoPage.moc"
