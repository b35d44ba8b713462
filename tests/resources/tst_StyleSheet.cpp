/*
 * Loads the keypad's style sheet over its own Style once, then checks how each button class draws
 * in every state and saves full-page screenshots for inspection. The pixel tests compare grabs of
 * one button across its states, or a button drawing its own face against a twin whose sheet
 * re-creates that class's pictures as border images. The page tests build an 800x480 screen from
 * shared builders (background, title bar, side menu, pictures, text) and only verify that the PNG
 * saves. Every comparison goes through grabbed(), which removes focus, shows the widget, lets
 * pending events run and returns ARGB32 images, so pixel values and whole images compare in one
 * format.
 */
#include "app/framework/BackButton.h"
#include "app/framework/CancelButton.h"
#include "app/framework/ImageButton.h"
#include "app/framework/LargeButton.h"
#include "app/framework/NavButton.h"
#include "app/framework/OKButton.h"
#include "app/framework/SmallButton.h"
#include "app/framework/Style.h"
#include "app/framework/TitleBar.h"
#include "tests/support/TestRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionButton>
#include <QtTest>

// The application style sheet on every button class it names, in each of
// its states, over the keypad's pictures.
class TestStyleSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyButtonClassChangesWithItsState_data();
    void everyButtonClassChangesWithItsState();
    void keyFacesDrawAsBorderImages_data();
    void keyFacesDrawAsBorderImages();
    void keyWithItsOwnImageShowsOnlyThat_data();
    void keyWithItsOwnImageShowsOnlyThat();
    void menuPage();
    void homePage();
    void popupPage();
    void globalHomePage();
    void wheelHomePage();
    void emergencyPage();
    void optionsPage();
    void dateTimePage();
};

