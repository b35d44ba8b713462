/*
 * Checks the photo select page in its two modes. In mode 0 the photos appear as checkable
 * thumbnails whose ticks enable or disable each one for the slideshow. In mode 1 the built-in
 * background comes first, then the photos, and a touch loads that picture as the main page
 * background, which is saved only when the page is left. The grid holds twenty buttons and pages
 * with up and down. The tests check that paging, that refilling the grid does not write its
 * checked states back into photos, that bad or removed photos get no button and are not touched
 * later, and that a notice replaces the grid while a card is scanned.
 */
#include "app/framework/Settings.h"
#include "app/framework/TitleBar.h"
#include "devices/ui/DefaultBackground.h"
#include "screens/status/PhotoScanAlert.h"
#include "screens/status/PhotoSelectPage.h"
#include "tests/screens/status/PhotoRig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QMovie>
#include <QPushButton>
#include <QStackedLayout>
#include <QtTest>

namespace {

struct SelectRig : PhotoRig
{
    PhotoSelectPage* page() const { return main->findChild<PhotoSelectPage*>(); }
    QPushButton* button(int n) const
    {
        // The buttons are named m_btn1 to m_btn20 in grid order.
        return page()->findChild<QPushButton*>(QStringLiteral("m_btn%1").arg(n));
    }
    QPushButton* up() const { return page()->findChild<QPushButton*>("m_btnUp"); }
    QPushButton* down() const { return page()->findChild<QPushButton*>("m_btnDown"); }
    QStackedLayout* stack() const { return page()->findChild<QStackedLayout*>("m_stkLayout"); }
    PhotoScanAlert* notice() const { return page()->findChild<PhotoScanAlert*>("widget_2"); }
    // isVisible is false while the page itself is hidden, so the count is zero unless the page is
    // on screen.
    int visibleButtons() const
    {
        int count = 0;
        for (int n = 1; n <= PhotoSelectPage::ButtonCount; ++n)
            count += button(n)->isVisible() ? 1 : 0;
        return count;
    }
    // Leaves through the title bar's back button, which is also when background mode stores its
    // choice.
    void back() const
    {
        QTest::mouseClick(page()->findChild<TitleBar*>("m_title")->findChild<QPushButton*>("m_btnBack"),
                          Qt::LeftButton);
    }
};

} // namespace

class TestPhotoSelectPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void formAndModes();
    void screensOfTwentyWithUpAndDown();
    void refillSetsTheCheckedStateBeforeConnecting();
    void untickingDisablesAtOnce();
    void invalidPhotoTakesNoButton();
    void backgroundModeSetsAnyTouchAndSavesOnHide();
    void emptyLibraryLeavesWithNoPhotosFound();
    void unfilledPageShowsNoEmptyThumbnailsOrLiveArrows();
    void cardPulledWhileShownLeaves();
    void scanningShowsTheNoticeThenTheGrid();
};

void TestPhotoSelectPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestPhotoSelectPage::formAndModes()
{
    SelectRig rig;
    QVERIFY(PhotoRig::writePhotos(1));
    PHOTO_RIG_BUILD(rig);
    PhotoSelectPage* page = rig.page();
    QCOMPARE(page->objectName(), QStringLiteral("PhotoSelectPageClass"));
    // The grid is five columns by four rows, 110 px apart across and 100 px down from (30, 12):
    // button 7 is row 1, column 1, at (30 + 110, 12 + 100); button 20 is row 3, column 4, at (30 +
    // 440, 12 + 300).
    QCOMPARE(rig.button(1)->geometry(), QRect(30, 12, 69, 69));
    QCOMPARE(rig.button(7)->geometry(), QRect(140, 112, 69, 69));
    QCOMPARE(rig.button(20)->geometry(), QRect(470, 312, 69, 69));
    QCOMPARE(rig.button(20)->iconSize(), QSize(64, 64));
    QVERIFY(rig.button(20)->isCheckable());
    QCOMPARE(rig.up()->size(), QSize(80, 80));

    auto* title = page->findChild<TitleBar*>("m_title");
    QWidget* grid = page->findChild<QWidget*>("widget");
    // In mode 0 a button has a red border, which turns green when checked.
    rig.main->showPhotoSelectPage(0);
    QCOMPARE(title->title(), QStringLiteral("Photo Select"));
    QCOMPARE(grid->styleSheet(),
             QStringLiteral("QPushButton{border: 2px solid red;}QPushButton:checked{border: 2px solid green;}"));
    rig.back();
    // Mode 1 changes the title and has a single grey border with no checked colour.
    rig.main->showPhotoSelectPage(1);
    QCOMPARE(title->title(), QStringLiteral("Background Select"));
    QCOMPARE(grid->styleSheet(), QStringLiteral("QPushButton{border: 2px solid grey;}"));
    QCOMPARE(rig.currentPageName(), QStringLiteral("PhotoSelectPageClass"));
    // Back from mode 1 returns to the home page.
    rig.back();
    QCOMPARE(rig.currentPageName(), rig.main->home()->objectName());
}

