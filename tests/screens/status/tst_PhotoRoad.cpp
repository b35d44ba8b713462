/*
 * Walks the photo frame end to end on a live main page wired to a simulated panel, recording named
 * road steps and screen grabs along the way. It waits for the panel to report ready with AC
 * present, then brings in a card by emitting the card monitor's directory signal. It disables one
 * picture and sets a 300 ms transition so the slideshow advances in real time. It then opens the
 * frame from a home page nav button and waits for the enabled pictures to appear in turn as the
 * background. It ends with a touch that goes home and restores the configured background.
 */
#include "devices/SDMon.h"
#include "devices/ui/Photo.h"
#include "devices/ui/Photos.h"
#include "screens/status/PhotoPage.h"
#include "tests/screens/status/PhotoRig.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/Road.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

struct PhotoRoadKeypad : LiveMainPage
{
    explicit PhotoRoadKeypad(const panelsim::PanelModel& model)
        : LiveMainPage(model)
    {
    }
    QLabel* background() const { return main->findChild<QLabel*>("m_lblBG"); }
    // True when the middle of the background label is near the colour painted into the given
    // picture.
    bool shows(int picture) const { return PhotoRig::near(PhotoRig::middle(background()), PhotoRig::colour(picture)); }
};

// The built-in panel without its AC failure, which stops the slideshows.
panelsim::PanelModel panelOnMains()
{
    panelsim::PanelModel model = panelsim::PanelConfig::builtIn();
    // Clearing every trouble removes the AC failure, so acPresent holds once the panel is ready.
    model.troubles.clear();
    return model;
}

} // namespace

class TestPhotoRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void photoFrameShowsTheEnabledPicturesInTurn();
};

void TestPhotoRoad::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    // Turns off debug output for these logging categories for the whole run.
    QLoggingCategory::setFilterRules(
        QStringLiteral("kivo.debug=false\nsecpanel.debug=false\npanelsim.debug=false\napp.debug=false"));
}

void TestPhotoRoad::photoFrameShowsTheEnabledPicturesInTurn()
{
    KeypadLook look;
    PhotoRoadKeypad keypad(panelOnMains());
    Road road(keypad, QStringLiteral("photo-frame"));
    road.step(QStringLiteral("first"));
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    QVERIFY(road.started());
    QVERIFY(keypad.settings->acPresent());

    // A card with three pictures comes in; the second is not for the
    // slideshow.
    QVERIFY(PhotoRig::writePhotos(3));
    Photos* photos = keypad.main->photos();
    // Emitting dirAdded starts a scan of /media/card; the wait below lets that scan finish.
    emit photos->sdMon()->dirAdded(QStringLiteral("/media/card"));
    QTRY_COMPARE_WITH_TIMEOUT(photos->scansInProgress(), 0, testWait(PhotoRig::ScanWaitMs));
    QCOMPARE(photos->photoList().size(), 3);
    photos->photoList().at(1)->setEnabled(false);
    // With 300 ms between slides, the waits below of up to ten seconds each see the next picture
    // come round.
    keypad.settings->setPhotoTransition(300);
    const QColor configured = PhotoRig::middle(keypad.background());

    // The home page's photo button.
    keypad.settings->setNavButtons({});
    keypad.settings->setLocalNavButtons({27});
    keypad.main->updateNav();
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(keypad.home()));
    QTest::mouseClick(keypad.home()->findChild<QPushButton*>("m_btnNav2"), Qt::LeftButton);
    auto* frame = keypad.main->findChild<PhotoPage*>();
    QCOMPARE(keypad.top(), static_cast<Page*>(frame));

    // The enabled pictures in turn, as the background.
    QTRY_VERIFY(keypad.shows(0));
    road.grab();
    road.step(QStringLiteral("third"));
    // Picture 1 is disabled, so picture 0 is followed by 2 and then a wrap back to 0.
    QTRY_VERIFY_WITH_TIMEOUT(keypad.shows(2), testWait(10000));
    road.grab();
    road.step(QStringLiteral("home"));
    QTRY_VERIFY_WITH_TIMEOUT(keypad.shows(0), testWait(10000));
    // Running the slideshow leaves the disabled picture disabled.
    QVERIFY(!photos->photoList().at(1)->isEnabled());

    // A touch ends it: home, with the configured background.
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(340, 240));
    QCOMPARE(keypad.top(), static_cast<Page*>(keypad.home()));
    QVERIFY(PhotoRig::near(PhotoRig::middle(keypad.background()), configured));
    road.grab();
}

KEYPAD_TEST_MAIN(TestPhotoRoad)
#include "tst_PhotoRoad.moc"