namespace {

// Matches the background label's 0,0,800,480 geometry in screen(), so the picture fills the page
// exactly.
const QSize kScreen(800, 480);

// The returned top-level page belongs to the caller; every test wraps it in a QScopedPointer, and
// the children go with it through Qt parent ownership.
QWidget* screen()
{
    auto* page = new QWidget;
    page->setFixedSize(kScreen);
    auto* bg = new QLabel(page);
    bg->setPixmap(QPixmap(":/images/background.png"));
    bg->setGeometry(0, 0, 800, 480);
    return page;
}

// The side menu of the main page, with its clock and buttons.
QIcon iconFrom(const QString& normal, const QString& down, const QString& disabled)
{
    // The normal file serves the default mode and Off state. The down picture is registered for
    // the On state, which a button uses while checked. The disabled picture is registered for
    // Disabled mode, Off state only.
    QIcon icon(normal);
    icon.addFile(down, {}, QIcon::Normal, QIcon::On);
    icon.addFile(disabled, {}, QIcon::Disabled, QIcon::Off);
    return icon;
}

// The menu spans x 688 to 800, the right edge of the 800-wide screen. Its four buttons sit at y
// 120, 208, 296 and 384: steps of 88 for 78-tall buttons, leaving 10 px between them.
void sideMenu(QWidget* page)
{
    auto* menu = new QWidget(page);
    menu->setObjectName("m_frmMenu");
    // Alpha 153 of 255 makes the strip about 60% opaque over the background.
    menu->setStyleSheet("#m_frmMenu {\n\tbackground-color: rgba(0,0,0,153)\n}");
    menu->setGeometry(688, 0, 112, 480);
    auto* logo = new QLabel(menu);
    logo->setPixmap(QPixmap(":/images/Varden-logo.png"));
    logo->setGeometry(20, 18, 77, 16);
    auto* time = new QLabel("9:41", menu);
    time->setStyleSheet("font: 30px;");
    time->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    time->setGeometry(0, 40, 112, 38);
    auto* date = new QLabel("Tue 14 May", menu);
    date->setStyleSheet("font: 15px;");
    date->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    date->setGeometry(0, 80, 112, 25);
    // One row per side-menu button: caption, picture file stem, top edge and icon size. Emergency
    // gets a larger 72x76 icon.
    const struct {
        const char* text;
        const char* stem;
        int y;
        QSize size;
    } buttons[] = {{"Troubles", "Sidebar_Trouble", 120, {57, 72}},
                   {"Outputs", "Sidebar_Outputs", 208, {57, 72}},
                   {"Options", "Sidebar_Settings", 296, {57, 72}},
                   {"Emergency", "Sidebar_Emergency", 384, {72, 76}}};
    for (const auto& b : buttons) {
        auto* button = new ImageButton(menu);
        button->setText(b.text);
        const QString stem = QString(":/images/") + b.stem;
        button->setIcon(iconFrom(stem + ".png",
                             (QString(b.stem) == "Sidebar_Trouble" ? ":/images/Sidebar_trouble" : stem) + "-down.png",
                             stem + "_disabled.png"));
        button->setIconSize(b.size);
        button->setGeometry(6, b.y, 101, 78);
    }
}

// Draws a title strip. The 549-wide backdrop ends exactly where the back key starts at x 549, and
// a 5 px translucent rule runs under the title.
void titleBar(QWidget* page, const QString& title)
{
    auto* backdrop = new QLabel(page);
    backdrop->setPixmap(QPixmap(":/images/Title_Backdrop.png"));
    backdrop->setGeometry(0, 0, 549, 76);
    auto* line = new QFrame(page);
    line->setGeometry(34, 71, 619, 5);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(5);
    line->setStyleSheet("color: rgba(255,255,255,50);");
    auto* back = new QPushButton("BACK", page);
    back->setGeometry(549, 14, 105, 48);
    back->setIcon(QIcon(":/images/Icon_Back.png"));
    // The slice numbers 9 15 19 15 equal the border widths, so the picture's corners are drawn at
    // their own size while the middle stretches. The pressed rule swaps only the picture.
    back->setStyleSheet(
        "QPushButton { border-image: url(:/images/BackBtn-bypassed.png) 9 15 19 15;"
        " border-width: 9px 15px 19px 15px; border-style: solid; border-color: transparent;"
        " font: 16px; }"
        "QPushButton:pressed { border-image: url(:/images/BackBtn-bypassed-down.png) 9 15 19 15; }");
    auto* label = new QLabel(title, page);
    label->setStyleSheet("font: bold 30px;");
    label->setGeometry(34, 0, 511, 71);
}

// Shows a resource picture at a fixed place; the label is returned so callers can chain calls such
// as setVisible.
QLabel* picture(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* label = new QLabel(parent);
    label->setPixmap(QPixmap(":/images/" + name));
    label->setGeometry(geometry);
    return label;
}

// Word wrap is on and the alignment defaults to centred. An empty style leaves the label to
// whatever sheet its parents give it, as the date and time captions rely on.
QLabel* text(QWidget* parent, const QString& content, const QString& style, const QRect& geometry,
             Qt::Alignment alignment = Qt::AlignCenter)
{
    auto* label = new QLabel(content, parent);
    label->setStyleSheet(style);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    label->setGeometry(geometry);
    return label;
}

// Fills %1 and %2 with the normal and pressed file names, %3 with the slice numbers (used in both
// rules), and %4 with the border widths. For example, ("A.png", "B.png", "12 15 23 15", "12px 15px
// 23px 15px") gives a plain and a :pressed rule over the same slices.
QString borderImage(const QString& normal, const QString& pressed, const char* slices,
                    const char* widths)
{
    return QStringLiteral("QPushButton { border-image: url(:/images/%1) %3; border-width: %4;"
                          " border-style: solid; border-color: transparent; }"
                          "QPushButton:pressed { border-image: url(:/images/%2) %3; }")
        .arg(normal, pressed, slices, widths);
}

QImage grabbed(QWidget* widget)
{
    // The keypad's pages take no keyboard focus, so no focus frame shows.
    for (QAbstractButton* button : widget->findChildren<QAbstractButton*>())
        button->setFocusPolicy(Qt::NoFocus);
    // Showing the widget, then waiting zero milliseconds, lets pending polish and paint events
    // run, so the grab reflects the current state and sheet.
    widget->show();
    QTest::qWait(0);
    // Converting to one format means pixel() values and image == compare like with like, whatever
    // format grab() produced.
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Registers the resource bundle before :/style.css is opened. A missing sheet fails the whole case
// here. Style is installed before the sheet so the sheet is applied over it.
void TestStyleSheet::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QFile file(":/style.css");
    QVERIFY(file.open(QIODevice::ReadOnly));
    qApp->setStyle(new Style);
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
}

// hasDisabledLook is false only for NavButton, whose disabled face must match its normal face at
// the centre.
void TestStyleSheet::everyButtonClassChangesWithItsState_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("hasDisabledLook");
    QTest::newRow("LargeButton") << "LargeButton" << true;
    QTest::newRow("SmallButton") << "SmallButton" << true;
    QTest::newRow("NavButton") << "NavButton" << false;
    QTest::newRow("OKButton") << "OKButton" << true;
    QTest::newRow("CancelButton") << "CancelButton" << true;
}

