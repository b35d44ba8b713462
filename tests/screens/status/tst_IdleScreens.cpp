/*
 * Tests the idle screens: a blank page that writes the backlight file, and a photo banner page
 * whose slideshow, clock, date and temperature labels follow the settings and the main page's
 * signals. IdleRig extends PhotoRig, which writes photo files and builds the main page with its
 * photo library. Each test builds its own rig, brings up idle mode 2, and advances the slideshow
 * by invoking the page's showNextPhoto slot instead of waiting out the one-minute single-shot
 * photo timer. Hiding and showing the screen again checks that the timers stop and that the
 * slideshow resumes where it was. AC loss, a pulled card and unusable photos check that the page
 * falls back to the stretched background while the clock keeps running. clockText is tested
 * directly as a static function over table rows.
 */
#include "app/framework/Settings.h"
#include "devices/ui/ScreenSaver.h"
#include "screens/status/BannerBlankPage.h"
#include "screens/status/BannerPhotoPage.h"
#include "tests/screens/status/PhotoRig.h"
#include "tests/support/FakePanel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QtTest>

namespace {

// A transition no test waits for: the tests step the slideshow. The
// longest the picture frame page offers, a minute.
constexpr int kIdleTransitionMs = 60000;

// Every helper looks its widget up with findChild at call time, by type or by object name, so it
// finds the page that PHOTO_RIG_BUILD created on the main page.
struct IdleRig : PhotoRig
{
    BannerPhotoPage* page() const { return main->findChild<BannerPhotoPage*>(); }
    QLabel* label(const char* name) const { return page()->findChild<QLabel*>(QLatin1String(name)); }
    // The label the photo or the background is drawn on; tests sample its middle pixel through
    // PhotoRig::middle and compare it with an expected colour.
    QLabel* shown() const { return label("m_lblBkgPhoto"); }

    // Idle mode 2 on screen.
    void showIdle()
    {
        // The mode is set before the start, so the screen saver that starts is the one whose
        // BannerPhotoPage the tests then fetch with page().
        settings.setSSMode(2);
        main->startScreenSaver(true);
    }
    void hideIdle() { main->startScreenSaver(false); }
    // The photo timer's run.
    static bool step(BannerPhotoPage* page) { return QMetaObject::invokeMethod(page, "showNextPhoto"); }
    // Returns an empty string when the page has no current photo, as after the card is pulled.
    QString currentName() const
    {
        return page()->currentPhoto() ? page()->currentPhoto()->file().fileName() : QString();
    }
    // The configured background's colour at its middle, as the idle
    // screen stretches it.
    QColor backgroundColour() const
    {
        // The background file is scaled to the label's size with the aspect ratio ignored, as the
        // page stretches it, so both middles match; a label of 800x480 would sample pixel (400,
        // 240).
        const QImage image = QImage(settings.bgImagePath()).scaled(shown()->size(), Qt::IgnoreAspectRatio);
        return QColor(image.pixel(image.width() / 2, image.height() / 2));
    }
};

} // namespace

class TestIdleScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void blankScreenTurnsTheBacklightOffWhileShown();
    void onlyEnabledPhotoIsShownAgain();
    void disabledPhotoAndListChangeGoOnWithTheNext();
    void nothingToShowShowsTheBackgroundAndStops_data();
    void nothingToShowShowsTheBackgroundAndStops();
    void withoutACTheNoticeAndTheBackground();
    void clockText_data();
    void clockText();
    void unknownLanguageKeepsTheDefaultDateFormat();
    void temperatureLayout_data();
    void temperatureLayout();
    void removedPhotoIsNeverTouchedAgain_data();
    void removedPhotoIsNeverTouchedAgain();
};

void TestIdleScreens::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

