/*
 * Tests the arm button by reaching its inner widgets through their object names, so renaming a
 * child in the button breaks these checks. The helpers give each test a common start: setUp sets
 * every button to the same state, and apply makes one of six changes. PaintCount records paint
 * events through an event filter. OnScreen shows the button in a window of its own, so that what
 * the screen holds can be compared with a full render of that window. Together they check the
 * fixed size, the page chosen by the armed state, text elision and copying, the press shift and
 * the repaints.
 */
#include "app/framework/PictureLabel.h"
#include "screens/status/ArmButton.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/TestRegistry.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QStyle>
#include <QtTest>

namespace {

// Searches the whole child tree and returns nullptr when no child of that type has the name; most
// callers dereference the result unchecked, so a missing name crashes the test instead of failing
// it.
template <typename T = QWidget>
T* part(const QWidget& widget, const char* name)
{
    return widget.findChild<T*>(QLatin1String(name));
}

// Rows of lookFollowsEachChange store these values as int and cast them back, so each new value
// needs both a row and a case in apply.
enum Change { StatusText, ActionTextByForm, Partition, Disabled, ArmedLook, Pressed };

void apply(ArmButton& button, Change change)
{
    switch (change) {
    case StatusText:
        button.setStatus("Not Ready");
        break;
    case ActionTextByForm:
        // As the home page sets it, past the button's slots: the form's
        // label it was handed.
        button.form();
        part<QLabel>(button, "m_lblArmAction")->setText("Stay Arm");
        break;
    case Partition:
        button.setPartition("Garage");
        break;
    case Disabled:
        button.setEnabled(false);
        break;
    case ArmedLook:
        button.setArmed(true);
        break;
    case Pressed:
        // The point (100, 50) lies inside the push button's 481 by 110 rectangle, which
        // pushButtonLiesOverThePictures checks.
        QTest::mousePress(part<QPushButton>(button, "m_btnArm"), Qt::LeftButton, {}, QPoint(100, 50));
        break;
    }
}

// Counts the paints of the widgets it watches.
class PaintCount : public QObject
{
public:
    // Qt drops the filter when this object is destroyed, so a PaintCount may die before the
    // widgets it watches.
    void watch(QWidget* widget) { widget->installEventFilter(this); }
    // A widget with no paint event yet reads as 0, because QHash::value gives a
    // default-constructed int.
    int of(QObject* widget) const { return m_paints.value(widget); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints[watched];
        // Returning false lets each paint still reach its widget, so counting changes nothing that
        // is drawn.
        return false;
    }

private:
    QHash<QObject*, int> m_paints;
};

// Every button that is compared starts from these same texts and the disarmed page, so two
// pictures can differ only by the change under test.
void setUp(ArmButton& button)
{
    button.setPartition("House");
    button.setStatus("Ready to Arm");
    button.actionText("Away Arm");
    button.setArmed(false);
}

// An arm button in a window of its own, shown in the keypad's look: what
// the screen holds against what painting the whole window draws.
struct OnScreen
{
    OnScreen()
    {
        window.setObjectName("window");
        // The id selector matches only the window, so the button does not inherit this background;
        // any part the button leaves unpainted shows the dark colour and makes the two grabs
        // differ.
        window.setStyleSheet("#window { background-color: #204060; }");
        button = new ArmButton(&window);
        setUp(*button);
        // The window is sized to the button, so both grabs cover the button and nothing else.
        window.resize(button->size());
        window.show();
    }
    QImage screen() const
    {
        // This reads back what the windowing system shows, while whole() renders the widgets
        // again; both are converted to RGB32 so that QImage equality does not fail on pixel format
        // alone.
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    QImage whole() { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QPushButton* key() const { return part<QPushButton>(*button, "m_btnArm"); }

    // Members are built in declaration order and destroyed in reverse, so the look exists before
    // the window and button are created and outlives them.
    KeypadLook look;
    QWidget window;
    // The window owns the button through its parent and deletes it.
    ArmButton* button = nullptr;
};

} // namespace

// QtTest runs these slots as test functions in declaration order; each slot ending in _data
// supplies the rows for the slot of the same name without that suffix.
class TestArmButton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsOnTheArmedLook();
    void pushButtonLiesOverThePictures();
    void setArmedChoosesThePage();
    void longNameIsElidedOnBothPages();
    void shortNameIsShownWhole();
    void textsReachBothPages();
    void pressShiftsAndReleaseRestores();
    void pressRepaintsWhatItChanges();
    void pressPaintsTheFaceNotThePageOrItsHolders();
    void dragOffReleasesWithoutClick();
    void disabledTakesNoTap();
    void lookFollowsEachChange_data();
    void lookFollowsEachChange();
    void newLookLeavesWidgetsOutOfSightAlone();
    void lookOutOfSightDecodesWhenDrawn();
    void picture();
};

void TestArmButton::initTestCase()
{
    // Registers the compiled resource file, so the ":/images/..." path used in
    // lookOutOfSightDecodesWhenDrawn loads.
    Q_INIT_RESOURCE(resources);
}

void TestArmButton::startsOnTheArmedLook()
{
    ArmButton button;
    QCOMPARE(button.size(), QSize(546, 110));
    // Index 1 is the disarm page, the page setArmedChoosesThePage expects once the button is
    // armed.
    QCOMPARE(part<QStackedLayout>(button, "m_stateLayout")->currentIndex(), 1);
    QCOMPARE(part<QLabel>(button, "m_lblArmed")->text(), QString("Armed"));
    QCOMPARE(part<QLabel>(button, "m_lblDisarmed")->text(), QString("Disarmed"));
}

void TestArmButton::pushButtonLiesOverThePictures()
{
    ArmButton button;
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // The 546-wide button minus the 481-wide push area leaves 65 pixels on the right that take no
    // tap.
    QCOMPARE(part<QPushButton>(button, "m_btnArm")->geometry(), QRect(0, 0, 481, 110));
    QCOMPARE(button.childAt(240, 55), part<QPushButton>(button, "m_btnArm"));
    // The arrow at the right belongs to the picture, outside the touch area.
    QVERIFY(button.childAt(520, 55) != part<QPushButton>(button, "m_btnArm"));
}

void TestArmButton::setArmedChoosesThePage()
{
    ArmButton button;
    button.setArmed(false);
    QCOMPARE(part<QStackedLayout>(button, "m_stateLayout")->currentWidget(), part<QWidget>(button, "m_pgArm"));
    button.setArmed(true);
    QCOMPARE(part<QStackedLayout>(button, "m_stateLayout")->currentWidget(), part<QWidget>(button, "m_pgDisarm"));
}

void TestArmButton::longNameIsElidedOnBothPages()
{
    ArmButton button;
    // Polishing first lets the style set the label fonts before they are measured.
    button.ensurePolished();
    // Wider than either label, whatever the font.
    QString name = QString("Warehouse and loading bay, north wing");
    const QFontMetrics metrics(part<QLabel>(button, "m_lblArmPart")->font());
    // The name grows until it is wider than twice the button; for a 546 pixel button that means
    // more than 1092 pixels, which no label inside the button can show whole.
    while (metrics.horizontalAdvance(name) <= 2 * button.width())
        name += QString(", upper floor");
    button.setPartition(name);
    for (QLabel* label : {part<QLabel>(button, "m_lblArmPart"), part<QLabel>(button, "m_lblDisarmPart")}) {
        QVERIFY2(label->text().endsWith(QChar(0x2026)), qPrintable(label->text()));
        // Dropping the ellipsis must leave a prefix of the name, so the text is cut at its right
        // end only.
        QVERIFY(name.startsWith(label->text().chopped(1)));
        QVERIFY(!label->wordWrap());
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
    }
}

void TestArmButton::shortNameIsShownWhole()
{
    ArmButton button;
    button.setPartition("Home");
    QCOMPARE(part<QLabel>(button, "m_lblArmPart")->text(), QString("Home"));
    QCOMPARE(part<QLabel>(button, "m_lblDisarmPart")->text(), QString("Home"));
}

void TestArmButton::textsReachBothPages()
{
    ArmButton button;
    button.setStatus("<b>Ready</b>");
    button.actionText("Away Arm");
    QCOMPARE(part<QLabel>(button, "m_lblArmStatus")->text(), QString("<b>Ready</b>"));
    QCOMPARE(part<QLabel>(button, "m_lblDisarmStatus")->text(), QString("<b>Ready</b>"));
    // In plain-text format the markup appears as typed and is not turned into bold.
    QCOMPARE(part<QLabel>(button, "m_lblArmStatus")->textFormat(), Qt::PlainText);
    QCOMPARE(part<QLabel>(button, "m_lblArmAction")->text(), QString("Away Arm"));
    QCOMPARE(part<QLabel>(button, "m_lblDisarmAction")->text(), QString("Away Arm"));
}

void TestArmButton::pressShiftsAndReleaseRestores()
{
    KeypadLook look;
    ArmButton button;
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // The expected shift comes from the active style's pixel metrics, so the check holds under any
    // style.
    const QPoint shift(button.style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal),
                       button.style()->pixelMetric(QStyle::PM_ButtonShiftVertical));
    QSignalSpy pressed(&button, &ArmButton::pressed);
    QSignalSpy clicked(&button, &ArmButton::clicked);