// The host's background is the distinctive rgb(1, 2, 3), so a centre pixel of that colour means no
// face was drawn.
void TestStyleSheet::everyButtonClassChangesWithItsState()
{
    QFETCH(QString, className);
    QFETCH(bool, hasDisabledLook);
    QWidget host;
    host.setObjectName(QStringLiteral("host"));
    host.setStyleSheet("QWidget#host { background: rgb(1, 2, 3); }");
    host.resize(300, 120);
    QPushButton* button = nullptr;
    if (className == "LargeButton")
        button = new LargeButton(&host);
    else if (className == "SmallButton")
        button = new SmallButton(&host);
    else if (className == "NavButton")
        button = new NavButton(&host);
    else if (className == "OKButton")
        button = new OKButton(&host);
    else
        button = new CancelButton(&host);
    button->setGeometry(10, 10, 200, 90);
    host.show();

    // Centre of the face: the border image, not the host's background.
    const QPoint centre(100, 40);
    const QImage normal = grabbed(button);
    // The point (100, 40) lies inside the 200x90 button, on the face's middle rather than its
    // borders.
    QVERIFY(normal.pixel(centre) != qRgb(1, 2, 3));
    button->setDown(true);
    const QImage down = grabbed(button);
    QVERIFY(down.pixel(centre) != normal.pixel(centre));
    button->setDown(false);
    button->setEnabled(false);
    const QImage disabled = grabbed(button);
    // Compares booleans. For NavButton the disabled centre must equal the normal one; for the
    // other classes it must differ.
    QCOMPARE(disabled.pixel(centre) != normal.pixel(centre), hasDisabledLook);
    // A checked LargeButton must draw its centre like the pressed face. This matches the
    // checked-is-down rule given to LargeButton alone in the border-image data.
    if (className == "LargeButton") {
        button->setEnabled(true);
        button->setCheckable(true);
        button->setChecked(true);
        QCOMPARE(grabbed(button).pixel(centre), down.pixel(centre));
    }
}

// Builds 6 classes times 3 sizes, giving 18 rows named like "LargeButton 105x48", so each face is
// checked at small, wide and tall shapes.
void TestStyleSheet::keyFacesDrawAsBorderImages_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QSize>("size");

    // Each class's pictures as border images, the way a sheet draws them.
    const auto rules = [](const char* cls, const char* normal, const char* down, const char* disabled,
                          const char* slices, bool checkedIsDown) {
        // The first arg call fills %1, %2 and %3. The second fills the lowest remaining markers,
        // %5 with the slices and %6 with the optional checked selector. For LargeButton this gives
        // "LargeButton:pressed, LargeButton:checked { ... }".
        QString sheet = QStringLiteral("%1 { border-image: url(:/images/%2) %5; }"
                                       "%1:pressed%6 { border-image: url(:/images/%3) %5; }")
                            .arg(QLatin1String(cls), QLatin1String(normal), QLatin1String(down))
                            .arg(QLatin1String(slices),
                                 checkedIsDown ? QStringLiteral(", %1:checked").arg(QLatin1String(cls)) : QString());
        // A null disabled picture adds no :disabled rule, as for NavButton and BackButton, so
        // those reference keys keep their normal picture when disabled.
        if (disabled)
            sheet += QStringLiteral("%1:disabled { border-image: url(:/images/%2) %3; }")
                         .arg(QLatin1String(cls), QLatin1String(disabled), QLatin1String(slices));
        return sheet;
    };
    const struct {
        const char* cls;
        QString rules;
    } classes[] = {
        {"LargeButton",
         rules("LargeButton", "StandardBtn.png", "StandardBtn-down.png", "StandardBtn-Disabled.png", "12 15 23 15", true)},
        {"SmallButton",
         rules("SmallButton", "SquareBtn.png", "SquareBtn-down.png", "SquareBtn-disabled.png", "12 12 19 18", false)},
        {"NavButton", rules("NavButton", "MainPage-NavBtn.png", "MainPage-NavBtn-down.png", nullptr, "10 16 21 16", false)},
        {"OKButton", rules("OKButton", "SaveBtn.png", "SaveBtn-down.png", "SaveBtn-disabled.png", "10 16 18 10", false)},
        {"CancelButton",
         rules("CancelButton", "CancelBtn.png", "CancelBtn-down.png", "CancelBtn-disabled.png", "10 16 21 16", false)},
        {"BackButton",
         rules("QPushButton", "BackBtn-bypassed.png", "BackBtn-bypassed-down.png", nullptr, "9 15 19 15", false)},
    };
    for (const auto& c : classes) {
        for (const QSize& size : {QSize(105, 48), QSize(237, 86), QSize(180, 170)})
            QTest::addRow("%s %dx%d", c.cls, size.width(), size.height()) << c.cls << c.rules << size;
    }
}