// Brightness 45 is written to a backlight file under the temporary root before the page exists.
void TestIdleScreens::blankScreenTurnsTheBacklightOffWhileShown()
{
    TempRoot root;
    const QString backlight = root.file(Settings::BacklightFile);
    FakePanel panel;
    Settings settings(&panel);
    settings.setBrightness(45);
    QFile file(backlight);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // This read drains what setBrightness wrote, so each later readAll returns only what showing
    // or hiding the page wrote.
    file.readAll();

    BannerBlankPage page(nullptr, nullptr);
    QCOMPARE(page.objectName(), QStringLiteral("BannerBlankPageClass"));
    QCOMPARE(page.size(), QSize(800, 480));
    page.show();
    // Showing blanks the backlight with 0, and hiding brings back the stored 45.
    QCOMPARE(file.readAll(), QByteArray("0"));
    page.hide();
    QCOMPARE(file.readAll(), QByteArray("45"));
}

// With photos 0 and 2 disabled, only photo01 is left; each of three steps must come back to it and
// rearm the single-shot timer at the transition.
void TestIdleScreens::onlyEnabledPhotoIsShownAgain()
{
    IdleRig rig;
    QVERIFY(PhotoRig::writePhotos(3));
    PHOTO_RIG_BUILD(rig);
    rig.settings.setPhotoTransition(kIdleTransitionMs);
    rig.photo(0)->setEnabled(false);
    rig.photo(2)->setEnabled(false);

    rig.showIdle();
    BannerPhotoPage* page = rig.page();
    QVERIFY(page->isVisible());
    QVERIFY(page->clockTimer()->isActive());
    QCOMPARE(page->clockTimer()->interval(), 10000);
    // Three rounds show that the single photo is shown again each time, not only once.
    for (int round = 0; round < 3; ++round) {
        QCOMPARE(rig.currentName(), QStringLiteral("photo01.jpg"));
        QVERIFY(PhotoRig::near(PhotoRig::middle(rig.shown()), PhotoRig::colour(1)));
        QVERIFY(page->photoTimer()->isActive());
        QVERIFY(page->photoTimer()->isSingleShot());
        QCOMPARE(page->photoTimer()->interval(), kIdleTransitionMs);
        // invokeMethod returns false only if the slot can't be found, so the check is that the
        // slot exists; the call itself runs synchronously.
        QVERIFY(IdleRig::step(page));
    }

    // The timers run only while the screen is shown.
    rig.hideIdle();
    QVERIFY(!page->isVisible());
    QVERIFY(!page->clockTimer()->isActive());
    QVERIFY(!page->photoTimer()->isActive());
}

void TestIdleScreens::disabledPhotoAndListChangeGoOnWithTheNext()
{
    IdleRig rig;
    QVERIFY(PhotoRig::writePhotos(3));
    PHOTO_RIG_BUILD(rig);
    rig.settings.setPhotoTransition(kIdleTransitionMs);
    rig.showIdle();
    BannerPhotoPage* page = rig.page();
    QCOMPARE(rig.currentName(), QStringLiteral("photo00.jpg"));
    QVERIFY(IdleRig::step(page));
    QCOMPARE(rig.currentName(), QStringLiteral("photo01.jpg"));

    // The photo shown is disabled and the library changes: on from its
    // place to the next enabled one.
    rig.photo(1)->setEnabled(false);
    // Emitting listChanged makes the page re-check its current photo; photo01 is now disabled, so
    // it moves on from that place to photo02 rather than starting again at photo00.
    emit rig.photos()->listChanged();
    QCOMPARE(rig.currentName(), QStringLiteral("photo02.jpg"));
    QVERIFY(PhotoRig::near(PhotoRig::middle(rig.shown()), PhotoRig::colour(2)));
    // And round to the first.
    QVERIFY(IdleRig::step(page));
    // From the last enabled photo, the step wraps round to the first.
    QCOMPARE(rig.currentName(), QStringLiteral("photo00.jpg"));

    // Shown again later: on from the photo shown last.
    rig.hideIdle();
    rig.showIdle();
    // Hiding and showing neither advances the slideshow nor resets it: photo00 is still current.
    QCOMPARE(rig.currentName(), QStringLiteral("photo00.jpg"));
}

