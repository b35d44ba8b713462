#include "app/framework/AlertPage.h"
#include "app/framework/Page.h"
#include "app/framework/StatusPage.h"
#include "devices/ui/Calibrate.h"
#include "devices/ui/EULAView.h"
#include "screens/programming/LabelEditPage.h"
#include "screens/programming/LabelsPage.h"
#include "screens/status/ButtonWheel.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/PagesOnDemand.h"
#include "tests/support/ScreenLook.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include <functional>
#include <memory>

using namespace screenlook;

// The keypad as the person sees it: every window it can show (each page of
// the main window, every dialog and popup, the dialogs built on demand)
// stands on a dark surface with text of at least 4.5:1, measured from the
// screen's pixels; the popups stand where their forms put them in the page
// area. The pictures are Look-<window>.png.
class TestLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyWindowIsDarkWithReadableText_data();
    void everyWindowIsDarkWithReadableText();
    void popupsStandAtTheSamePlaceInThePageArea();
    void statusPopupDimsTheWholePageArea();
    void messageWithoutButtonsIsCentredInItsBox();
    void disabledKeysDimTheirCaptions();
    void keyShapesStandOutFromThePage_data();
    void keyShapesStandOutFromThePage();
    void wheelKeysStandOutFromThePageAllRound();
    void armButtonEndsWithItsOutline();
    void cleanup();
    void cleanupTestCase();

private:
    struct Window
    {
        QString name;
        // Shows the window and returns it.
        std::function<QWidget*()> show;
    };

    MainPage* main() const { return m_keypad->main.get(); }
    AlertPage* shownAlert() const;
    void hidePopups() const;
    // Shows the home page of the given class, popups hidden; null if the
    // keypad has none.
    QWidget* showHomePage(const char* className) const;

    std::unique_ptr<KeypadLook> m_look;
    std::unique_ptr<LiveMainPage> m_keypad;
    QVector<Window> m_windows;
};

void TestLook::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    // The label editor's field shows its text selected: its ink is the
    // cursor's, which a blinking cursor shows in only half the pictures.
    QApplication::setCursorFlashTime(0);
    m_look = std::make_unique<KeypadLook>();
    m_keypad = std::make_unique<LiveMainPage>();
    m_keypad->readyOnScreen();
    if (QTest::currentTestFailed())
        return;
    // The main page is ready at the panel's capabilities; the enrolment
    // notice after them sends the keypad home, which closes (and deletes) a
    // label editor a row has open and takes a popup away between two
    // pictures. Under emulation it came rows later.
    QTRY_VERIFY_WITH_TIMEOUT(main()->isEnrolled(), testWait(10000));
    QCoreApplication::sendPostedEvents();
    // The update page, the keypad configuration pages and the label pages.
    addPagesBuiltOnDemand(main());
}

// A function that failed half-way leaves no popup over the next one's
// pictures.
void TestLook::cleanup()
{
    hidePopups();
    main()->goHome(true);
}

void TestLook::cleanupTestCase()
{
    m_keypad.reset();
    m_look.reset();
}

AlertPage* TestLook::shownAlert() const
{
    for (AlertPage* alert : main()->findChildren<AlertPage*>()) {
        if (alert->isVisible())
            return alert;
    }
    return nullptr;
}

void TestLook::hidePopups() const
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != main())
            window->hide();
    }
}