void TestStyleSheet::keyFacesDrawAsBorderImages()
{
    // A key drawing its own face looks, in every state, as the same key did
    // when the sheet drew its pictures as border images.
    QFETCH(QString, className);
    QFETCH(QString, rules);
    QFETCH(QSize, size);

    // Keys other than the back key keep their default size and are placed at (10, 10) inside the
    // host. For BackButton the key is looked up by name in the TitleBar and may be null, which the
    // QVERIFY below catches.
    const auto make = [&className](QWidget* host) -> QPushButton* {
        QPushButton* key = nullptr;
        if (className == "LargeButton")
            key = new LargeButton(QStringLiteral("Partition 1"), host);
        else if (className == "SmallButton")
            key = new SmallButton(QStringLiteral("7"), host);
        else if (className == "NavButton")
            key = new NavButton(QStringLiteral("3"), host);
        else if (className == "OKButton")
            key = new OKButton(QStringLiteral("OK"), host);
        else if (className == "CancelButton")
            key = new CancelButton(QStringLiteral("Cancel"), host);
        else
            return host->findChild<QPushButton*>(QStringLiteral("m_btnBack"));
        key->setGeometry(QRect(QPoint(10, 10), key->size()));
        return key;
    };
    // The back key stands in its title bar, whose rules give its borders.
    const auto host = [&className]() -> QWidget* {
        QWidget* widget = className == "BackButton" ? new TitleBar : new QWidget;
        if (className != "BackButton") {
            widget->setObjectName(QStringLiteral("host"));
            widget->setStyleSheet(QStringLiteral("QWidget#host { background: rgb(1, 2, 3); }"));
        }
        return widget;
    };
    // Each key has its own host of the same kind, so both are drawn over identical surroundings.
    QScopedPointer<QWidget> drawn(host());
    QScopedPointer<QWidget> sheet(host());
    QPushButton* key = make(drawn.data());
    QPushButton* reference = make(sheet.data());
    QVERIFY(key && reference);
    // Only the reference gets the border-image rules. The key under test draws through the
    // application sheet and Style alone.
    reference->setStyleSheet(rules);
    // Both keys get the same size and icon, so any difference in a grab comes from how the face is
    // drawn.
    for (QPushButton* button : {key, reference}) {
        button->resize(size);
        button->setIcon(QIcon(":/images/Icon_Back.png"));
    }

    const struct {
        const char* name;
        bool down;
        bool checked;
        bool enabled;
    } states[] = {{"released", false, false, true}, {"pressed", true, false, true},
                  {"checked", false, true, true},   {"disabled", false, false, false},
                  {"disabled checked", false, true, false}};
    // setCheckable comes before setChecked because a button that is not checkable ignores
    // setChecked. Each state sets all four properties, so nothing carries over from the state
    // before.
    for (const auto& state : states) {
        for (QPushButton* button : {key, reference}) {
            button->setCheckable(state.checked);
            button->setChecked(state.checked);
            button->setDown(state.down);
            button->setEnabled(state.enabled);
        }
        const QImage expected = grabbed(reference);
        const QImage actual = grabbed(key);
        // On a mismatch both grabs are written to the current directory, for example
        // face-LargeButton-pressed.png beside face-LargeButton-pressed-expected.png.
        if (actual != expected) {
            actual.save(QDir::current().filePath("face-" + className + "-" + state.name + ".png"));
            expected.save(QDir::current().filePath("face-" + className + "-" + state.name + "-expected.png"));
        }
        QVERIFY2(actual == expected, state.name);
    }
}

void TestStyleSheet::keyWithItsOwnImageShowsOnlyThat_data()
{
    // Runs the same rules either set directly on both buttons or set on a widget two levels above
    // them, so both paths of the cascade are checked.
    QTest::addColumn<bool>("sheetOnHolder");
    QTest::newRow("its own sheet") << false;
    QTest::newRow("a sheet above it") << true;
}

void TestStyleSheet::keyWithItsOwnImageShowsOnlyThat()
{
    // A key a sheet gives a picture of its own (the global home page's
    // keys, the date and time fields) shows that picture alone, as a plain push button
    // with the same rules does: the class face is not drawn beneath it, where
    // the picture is transparent.
    QFETCH(bool, sheetOnHolder);
    const QString rules = QStringLiteral(
        "QPushButton { border-image: url(:/images/F-Key.png) 10 16 21 16; border-width: 10px 16px 21px 16px;"
        " border-style: solid; border-color: transparent; font: 40px; }"
        "QPushButton:pressed { border-image: url(:/images/F-Key-down.png) 10 16 21 16; }");
    QWidget host;
    host.setObjectName(QStringLiteral("host"));
    host.setStyleSheet("QWidget#host { background: rgb(1, 2, 3); }");
    host.resize(400, 200);
    // The holder and keys widgets both sit at 0,0, so each button's geometry is also its place in
    // the host's grab. That is what lets image.copy cut out each button.
    auto* holder = new QWidget(&host);
    holder->setGeometry(0, 0, 400, 200);
    if (sheetOnHolder)
        holder->setStyleSheet(rules);
    auto* keys = new QWidget(holder);
    keys->setGeometry(0, 0, 400, 200);
    QPushButton* key = new NavButton(QStringLiteral("Fire"), keys);
    auto* plain = new QPushButton(QStringLiteral("Fire"), keys);
    key->setGeometry(10, 10, 180, 170);
    plain->setGeometry(200, 10, 180, 170);
    if (!sheetOnHolder) {
        key->setStyleSheet(rules);
        plain->setStyleSheet(rules);
    }
    // Both the released and the pressed face must match, because the pressed rule swaps the
    // picture.
    for (bool down : {false, true}) {
        key->setDown(down);
        plain->setDown(down);
        const QImage image = grabbed(&host);
        // Both buttons are 180x170, so the two cut-outs have the same size and can be compared
        // pixel for pixel.
        QCOMPARE(image.copy(key->geometry()), image.copy(plain->geometry()));
    }
}