// The three rows cover a card with no photos, photos that are all disabled, and photos that are
// enabled but can't be loaded.
void TestIdleScreens::nothingToShowShowsTheBackgroundAndStops_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("no photos") << "none";
    QTest::newRow("none enabled") << "disabled";
    QTest::newRow("none loads") << "vanished";
}

void TestIdleScreens::nothingToShowShowsTheBackgroundAndStops()
{
    QFETCH(QString, what);
    IdleRig rig;
    // The media folder is created even for the "none" row, so that row has an empty folder rather
    // than a missing one.
    QVERIFY(QDir().mkpath(RootPath::map("/media")));
    if (what != QLatin1String("none"))
        QVERIFY(PhotoRig::writePhotos(2));
    PHOTO_RIG_BUILD(rig);
    rig.settings.setPhotoTransition(kIdleTransitionMs);
    if (what == QLatin1String("disabled")) {
        rig.photo(0)->setEnabled(false);
        rig.photo(1)->setEnabled(false);
    } else if (what == QLatin1String("vanished")) {
        // The card holds other files by now: one gone, one that does not
        // decode.
        QVERIFY(QFile::remove(PhotoRig::photoPath(0)));
        // photo00 is deleted and photo01 holds text, so it exists but doesn't decode; the page
        // tries each one before it gives up.
        QVERIFY(FileBytes::write(PhotoRig::photoPath(1), "not a picture"));
    }

    // Turning screens debug on lets the page's messages be counted.
    LogCapture log(QStringLiteral("screens.debug=true"));
    rig.showIdle();
    BannerPhotoPage* page = rig.page();
    QVERIFY(!page->photoTimer()->isActive());
    QVERIFY(PhotoRig::near(PhotoRig::middle(rig.shown()), rig.backgroundColour()));
    // One "No enabled photos" message per showing; in the vanished row there is also one "cannot
    // be shown" message for each file.
    QCOMPARE(log.matching("No enabled photos").size(), 1);
    if (what == QLatin1String("vanished")) {
        QCOMPARE(log.matching("photo00.jpg cannot be shown").size(), 1);
        QCOMPARE(log.matching("photo01.jpg cannot be shown").size(), 1);
    }
    // The clock goes on.
    QVERIFY(page->clockTimer()->isActive());
    // The time label is filled even though no photo is shown.
    QVERIFY(!rig.label("m_lblTime")->text().isEmpty());
}

void TestIdleScreens::withoutACTheNoticeAndTheBackground()
{
    IdleRig rig;
    QVERIFY(PhotoRig::writePhotos(2));
    PHOTO_RIG_BUILD(rig);
    rig.settings.setPhotoTransition(kIdleTransitionMs);
    rig.showIdle();
    BannerPhotoPage* page = rig.page();
    QVERIFY(page->photoTimer()->isActive());
    QVERIFY(rig.alert().isEmpty());

    // AC lost while shown: the slideshow stops with the notice.
    rig.settings.acTrblStatusChanged(false);
    QCOMPARE(rig.alert(), QStringLiteral("AC required to view photos"));
    QVERIFY(!page->photoTimer()->isActive());
    QVERIFY(PhotoRig::near(PhotoRig::middle(rig.shown()), rig.backgroundColour()));

    // Each showing tells again.
    rig.hideIdle();
    // The alerts are cleared, so the next check sees only a notice raised by the new showing.
    rig.closeAlerts();
    rig.showIdle();
    QCOMPARE(rig.alert(), QStringLiteral("AC required to view photos"));
    QVERIFY(!page->photoTimer()->isActive());

    // AC back while shown: the photos again.
    rig.closeAlerts();
    rig.settings.acTrblStatusChanged(true);
    // After AC comes back, the library has scans to run; the test waits for them to finish, with
    // the timeout scaled by testWait, before it checks the slideshow.
    QTRY_COMPARE_WITH_TIMEOUT(rig.photos()->scansInProgress(), 0, testWait(PhotoRig::ScanWaitMs));
    QVERIFY(page->photoTimer()->isActive());
    QVERIFY(rig.page()->currentPhoto());
    QVERIFY(rig.alert().isEmpty());
}