void TestLook::everyWindowIsDarkWithReadableText_data()
{
    QTest::addColumn<int>("index");
    MainPage* main = this->main();
    m_windows.clear();
    // Row names: the object name, numbered from the second of a name on.
    QHash<QString, int> seen;
    auto name = [&seen](const QWidget* window) {
        const QString base = window->objectName();
        const int n = ++seen[base];
        return n == 1 ? base : QStringLiteral("%1-%2").arg(base).arg(n);
    };

    // Every page of the main window, as it is, with the pages the
    // programming menus build on demand (initTestCase built them).
    auto* pages = main->findChild<QStackedWidget*>(QStringLiteral("m_pages"));
    QVERIFY(pages);
    for (int i = 0; i < pages->count(); ++i) {
        QWidget* page = pages->widget(i);
        m_windows.append({name(page), [main, page] {
                              if (auto* status = qobject_cast<StatusPage*>(page))
                                  status->setText(QStringLiteral("Please Wait"));
                              main->setCurrentPage(page);
                              // Shown when a package was found.
                              if (auto* button = page->findChild<QPushButton*>(QStringLiteral("m_btnUpdate")))
                                  button->show();
                              return static_cast<QWidget*>(main);
                          }});
    }

    // Every dialog the main window owns or has built (popups, idle screens),
    // the popups with a question.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (!dialog)
            continue;
        m_windows.append({name(dialog), [main, dialog] {
                              main->goHome(true);
                              if (auto* alert = qobject_cast<AlertPage*>(dialog)) {
                                  alert->setText(QStringLiteral("Do you want to bypass\nZone 12 Back Door?"));
                                  alert->setButtons(QMessageBox::Yes | QMessageBox::No);
                                  alert->setTimeout(0);
                              }
                              dialog->show();
                              return static_cast<QWidget*>(dialog);
                          }});
    }

    // The dialogs built when they are needed.
    m_windows.append({QStringLiteral("EULAViewClass"), [main] {
                          auto* agreement = new EULAView(main);
                          agreement->setAttribute(Qt::WA_DeleteOnClose);
                          QString text;
                          for (int i = 1; i <= 40; ++i)
                              text += QStringLiteral("Term %1 of the licence agreement.\n").arg(i);
                          agreement->setPlainText(text);
                          agreement->show();
                          return static_cast<QWidget*>(agreement);
                      }});
    // The label editor, a window of its own over the main window, with its
    // on-screen keyboard and with its character map.
    for (const bool charMap : {false, true}) {
        m_windows.append({charMap ? QStringLiteral("LabelEditPageClass-charmap") : QStringLiteral("LabelEditPageClass"),
                          [main, charMap] {
                              auto* labels = main->findChild<LabelsPage*>();
                              main->showPage(labels);
                              labels->showNode(labels->root());
                              labels->btnClicked(1);   // Zones
                              labels->btnClicked(0);   // zone 1
                              LabelEditPage* editor = labels->editor();
                              if (charMap)
                                  editor->findChild<QAbstractButton*>(QStringLiteral("m_btnMode"))->click();
                              return static_cast<QWidget*>(editor);
                          }});
    }
    m_windows.append({QStringLiteral("CalibrateClass"), [main] {
                          devices::Calibrate* calibrate = devices::Calibrate::instance(main);
                          calibrate->setIdleInterval(3600 * 1000);
                          calibrate->show();
                          return static_cast<QWidget*>(calibrate);
                      }});

    for (int i = 0; i < m_windows.size(); ++i)
        QTest::newRow(qPrintable(m_windows.at(i).name)) << i;
}

void TestLook::everyWindowIsDarkWithReadableText()
{
    QFETCH(int, index);
    const Window& row = m_windows.at(index);
    QWidget* window = row.show();
    QCoreApplication::processEvents();
    // A notice the window raised on showing (the photo idle screen's "AC
    // required" without mains power) dims what it covers: the window is
    // judged without it.
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other != main() && other->inherits("AlertPage"))
            other->hide();
    }
    QCoreApplication::processEvents();

    const QImage picture = screenPicture(main());
    picture.save(QDir::current().filePath(QStringLiteral("Look-%1.png").arg(row.name)));

    const QRgb surface = dominantColour(picture, placeIn(window, main()) & picture.rect(), documents(window, main()));
    const QVector<Text> shown = texts(window, main(), picture);
    if (window != main())
        window->close();
    hidePopups();
    main()->goHome(true);

    QVERIFY2(luminance(surface) <= MaxDarkLuminance,
             qPrintable(QStringLiteral("surface %1, luminance %2")
                            .arg(QColor(surface).name())
                            .arg(luminance(surface))));
    for (const Text& text : shown) {
        const QString what = QStringLiteral("%1 \"%2\": %3 on %4")
                                 .arg(text.widget, text.text, QColor(text.ink).name(), QColor(text.background).name());
        QVERIFY2(text.drawn, qPrintable(what + QStringLiteral(" not drawn in its colour")));
        // The photo idle screen's form gives its bottom strip white text on
        // gray, over photos: the form's colours stand.
        if (row.name == QLatin1String("BannerPhotoPageClass") && QColor(text.background) == QColor(0x80, 0x80, 0x80))
            continue;
        QVERIFY2(text.contrast >= MinTextContrast,
                 qPrintable(what + QStringLiteral(", %1:1").arg(text.contrast, 0, 'f', 2)));
    }
}