    QTest::mousePress(part<QPushButton>(button, "m_btnArm"), Qt::LeftButton, {}, QPoint(100, 50));
    QCOMPARE(pressed.count(), 1);
    // Both pages' frames move, the hidden page included, so switching pages during a press shows a
    // consistent look.
    QCOMPARE(part<QWidget>(button, "m_frmArm")->pos(), shift);
    QCOMPARE(part<QWidget>(button, "m_frmDisarm")->pos(), shift);
    QCOMPARE(clicked.count(), 0);

    QTest::mouseRelease(part<QPushButton>(button, "m_btnArm"), Qt::LeftButton, {}, QPoint(100, 50));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(part<QWidget>(button, "m_frmArm")->pos(), QPoint(0, 0));
    QCOMPARE(part<QWidget>(button, "m_frmDisarm")->pos(), QPoint(0, 0));
}

void TestArmButton::pressRepaintsWhatItChanges()
{
    // A press and a release repaint only where the look changes: what the
    // screen then holds is what painting the whole button draws.
    OnScreen rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    ArmButton* button = rig.button;
    QPushButton* push = rig.key();

    for (const bool armed : {false, true}) {
        button->setArmed(armed);
        // QTRY waits until the repaints that follow setArmed have reached the screen before the
        // released image is taken.
        QTRY_COMPARE(rig.screen(), rig.whole());
        const QImage released = rig.screen();
        QTest::mousePress(push, Qt::LeftButton, {}, QPoint(100, 50));
        QTRY_VERIFY(rig.screen() != released);
        // The screen is compared as soon as it changes; a repaint that missed part of the look
        // would leave it differing from the full render.
        QCOMPARE(rig.screen(), rig.whole());
        QTest::mouseRelease(push, Qt::LeftButton, {}, QPoint(100, 50));
        QTRY_COMPARE(rig.screen(), released);
    }
}

