/*
 * Checks the photo frame options page: its form and texts under a translator, how stored times are
 * trimmed when the page is built, how each slider changes its label and the stored setting, and
 * the Select Photos button. Frame stores the time-out and transition in the settings before it
 * builds the page. That way the page reads them as it is constructed, and the tests see the page
 * as the settings left it.
 */
#include "app/framework/TitleBar.h"
#include "screens/programming/PictureSettingsPage.h"
#include "tests/app/ShoutingTranslator.h"
#include "tests/screens/programming/SettingsRig.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/TestRegistry.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

namespace {

// The picture frame page shown, with a 30 minute time-out and 15 s
// transitions stored.
struct Frame : SettingsRig
{
    // The defaults are 1800000 ms, or 30 minutes, and 15000 ms.
    explicit Frame(int timeoutMs = 1800000, int transitionMs = 15000)
    {
        // These are set before the page exists, because the page takes its starting values when it
        // is built.
        settings.setPhotoBlanking(timeoutMs);
        settings.setPhotoTransition(transitionMs);
        page = new PictureSettingsPage(&manager, nullptr);
        manager.resize(688, 480);
        manager.show();
        manager.showPage(page);
    }

    template <typename T>
    T* child(const QString& name) const
    {
        return page->findChild<T*>(name);
    }

    PictureSettingsPage* page;
};

} // namespace

class TestPictureSettingsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void form();
    void buildingStoresWholeMinutesAndSeconds();
    void sliders_data();
    void sliders();
    void selectPhotosOpensThePhotoSelection();
    void looksLikeTheKeypad();
};

void TestPictureSettingsPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestPictureSettingsPage::form()
{
    Frame frame;
    QCOMPARE(frame.page->objectName(), QStringLiteral("PhotoOptionsPageClass"));
    QCOMPARE(frame.page->size(), QSize(688, 480));
    QCOMPARE(frame.child<TitleBar>("m_title")->title(), QStringLiteral("Photo Frame Options"));
    QCOMPARE(frame.child<QLabel>("m_lbl_2")->text(), QStringLiteral("Transition Time:"));
    QCOMPARE(frame.child<QLabel>("m_lbl_3")->text(), QStringLiteral("Photo Frame Timeout:"));
    QCOMPARE(frame.child<QPushButton>("m_btnSelectPhotos")->text(), QStringLiteral("Select Photos"));
    // 1800000 ms is 30 minutes, shown in hours, minutes and seconds as 0:30:00.
    QCOMPARE(frame.child<QLabel>("m_lblPhoto")->text(), QStringLiteral("0:30:00"));
    QCOMPARE(frame.child<QLabel>("m_lblTransition")->text(), QStringLiteral("0:00:15"));
    auto* transition = frame.child<QSlider>("m_sldTrans");
    // The transition slider counts seconds from 5 to 60 in page steps of 5.
    QCOMPARE(transition->minimum(), 5);
    QCOMPARE(transition->maximum(), 60);
    QCOMPARE(transition->pageStep(), 5);
    auto* timeout = frame.child<QSlider>("m_sldPhoto");
    // The time-out slider counts minutes from 0 to 120 in steps of 10. Position 0 shows "Never".
    QCOMPARE(timeout->minimum(), 0);
    QCOMPARE(timeout->maximum(), 120);
    QCOMPARE(timeout->singleStep(), 10);

    // The translator appends "!" to texts from the listed contexts. That shows retranslate
    // re-reads the title, label and button.
    ShoutingTranslator shouting({"PhotoOptionsPageClass", "PictureSettingsPage", "TitleBarClass"});
    QCoreApplication::installTranslator(&shouting);
    frame.page->retranslate();
    // The translator is removed again so that it cannot affect later tests.
    QCoreApplication::removeTranslator(&shouting);
    QCOMPARE(frame.child<TitleBar>("m_title")->title(), QStringLiteral("Photo Frame Options!"));
    QCOMPARE(frame.child<QLabel>("m_lbl_3")->text(), QStringLiteral("Photo Frame Timeout:!"));
    QCOMPARE(frame.child<QPushButton>("m_btnSelectPhotos")->text(), QStringLiteral("Select Photos!"));
}

void TestPictureSettingsPage::buildingStoresWholeMinutesAndSeconds()
{
    // 1830000 ms, or 30.5 minutes, is stored back as 1800000, and 15500 ms is stored as 15000.
    // Building keeps only whole minutes and whole seconds.
    Frame frame(1830000, 15500);
    QCOMPARE(frame.settings.photoBlanking(), 1800000);
    QCOMPARE(frame.settings.photoTransition(), 15000);
    // Building the page counts as no keep-alive; only a slider move does.
    QCOMPARE(frame.manager.keepAlives, 0);
}

void TestPictureSettingsPage::sliders_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<int>("transitionMs");

    // Position 120 means 120 minutes, so 7200000 ms is stored and 2:00:00 is shown. The transition
    // keeps its 15000.
    QTest::newRow("time-out 120 min") << "m_sldPhoto" << 120 << "m_lblPhoto" << "2:00:00" << 7200000 << 15000;
    QTest::newRow("time-out 0: never") << "m_sldPhoto" << 0 << "m_lblPhoto" << "Never" << 0 << 15000;
    QTest::newRow("time-out 10 min") << "m_sldPhoto" << 10 << "m_lblPhoto" << "0:10:00" << 600000 << 15000;
    // Moving the transition slider to 5 stores 5000 ms and leaves the time-out at 1800000.
    QTest::newRow("transition 5 s") << "m_sldTrans" << 5 << "m_lblTransition" << "0:00:05" << 1800000 << 5000;
    QTest::newRow("transition 60 s") << "m_sldTrans" << 60 << "m_lblTransition" << "0:01:00" << 1800000 << 60000;
}

void TestPictureSettingsPage::sliders()
{
    QFETCH(QString, slider);
    QFETCH(int, position);
    QFETCH(QString, label);
    QFETCH(QString, shown);
    QFETCH(int, timeoutMs);
    QFETCH(int, transitionMs);

    Frame frame;
    // setValue emits the value change just as a drag would, so the label and settings update as
    // for a user.
    frame.child<QSlider>(slider)->setValue(position);
    QCOMPARE(frame.child<QLabel>(label)->text(), shown);
    QCOMPARE(frame.settings.photoBlanking(), timeoutMs);
    QCOMPARE(frame.settings.photoTransition(), transitionMs);
    // Each slider move counts exactly one keep-alive.
    QCOMPARE(frame.manager.keepAlives, 1);
}

void TestPictureSettingsPage::selectPhotosOpensThePhotoSelection()
{
    Frame frame;
    QTest::mouseClick(frame.child<QPushButton>("m_btnSelectPhotos"), Qt::LeftButton);
    QCOMPARE(frame.manager.photoSelects, QList<int>{0});
    QCOMPARE(frame.manager.beeps, 1);
}

void TestPictureSettingsPage::looksLikeTheKeypad()
{
    KeypadLook look;
    Frame frame;
    QVERIFY(keypadPicture(frame.page).save(QDir::current().filePath("PictureSettingsPage.png")));
}

KEYPAD_TEST_MAIN(TestPictureSettingsPage)
#include "tst_PictureSettingsPage.moc"