void TestLook::popupsStandAtTheSamePlaceInThePageArea()
{
    main()->showStatus(QStringLiteral("Please Wait"), 0, 0, false);
    auto* status = qobject_cast<StatusPage*>(main()->currentPage());
    QVERIFY(status);
    QCoreApplication::processEvents();
    const QPoint statusBox = status->findChild<QLabel*>(QStringLiteral("label"))->mapToGlobal(QPoint(0, 0));
    main()->hideStatus();

    main()->showAlertNoWait(QStringLiteral("Are you sure?"), QMessageBox::Yes | QMessageBox::No, 0);
    AlertPage* alert = shownAlert();
    QVERIFY(alert);
    QVERIFY(QTest::qWaitForWindowExposed(alert, testWait(5000)));
    const QPoint alertBox = alert->findChild<QLabel*>(QStringLiteral("label"))->mapToGlobal(QPoint(0, 0));
    screenPicture(main()).save(QDir::current().filePath(QStringLiteral("Look-popup-question.png")));
    hidePopups();

    // Both at the forms' place, the page area being the window's left 688 px.
    QCOMPARE(statusBox - main()->mapToGlobal(QPoint(0, 0)), QPoint(200, 90));
    QCOMPARE(alertBox, statusBox);
}

// Behind the status popup the whole page area is dimmed, as behind an alert,
// down to the window's bottom edge below the page stack's shorter frame; the
// side menu is not.
void TestLook::statusPopupDimsTheWholePageArea()
{
    main()->goHome(true);
    QCoreApplication::processEvents();
    const QImage before = screenPicture(main());
    main()->showStatus(QStringLiteral("Please Wait"), 0, 0, false);
    QCoreApplication::processEvents();
    const QImage during = screenPicture(main());
    main()->hideStatus();
    QCoreApplication::processEvents();
    during.save(QDir::current().filePath(QStringLiteral("Look-status-backdrop.png")));

    // The bottom rows show the window's background in both pictures: dimmed
    // to 135/255 of it by the backdrop's black at 120/255.
    const auto dimmed = [](QRgb was, QRgb is) {
        for (int c : {0, 1, 2}) {
            const int a = c == 0 ? qRed(was) : c == 1 ? qGreen(was) : qBlue(was);
            const int b = c == 0 ? qRed(is) : c == 1 ? qGreen(is) : qBlue(is);
            if (std::abs(a * 135 / 255 - b) > 2)
                return false;
        }
        return true;
    };
    for (int y = 470; y < 480; ++y) {
        for (int x = 0; x < 688; ++x)
            QVERIFY2(dimmed(before.pixel(x, y), during.pixel(x, y)), qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
        for (int x = 688; x < 800; ++x)
            QCOMPARE(during.pixel(x, y), before.pixel(x, y));
    }
    // Gone with the popup.
    QCOMPARE(screenPicture(main()).pixel(10, 475), before.pixel(10, 475));
}

void TestLook::messageWithoutButtonsIsCentredInItsBox()
{
    main()->showAlert(QStringLiteral("No Troubles"), 0, 0, false);
    AlertPage* alert = shownAlert();
    QVERIFY(alert);
    QVERIFY(QTest::qWaitForWindowExposed(alert, testWait(5000)));
    const QImage picture = screenPicture(main());
    picture.save(QDir::current().filePath(QStringLiteral("Look-popup-message.png")));
    const QRect box = placeIn(alert->findChild<QLabel*>(QStringLiteral("label")), main());
    hidePopups();

    // The text's white pixels within the box's inside, from the picture.
    const QRect inside = box.adjusted(20, 20, -20, -20);
    QRect ink;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (luminance(picture.pixel(x, y)) > 0.8)
                ink |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(!ink.isEmpty());
    // The box picture leaves a shadow under the panel: its middle is a few
    // pixels above the label's.
    const QPoint off = ink.center() - box.center();
    QVERIFY2(qAbs(off.x()) <= 4 && qAbs(off.y()) <= 6,
             qPrintable(QStringLiteral("text centred %1, %2 from the box's middle").arg(off.x()).arg(off.y())));
}

// A key of each class the windows disable, enabled and then disabled where
// it stands: disabled, each of its texts is drawn in a colour visibly darker
// than enabled, and still reads at 4.5:1 on the disabled face.
void TestLook::disabledKeysDimTheirCaptions()
{
    // The key classes with captions that pages and the side menu disable.
    const QStringList classes = {"LargeButton", "SmallButton", "OKButton", "CancelButton", "ImageButton",
                                 "QPushButton"};
    MainPage* main = this->main();
    main->goHome(true);
    auto* pages = main->findChild<QStackedWidget*>(QStringLiteral("m_pages"));
    QVERIFY(pages);
    struct Sample
    {
        QAbstractButton* button;
        QWidget* page;   // null: the side menu, always shown
    };
    QMap<QString, Sample> samples;
    auto collect = [&](QWidget* holder, QWidget* page) {
        for (QAbstractButton* button : holder->findChildren<QAbstractButton*>()) {
            const QString name = QString::fromLatin1(button->metaObject()->className());
            // A key that only informs keeps its caption (Style::ShowsInformation).
            if (classes.contains(name) && button->isVisible() && !button->text().trimmed().isEmpty()
                && !button->property(Style::ShowsInformation).toBool() && !samples.contains(name))
                samples.insert(name, {button, page});
        }
    };
    collect(main->findChild<QWidget*>(QStringLiteral("m_frmMenu")), nullptr);
    for (int i = 0; i < pages->count(); ++i) {
        QWidget* page = pages->widget(i);
        main->setCurrentPage(page);
        QCoreApplication::processEvents();
        collect(page, page);
    }
    // Notices a page raised on showing (the photo idle screen's "AC
    // required") would dim the keys.
    hidePopups();
    main->goHome(true);
    for (const QString& name : classes)
        QVERIFY2(samples.contains(name), qPrintable(name));

    for (auto it = samples.cbegin(); it != samples.cend(); ++it) {
        QAbstractButton* button = it->button;
        if (it->page) {
            main->setCurrentPage(it->page);
            QCoreApplication::processEvents();
            hidePopups();
        }
        const bool wasEnabled = button->isEnabled();
        QVector<Text> looks[2];
        for (const bool enabled : {true, false}) {
            button->setEnabled(enabled);
            QCoreApplication::processEvents();
            looks[enabled ? 0 : 1] = texts(button, main, screenPicture(main));
            if (!enabled)
                screenPicture(main).save(QDir::current().filePath(QStringLiteral("Look-disabled-%1.png").arg(it.key())));
        }
        button->setEnabled(wasEnabled);
        const QVector<Text>& on = looks[0];
        const QVector<Text>& off = looks[1];
        QVERIFY2(!on.isEmpty() && on.size() == off.size(), qPrintable(it.key()));
        for (int i = 0; i < on.size(); ++i) {
            const QString what = QStringLiteral("%1 %2 \"%3\": %4 enabled, %5 disabled on %6")
                                     .arg(it.key(), off[i].widget, off[i].text, QColor(on[i].ink).name(),
                                          QColor(off[i].ink).name(), QColor(off[i].background).name());
            QVERIFY2(off[i].drawn, qPrintable(what + QStringLiteral(" not drawn in its colour")));
            QVERIFY2(luminance(off[i].ink) < luminance(on[i].ink) && contrast(on[i].ink, off[i].ink) >= 1.5,
                     qPrintable(what));
            QVERIFY2(off[i].contrast >= MinTextContrast,
                     qPrintable(what + QStringLiteral(", %1:1").arg(off[i].contrast, 0, 'f', 2)));
        }
    }
    main->goHome(true);
}

void TestLook::keyShapesStandOutFromThePage_data()
{
    // The page (a class it inherits; "LabelEditPage": the label editor over
    // the labels page) and the classes of its keys that are measured.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("home function keys") << "HomePageA" << QStringList{"NavButton"};
    QTest::newRow("option keys") << "HomeFuncsPage" << QStringList{"SliderButton"};
    QTest::newRow("list keys") << "LabelsPage" << QStringList{"LargeButton", "QPushButton"};
    QTest::newRow("time keys") << "AutoArmTimePage"
                               << QStringList{"QPushButton", "SmallButton", "OKButton", "CancelButton"};
    QTest::newRow("label editor keys") << "LabelEditPage" << QStringList{"QPushButton", "LargeButton", "OKButton"};
}

// Every enabled key's shape stands out at 3:1 from the page around it, on
// each side (the edge of its face, not only the light top of its gradient);
// the option keys in both states.
void TestLook::keyShapesStandOutFromThePage()
{
    QFETCH(QString, page);
    QFETCH(QStringList, keys);
    MainPage* main = this->main();
    main->goHome(true);
    hidePopups();
    auto* pages = main->findChild<QStackedWidget*>(QStringLiteral("m_pages"));
    QWidget* shown = nullptr;
    const QString stackPage = page == QLatin1String("LabelEditPage") ? QStringLiteral("LabelsPage") : page;
    for (int i = 0; i < pages->count() && !shown; ++i) {
        if (pages->widget(i)->inherits(qPrintable(stackPage)))
            shown = pages->widget(i);
    }
    QVERIFY2(shown, qPrintable(stackPage));
    main->setCurrentPage(shown);
    if (auto* labels = qobject_cast<LabelsPage*>(shown)) {
        labels->showNode(labels->root());
        if (page == QLatin1String("LabelEditPage")) {
            labels->btnClicked(0);   // Partitions
            labels->btnClicked(0);   // partition 1
            shown = labels->editor();
        }
    }
    QCoreApplication::processEvents();
    // The first two option keys on and off.
    int option = 0;
    for (QAbstractButton* button : shown->findChildren<QAbstractButton*>()) {
        if (button->inherits("SliderButton") && button->isVisible())
            button->setChecked(option++ == 0);
    }
    QCoreApplication::processEvents();
    const QImage picture = screenPicture(main);
    picture.save(QDir::current().filePath(QStringLiteral("Look-keys-%1.png").arg(page)));

    int measured = 0;
    for (QAbstractButton* button : shown->findChildren<QAbstractButton*>()) {
        const QString name = QString::fromLatin1(button->metaObject()->className());
        if (!keys.contains(name) || !button->isVisible() || !button->isEnabled())
            continue;
        const Edge edge = edgeContrast(picture, placeIn(button, main));
        ++measured;
        QVERIFY2(edge.contrast >= MinShapeContrast,
                 qPrintable(QStringLiteral("%1 %2 \"%3\"%4: %5 edge %6 on %7, %8:1")
                                .arg(name, button->objectName(), button->text().replace('\n', ' '),
                                     button->isChecked() ? QStringLiteral(" (checked)") : QString(), edge.side,
                                     QColor(edge.edge).name(), QColor(edge.page).name())
                                .arg(edge.contrast, 0, 'f', 2)));
    }
    if (shown->isWindow() && shown != main)
        shown->hide();
    QVERIFY(measured > 0);
    main->goHome(true);
}

QWidget* TestLook::showHomePage(const char* className) const
{
    main()->goHome(true);
    hidePopups();
    auto* pages = main()->findChild<QStackedWidget*>(QStringLiteral("m_pages"));
    QWidget* home = nullptr;
    for (int i = 0; i < pages->count() && !home; ++i) {
        if (pages->widget(i)->inherits(className))
            home = pages->widget(i);
    }
    if (home) {
        main()->setCurrentPage(home);
        QCoreApplication::processEvents();
    }
    return home;
}

// The contemporary home's wheel: each sector's outer rim stands out at 3:1
// from the page beyond it, at every angle (a light that fades downwards
// leaves the lower sectors dark).
void TestLook::wheelKeysStandOutFromThePageAllRound()
{
    MainPage* main = this->main();
    QWidget* home = showHomePage("HomePageB");
    QVERIFY(home);
    auto* wheel = home->findChild<ButtonWheel*>();
    QVERIFY(wheel && wheel->isVisible());
    const QImage picture = screenPicture(main);
    picture.save(QDir::current().filePath(QStringLiteral("Look-wheel.png")));

    const QPointF centre = QPointF(wheel->mapTo(main, ButtonWheel::Centre));
    // The sectors' angles, y down, clockwise from the top.
    const double bounds[][2] = {{-2.2, -0.94}, {-0.94, 0.0}, {0.0, 0.94}, {0.94, 2.2}, {2.2, M_PI}, {-M_PI, -2.2}};
    for (int sector = 0; sector < 6; ++sector) {
        for (int n = 0; n <= 4; ++n) {
            const double from = bounds[sector][0] + 0.12;
            const double angle = from + (bounds[sector][1] - 0.12 - from) * n / 4;
            const QPointF inward(-std::cos(angle), -std::sin(angle));
            const QPointF outside = centre - inward * (ButtonWheel::OuterRadius + 10);
            const Edge edge = edgeAlong(picture, outside, inward);
            QVERIFY2(edge.contrast >= MinShapeContrast,
                     qPrintable(QStringLiteral("sector %1 at %2 rad: edge %3 on %4, %5:1")
                                    .arg(sector + 1)
                                    .arg(angle, 0, 'f', 2)
                                    .arg(QColor(edge.edge).name(), QColor(edge.page).name())
                                    .arg(edge.contrast, 0, 'f', 2)));
        }
    }
    main->goHome(true);
}

// The classic home's arm button: where its picture's drawing ends on the
// right, the key's light outline stands out from the page (no dark base
// runs on beyond the key).
void TestLook::armButtonEndsWithItsOutline()
{
    MainPage* main = this->main();
    QWidget* home = showHomePage("HomePageA");
    QVERIFY(home);
    const QImage picture = screenPicture(main);
    int measured = 0;
    for (const char* name : {"m_imgArm", "m_imgDisarm"}) {
        // The look's page shows; it paints its picture itself.
        auto* label = home->findChild<QLabel*>(QLatin1String(name));
        QVERIFY(label);
        if (!label->parentWidget()->isVisible())
            continue;
        const QImage drawn(label->property("picture").toString());
        const int end = drawnColumns(drawn).second;
        QVERIFY(end > 0);
        const QPoint outside = label->mapTo(main, QPoint(end + 1, drawn.height() / 2));
        const Edge edge = edgeAlong(picture, outside, QPointF(-1, 0));
        ++measured;
        QVERIFY2(edge.contrast >= MinShapeContrast,
                 qPrintable(QStringLiteral("%1 ends at %2: edge %3 on %4, %5:1")
                                .arg(QLatin1String(name))
                                .arg(end)
                                .arg(QColor(edge.edge).name(), QColor(edge.page).name())
                                .arg(edge.contrast, 0, 'f', 2)));
    }
    QCOMPARE(measured, 1);
    main->goHome(true);
}

KEYPAD_TEST_MAIN(TestLook)
#include "tst_Look.moc"