void TestArmButton::pressPaintsTheFaceNotThePageOrItsHolders()
{
    // Where the look changes its pictures are opaque: a press and a release
    // repaint the look's face, not the look's page, the button or the
    // window holding it. The face shows from the first press (until then
    // each new look would place it again, repainting the same pixels). A
    // text changed later shows also where the face stands.
    OnScreen rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    ArmButton* button = rig.button;
    QPushButton* push = rig.key();

    for (const bool armed : {false, true}) {
        button->setArmed(armed);
        QWidget* page = part(*button, armed ? "m_pgDisarm" : "m_pgArm");
        QWidget* face = part(*button, armed ? "m_faceDisarm" : "m_faceArm");
        QVERIFY(face);
        QTRY_COMPARE(rig.screen(), rig.whole());
        // Flushing pending events here keeps paints caused by setArmed out of the counts that
        // follow.
        QCoreApplication::processEvents();
        QVERIFY(face->isHidden());
        PaintCount paints;
        for (QWidget* widget : {&rig.window, static_cast<QWidget*>(button), page, face})
            paints.watch(widget);

        QTest::mousePress(push, Qt::LeftButton, {}, QPoint(100, 50));
        // The face gets exactly one paint per press, and another one on release.
        QTRY_COMPARE(paints.of(face), 1);
        QVERIFY(face->isVisible());
        QTest::mouseRelease(push, Qt::LeftButton, {}, QPoint(100, 50));
        QTRY_COMPARE(paints.of(face), 2);
        QCoreApplication::processEvents();
        // The window, the button and the page got no paint at all, so the press touched only the
        // face.
        QCOMPARE(paints.of(&rig.window), 0);
        QCOMPARE(paints.of(button), 0);
        QCOMPARE(paints.of(page), 0);
        QCOMPARE(rig.screen(), rig.whole());

        // A text changed after the face is shown must still reach the screen, even where the face
        // covers the page.
        button->setStatus(armed ? "Stay Armed" : "Not Ready");
        QTRY_COMPARE(rig.screen(), rig.whole());
    }
}

