/*
 * Checks the buzzer volume page on the stub page manager: its layout, slider range and texts,
 * retranslation, the back button, and when a new volume is stored and sounded. Each test builds
 * its own VolumePage, which stores volume 40 before the page exists and shows the page at 688 by
 * 480. Dragging stores and beeps only on release, while a groove press or an arrow key stores and
 * beeps at once.
 */
#include "app/framework/TitleBar.h"
#include "screens/programming/BuzzerCtrlPage.h"
#include "tests/app/ShoutingTranslator.h"
#include "tests/screens/programming/SettingsRig.h"
#include "tests/screens/programming/SliderHandle.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestRegistry.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// The volume page shown, with volume 40 stored.
struct VolumePage : SettingsRig
{
    VolumePage()
    {
        // Stored before the page is built, so the slider opens at 40.
        settings.setBuzzerVol(40);
        page = new BuzzerCtrlPage(&manager, nullptr);
        // The page fills the manager, so form expects the same 688 by 480.
        manager.resize(688, 480);
        manager.show();
        manager.showPage(page);
    }

    QSlider* slider() const { return page->findChild<QSlider*>("m_slider"); }

    BuzzerCtrlPage* page;
};

} // namespace

class TestBuzzerCtrlPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void form();
    void dragStoresOnceWhenLetGo();
    void grooveTapStoresAtOnce();
    void looksLikeTheKeypad();
};

void TestBuzzerCtrlPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestBuzzerCtrlPage::form()
{
    VolumePage buzzer;
    QCOMPARE(buzzer.page->objectName(), QStringLiteral("BuzzerPageClass"));
    QCOMPARE(buzzer.page->size(), QSize(688, 480));
    QCOMPARE(buzzer.slider()->value(), 40);
    QCOMPARE(buzzer.slider()->minimum(), 0);
    QCOMPARE(buzzer.slider()->maximum(), 50);
    QCOMPARE(buzzer.slider()->singleStep(), 5);
    QCOMPARE(buzzer.slider()->pageStep(), 5);
    auto* volume = buzzer.page->findChild<QLabel*>("m_lbl");
    QCOMPARE(volume->text(), QStringLiteral("Volume"));
    QCOMPARE(volume->metaObject()->className(), "FloatLabel");
    QCOMPARE(buzzer.page->findChild<TitleBar*>("m_title")->title(), QStringLiteral("BUZZER"));

    // Covers the page's two contexts and the title bar's; each translated text gains a trailing
    // "!", as the checks below expect.
    ShoutingTranslator shouting({"BuzzerPageClass", "BuzzerCtrlPage", "TitleBarClass"});
    QCoreApplication::installTranslator(&shouting);
    buzzer.page->retranslate();
    QCoreApplication::removeTranslator(&shouting);
    QCOMPARE(volume->text(), QStringLiteral("Volume!"));
    QCOMPARE(buzzer.page->findChild<TitleBar*>("m_title")->title(), QStringLiteral("BUZZER!"));
    QCOMPARE(buzzer.page->findChild<QPushButton*>("m_btnBack")->text(), QStringLiteral("BACK!"));

    // Back leaves HomePage as the only history entry.
    QTest::mouseClick(buzzer.page->findChild<QPushButton*>("m_btnBack"), Qt::LeftButton);
    QCOMPARE(buzzer.manager.historyNames(), QStringList{"HomePage"});
}

void TestBuzzerCtrlPage::dragStoresOnceWhenLetGo()
{
    LogCapture log(QStringLiteral("screens.debug=true"));
    VolumePage buzzer;
    QSlider* slider = buzzer.slider();

    // From 40 down to 0: nothing is stored and nothing beeps while held.
    QTest::mousePress(slider, Qt::LeftButton, {}, sliderHandleCentre(slider));
    // Pressing on the handle starts a drag rather than a jump along the groove.
    QVERIFY(slider->isSliderDown());
    // Steps 40 pixels left from the handle until past the slider's left edge, so the value clamps
    // to the minimum 0.
    for (int x = sliderHandleCentre(slider).x(); x > -40; x -= 40)
        dragTo(slider, QPoint(x, slider->height() / 2));
    QCOMPARE(slider->value(), 0);
    QCOMPARE(buzzer.settings.buzzerVol(), 40);
    QVERIFY(buzzer.manager.beepVolumes.isEmpty());

    // Let go: stored, then one key tone, at the new volume.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(0, slider->height() / 2));
    QCOMPARE(buzzer.settings.buzzerVol(), 0);
    QCOMPARE(buzzer.manager.beepVolumes, QList<int>{0});
    // The debug category is turned on above so this line can be counted: once, not once per drag
    // step.
    QCOMPARE(log.matching("Buzzer volume changed to: 0").size(), 1);
}

void TestBuzzerCtrlPage::grooveTapStoresAtOnce()
{
    VolumePage buzzer;
    QSlider* slider = buzzer.slider();
    const QPoint left(2, slider->height() / 2);

    // x = 2 lies on the groove left of the handle: one page step of 5 from 40 gives 35, stored and
    // beeped on the press itself.
    QTest::mousePress(slider, Qt::LeftButton, {}, left);
    QCOMPARE(slider->value(), 35);
    QCOMPARE(buzzer.settings.buzzerVol(), 35);
    QCOMPARE(buzzer.manager.beepVolumes, QList<int>{35});
    // The release adds no second beep.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, left);
    QCOMPARE(buzzer.manager.beepVolumes, QList<int>{35});

    // The keys step as well.
    QTest::keyClick(slider, Qt::Key_Right);
    // One single step of 5 takes 35 to 40, with a second beep.
    QCOMPARE(buzzer.settings.buzzerVol(), 40);
    QCOMPARE(buzzer.manager.beepVolumes, (QList<int>{35, 40}));
}

void TestBuzzerCtrlPage::looksLikeTheKeypad()
{
    KeypadLook look;
    VolumePage buzzer;
    // Only the save is checked; the picture is left in the working directory.
    QVERIFY(keypadPicture(buzzer.page).save(QDir::current().filePath("BuzzerCtrlPage.png")));
}

KEYPAD_TEST_MAIN(TestBuzzerCtrlPage)
#include "tst_BuzzerCtrlPage.moc"
