/*
 * Tests `AlertPage`, a frameless translucent popup with Yes, OK and No buttons. The tests cover
 * its fixed layout, which buttons the `QMessageBox` flags show, and that `exec()` returns the
 * pressed button or 0 when its timer runs out. They also check how showing and hiding ask a
 * `StubPageManager` to hold off or release the screen saver. A language change must retranslate
 * the buttons but not the message text. One test composes a screenshot of the popup over its
 * manager.
 */
#include "app/framework/AlertPage.h"
#include "tests/app/ShoutingTranslator.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/StubPageManager.h"
#include "tests/support/TestRegistry.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <QtTest>

namespace {

// Returns the visible buttons in the fixed order Yes, OK, No, so expected lists must follow that
// order. `isHidden()` is used so the check also works on a page that was never shown.
QStringList shownButtons(const AlertPage& page)
{
    QStringList names;
    for (const char* name : {"m_btnYes", "m_btnOK", "m_btnNo"})
        if (!page.findChild<QAbstractButton*>(name)->isHidden())
            names << name;
    return names;
}

} // namespace

class TestAlertPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void form();
    void buttonsShownByFlags_data();
    void buttonsShownByFlags();
    void pressedButtonIsTheResult_data();
    void pressedButtonIsTheResult();
    void timerEndsModalPopupWithZero();
    void popupWithoutButtonsClosesItselfAndHoldsOffScreenSaver();
    void noTimeoutMakesNoScreenSaverRequest();
    void languageChangeRetranslatesButtonsOnly();
    void looksLikeAQuestion();
};

void TestAlertPage::initTestCase()
{
    // Registers the compiled-in resource collection once, before any page is built.
    Q_INIT_RESOURCE(resources);
}

void TestAlertPage::form()
{
    AlertPage page;
    QCOMPARE(page.objectName(), QString("AlertPageClass"));
    QCOMPARE(page.size(), QSize(688, 480));
    QVERIFY(page.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(page.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(page.findChild<QLabel*>("label")->geometry(), QRect(200, 90, 289, 286));
    QCOMPARE(page.findChild<QWidget*>("verticalLayoutWidget")->geometry(), QRect(220, 120, 251, 231));
    QCOMPARE(page.findChild<QWidget*>("widget")->geometry(), QRect(3, 5, 241, 61));
    for (const char* name : {"m_btnYes", "m_btnOK", "m_btnNo"}) {
        auto* button = page.findChild<QAbstractButton*>(name);
        QVERIFY2(button && button->inherits("OKButton"), name);
        QCOMPARE(button->iconSize(), QSize(34, 25));
    }
    // With no flags set, a new page shows only the OK button.
    QCOMPARE(shownButtons(page), QStringList{"m_btnOK"});
}

void TestAlertPage::buttonsShownByFlags_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("none") << 0 << QStringList{};
    QTest::newRow("OK") << int(QMessageBox::Ok) << QStringList{"m_btnOK"};
    QTest::newRow("Yes and No") << int(QMessageBox::Yes | QMessageBox::No) << QStringList{"m_btnYes", "m_btnNo"};
    QTest::newRow("all") << int(QMessageBox::Yes | QMessageBox::Ok | QMessageBox::No)
                         << QStringList{"m_btnYes", "m_btnOK", "m_btnNo"};
    QTest::newRow("other flags") << int(QMessageBox::Cancel) << QStringList{};
}

void TestAlertPage::buttonsShownByFlags()
{
    QFETCH(int, flags);
    QFETCH(QStringList, shown);

    AlertPage page;
    // Showing all three buttons first proves that `setButtons` also hides those missing from
    // `flags`. The `Cancel` row shows that flags other than Yes, Ok and No show nothing.
    page.setButtons(QMessageBox::Yes | QMessageBox::Ok | QMessageBox::No);
    page.setButtons(flags);
    QCOMPARE(shownButtons(page), shown);
}

void TestAlertPage::pressedButtonIsTheResult_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");

    QTest::newRow("Yes") << "m_btnYes" << int(QMessageBox::Yes);
    QTest::newRow("OK") << "m_btnOK" << int(QMessageBox::Ok);
    QTest::newRow("No") << "m_btnNo" << int(QMessageBox::No);
}

void TestAlertPage::pressedButtonIsTheResult()
{
    QFETCH(QString, button);
    QFETCH(int, result);

    AlertPage page;
    page.setText("Bypass zone?");
    page.setButtons(QMessageBox::Yes | QMessageBox::Ok | QMessageBox::No);
    // A timeout of 0 keeps any timer from ending `exec()` before the click. The zero-delay single
    // shot runs the click inside `exec()`'s own event loop.
    page.setTimeout(0);
    QTimer::singleShot(0, &page, [&] {
        QTest::mouseClick(page.findChild<QAbstractButton*>(button), Qt::LeftButton);
    });
    QCOMPARE(page.exec(), result);
    QVERIFY(!page.isVisible());
}

