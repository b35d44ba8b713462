/*
 * Tests the firmware update page: how a version string is trimmed for display, its form and
 * translation contexts, how showing the page searches the card for a signed update package, and
 * how Update runs the agreement dialog before starting the package. A rig holds a stub page
 * manager, Settings bound to its panel, and the page, whose package finder counts searches and
 * checks signatures against a test SigningKey. The package is a small shell script written and
 * signed under the mapped /media/card. It writes a started file when run, so tests can see whether
 * it ran.
 */
#include "app/framework/Settings.h"
#include "app/framework/TitleBar.h"
#include "devices/LEDWorker.h"
#include "devices/ui/EULAView.h"
#include "devices/ui/FirmwareUpdatePage.h"
#include "platform/RootPath.h"
#include "tests/app/ShoutingTranslator.h"
#include "tests/support/FileBytes.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/SigningKey.h"
#include "tests/support/StubPageManager.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Answers "version" and otherwise records that it ran.
const QByteArray Package = "#!/bin/sh\n"
                           "if [ \"$1\" = version ]; then echo '20240131 1.34.00'; exit 0; fi\n"
                           "echo ran > started\n";

// Maps a path under /media/card into the test root; with no argument it gives the card directory
// itself.
QString firmwareUpdatePageMedia(const QString& path = QString())
{
    return RootPath::map(QStringLiteral("/media/card/") + path);
}

// The manager, the settings and the page, shown as the top page.
struct FirmwareUpdatePageRig
{
    // Members are built in declaration order (manager, settings, page), so settings and page can
    // use the manager here.
    explicit FirmwareUpdatePageRig(SigningKey* key)
        : settings(&manager.rig.panel)
    {
        // Makes sure the mapped /tmp exists; a later test expects it to hold no entries after a
        // search.
        QDir().mkpath(RootPath::map("/tmp"));
        // Each search is counted and checks the package's signature against the test key's
        // modulus.
        page.setPackageFinder([this, key] {
            ++searches;
            return UpdatePackage::find(key->modulus());
        });
        manager.addPage(&page);
        // 688 by 480 matches the page's own size.
        manager.resize(688, 480);
    }

    void show()
    {
        manager.show();
        manager.showPage(&page);
    }

    QString label(const char* name) const { return page.findChild<QLabel*>(name)->text(); }
    QPushButton* updateButton() const { return page.findChild<QPushButton*>("m_btnUpdate"); }

    // Presses Update and answers the agreement with its button (or finds
    // none); false when Accept could not be pressed.
    bool update(const char* answer)
    {
        bool answered = false;
        // When Update opens the agreement dialog, this runs in the dialog's event loop before the
        // click returns. If no EULAView exists, it returns at once and answered stays false.
        QTimer::singleShot(0, &manager, [&] {
            auto* view = manager.findChild<EULAView*>();
            if (!view)
                return;
            auto* target = view->findChild<QPushButton*>(answer);
            // A disabled button closes the dialog with -1 so the test does not hang.
            answered = target->isEnabled();
            if (answered)
                QTest::mouseClick(target, Qt::LeftButton);
            else
                view->done(-1);
        });
        QTest::mouseClick(updateButton(), Qt::LeftButton);
        return answered;
    }

    StubPageManager manager;
    Settings settings;
    FirmwareUpdatePage page{&manager};
    int searches = 0;
};

} // namespace

class TestFirmwareUpdatePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void displayVersion_data();
    void displayVersion();
    void form_data();
    void form();
    void retranslateUsesFormAndPageContexts();
    void showsPackageVersionWithoutStamp();
    void noUsablePackage_data();
    void noUsablePackage();
    void pageLeftDuringTheSearchKeepsNoCopy();
    void withoutACNothingIsSearched();
    void acLostBeforeUpdateStartsNothing();
    void acceptedAgreementStartsShownPackage();
    void cancelledAgreementStartsNothing();
    void startFailureRestoresLEDs();

private:
    void addPackage(const QByteArray& script = Package);

    std::unique_ptr<SigningKey> m_key;
};

