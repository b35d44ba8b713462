/*
 * Tests the display options page on a settings rig. The Display helper stores the screen-saver
 * mode, the idle time and, optionally, the brightness before it builds the page, so the page
 * starts from those stored values. The tests check the form's texts and their retranslation. They
 * check how the idle slider maps to the stored blanking time, how brightness is stored and how its
 * range follows the extra-power setting. They also check the four mode switches, the fallback used
 * when a stored mode or brightness is out of range, and take a picture of the page.
 */
#include "app/framework/SliderButton.h"
#include "app/framework/TitleBar.h"
#include "screens/programming/BacklightPage.h"
#include "tests/app/ShoutingTranslator.h"
#include "tests/screens/programming/SettingsRig.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestRegistry.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

#include <memory>

namespace {

// The rig with the display settings stored first, and the page shown.
struct Display : SettingsRig
{
    // A brightness of 0 or less is not written, so the page uses whatever the settings already
    // hold.
    explicit Display(int mode = 1, int blankingMs = 60000, int brightness = 0)
    {
        settings.setSSMode(mode);
        settings.setBlanking(blankingMs);
        if (brightness > 0)
            settings.setBrightness(brightness);
        build();
    }

    void build()
    {
        // The page is built only after the settings are written, so it shows the values stored by
        // the constructor.
        page = std::make_unique<BacklightPage>(&manager, nullptr);
        manager.resize(688, 480);
        manager.show();
        manager.showPage(page.get());
    }

    template <typename T>
    T* child(const char* name) const
    {
        return page->findChild<T*>(QLatin1String(name));
    }
    QSlider* brightness() const { return child<QSlider>("m_slider"); }
    QSlider* idle() const { return child<QSlider>("m_sldBlank"); }
    QString text(const char* name) const { return child<QLabel>(name)->text(); }
    SliderButton* mode(int id) const
    {
        // The ids 0 to 3 are the same numbers that are stored as the mode (clock, blank, photo,
        // off).
        const char* names[] = {"m_btnClock", "m_btnBlank", "m_btnPhoto", "m_btnOff"};
        return child<SliderButton>(names[id]);
    }
    int checkedMode() const
    {
        for (int id = 0; id < 4; ++id)
            if (mode(id)->isChecked())
                return id;
        // -1 means no switch is checked.
        return -1;
    }

    std::unique_ptr<BacklightPage> page;
};

} // namespace

class TestBacklightPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void form();
    void textsTranslateAgain();
    void idleSlider_data();
    void idleSlider();
    void brightnessIsStoredAndKeepsThePanelAlive();
    void brightnessRangeFollowsExtraPower();
    void modes_data();
    void modes();
    void storedModeOutOfRangeShowsTheDefault();
    void storedBrightnessOutsideTheRangeShowsTheDefault_data();
    void storedBrightnessOutsideTheRangeShowsTheDefault();
    void looksLikeTheKeypad();
};

void TestBacklightPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestBacklightPage::form()
{
    Display display;
    QCOMPARE(display.page->objectName(), QStringLiteral("BacklightPageClass"));
    QCOMPARE(display.page->size(), QSize(688, 480));
    QVERIFY(display.manager.stack->indexOf(display.page.get()) >= 0);
    QCOMPARE(display.child<TitleBar>("m_title")->title(), QStringLiteral("Display Options"));
    QCOMPARE(display.text("m_lbl"), QStringLiteral("Brightness"));
    QCOMPARE(display.mode(0)->text(), QStringLiteral("CLOCK MODE"));
    QCOMPARE(display.mode(1)->text(), QStringLiteral("BLANK MODE"));
    QCOMPARE(display.mode(2)->text(), QStringLiteral("PHOTO MODE"));
    QCOMPARE(display.mode(3)->text(), QStringLiteral("OFF MODE"));
    QCOMPARE(display.idle()->maximum(), 60);
    QCOMPARE(display.idle()->pageStep(), 3);
    QCOMPARE(display.child<QLabel>("m_lblBlank")->textFormat(), Qt::PlainText);

    // Back leaves the page.
    QTest::mouseClick(display.child<TitleBar>("m_title")->findChild<QPushButton*>("m_btnBack"), Qt::LeftButton);
    // Back removes the page, so only the home page is left in the history.
    QCOMPARE(display.manager.historyNames(), QStringList{"HomePage"});
}