void TestIdleScreens::clockText_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("twentyFourHour");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("amPm");
    QTest::addColumn<QString>("date");

    const QDate eve(2024, 12, 31);
    QTest::newRow("half past midnight") << QDateTime(eve, QTime(0, 30)) << false << 1 << "12:30" << "AM"
                                        << "2024/12/31";
    // The rows fix the boundary: 12:00:00.000 is expected to read AM, and one millisecond later
    // reads PM.
    QTest::newRow("noon exactly") << QDateTime(eve, QTime(12, 0)) << false << 1 << "12:00" << "AM" << "2024/12/31";
    QTest::newRow("just after noon") << QDateTime(eve, QTime(12, 0, 0, 1)) << false << 1 << "12:00" << "PM"
                                     << "2024/12/31";
    QTest::newRow("afternoon") << QDateTime(eve, QTime(13, 5)) << false << 1 << "01:05" << "PM" << "2024/12/31";
    QTest::newRow("morning") << QDateTime(eve, QTime(9, 5)) << false << 1 << "09:05" << "AM" << "2024/12/31";
    // The 24-hour rows expect an empty amPm and a zero-padded hour, 00 at midnight.
    QTest::newRow("24-hour afternoon") << QDateTime(eve, QTime(13, 5)) << true << 1 << "13:05" << "" << "2024/12/31";
    QTest::newRow("24-hour midnight") << QDateTime(eve, QTime(0, 7)) << true << 1 << "00:07" << "" << "2024/12/31";
    // Language id 7, the row named Polish, expects a day-first date; ids 3 and 99 expect
    // year-first.
    QTest::newRow("Polish") << QDateTime(eve, QTime(23, 59)) << true << 7 << "23:59" << "" << "31/12/2024";
    QTest::newRow("another language") << QDateTime(QDate(2025, 3, 4), QTime(8, 0)) << true << 3 << "08:00" << ""
                                      << "2025/03/04";
    QTest::newRow("unknown language") << QDateTime(eve, QTime(8, 0)) << true << 99 << "08:00" << ""
                                      << "2024/12/31";
}

void TestIdleScreens::clockText()
{
    QFETCH(QDateTime, now);
    QFETCH(bool, twentyFourHour);
    QFETCH(int, language);
    // Called as a static function with a fixed time, so no page or real clock is involved.
    const BannerPhotoPage::ClockText text = BannerPhotoPage::clockText(now, twentyFourHour, language);
    QTEST(text.time, "time");
    QTEST(text.amPm, "amPm");
    QTEST(text.date, "date");
}

// Id 7 gives dd/MM/yyyy. Id 45 is logged as unknown and still stored, and the date then uses the
// year-first default.
void TestIdleScreens::unknownLanguageKeepsTheDefaultDateFormat()
{
    IdleRig rig;
    PHOTO_RIG_BUILD(rig);
    BannerPhotoPage* page = rig.page();
    const QDate today = QDate::currentDate();

    emit rig.main->updateLangId(7);
    rig.showIdle();
    QCOMPARE(rig.label("m_lblDate")->text(), today.toString("dd/MM/yyyy"));

    LogCapture log(QStringLiteral("screens.debug=true"));
    emit rig.main->updateLangId(45);
    QCOMPARE(log.matching("unknown language id 45").size(), 1);
    QCOMPARE(page->languageId(), 45);
    QCOMPARE(rig.label("m_lblDate")->text(), today.toString("yyyy/MM/dd"));
}

void TestIdleScreens::temperatureLayout_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("indoor");
    QTest::addColumn<bool>("outdoor");
    QTest::addColumn<QString>("outdoorText");

    // The zero-width non-joiner between the number and the degree sign must come through
    // unchanged.
    QTest::newRow("indoor") << true << 1 << true << false << "-5\u200c°C";
    QTest::newRow("outdoor") << true << 2 << false << true << "-5\u200c°C";
    QTest::newRow("both") << true << 3 << true << true << "-5\u200c°C";
    // A value other than 1, 2 or 3 shows the outdoor pair, with "--" in place of the reading.
    QTest::newRow("other value") << true << 0 << false << true << "--";
    // With local display not allowed, all four labels stay hidden whatever the value of which.
    QTest::newRow("not allowed") << false << 3 << false << false << "-5\u200c°C";
}