void TestArmButton::dragOffReleasesWithoutClick()
{
    ArmButton button;
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicked(&button, &ArmButton::clicked);
    QPushButton* push = part<QPushButton>(button, "m_btnArm");

    QTest::mousePress(push, Qt::LeftButton, {}, QPoint(100, 50));
    // The point (700, 300) lies outside the button, so the push button drops its down state; the
    // release then emits no clicked signal, and the frame returns to (0, 0).
    QMouseEvent move(QEvent::MouseMove, QPoint(700, 300), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(push, &move);
    QTest::mouseRelease(push, Qt::LeftButton, {}, QPoint(700, 300));
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(part<QWidget>(button, "m_frmArm")->pos(), QPoint(0, 0));
}

void TestArmButton::disabledTakesNoTap()
{
    ArmButton button;
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy pressed(&button, &ArmButton::pressed);
    QSignalSpy clicked(&button, &ArmButton::clicked);
    // A disabled widget receives no mouse events, so the click below reaches nothing.
    button.setEnabled(false);
    QTest::mouseClick(part<QPushButton>(button, "m_btnArm"), Qt::LeftButton, {}, QPoint(100, 50));
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(part<QWidget>(button, "m_frmArm")->pos(), QPoint(0, 0));
}

void TestArmButton::lookFollowsEachChange_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("status text") << int(StatusText);
    QTest::newRow("action text set through the form") << int(ActionTextByForm);
    QTest::newRow("partition") << int(Partition);
    QTest::newRow("disabled") << int(Disabled);
    QTest::newRow("armed look") << int(ArmedLook);
    QTest::newRow("pressed") << int(Pressed);
}