void TestBacklightPage::textsTranslateAgain()
{
    Display display(0);
    ShoutingTranslator shouting({"BacklightPageClass", "BacklightPage", "TitleBarClass", "SliderButton"});
    QCoreApplication::installTranslator(&shouting);
    display.page->retranslate();
    // The switches read their state texts when they are drawn.
    QCOMPARE(display.mode(0)->stateText(), QStringLiteral("ENABLED!"));
    QCoreApplication::removeTranslator(&shouting);

    // The translator has been removed by now, yet the texts set by retranslate keep the translated
    // form.
    QCOMPARE(display.child<TitleBar>("m_title")->title(), QStringLiteral("Display Options!"));
    QCOMPARE(display.text("m_lbl"), QStringLiteral("Brightness!"));
    // The caption follows the mode, not the form's text.
    QCOMPARE(display.text("m_lbl_3"), QStringLiteral("Clock Mode After:!"));
    QCOMPARE(display.mode(3)->text(), QStringLiteral("OFF MODE!"));
}

void TestBacklightPage::idleSlider_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("storedMs");

    // Each slider position is ten seconds: position 3 gives 30000 ms and position 60 gives 600000
    // ms. Position 0 means the screen never blanks.
    QTest::newRow("0: never") << 0 << "Never" << 0;
    QTest::newRow("3: half a minute") << 3 << "0:00:30" << 30000;
    QTest::newRow("6: a minute") << 6 << "0:01:00" << 60000;
    QTest::newRow("60: ten minutes") << 60 << "0:10:00" << 600000;
}

void TestBacklightPage::idleSlider()
{
    QFETCH(int, position);
    QFETCH(QString, shown);
    QFETCH(int, storedMs);

    Display display(1, 90000);
    // 90000 ms is 90 seconds, which is slider position 9.
    QCOMPARE(display.idle()->value(), 9);
    QCOMPARE(display.text("m_lblBlank"), QStringLiteral("0:01:30"));
    const int keepAlives = display.manager.keepAlives;

    display.idle()->setValue(position);
    QCOMPARE(display.text("m_lblBlank"), shown);
    QCOMPARE(display.settings.blanking(), storedMs);
    // Each change of the idle time adds exactly one keep-alive.
    QCOMPARE(display.manager.keepAlives, keepAlives + 1);
}

void TestBacklightPage::brightnessIsStoredAndKeepsThePanelAlive()
{
    Display display(1, 60000, 30);
    QCOMPARE(display.brightness()->value(), 30);

    // A tap on the groove right of the handle: one page step up.
    QSlider* slider = display.brightness();
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 5, slider->height() / 2));
    // 30 plus one page step of 6.
    QCOMPARE(slider->value(), 36);
    QCOMPARE(display.settings.brightness(), 36);
    QCOMPARE(display.manager.keepAlives, 1);
    // The Left key moves one single step down, from 36 to 35.
    QTest::keyClick(slider, Qt::Key_Left);
    QCOMPARE(display.settings.brightness(), 35);
    QCOMPARE(display.manager.keepAlives, 2);
}

void TestBacklightPage::brightnessRangeFollowsExtraPower()
{
    Display display;
    QSlider* slider = display.brightness();
    // Without extra power the range is 6 to 60, with a page step of 6.
    QCOMPARE(slider->minimum(), 6);
    QCOMPARE(slider->maximum(), 60);
    QCOMPARE(slider->pageStep(), 6);

    display.settings.setExtraPower(true);
    QCOMPARE(slider->minimum(), 10);
    QCOMPARE(slider->maximum(), 100);
    QCOMPARE(slider->pageStep(), 10);
    slider->setValue(100);
    QCOMPARE(display.settings.brightness(), 100);

    // Turning extra power off brings the maximum back to 60, and the value of 100 is clamped and
    // stored as 60.
    display.settings.setExtraPower(false);
    QCOMPARE(slider->maximum(), 60);
    QCOMPARE(display.settings.brightness(), 60);
}