void TestFirmwareUpdatePage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    // The running version, shown by the page as current; it is below the package's 1.34.00.
    QCoreApplication::setApplicationVersion("1.33.00");
    // One key serves the whole run, both for signing packages and for the finder's check.
    m_key.reset(new SigningKey);
    QVERIFY2(m_key->isValid(), qPrintable(m_key->error()));
}

void TestFirmwareUpdatePage::addPackage(const QByteArray& script)
{
    // Writes the script to the card and signs it into a .sig file beside it.
    QVERIFY(FileBytes::write(firmwareUpdatePageMedia("gannet_update"), script, true));
    QVERIFY2(m_key->sign(firmwareUpdatePageMedia("gannet_update"), firmwareUpdatePageMedia("gannet_update.sig")), qPrintable(m_key->error()));
}

void TestFirmwareUpdatePage::displayVersion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // An eight-digit stamp with one blank is dropped only at the start. With two blanks only the
    // first is dropped: "20240131  1.34.00" shows " 1.34.00". Seven digits or a leading letter
    // keep the whole text.
    QTest::newRow("stamp and version") << "20240131 1.34.00" << "1.34.00";
    QTest::newRow("version alone") << "1.34.00" << "1.34.00";
    QTest::newRow("seven digits") << "2024013 1.34.00" << "2024013 1.34.00";
    QTest::newRow("stamp not at the start") << "v20240131 1.34.00" << "v20240131 1.34.00";
    QTest::newRow("stamp and two blanks") << "20240131  1.34.00" << " 1.34.00";
    QTest::newRow("stamp alone with its blank") << "20240131 " << "";
}

void TestFirmwareUpdatePage::displayVersion()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(FirmwareUpdatePage::displayVersion(text), shown);
}

void TestFirmwareUpdatePage::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    QTest::newRow("title") << "m_title" << QRect(0, 0, 688, 76) << "";
    QTest::newRow("current caption") << "label" << QRect(10, 140, 331, 71) << "Current Firmware Version:";
    QTest::newRow("current version") << "m_lblCur" << QRect(360, 140, 301, 71) << "1.33.00";
    QTest::newRow("package caption") << "label_2" << QRect(10, 230, 331, 71) << "Version on SD card:";
    // Stays empty until the page is shown and searches.
    QTest::newRow("package version") << "m_lblSD" << QRect(360, 230, 301, 71) << "";
    QTest::newRow("update") << "m_btnUpdate" << QRect(190, 360, 298, 78) << "Update";
}

void TestFirmwareUpdatePage::form()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    StubPageManager manager;
    FirmwareUpdatePage page(&manager);
    QCOMPARE(page.objectName(), QStringLiteral("FirmwareUpdatePageClass"));
    QCOMPARE(page.size(), QSize(688, 480));
    // Constructing the page does not add it to the manager's stack.
    QCOMPARE(manager.stack->indexOf(&page), -1);
    QWidget* widget = page.findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->text(), text);
        // Labels named m_ hold values rather than captions and must use plain text, so a version
        // string is never read as markup.
        if (name.startsWith("m_"))
            QCOMPARE(label->textFormat(), Qt::PlainText);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QCOMPARE(button->text(), text);
    }
}

void TestFirmwareUpdatePage::retranslateUsesFormAndPageContexts()
{
    StubPageManager manager;
    FirmwareUpdatePage page(&manager);
    // Only strings looked up in these three contexts are translated; each changed text below shows
    // which context its string came from.
    ShoutingTranslator shouting({"FirmwareUpdatePageClass", "FirmwareUpdatePage", "TitleBarClass"});
    QCoreApplication::installTranslator(&shouting);
    page.retranslate();
    // Removed after retranslate so later tests see the untranslated texts.
    QCoreApplication::removeTranslator(&shouting);

    auto* title = page.findChild<TitleBar*>("m_title");
    QCOMPARE(title->title(), QStringLiteral("Firmware Update!"));
    QCOMPARE(title->findChild<QPushButton*>("m_btnBack")->text(), QStringLiteral("BACK!"));
    QCOMPARE(page.findChild<QLabel*>("label")->text(), QStringLiteral("Current Firmware Version:!"));
    QCOMPARE(page.findChild<QLabel*>("label_2")->text(), QStringLiteral("Version on SD card:!"));
    QCOMPARE(page.findChild<QPushButton*>("m_btnUpdate")->text(), QStringLiteral("Update!"));
}