void TestStyleSheet::menuPage()
{
    // Title bar, large buttons in every state, paging arrows.
    QScopedPointer<QWidget> menu(screen());
    titleBar(menu.data(), "USER FUNCTIONS");
    const char* texts[] = {"Date and Time", "Auto Arm Time", "Phone Numbers", "Event Buffer",
                           "Late to Open", "Door Chime", "Remote Service", "Crane"};
    // The loop takes the first six captions into two columns at x 30 and 350, on rows y 100, 190
    // and 280. Button 2 is held down, 4 is checked and 5 is disabled, so one screenshot shows
    // every LargeButton state.
    for (int i = 0; i < 6; ++i) {
        auto* b = new LargeButton(texts[i], menu.data());
        b->setGeometry(i < 3 ? 30 : 350, 100 + (i % 3) * 90, 298, 78);
        if (i == 2)
            b->setDown(true);
        if (i == 4) {
            b->setCheckable(true);
            b->setChecked(true);
        }
        if (i == 5)
            b->setEnabled(false);
    }
    auto* up = new SmallButton(menu.data());
    up->setIcon(QIcon(":/images/Icon_Up.png"));
    up->setIconSize({23, 28});
    up->setGeometry(234, 390, 80, 80);
    auto* down = new SmallButton(menu.data());
    down->setIcon(QIcon(":/images/Icon_Down.png"));
    down->setIconSize({23, 28});
    down->setGeometry(364, 390, 80, 80);
    // The down arrow is disabled to show SmallButton's disabled face next to the enabled up arrow.
    down->setEnabled(false);
    sideMenu(menu.data());
    // Only the save is verified; the picture is for people to inspect.
    QVERIFY(grabbed(menu.data()).save(QDir::current().filePath("style-menu-page.png")));
}

void TestStyleSheet::homePage()
{
    // The classic home page: arm bar and six function buttons with captions.
    QScopedPointer<QWidget> home(screen());
    auto* arm = new QLabel(home.data());
    arm->setPixmap(QPixmap(":/images/MainPage-ArmBtn.png"));
    arm->setGeometry(70, 20, 546, 110);
    auto* lock = new QLabel(home.data());
    lock->setPixmap(QPixmap(":/images/Icon_Unlocked.png"));
    lock->setGeometry(100, 38, 44, 54);
    auto* state = new QLabel("Disarmed", home.data());
    state->setStyleSheet("font: bold 25px;");
    state->setGeometry(160, 30, 200, 40);
    auto* part = new QLabel("Ground Floor - Ready to Arm", home.data());
    part->setStyleSheet("font: bold 18px;");
    part->setGeometry(160, 68, 300, 30);
    auto* action = new QLabel("Away Arm", home.data());
    action->setStyleSheet("font: bold 25px;");
    action->setGeometry(400, 30, 180, 50);
    const char* navIcons[] = {"Icon_StayArm", "Icon_NightArm", "Icon_ZoneStatus",
                              "Icon_VirtualKeypad", "Icon_DoorChime_Enabled", "Icon_Photos"};
    const char* navTexts[] = {"Stay Arm", "Night Arm", "Zone Status", "Keypad Mode", "Chime", "Photos"};
    for (int i = 0; i < 6; ++i) {
        auto* b = new NavButton(home.data());
        b->setIcon(QIcon(QString(":/images/%1.png").arg(navIcons[i])));
        b->setIconSize({90, 55});
        // A 3x2 grid with columns at x 40, 245 and 450 and rows at y 160 and 310. Captions sit at
        // 272 + row * 150, just below each 110-tall button; for row 0 that is 160 + 110 + 2.
        b->setGeometry(40 + (i % 3) * 205, 160 + (i / 3) * 150, 196, 110);
        // The Chime button (index 4) is held down to show the pressed NavButton face.
        if (i == 4)
            b->setDown(true);
        auto* caption = new QLabel(navTexts[i], home.data());
        caption->setStyleSheet("font: bold 16px;");
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        caption->setGeometry(40 + (i % 3) * 205, 272 + (i / 3) * 150, 196, 24);
    }
    sideMenu(home.data());
    QVERIFY(grabbed(home.data()).save(QDir::current().filePath("style-home-page.png")));
}