void TestPhotoSelectPage::screensOfTwentyWithUpAndDown()
{
    SelectRig rig;
    // 45 photos give screens that start at 0, 20 and 25.
    QVERIFY(PhotoRig::writePhotos(45));
    PHOTO_RIG_BUILD(rig);
    rig.main->showPhotoSelectPage(0);
    PhotoSelectPage* page = rig.page();

    struct Screen
    {
        int first;
        bool up;
        bool down;
    };
    auto check = [&](const Screen& expected) {
        QCOMPARE(page->firstIndex(), expected.first);
        QCOMPARE(rig.up()->isEnabled(), expected.up);
        QCOMPARE(rig.down()->isEnabled(), expected.down);
        // Each screen checked here shows a full twenty buttons, including the last.
        QCOMPARE(rig.visibleButtons(), 20);
        // The first thumbnail is the picture at the first index.
        const QImage icon = rig.button(1)->icon().pixmap(64, 64).toImage();
        QVERIFY(PhotoRig::near(icon.pixel(32, 32), PhotoRig::colour(expected.first)));
    };
    // Down moves the first index on by 20 but stops at 45 - 20 = 25 so the last screen is full; up
    // from 25 gives 5, and from 5 it clamps to 0; each arrow is disabled at its end.
    check({0, false, true});
    QTest::mouseClick(rig.down(), Qt::LeftButton);
    check({20, true, true});
    QTest::mouseClick(rig.down(), Qt::LeftButton);
    check({25, true, false});
    QTest::mouseClick(rig.up(), Qt::LeftButton);
    check({5, true, true});
    QTest::mouseClick(rig.up(), Qt::LeftButton);
    check({0, false, true});

    // Shown again: from the first picture.
    QTest::mouseClick(rig.down(), Qt::LeftButton);
    rig.back();
    rig.main->showPhotoSelectPage(0);
    check({0, false, true});
}

void TestPhotoSelectPage::refillSetsTheCheckedStateBeforeConnecting()
{
    SelectRig rig;
    QVERIFY(PhotoRig::writePhotos(25));
    PHOTO_RIG_BUILD(rig);
    // Photo 20 is disabled; with a first index of 5 it sits under button 16 (5 + 15).
    rig.photo(20)->setEnabled(false);
    rig.main->showPhotoSelectPage(0);
    QVERIFY(rig.button(1)->isChecked());

    // The first button goes from an enabled picture to a disabled one and
    // back: neither picture changes.
    QTest::mouseClick(rig.down(), Qt::LeftButton);
    // The index is 25 - 20 = 5, not 20, because the last screen must be full.
    QCOMPARE(rig.page()->firstIndex(), 5);
    QTest::mouseClick(rig.up(), Qt::LeftButton);
    // Disabling photo 0 outside the page and emitting listChanged forces a refill, and its button
    // must follow the photo to unchecked.
    rig.photo(0)->setEnabled(false);
    emit rig.photos()->listChanged();
    QVERIFY(!rig.button(1)->isChecked());
    QVERIFY(!rig.photo(0)->isEnabled());
    QTest::mouseClick(rig.down(), Qt::LeftButton);
    // If a refill fired the toggle handlers, setting these states would flip photos; the loops
    // check that none changed.
    QVERIFY(!rig.button(16)->isChecked());
    for (int i = 1; i < 25; ++i)
        QCOMPARE(rig.photo(i)->isEnabled(), i != 20);
    QTest::mouseClick(rig.up(), Qt::LeftButton);
    QVERIFY(!rig.photo(0)->isEnabled());
    for (int i = 1; i < 25; ++i)
        QCOMPARE(rig.photo(i)->isEnabled(), i != 20);
}