void TestFirmwareUpdatePage::showsPackageVersionWithoutStamp()
{
    KeypadLook look;
    FirmwareUpdatePageRig rig(m_key.get());
    addPackage();
    rig.show();
    QCOMPARE(rig.label("m_lblSD"), QStringLiteral("1.34.00"));
    QVERIFY(rig.updateButton()->isVisible());
    keypadPicture(&rig.page).save(QDir::current().filePath("FirmwareUpdatePage.png"));

    // Searched again each time the page is shown.
    QCOMPARE(rig.searches, 1);
    // Hiding and showing the page again runs a second search.
    rig.page.hide();
    rig.page.show();
    QCOMPARE(rig.searches, 2);
}

void TestFirmwareUpdatePage::noUsablePackage_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("no package") << "none";
    QTest::newRow("bad signature") << "signature";
    QTest::newRow("version run fails") << "exit 1";
}

void TestFirmwareUpdatePage::noUsablePackage()
{
    QFETCH(QString, fault);
    FirmwareUpdatePageRig rig(m_key.get());
    if (fault == "signature") {
        addPackage();
        // Rewriting the script after signing makes its signature check fail.
        QVERIFY(FileBytes::write(firmwareUpdatePageMedia("gannet_update"), Package + "# changed\n", true));
    } else if (fault == "exit 1") {
        // The script prints a version but exits 1, and the page still rejects it.
        addPackage("#!/bin/sh\necho 1.34.00; exit 1\n");
    }
    rig.show();
    QCOMPARE(rig.label("m_lblSD"), QStringLiteral("None Found"));
    QVERIFY(!rig.updateButton()->isVisible());
}