void TestStyleSheet::popupPage()
{
    // A message popup over the code pad.
    QScopedPointer<QWidget> popup(screen());
    auto* pad = new QLabel(popup.data());
    pad->setPixmap(QPixmap(":/images/KeypadPopup.png"));
    pad->setGeometry(70, 18, 547, 445);
    // Index 0 to 8 give "1" to "9", 9 is an empty hidden key that keeps the grid slot, 10 is "0"
    // and 11 is "C". They lie in a 3-column grid stepping 88 across and 86 down from (340, 110).
    for (int i = 0; i < 12; ++i) {
        auto* key = new SmallButton(i == 9 ? "" : i == 10 ? "0" : i == 11 ? "C" : QString::number(i + 1),
                                    popup.data());
        key->setGeometry(340 + (i % 3) * 88, 110 + (i / 3) * 86, 80, 80);
        if (i == 9)
            key->hide();
    }
    auto* cancel = new CancelButton("BACK", popup.data());
    cancel->setIcon(QIcon(":/images/Icon_Left.png"));
    cancel->setIconSize({27, 23});
    cancel->setGeometry(100, 370, 184, 76);
    auto* alertBg = new QLabel(popup.data());
    alertBg->setPixmap(QPixmap(":/images/popup-background.png"));
    alertBg->setGeometry(60, 90, 289, 286);
    auto* text = new QLabel("Arm the partition now?", popup.data());
    text->setStyleSheet("font: 20px;");
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setGeometry(80, 120, 251, 150);
    auto* yes = new OKButton("Yes", popup.data());
    yes->setIcon(QIcon(":/images/Icon_Checkmark.png"));
    yes->setIconSize({34, 25});
    yes->setGeometry(80, 285, 120, 61);
    auto* no = new OKButton("No", popup.data());
    no->setIcon(QIcon(":/images/Icon_X.png"));
    no->setIconSize({34, 25});
    no->setGeometry(210, 285, 120, 61);
    // Holding "No" down shows the pressed OKButton face next to the released "Yes".
    no->setDown(true);
    sideMenu(popup.data());
    QVERIFY(grabbed(popup.data()).save(QDir::current().filePath("style-popup-page.png")));
}

void TestStyleSheet::globalHomePage()
{
    // Eight partition buttons in their looks, and the two all-partition keys.
    QScopedPointer<QWidget> page(screen());
    const struct {
        const char* face;
        const char* icon;
        const char* name;
        bool enabled;
    } looks[] = {{"GlobalPage_Ready_bcgnd.png", "GlobalPage_Status-Disarmed.png", "Ground Floor", true},
                 {"GlobalPage_Armed_bcgnd.png", "GlobalPage_Status_Armed.png", "Garage", true},
                 {"GlobalPage_Not ready_bgnd.png", "GLobalPage_icon_Not_ready.png", "Office", true},
                 {"GlobalPage_Ready_bcgnd.png", "GlobalPage_Icon_Exit-Delay.png", "Workshop", true},
                 {"GlobalPage_Armed_bcgnd.png", "GlobalPage_Icon_Entry-Delay.png", "Store", true},
                 {"GlobalPage_Armed_bcgnd.png", "GlobalPage_Alarm_A.png", "Annex", true},
                 {"GlobalPage_Armed_bcgnd.png", "GlobalPage_Alarm_B.png", "Loft", true},
                 {"SquareBtn-disabled.png", nullptr, "Partition 8", false}};
    // Four columns at x 24 + 162 * column and two rows at y 12 and 190. Each button's own sheet
    // picks its face, while all share the NavButton pressed picture. Names sit at y 162 or 340,
    // just under the 150-tall buttons.
    for (int i = 0; i < 8; ++i) {
        auto* button = new NavButton(page.data());
        button->setStyleSheet(QStringLiteral(
            "NavButton { border-image: url(:/images/%1) 10 16 21 16; }"
            "NavButton:pressed { border-image: url(:/images/MainPage-NavBtn-down.png) 10 16 21 16; }")
                                  .arg(looks[i].face));
        // The last look has no icon and is disabled, showing a bare disabled face.
        if (looks[i].icon)
            button->setIcon(QIcon(QString(":/images/") + looks[i].icon));
        button->setIconSize({130, 130});
        button->setEnabled(looks[i].enabled);
        button->setGeometry(24 + (i % 4) * 162, 12 + (i / 4) * 178, 150, 150);
        text(page.data(), looks[i].name, "font: bold 16px;",
             QRect(24 + (i % 4) * 162, 162 + (i / 4) * 178, 150, 22), Qt::AlignHCenter | Qt::AlignTop);
    }
    const char* allIcons[] = {"GLobalPage_Icon_GlobalArm.png", "GlobalPage_Icon_GlobalDisarm.png"};
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(page.data());
        // Plain push buttons get their face from the borderImage helper, with widths equal to the
        // slice numbers so corners stay unscaled.
        button->setStyleSheet(borderImage("GLobalPage_StandardBtn.png", "GLobalPage_StandardBtn down.png",
                                          "12 15 23 15", "12px 15px 23px 15px"));
        button->setIcon(QIcon(QString(":/images/") + allIcons[i]));
        button->setIconSize({70, 55});
        button->setGeometry(i == 0 ? 40 : 428, 380, 220, 96);
    }
    sideMenu(page.data());
    QVERIFY(grabbed(page.data()).save(QDir::current().filePath("style-global-page.png")));
}