void TestPhotoSelectPage::untickingDisablesAtOnce()
{
    SelectRig rig;
    QVERIFY(PhotoRig::writePhotos(3));
    PHOTO_RIG_BUILD(rig);
    rig.main->showPhotoSelectPage(0);
    QCOMPARE(rig.visibleButtons(), 3);
    // Button 2 shows photo 1; a click unticks it and disables the photo at once, with no alert.
    QTest::mouseClick(rig.button(2), Qt::LeftButton);
    QVERIFY(!rig.photo(1)->isEnabled());
    QVERIFY(rig.photo(0)->isEnabled());
    QVERIFY(rig.alert().isEmpty());
    QTest::mouseClick(rig.button(2), Qt::LeftButton);
    QVERIFY(rig.photo(1)->isEnabled());
}

void TestPhotoSelectPage::invalidPhotoTakesNoButton()
{
    SelectRig rig;
    QVERIFY(PhotoRig::writePhotos(3));
    PHOTO_RIG_BUILD(rig);
    // The second picture's file went bad after the scan.
    QVERIFY(FileBytes::write(PhotoRig::photoPath(1), "not a picture"));
    QVERIFY(rig.photo(1)->loadPixmap().isNull());
    QVERIFY(!rig.photo(1)->isValid());

    LogCapture log(QStringLiteral("screens.debug=true"));
    rig.main->showPhotoSelectPage(0);
    // Three photos give only two buttons: the bad one is skipped and logged once by file name.
    QCOMPARE(rig.visibleButtons(), 2);
    QCOMPARE(log.matching("Invalid photo in the photo list").size(), 1);
    QVERIFY(log.matching("Invalid photo in the photo list").first().contains("photo01.jpg"));
    // The second button is the third picture.
    QTest::mouseClick(rig.button(2), Qt::LeftButton);
    QVERIFY(!rig.photo(2)->isEnabled());
}

void TestPhotoSelectPage::backgroundModeSetsAnyTouchAndSavesOnHide()
{
    SelectRig rig;
    QVERIFY(PhotoRig::writePhotos(3));
    rig.root.file(MainPage::SavedBackgroundFile);
    PHOTO_RIG_BUILD(rig);
    rig.main->showPhotoSelectPage(1);
    // The built-in background first, then the photos.
    QCOMPARE(rig.visibleButtons(), 4);

    // A touch on a thumbnail, checked or not, loads its picture.
    for (int touch = 0; touch < 2; ++touch) {
        // Each round starts from the default background with no alert, so the second click, on a
        // button that is now checked, must still load the picture.
        rig.closeAlerts();
        rig.main->setDefaultBackground();
        // Button 3 is photo 1, because button 1 is the built-in background and button 2 is photo
        // 0.
        QTest::mouseClick(rig.button(3), Qt::LeftButton);
        QCOMPARE(rig.alert(), QStringLiteral("Loading background"));
        QVERIFY(!rig.main->backgroundIsDefault());
        QVERIFY(PhotoRig::near(PhotoRig::middle(rig.background()), PhotoRig::colour(1)));
    }
    // Nothing is stored until the page is left.
    QCOMPARE(rig.settings.bgImagePath(), QString::fromLatin1(MainPage::DefaultBackgroundFile));
    rig.back();
    // Leaving writes the picture to the saved background file and points the setting there; the
    // file's middle pixel is then checked against photo 1's colour.
    QCOMPARE(rig.settings.bgImagePath(), QString::fromLatin1(MainPage::SavedBackgroundFile));
    const QImage saved(RootPath::map(MainPage::SavedBackgroundFile));
    QVERIFY(PhotoRig::near(saved.pixel(saved.width() / 2, saved.height() / 2), PhotoRig::colour(1)));

    // The built-in background chosen is stored as itself.
    rig.main->showPhotoSelectPage(1);
    // Button 1 is the built-in background, which is stored as the default path.
    QTest::mouseClick(rig.button(1), Qt::LeftButton);
    QVERIFY(rig.main->backgroundIsDefault());
    rig.back();
    QCOMPARE(rig.settings.bgImagePath(), QString::fromLatin1(MainPage::DefaultBackgroundFile));
}

