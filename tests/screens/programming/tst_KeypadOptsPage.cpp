/*
 * Tests the keypad options page: only option 1, Extra Power, is visible, and it reflects the
 * stored setting; turning it on asks for agreement in an EULAView dialog, and only OK switches it;
 * turning it off asks nothing. The option also sets the maximum brightness to 100 when on and 60
 * when off, and leaving the page writes both settings files to disk. Options stores the
 * extra-power value before building the page, and click() queues an answerer that runs whether or
 * not a dialog comes.
 */
#include "app/framework/SliderButton.h"
#include "app/framework/TitleBar.h"
#include "devices/ui/EULAView.h"
#include "platform/RootPath.h"
#include "screens/programming/KeypadOptsPage.h"
#include "tests/app/ShoutingTranslator.h"
#include "tests/screens/programming/SettingsRig.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/TestRegistry.h"

#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

namespace {

// The whole text the dialog's m_txt field must show when extra power is being turned on.
const QString Confirmation = QStringLiteral("Enabling extra power mode will increase the current draw of the Gannet. "
                                            "Please refer to the manual for more information.");

// The options page shown on the stub manager.
struct Options : SettingsRig
{
    explicit Options(bool extraPower = false)
    {
        // Set before the page is built, so the page starts from this value.
        settings.setExtraPower(extraPower);
        page = new KeypadOptsPage(&manager, nullptr);
        manager.resize(688, 480);
        manager.show();
        manager.showPage(page);
    }

    // Options 2 to 8 exist but stay hidden; form() checks that.
    SliderButton* option(int n) const { return page->findChild<SliderButton*>(QString("m_opt%1").arg(n)); }

    // Clicks the option and answers the agreement dialog, if one comes,
    // with the button named answer; the text it showed.
    QString click(const char* answer)
    {
        QString shown;
        // Queued before the click so that it fires inside the dialog's event loop when one runs.
        // With no dialog, processEvents() below runs it, it finds no view and returns, so the
        // references it captures are never used after click() returns.
        QTimer::singleShot(0, page, [&] {
            auto* view = manager.findChild<EULAView*>();
            if (!view)
                return;
            shown = view->findChild<QTextEdit*>("m_txt")->toPlainText();
            auto* button = view->findChild<QPushButton*>(answer);
            // When the named button cannot be clicked, done(-1) still ends the dialog, so the
            // click returns instead of waiting.
            if (view->isVisible() && button->isEnabled())
                QTest::mouseClick(button, Qt::LeftButton);
            else
                view->done(-1);
        });
        QTest::mouseClick(option(1), Qt::LeftButton);
        QCoreApplication::processEvents();   // the answerer has run, dialog or not
        return shown;
    }

    KeypadOptsPage* page;
};

QByteArray fileText(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, so contains() is false for a missing
    // file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestKeypadOptsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void form();
    void extraPower_data();
    void extraPower();
    void leavingWritesBothStores();
    void looksLikeTheKeypad();
};

void TestKeypadOptsPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestKeypadOptsPage::form()
{
    // Stored as on, so the option must open checked and stay checked through the retranslation.
    Options options(true);
    QCOMPARE(options.page->objectName(), QStringLiteral("KeypadOptsPage"));
    QCOMPARE(options.page->findChild<TitleBar*>("m_title")->title(), QStringLiteral("KEYPAD OPTIONS"));
    QCOMPARE(options.option(1)->text(), QStringLiteral("Extra Power"));
    QVERIFY(options.option(1)->isChecked());
    for (int n = 2; n <= 8; ++n)
        QVERIFY(!options.option(n)->isVisible());
    QVERIFY(!options.option(1)->iconVisible());

    // Two contexts, because the title and the option text are translated in different ones; each
    // gains a "!".
    ShoutingTranslator shouting({"KeypadOptsPage", "TitleBarClass"});
    QCoreApplication::installTranslator(&shouting);
    options.page->retranslate();
    QCoreApplication::removeTranslator(&shouting);
    QCOMPARE(options.page->findChild<TitleBar*>("m_title")->title(), QStringLiteral("KEYPAD OPTIONS!"));
    QCOMPARE(options.option(1)->text(), QStringLiteral("Extra Power!"));
    QVERIFY(options.option(1)->isChecked());

    // Back leaves the page and says so.
    QSignalSpy back(options.page, &OptionPage::back);
    // Back goes to HomePage, which is the only entry left in the history.
    QTest::mouseClick(options.page->findChild<QPushButton*>("m_btnBack"), Qt::LeftButton);
    QCOMPARE(back.count(), 1);
    QCOMPARE(options.manager.historyNames(), QStringList{"HomePage"});
}

void TestKeypadOptsPage::extraPower_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<bool>("on");

    // Rows give the stored value, the name of the button that answers, whether a dialog must
    // appear and the final state. In the off row no dialog comes, so the Cancel answer is never
    // used.
    QTest::newRow("on, accepted") << false << "m_btnOK" << true << true;
    QTest::newRow("on, cancelled") << false << "m_btnCancel" << true << false;
    QTest::newRow("off: no dialog") << true << "m_btnCancel" << false << false;
}

void TestKeypadOptsPage::extraPower()
{
    QFETCH(bool, stored);
    QFETCH(QString, answer);
    QFETCH(bool, dialog);
    QFETCH(bool, on);

    Options options(stored);
    QSignalSpy changed(&options.settings, &Settings::extraPowerChanged);
    // The temporary QByteArray lives until the end of this statement, and click() runs its
    // answerer before returning.
    const QString shown = options.click(answer.toLatin1().constData());
    QCOMPARE(shown, dialog ? Confirmation : QString());
    QCOMPARE(options.option(1)->isChecked(), on);
    QCOMPARE(options.settings.extraPower(), on);
    // extraPowerChanged is emitted only when the value really changes.
    QCOMPARE(changed.count(), on == stored ? 0 : 1);
    QCOMPARE(options.settings.maxBrightness(), on ? 100 : 60);
    // No EULAView is left under the manager once it has been answered.
    QVERIFY(!options.manager.findChild<EULAView*>());
}

void TestKeypadOptsPage::leavingWritesBothStores()
{
    Options options;
    // Changes made behind the settings object's back, not yet written.
    QSettings user(RootPath::settingsFile(), QSettings::NativeFormat);
    QSettings installer(RootPath::settingsFile(QStringLiteral("_INS")), QSettings::NativeFormat);
    user.setValue(QStringLiteral("userProbe"), 1);
    installer.setValue(QStringLiteral("installerProbe"), 2);
    QVERIFY(!fileText(user.fileName()).contains("userProbe"));
    QVERIFY(!fileText(installer.fileName()).contains("installerProbe"));

    // Leaving the page must flush both stores: the probes are in the files only after back().
    options.manager.back();
    QCOMPARE(options.manager.historyNames(), QStringList{"HomePage"});
    QVERIFY(fileText(user.fileName()).contains("userProbe"));
    QVERIFY(fileText(installer.fileName()).contains("installerProbe"));
}

void TestKeypadOptsPage::looksLikeTheKeypad()
{
    KeypadLook look;
    Options options(true);
    // The picture goes into the working directory under the page's name; only the success of the
    // save is checked.
    QVERIFY(keypadPicture(options.page).save(QDir::current().filePath("KeypadOptsPage.png")));
}

KEYPAD_TEST_MAIN(TestKeypadOptsPage)
#include "tst_KeypadOptsPage.moc"