void TestStyleSheet::wheelHomePage()
{
    QScopedPointer<QWidget> page(screen());
    picture(page.data(), "Status-Disarmed.png", QRect(50, 40, 120, 120));
    text(page.data(), "Disarmed", "font: 24px bold;", QRect(20, 165, 180, 34));
    text(page.data(), "Ready to Arm", "font: 16px;", QRect(20, 200, 180, 24));
    text(page.data(), "Ground Floor", "font: 20px;", QRect(20, 240, 180, 30));
    // The wheel is 419x419 from this origin; the ring's centre used below is at (209, 205) inside
    // it.
    const QPoint origin(262, 30);
    picture(page.data(), "wheel-bg-disarmed.png", QRect(origin, QSize(419, 419)));
    picture(page.data(), "wheel-btn-ne.png", QRect(origin, QSize(419, 419)));
    // Sector centres, clockwise from the top, on the middle of the ring.
    const double angles[] = {-1.57, -0.47, 0.47, 1.57, 2.67, -2.67};
    const char* icons[] = {"Icon_StayArm.png", "Icon_NightArm.png", "Icon_ZoneStatus.png",
                           "Icon_VirtualKeypad.png", "Icon_DoorChime_Enabled.png", "Icon_Photos.png"};
    const char* captions[] = {"Stay Arm", "Night Arm", "Zone Status", "Keypad Mode", "Chime", "Photos"};
    for (int i = 0; i < 6; ++i) {
        // For i = 0, 138 * cos(-1.57) truncates to 0 and 138 * sin(-1.57) to -137. That gives c =
        // (262 + 209, 30 + 205 - 137) = (471, 98).
        const QPoint c = origin + QPoint(209 + int(138 * std::cos(angles[i])),
                                         205 + int(138 * std::sin(angles[i])));
        auto* icon = new QLabel(page.data());
        icon->setPixmap(QIcon(QString(":/images/") + icons[i]).pixmap(QSize(64, 40)));
        icon->setAlignment(Qt::AlignCenter);
        // The 80x44 icon box is centred across c, starting 32 px above it. The 100x20 caption
        // starts 12 px below c.
        icon->setGeometry(c.x() - 40, c.y() - 32, 80, 44);
        text(page.data(), captions[i], "font: 13px;", QRect(c.x() - 50, c.y() + 12, 100, 20));
    }
    // The lock icon and the "Away Arm" label sit around the ring's centre at (209, 205).
    picture(page.data(), "Icon_Unlocked.png", QRect(origin + QPoint(209 - 22, 205 - 50), QSize(44, 54)));
    text(page.data(), "Away Arm", "font: 15px;", QRect(origin + QPoint(209 - 55, 205 + 8), QSize(110, 36)));
    sideMenu(page.data());
    QVERIFY(grabbed(page.data()).save(QDir::current().filePath("style-wheel-page.png")));
}

void TestStyleSheet::emergencyPage()
{
    QScopedPointer<QWidget> page(screen());
    // With an empty title the backdrop, rule and back key are still drawn.
    titleBar(page.data(), QString());
    text(page.data(), "Hold button for two seconds to activate alarm.", "font: 35px;",
         QRect(20, 90, 648, 100));
    const struct {
        const char* key;
        const char* icon;
        QSize iconSize;
        const char* caption;
    } keys[] = {{"F-Key", "Icon_Fire.png", {38, 60}, "Fire"},
                {"A-Key", "Icon_medical.png", {47, 47}, "Medical"},
                {"P-Key", "Icon_Police.png", {47, 53}, "Panic"}};
    // Each key's sheet builds the normal and pressed pictures from one stem, such as F-Key.png and
    // F-Key-down.png. Keys sit at x 54, 254 and 454.
    for (int i = 0; i < 3; ++i) {
        auto* button = new NavButton(page.data());
        button->setStyleSheet(QStringLiteral("NavButton { border-image: url(:/images/%1.png) 10 16 21 16; }"
                                             "NavButton:pressed { border-image: url(:/images/%1-down.png) 10 16 21 16; }")
                                  .arg(keys[i].key));
        button->setIcon(QIcon(QString(":/images/") + keys[i].icon));
        button->setIconSize(keys[i].iconSize);
        button->setGeometry(54 + i * 200, 210, 180, 170);
        // Only the middle Medical key is held down, showing one pressed face beside two released
        // ones.
        button->setDown(i == 1);
        text(page.data(), keys[i].caption, "font: bold 16px;", QRect(54 + i * 200, 388, 180, 24));
    }
    sideMenu(page.data());
    QVERIFY(grabbed(page.data()).save(QDir::current().filePath("style-emergency-page.png")));
}