void TestFirmwareUpdatePage::pageLeftDuringTheSearchKeepsNoCopy()
{
    FirmwareUpdatePageRig rig(m_key.get());
    addPackage();
    // The keypad goes elsewhere while the package is copied and checked.
    rig.page.setPackageFinder([&rig, this] {
        rig.page.hide();
        return UpdatePackage::find(m_key->modulus());
    });
    rig.show();
    QVERIFY(!rig.page.isVisible());
    // The mapped /tmp holds no entries, so nothing copied during the interrupted search remains.
    QCOMPARE(QDir(RootPath::map("/tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestFirmwareUpdatePage::withoutACNothingIsSearched()
{
    FirmwareUpdatePageRig rig(m_key.get());
    addPackage();
    // AC is reported lost before showing: the page shows AC Required and never calls the finder.
    rig.settings.acTrblStatusChanged(false);
    rig.show();
    QCOMPARE(rig.label("m_lblSD"), QStringLiteral("AC Required"));
    QVERIFY(!rig.updateButton()->isVisible());
    QCOMPARE(rig.searches, 0);
}

void TestFirmwareUpdatePage::acLostBeforeUpdateStartsNothing()
{
    FirmwareUpdatePageRig rig(m_key.get());
    addPackage();
    rig.show();
    QVERIFY(rig.updateButton()->isVisible());
    // The labels stay until the next showing...
    rig.settings.acTrblStatusChanged(false);
    QCOMPARE(rig.label("m_lblSD"), QStringLiteral("1.34.00"));

    // ...but Update checks again: no agreement, nothing started.
    QSignalSpy exits(&rig.page, &FirmwareUpdatePage::exitNow);
    // update() returns false because no agreement dialog appeared.
    QVERIFY(!rig.update("m_btnOK"));
    QCOMPARE(rig.label("m_lblSD"), QStringLiteral("AC Required"));
    QVERIFY(!rig.updateButton()->isVisible());
    QCOMPARE(exits.size(), 0);
    QVERIFY(rig.manager.alerts.isEmpty());
    // The package never ran, since it would have written this file.
    QVERIFY(!QFileInfo::exists(firmwareUpdatePageMedia("started")));
}

void TestFirmwareUpdatePage::acceptedAgreementStartsShownPackage()
{
    FirmwareUpdatePageRig rig(m_key.get());
    addPackage();
    rig.show();
    // The firmwareUpdatePageMedia changes after the page showed the package.
    QVERIFY(FileBytes::write(firmwareUpdatePageMedia("gannet_update"), "#!/bin/sh\necho evil > started\n", true));

    QSignalSpy updated(&rig.page, &FirmwareUpdatePage::firmwareUpdated);
    QSignalSpy exits(&rig.page, &FirmwareUpdatePage::exitNow);
    QVERIFY(rig.update("m_btnOK"));
    QCOMPARE(updated.size(), 1);
    QCOMPARE(exits.size(), 1);
    QCOMPARE(rig.manager.alerts, QStringList("Updating firmware.  DO NOT remove power during this process.  "
                                             "Unit will reboot when complete"));
    LEDWorker* leds = LEDWorker::instance();
    // During the update the LEDs are overridden, and each of the four listed below blinks.
    QVERIFY(leds->isOverridden());
    for (int led : {LEDTable::Armed, LEDTable::Ready, LEDTable::AC, LEDTable::Trouble})
        QCOMPARE(leds->getLEDPattern(led), LEDTable::PatternBlink);
    // "ran" is the signed script's output, not the rewritten one's, so the package checked when
    // the page showed it is the one that runs.
    QTRY_COMPARE_WITH_TIMEOUT(FileBytes::read(firmwareUpdatePageMedia("started")), QByteArray("ran\n"), testWait(10000));
}

void TestFirmwareUpdatePage::cancelledAgreementStartsNothing()
{
    FirmwareUpdatePageRig rig(m_key.get());
    addPackage();
    rig.show();
    QSignalSpy updated(&rig.page, &FirmwareUpdatePage::firmwareUpdated);
    QSignalSpy exits(&rig.page, &FirmwareUpdatePage::exitNow);
    QVERIFY(rig.update("m_btnCancel"));
    QCOMPARE(updated.size(), 0);
    QCOMPARE(exits.size(), 0);
    QVERIFY(rig.manager.alerts.isEmpty());
    QVERIFY(!LEDWorker::instance()->isOverridden());
    // Gives a package that had been started time to write its file before the absence is checked.
    QTest::qWait(200);
    QVERIFY(!QFileInfo::exists(firmwareUpdatePageMedia("started")));
}

void TestFirmwareUpdatePage::startFailureRestoresLEDs()
{
    FirmwareUpdatePageRig rig(m_key.get());
    addPackage();
    LEDWorker* leds = LEDWorker::instance();
    // Ready is set on beforehand so its restore can be checked afterwards.
    leds->setLEDPattern(LEDTable::PatternOn, LEDTable::Ready);
    rig.show();
    // The card is gone: the package cannot start in its directory.
    QVERIFY(QDir(firmwareUpdatePageMedia()).removeRecursively());

    QSignalSpy updated(&rig.page, &FirmwareUpdatePage::firmwareUpdated);
    QSignalSpy exits(&rig.page, &FirmwareUpdatePage::exitNow);
    QVERIFY(rig.update("m_btnOK"));
    QCOMPARE(updated.size(), 0);
    QCOMPARE(exits.size(), 1);
    // The second alert reports the failure; value() gives an empty string if it is missing, so the
    // compare then fails.
    QCOMPARE(rig.manager.alerts.value(1), QStringLiteral("Failed to Update firmware."));
    QVERIFY(!leds->isOverridden());
    // The override ends and the earlier patterns return: Ready on again, Armed off.
    QCOMPARE(leds->getLEDPattern(LEDTable::Ready), LEDTable::PatternOn);
    QCOMPARE(leds->getLEDPattern(LEDTable::Armed), LEDTable::PatternOff);
}

KEYPAD_TEST_MAIN(TestFirmwareUpdatePage)
#include "tst_FirmwareUpdatePage.moc"