void TestPhotoSelectPage::emptyLibraryLeavesWithNoPhotosFound()
{
    SelectRig rig;
    PHOTO_RIG_BUILD(rig);
    // With no photos written, the page does not stay; the main page returns home with the notice.
    rig.main->showPhotoSelectPage(0);
    QCOMPARE(rig.currentPageName(), rig.main->home()->objectName());
    QCOMPARE(rig.alert(), QStringLiteral("No photos found"));
}

// The page as the page stack shows it before any grid was filled: no empty
// thumbnail frame (red, it reads as a picture left out) and no arrow that
// could do nothing.
void TestPhotoSelectPage::unfilledPageShowsNoEmptyThumbnailsOrLiveArrows()
{
    SelectRig rig;
    PHOTO_RIG_BUILD(rig);
    // showPage skips showPhotoSelectPage, so the grid has never been filled.
    rig.main->showPage(rig.page());
    QCOMPARE(rig.currentPageName(), QStringLiteral("PhotoSelectPageClass"));
    QCOMPARE(rig.visibleButtons(), 0);
    QVERIFY(!rig.up()->isEnabled());
    QVERIFY(!rig.down()->isEnabled());
}

void TestPhotoSelectPage::cardPulledWhileShownLeaves()
{
    SelectRig rig;
    QVERIFY(PhotoRig::writePhotos(3));
    PHOTO_RIG_BUILD(rig);
    rig.main->showPhotoSelectPage(0);
    QCOMPARE(rig.currentPageName(), QStringLiteral("PhotoSelectPageClass"));
    // Removing the card while the page is shown sends it home with the notice.
    rig.removeCard();
    QCOMPARE(rig.currentPageName(), rig.main->home()->objectName());
    QCOMPARE(rig.alert(), QStringLiteral("No photos found"));
    PhotoRig::flushDeletes();
    // The buttons that showed the deleted photos touch nothing.
    QTest::mouseClick(rig.button(1), Qt::LeftButton);
}

void TestPhotoSelectPage::scanningShowsTheNoticeThenTheGrid()
{
    SelectRig rig;
    // The media root exists but holds no photos when the rig is built.
    QVERIFY(QDir().mkpath(RootPath::map("/media")));
    PHOTO_RIG_BUILD(rig);
    // A card arrives; its scan has found nothing yet when the page shows
    // (its results come through the event loop).
    QVERIFY(PhotoRig::writePhotos(30));
    rig.insertCard();
    // The scan counts as running as soon as the card is inserted; its photos arrive later through
    // the event loop.
    QCOMPARE(rig.photos()->scansInProgress(), 1);
    rig.main->showPhotoSelectPage(0);
    QCOMPARE(rig.currentPageName(), QStringLiteral("PhotoSelectPageClass"));
    // page_2 holds the notice and page holds the grid in the stacked layout.
    QCOMPARE(rig.stack()->currentWidget()->objectName(), QStringLiteral("page_2"));
    QVERIFY(rig.notice()->isVisible());
    QCOMPARE(rig.notice()->movie()->state(), QMovie::Running);
    // The animation plays at 75 percent of its normal speed.
    QCOMPARE(rig.notice()->movie()->speed(), 75);

    // The scan ends: the grid, and the circle stops.
    QTRY_COMPARE_WITH_TIMEOUT(rig.photos()->scansInProgress(), 0, testWait(PhotoRig::ScanWaitMs));
    QCOMPARE(rig.stack()->currentWidget()->objectName(), QStringLiteral("page"));
    // Thirty photos fill the first screen of twenty buttons.
    QCOMPARE(rig.visibleButtons(), 20);
    // The animation stops once the grid is shown.
    QCOMPARE(rig.notice()->movie()->state(), QMovie::NotRunning);
}

KEYPAD_TEST_MAIN(TestPhotoSelectPage)
#include "tst_PhotoSelectPage.moc"