void TestStyleSheet::optionsPage()
{
    // Switch rows of an option page, a slider and the on/off switch pictures.
    QScopedPointer<QWidget> page(screen());
    titleBar(page.data(), "KEYPAD OPTIONS");
    const struct {
        const char* caption;
        bool on;
        bool locked;
    } rows[] = {{"Door Chime", true, false}, {"Show Temperature", false, false},
                {"Extra Power", true, true}, {"Quick Arm", false, true}};
    for (int i = 0; i < 4; ++i) {
        // Rows form a 2x2 grid at x 30 or 350 and y 96 or 186.
        const QPoint at(30 + (i % 2) * 320, 96 + (i / 2) * 90);
        picture(page.data(), rows[i].on ? "Slider-Button-On.png" : "Slider-Button-Off.png",
                QRect(at, QSize(300, 76)));
        // The left icon shows only on unlocked rows and the right icon at +240 only on locked
        // ones, so each row shows exactly one of the two.
        picture(page.data(), "Slider-Button-Icon-Disarmed.png", QRect(at + QPoint(22, 14), QSize(40, 48)))
            ->setVisible(!rows[i].locked);
        text(page.data(), rows[i].caption, "font: 15px;", QRect(at + QPoint(70, 10), QSize(170, 24)),
             Qt::AlignLeft | Qt::AlignVCenter);
        text(page.data(), rows[i].on ? "ENABLED" : "DISABLED", "font: 20px bold;",
             QRect(at + QPoint(70, 36), QSize(170, 29)), Qt::AlignLeft | Qt::AlignVCenter);
        picture(page.data(), "Slider-Button-Icon-Armed.png", QRect(at + QPoint(240, 14), QSize(40, 48)))
            ->setVisible(rows[i].locked);
    }
    text(page.data(), "Brightness", "font: bold 25px;", QRect(30, 280, 300, 34), Qt::AlignLeft);
    auto* slider = new QSlider(Qt::Horizontal, page.data());
    // The value 42 lies in the 6 to 60 range, so the handle is drawn part way along.
    slider->setRange(6, 60);
    slider->setValue(42);
    slider->setGeometry(30, 320, 300, 80);
    for (int i = 0; i < 2; ++i) {
        text(page.data(), i ? "Picture Frame" : "Clock", "font: 15px;", QRect(370 + i * 160, 290, 150, 40));
        picture(page.data(), i ? "switch_off.png" : "switch_on.png", QRect(370 + i * 160, 335, 150, 40));
    }
    sideMenu(page.data());
    QVERIFY(grabbed(page.data()).save(QDir::current().filePath("style-options-page.png")));
}

void TestStyleSheet::dateTimePage()
{
    // Two editor bands with their fields, and the save key.
    QScopedPointer<QWidget> page(screen());
    titleBar(page.data(), "DATE AND TIME");
    const char* captions[2][3] = {{"HRS", "MINS", "AM/PM"}, {"MTH", "DAY", "YEAR"}};
    const char* values[2][3] = {{"09", "41", "AM"}, {"05", "14", "2024"}};
    // Two 126-tall bands at y 90 and 230, each with its own picture, fields and arrow keys.
    for (int band = 0; band < 2; ++band) {
        auto* editor = new QWidget(page.data());
        editor->setGeometry(0, 90 + band * 140, 688, 126);
        picture(editor, "systemTimeBG.png", QRect(0, 0, 688, 126));
        auto* fields = new QWidget(editor);
        fields->setGeometry(40, 14, 420, 100);
        // The sheet on the fields widget reaches the three field buttons and the caption labels
        // beneath it. The checked rule shows the focus picture on the selected field.
        fields->setStyleSheet(
            "QPushButton { border-image: url(:/images/TextField_Large.png) 10 10 10 10;"
            " border-width: 10px; font: bold 20px; }"
            "QPushButton:checked { border-image: url(:/images/TextField_Large_Focus.png) 10 10 10 10; }"
            "QLabel { font: bold 18px; }");
        for (int i = 0; i < 3; ++i) {
            auto* field = new QPushButton(values[band][i], fields);
            field->setCheckable(true);
            // Only the MINS field of the first band is checked, so one focused field appears.
            field->setChecked(band == 0 && i == 1);
            field->setGeometry(i * 140, 34, 120, 56);
            // An empty style lets the caption take its bold 18 px font from the fields sheet's
            // QLabel rule.
            text(fields, captions[band][i], QString(), QRect(i * 140, 4, 120, 26));
        }
        auto* up = new SmallButton(editor);
        up->setIcon(QIcon(":/images/Icon_Up.png"));
        up->setIconSize({23, 28});
        up->setGeometry(480, 23, 80, 80);
        auto* down = new SmallButton(editor);
        down->setIcon(QIcon(":/images/Icon_Down.png"));
        down->setIconSize({23, 28});
        down->setGeometry(570, 23, 80, 80);
    }
    // The SAVE key shows the OKButton face at the page's larger 184x76 size.
    auto* save = new OKButton("SAVE", page.data());
    save->setIcon(QIcon(":/images/Icon_Checkmark.png"));
    save->setIconSize({34, 25});
    save->setGeometry(470, 385, 184, 76);
    sideMenu(page.data());
    QVERIFY(grabbed(page.data()).save(QDir::current().filePath("style-datetime-page.png")));
}

KEYPAD_TEST_MAIN(TestStyleSheet)
#include "tst_StyleSheet.moc"