void TestAlertPage::timerEndsModalPopupWithZero()
{
    AlertPage page;
    page.setButtons(QMessageBox::Yes | QMessageBox::No);
    page.setTimeout(20);
    // With a 20 ms timeout and no click, `exec()` returns 0 and the page is hidden.
    QCOMPARE(page.exec(), 0);
    QVERIFY(!page.isVisible());

    // A result from an earlier run does not carry over.
    QTimer::singleShot(0, &page, [&] { page.findChild<QAbstractButton*>("m_btnYes")->click(); });
    QCOMPARE(page.exec(), int(QMessageBox::Yes));
    // The third `exec()` returns 0 again, so each run restarts the timer and clears the previous
    // result.
    QCOMPARE(page.exec(), 0);
}

void TestAlertPage::popupWithoutButtonsClosesItselfAndHoldsOffScreenSaver()
{
    StubPageManager manager;
    AlertPage page(&manager);
    // With no buttons and a 20 ms timeout, showing the page makes one request with `false` to hold
    // off the screen saver. When the page hides itself, it makes a second request with `true`.
    // Both requests carry the page itself.
    page.setButtons(0);
    page.setTimeout(20);

    page.setVisible(true);
    QCOMPARE(manager.screenSaverRequests.size(), 1);
    QCOMPARE(manager.screenSaverRequests.at(0).first, false);
    QCOMPARE(manager.screenSaverRequests.at(0).second, &page);

    QTRY_VERIFY(!page.isVisible());
    QCOMPARE(manager.screenSaverRequests.size(), 2);
    QCOMPARE(manager.screenSaverRequests.at(1).first, true);
    QCOMPARE(manager.screenSaverRequests.at(1).second, &page);
}

void TestAlertPage::noTimeoutMakesNoScreenSaverRequest()
{
    StubPageManager manager;
    AlertPage page(&manager);
    // With timeout 0, showing makes no request and the page stays up past 20 ms. Only hiding, here
    // by clicking OK, sends a single `true` request, and the result is `Ok`.
    page.setTimeout(0);
    page.setVisible(true);
    QVERIFY(manager.screenSaverRequests.isEmpty());
    QTest::qWait(20);
    QVERIFY(page.isVisible());

    page.findChild<QAbstractButton*>("m_btnOK")->click();
    QVERIFY(!page.isVisible());
    QCOMPARE(page.result(), int(QMessageBox::Ok));
    QCOMPARE(manager.screenSaverRequests.size(), 1);
    QCOMPARE(manager.screenSaverRequests.at(0).first, true);
}

void TestAlertPage::languageChangeRetranslatesButtonsOnly()
{
    AlertPage page;
    page.setText("Yes");
    page.setTimeout(0);
    page.show();

    // The translator appends "!" only in the `AlertPageClass` context. `processEvents()` delivers
    // the language change to the shown page.
    ShoutingTranslator translator({"AlertPageClass"});
    QCoreApplication::installTranslator(&translator);
    QCoreApplication::processEvents();
    QCOMPARE(page.findChild<QAbstractButton*>("m_btnYes")->text(), QString("Yes!"));
    QCOMPARE(page.findChild<QAbstractButton*>("m_btnOK")->text(), QString("OK!"));
    QCOMPARE(page.findChild<QAbstractButton*>("m_btnNo")->text(), QString("No!"));
    // The message label keeps "Yes" even though that text matches a button's source text, so only
    // the buttons are retranslated.
    QCOMPARE(page.findChild<QLabel*>("m_lblText")->text(), QString("Yes"));

    QCoreApplication::removeTranslator(&translator);
    // Removing the translator sends another language change, which returns the buttons to plain
    // text.
    QCoreApplication::processEvents();
    QCOMPARE(page.findChild<QAbstractButton*>("m_btnYes")->text(), QString("Yes"));
}

void TestAlertPage::looksLikeAQuestion()
{
    KeypadLook look;
    StubPageManager manager;
    manager.show();
    AlertPage page(&manager);
    page.setText("Do you want to bypass\nZone 12 Back Door?");
    page.setButtons(QMessageBox::Yes | QMessageBox::No);
    page.setTimeout(0);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    // The popup over the page it covers, as the keypad shows it.
    QPixmap picture = keypadPicture(&manager);
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, page.grab());
    painter.end();
    QVERIFY(picture.save(QDir::current().filePath("AlertPage.png")));
}

KEYPAD_TEST_MAIN(TestAlertPage)
#include "tst_AlertPage.moc"