void TestIdleScreens::temperatureLayout()
{
    QFETCH(bool, local);
    QFETCH(int, which);
    IdleRig rig;
    PHOTO_RIG_BUILD(rig);
    rig.showIdle();
    // Hidden until the panel allows them.
    for (const char* name : {"m_lblIndoor", "m_lblTempIndoor", "m_lblOutdoor", "m_lblTempOutdoor"})
        QVERIFY(rig.label(name)->isHidden());

    // The second argument marks the reading as outdoor (true) or indoor (false).
    emit rig.main->showTemperature(QStringLiteral("21\u200c°C"), false);
    emit rig.main->showTemperature(QStringLiteral("-5\u200c°C"), true);
    emit rig.main->displayLocalTempCtrl(local);
    emit rig.main->displayInOutdoorTempCtrl(which);
    QTEST(rig.label("m_lblIndoor")->isVisible(), "indoor");
    QTEST(rig.label("m_lblTempIndoor")->isVisible(), "indoor");
    QTEST(rig.label("m_lblOutdoor")->isVisible(), "outdoor");
    QTEST(rig.label("m_lblTempOutdoor")->isVisible(), "outdoor");
    QCOMPARE(rig.label("m_lblTempIndoor")->text(), QStringLiteral("21\u200c°C"));
    QTEST(rig.label("m_lblTempOutdoor")->text(), "outdoorText");
    // Plain text format means the label never reads the temperature text as markup.
    QCOMPARE(rig.label("m_lblTempOutdoor")->textFormat(), Qt::PlainText);
}

void TestIdleScreens::removedPhotoIsNeverTouchedAgain_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("while hidden") << false;
    QTest::newRow("while shown") << true;
}

// Run under the sanitizers too: a freed photo compared or loaded is a
// use after free there.
void TestIdleScreens::removedPhotoIsNeverTouchedAgain()
{
    QFETCH(bool, shown);
    IdleRig rig;
    QVERIFY(PhotoRig::writePhotos(2));
    PHOTO_RIG_BUILD(rig);
    rig.settings.setPhotoTransition(kIdleTransitionMs);
    rig.showIdle();
    BannerPhotoPage* page = rig.page();
    QVERIFY(IdleRig::step(page));
    QCOMPARE(rig.currentName(), QStringLiteral("photo01.jpg"));
    if (!shown)
        rig.hideIdle();

    // The card is pulled; the library deletes its photos later.
    rig.removeCard();
    // flushDeletes runs the library's deferred deletions; the page must already have dropped its
    // pointer, which the null check right after confirms.
    PhotoRig::flushDeletes();
    QVERIFY(!page->currentPhoto());
    if (shown) {
        QVERIFY(!page->photoTimer()->isActive());
        QVERIFY(PhotoRig::near(PhotoRig::middle(rig.shown()), rig.backgroundColour()));
        // A step taken after the removal must load nothing and compare nothing with the freed
        // photo.
        QVERIFY(IdleRig::step(page));
        rig.hideIdle();
    }

    // Another card: the slideshow starts at its first photo.
    QVERIFY(PhotoRig::writePhotos(3, QStringLiteral("second")));
    rig.insertCard(QStringLiteral("second"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.photos()->scansInProgress(), 0, testWait(PhotoRig::ScanWaitMs));
    rig.showIdle();
    // The check is a pointer comparison with the new library's first photo, and the path must come
    // from the "second" card rather than the old one.
    QCOMPARE(page->currentPhoto(), rig.photo(0));
    QVERIFY(page->currentPhoto()->file().filePath().endsWith(QStringLiteral("second/photo00.jpg")));
}

KEYPAD_TEST_MAIN(TestIdleScreens)
#include "tst_IdleScreens.moc"