void TestBacklightPage::modes_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("storedAfter");
    QTest::addColumn<int>("changes");   // SSModeChanged emitted
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("idleShown");

    QTest::newRow("blank to clock") << 1 << 0 << 0 << 1 << "Clock Mode After:" << true;
    QTest::newRow("clock to blank") << 0 << 1 << 1 << 1 << "Blank Mode After:" << true;
    QTest::newRow("blank to photos") << 1 << 2 << 2 << 1 << "Photo Mode After:" << true;
    QTest::newRow("blank to off: the idle time hides") << 1 << 3 << 3 << 1 << "" << false;
    QTest::newRow("off to photos: it shows again") << 3 << 2 << 2 << 1 << "Photo Mode After:" << true;
    QTest::newRow("the mode already chosen") << 2 << 2 << 2 << 0 << "Photo Mode After:" << true;
    QTest::newRow("off again") << 3 << 3 << 3 << 0 << "" << false;
    // A stored mode no button offers reads as the default, blank.
    QTest::newRow("stored 7, off pressed: stored") << 7 << 3 << 3 << 1 << "" << false;
    // Blank already counts as chosen, so no signal is emitted, but the stored mode ends up as 1.
    QTest::newRow("stored 7, blank pressed: already on") << 7 << 1 << 1 << 0 << "Blank Mode After:" << true;
}

void TestBacklightPage::modes()
{
    QFETCH(int, stored);
    QFETCH(int, pressed);
    QFETCH(int, storedAfter);
    QFETCH(int, changes);
    QFETCH(QString, caption);
    QFETCH(bool, idleShown);

    Display display(stored, 120000);
    // The expected switch is the stored mode when it is between 0 and 3; otherwise it is blank
    // (1). For example, 7 gives 1.
    QCOMPARE(display.checkedMode(), qBound(0, stored, 3) == stored ? stored : 1);
    QSignalSpy changed(display.page.get(), &BacklightPage::SSModeChanged);

    QTest::mouseClick(display.mode(pressed), Qt::LeftButton);
    QCOMPARE(changed.count(), changes);
    QCOMPARE(display.settings.ssMode(), storedAfter);
    QCOMPARE(display.checkedMode(), pressed);
    QCOMPARE(display.text("m_lbl_3"), caption);
    QCOMPARE(display.idle()->isVisible(), idleShown);
    QCOMPARE(display.child<QLabel>("m_lblBlank")->isVisible(), idleShown);
    // The idle time stays stored whatever the mode.
    QCOMPARE(display.settings.blanking(), 120000);
}

void TestBacklightPage::storedModeOutOfRangeShowsTheDefault()
{
    // Screens debug output is switched on, so that message would be captured if the page logged
    // it.
    LogCapture log(QStringLiteral("screens.debug=true"));
    Display display(7);
    QCOMPARE(display.checkedMode(), 1);
    QCOMPARE(display.text("m_lbl_3"), QStringLiteral("Blank Mode After:"));
    QVERIFY(display.idle()->isVisible());
    QCOMPARE(log.matching("SSMOde should be between 0 to 3").size(), 0);
    // Building the page also stores the default mode in place of 7.
    QCOMPARE(display.settings.ssMode(), 1);
}

void TestBacklightPage::storedBrightnessOutsideTheRangeShowsTheDefault_data()
{
    QTest::addColumn<int>("stored");
    // 90 is above the normal maximum of 60, and 4 is below the minimum of 6.
    QTest::newRow("above the maximum") << 90;
    QTest::newRow("below the minimum") << 4;
    QTest::newRow("off") << 0;
}

void TestBacklightPage::storedBrightnessOutsideTheRangeShowsTheDefault()
{
    QFETCH(int, stored);
    SettingsRig rig;
    // The raw value is written under the key, with no check on its range.
    rig.settings.writeSetting(Settings::Key::Brightness, stored);
    rig.settings.setSSMode(1);
    BacklightPage page(&rig.manager, nullptr);
    QCOMPARE(page.findChild<QSlider*>("m_slider")->value(), 60);
    QCOMPARE(rig.settings.brightness(), 60);
    // Correcting the stored brightness sends no keep-alive.
    QCOMPARE(rig.manager.keepAlives, 0);
}

void TestBacklightPage::looksLikeTheKeypad()
{
    KeypadLook look;
    Display display(0, 60000, 42);
    QVERIFY(display.mode(0)->isChecked());
    // Saves the rendered page as BacklightPage.png in the current directory.
    QVERIFY(keypadPicture(display.page.get()).save(QDir::current().filePath("BacklightPage.png")));
}

KEYPAD_TEST_MAIN(TestBacklightPage)
#include "tst_BacklightPage.moc"