// Each look paints from a picture of itself: a button drawn before a
// change shows the change as one that has it from the start.
void TestArmButton::lookFollowsEachChange()
{
    QFETCH(int, change);
    KeypadLook look;
    ArmButton drawn;
    setUp(drawn);
    const QImage before = keypadPicture(&drawn).toImage();
    apply(drawn, Change(change));
    const QImage after = keypadPicture(&drawn).toImage();
    // The change must alter the picture; otherwise the comparison with the fresh button below
    // would pass whatever the button did.
    QVERIFY(after != before);

    ArmButton fresh;
    setUp(fresh);
    apply(fresh, Change(change));
    QCOMPARE(after, keypadPicture(&fresh).toImage());

    // On the screen too, though the look's widgets repaint nothing
    // themselves, and a picture of the whole window drawn meanwhile does
    // not hide the change.
    OnScreen rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    QTRY_COMPARE(rig.screen(), rig.whole());
    const QImage shown = rig.screen();
    apply(*rig.button, Change(change));
    rig.whole();
    QTRY_VERIFY(rig.screen() != shown);
    QTRY_COMPARE(rig.screen(), rig.whole());
}

// Drawing a look readies only the widgets in sight: a widget out of sight
// elsewhere in the window, resized while hidden, gets its resize when it
// shows, not when the button draws a new look.
void TestArmButton::newLookLeavesWidgetsOutOfSightAlone()
{
    OnScreen rig;
    auto* hidden = new QWidget(&rig.window);
    hidden->hide();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    QTRY_COMPARE(rig.screen(), rig.whole());
    const QImage shown = rig.screen();
    hidden->setGeometry(0, 0, 40, 30);
    // Giving a hidden widget a new geometry leaves its resize event pending until it is shown.
    QVERIFY(hidden->testAttribute(Qt::WA_PendingResizeEvent));
    rig.button->setStatus("Not Ready");
    rig.button->setArmed(true);
    QTRY_VERIFY(rig.screen() != shown);
    QVERIFY(hidden->testAttribute(Qt::WA_PendingResizeEvent));
    QTRY_COMPARE(rig.screen(), rig.whole());
}

// Only the look in sight has its pictures decoded; the other, disabled
// meanwhile, shows the not-ready picture once it comes into sight, as a
// button disabled from the start does.
void TestArmButton::lookOutOfSightDecodesWhenDrawn()
{
    KeypadLook look;
    ArmButton button;
    button.setPartition("House");
    button.setStatus("Ready to Arm");
    button.actionText("Disarm");
    button.setArmed(true);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // Rendering the button is what loads the pictures of the look in sight.
    button.grab();
    QVERIFY(part<PictureLabel>(button, "m_imgDisarm")->isLoaded());
    QVERIFY(!part<PictureLabel>(button, "m_imgArm")->isLoaded());
    QVERIFY(!part<PictureLabel>(button, "m_imgUnlock")->isLoaded());

    button.setEnabled(false);
    QVERIFY(!part<PictureLabel>(button, "m_imgArm")->isLoaded());
    button.actionText("Away Arm");
    button.setArmed(false);
    QVERIFY(part<PictureLabel>(button, "m_imgArm")->isLoaded());
    QCOMPARE(part<PictureLabel>(button, "m_imgArm")->pixmap(Qt::ReturnByValue).toImage(),
             QPixmap(":/images/MainPage-ArmBtn-NotReady.png").toImage());
    const QImage drawn = keypadPicture(&button).toImage();
    ArmButton fresh;
    setUp(fresh);
    fresh.setEnabled(false);
    // A button disabled from the start must draw the same picture.
    QCOMPARE(drawn, keypadPicture(&fresh).toImage());
}

void TestArmButton::picture()
{
    KeypadLook look;
    ArmButton button;
    button.setPartition("Ground floor and garage");
    button.setStatus("Ready to Arm");
    button.actionText("Away Arm");
    button.setArmed(false);
    // The file is written to the working directory; save returns false if it cannot be written.
    QVERIFY(keypadPicture(&button).save(QDir::current().filePath("ArmButton-disarmed.png")));
    button.setStatus("Away Armed");
    button.actionText("Disarm");
    button.setArmed(true);
    QVERIFY(keypadPicture(&button).save(QDir::current().filePath("ArmButton-armed.png")));
}

KEYPAD_TEST_MAIN(TestArmButton)
#include "tst_ArmButton.moc"
