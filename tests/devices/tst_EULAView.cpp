/*
 * Drives an EULAView under a stub page manager and checks its fixed form, the paging buttons that
 * enable Accept only at the end of the text, the look of short notices, how loadFile treats
 * missing, odd, oversized or NUL-bearing files, and what exec returns. Agreement files are written
 * under RootPath::map, so the view reads them from the test root. Clicks are counted through the
 * manager's beeps. Button state is compared as the short string from enables(), where upper case
 * marks an enabled button.
 */
#include "devices/ui/EULAView.h"
#include "platform/RootPath.h"
#include "tests/support/FileBytes.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NotAFile.h"
#include "tests/support/ScreenLook.h"
#include "tests/support/StubPageManager.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTextEdit>

#include <memory>
#include <QTimer>
#include <QtTest>

namespace {

// The path the view loads by default: loadFile() without an argument logs this exact path when it
// fails, and the tests write the file through RootPath::map of it.
const QString Agreement = QStringLiteral("/usr/lib/panel/tr/eula_en.html");

// Finds a child button by object name; callers dereference the result, so every name passed must
// match one of the view's buttons.
QPushButton* button(const EULAView& view, const char* name)
{
    return view.findChild<QPushButton*>(name);
}

// "up down accept" as enabled (upper case) or not.
QString enables(const EULAView& view)
{
    // For example, with only Accept enabled the result is "up down ACCEPT".
    const auto state = [&](const char* name, const char* text) {
        return button(view, name)->isEnabled() ? QString(text).toUpper() : QString(text);
    };
    return QStringList{state("m_btnUp", "up"), state("m_btnDown", "down"), state("m_btnOK", "accept")}.join(' ');
}

QByteArray longAgreement()
{
    // A heading, 60 clause paragraphs and a closing line, long enough that the 381-pixel text area
    // needs several Down presses to reach its end.
    QByteArray html = "<html><body><h1>Licence agreement</h1>";
    for (int i = 1; i <= 60; ++i)
        html += "<p>Clause " + QByteArray::number(i) + ": the installer reads every clause.</p>";
    return html + "<p>The end.</p></body></html>";
}

} // namespace

class TestEULAView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void form();
    void acceptOnlyAtTheEnd();
    void textThatFitsEnablesAcceptAtOnce();
    void noticeReadsOnTheDarkSurfaceWithoutArrows();
    void missingAgreementEnablesAccept_data();
    void missingAgreementEnablesAccept();
    void agreementIsLatin1UpToNul();
    void oversizedAgreementIsNotRead();
    void execGivesOneForAcceptZeroForCancel_data();
    void execGivesOneForAcceptZeroForCancel();
};

void TestEULAView::initTestCase()
{
    // Registers the compiled-in resource file named resources so anything the widgets load from it
    // is available in this test binary.
    Q_INIT_RESOURCE(resources);
}

// Pins the layout: an 800x480 frameless dialog, a read-only text area filling the top 381 pixels
// with no scroll bar, and four buttons below it.
void TestEULAView::form()
{
    StubPageManager manager;
    EULAView view(&manager);
    QCOMPARE(view.objectName(), QStringLiteral("EULAViewClass"));
    QCOMPARE(view.size(), QSize(800, 480));
    QVERIFY(view.windowFlags() & Qt::FramelessWindowHint);
    auto* text = view.findChild<QTextEdit*>("m_txt");
    QCOMPARE(text->geometry(), QRect(0, 0, 800, 381));
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(button(view, "m_btnCancel")->text(), QStringLiteral("Cancel"));
    QCOMPARE(button(view, "m_btnOK")->text(), QStringLiteral("Accept"));
    // A row below the text: Cancel, the arrows, Accept.
    int left = -1;
    for (const char* name : {"m_btnCancel", "m_btnUp", "m_btnDown", "m_btnOK"}) {
        const QRect geometry = button(view, name)->geometry();
        // left starts at -1 so the first button may begin at x 0; each later button must begin
        // past the previous one's right edge.
        QVERIFY2(geometry.top() >= 381 && geometry.bottom() < 480 && geometry.left() > left, name);
        left = geometry.right();
        QCOMPARE(button(view, name)->focusPolicy(), Qt::NoFocus);
    }
}

void TestEULAView::acceptOnlyAtTheEnd()
{
    KeypadLook look;
    StubPageManager manager;
    QVERIFY(FileBytes::write(RootPath::map(Agreement), longAgreement()));
    EULAView view(&manager);
    // Without an argument loadFile() reads the Agreement path; at the top Up is disabled, and
    // Accept stays disabled until the end.
    view.loadFile();
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QCOMPARE(enables(view), QStringLiteral("up DOWN accept"));

    int presses = 0;
    // Presses Down until Accept enables; the cap of 100 ends the loop if the end is never reached,
    // and the check below then fails.
    while (!button(view, "m_btnOK")->isEnabled() && presses < 100) {
        QTest::mouseClick(button(view, "m_btnDown"), Qt::LeftButton);
        // The text is laid out in steps in the event loop, as between taps.
        QCoreApplication::processEvents();
        ++presses;
    }
    // More than one page, every press a key tone.
    QVERIFY(presses > 1 && presses < 100);
    // The stub manager counts one beep for each Down press.
    QCOMPARE(manager.beeps, presses);
    QCOMPARE(enables(view), QStringLiteral("UP down ACCEPT"));
    keypadPicture(&view).save(QDir::current().filePath("EULAView-end.png"));

    // One Up press leaves the end: Down enables and Accept disables again, so Accept follows the
    // current position rather than staying on once reached.
    QTest::mouseClick(button(view, "m_btnUp"), Qt::LeftButton);
    QCOMPARE(enables(view), QStringLiteral("UP DOWN accept"));
    QCOMPARE(manager.beeps, presses + 1);
}

void TestEULAView::textThatFitsEnablesAcceptAtOnce()
{
    StubPageManager manager;
    EULAView view(&manager);
    // The tags stay literal characters: setPlainText does not render them, as the compare below
    // shows.
    view.setPlainText("<b>Extra power</b> drains the battery faster.");
    view.show();
    // The text fits one page, so Accept is enabled without any press.
    QCOMPARE(enables(view), QStringLiteral("up down ACCEPT"));
    QCOMPARE(view.findChild<QTextEdit*>("m_txt")->toPlainText(),
             QStringLiteral("<b>Extra power</b> drains the battery faster."));
}

// A notice (the extra-power warning) stands in light text on the dialog's
// dark surface, like the keypad's other dialogs; with nothing to page
// through the arrows are not shown. A notice too long for one page shows
// them.
void TestEULAView::noticeReadsOnTheDarkSurfaceWithoutArrows()
{
    KeypadLook look;
    StubPageManager manager;
    EULAView view(&manager);
    view.setPlainText("Enabling extra power mode will increase the current draw of the keypad. "
                      "Please refer to the manual for more information.");
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(enables(view), QStringLiteral("up down ACCEPT"));
    QVERIFY(!button(view, "m_btnUp")->isVisible());
    QVERIFY(!button(view, "m_btnDown")->isVisible());

    const QImage picture = keypadPicture(&view).toImage().convertToFormat(QImage::Format_RGB32);
    picture.save(QDir::current().filePath("EULAView-notice.png"));
    auto* text = view.findChild<QTextEdit*>("m_txt");
    // The most common colour inside the text area is taken as its background and must be dark
    // enough.
    const QRgb surface = screenlook::dominantColour(picture, text->geometry());
    QVERIFY2(screenlook::luminance(surface) <= screenlook::MaxDarkLuminance, qPrintable(QColor(surface).name()));
    // The text's lightest pixels are its ink.
    QRgb ink = surface;
    // Scanning from the picture's origin covers the text area because its geometry starts at 0,0.
    for (int y = 0; y < text->height(); ++y) {
        for (int x = 0; x < text->width(); ++x) {
            if (screenlook::luminance(picture.pixel(x, y)) > screenlook::luminance(ink))
                ink = picture.pixel(x, y);
        }
    }
    // The brightest pixel must reach MinTextContrast against the surface; on failure the message
    // names both colours.
    QVERIFY2(screenlook::contrast(ink, surface) >= screenlook::MinTextContrast,
             qPrintable(QStringLiteral("%1 on %2").arg(QColor(ink).name(), QColor(surface).name())));

    QString longNotice;
    // Thirty lines overflow one page, so the arrows appear and Accept disables again.
    for (int i = 1; i <= 30; ++i)
        longNotice += QStringLiteral("Line %1 of a long notice.\n").arg(i);
    view.setPlainText(longNotice);
    // Lets the new text lay out before the button state is checked.
    QCoreApplication::processEvents();
    QCOMPARE(enables(view), QStringLiteral("up DOWN accept"));
    QVERIFY(button(view, "m_btnUp")->isVisible());
    QVERIFY(button(view, "m_btnDown")->isVisible());
}

void TestEULAView::missingAgreementEnablesAccept_data()
{
    QTest::addColumn<bool>("planted");
    QTest::addColumn<NotAFile::Kind>("kind");
    // kind is not used when planted is false; Fifo only fills the column.
    QTest::newRow("no file") << false << NotAFile::Fifo;
    for (const NotAFile::Kind kind : {NotAFile::Fifo, NotAFile::Directory, NotAFile::DanglingLink})
        QTest::newRow(NotAFile::name(kind)) << true << kind;
}

// Whatever else stands under the name is not read, never waited on.
void TestEULAView::missingAgreementEnablesAccept()
{
    QFETCH(bool, planted);
    QFETCH(NotAFile::Kind, kind);
    TempRoot root;
    std::unique_ptr<NotAFile> odd;
    if (planted) {
        // Places the odd object at the agreement path inside the temporary root.
        odd.reset(new NotAFile(kind, root.file("/usr/lib/panel/tr/eula_en.html"), 3000));
        QVERIFY(odd->isValid());
    }
    StubPageManager manager;
    LogCapture log("devices.debug=true");
    EULAView view(&manager);
    QElapsedTimer took;
    took.start();
    view.loadFile();
    // loadFile must return within 1.5 s: opening a FIFO for reading can block until a writer
    // appears, so the view must not wait on it.
    QVERIFY(took.elapsed() < 1500);
    view.show();
    // Exactly one debug line is logged, naming the unmapped path.
    QCOMPARE(log.lines(), QStringList("Failed to open /usr/lib/panel/tr/eula_en.html"));
    QVERIFY(view.findChild<QTextEdit*>("m_txt")->toPlainText().isEmpty());
    QCOMPARE(enables(view), QStringLiteral("up down ACCEPT"));
}

// A huge file (a 1 GiB one took 1 GB and seconds on the GUI thread) is not
// read: one line, and the view as without the file.
void TestEULAView::oversizedAgreementIsNotRead()
{
    StubPageManager manager;
    const QString path = RootPath::map(Agreement);
    QVERIFY(FileBytes::write(path, longAgreement()));
    // Grows the file to one byte past MaxFileBytes; the expected log shows that limit is 1048576,
    // so the file has 1048577 bytes.
    QVERIFY(QFile::resize(path, EULAView::MaxFileBytes + 1));
    LogCapture log("devices.debug=true");
    EULAView view(&manager);
    view.loadFile();
    view.show();
    // The log names the unmapped Agreement path with both sizes, and no text is loaded.
    QCOMPARE(log.lines(), QStringList(Agreement + " has 1048577 bytes, more than 1048576: not shown"));
    QVERIFY(view.findChild<QTextEdit*>("m_txt")->toPlainText().isEmpty());
    QCOMPARE(enables(view), QStringLiteral("up down ACCEPT"));
}

void TestEULAView::agreementIsLatin1UpToNul()
{
    StubPageManager manager;
    // The expected text shows the high byte read as Latin-1, and the embedded NUL ends the text
    // the view uses, so the hidden paragraph never shows.
    const char file[] = "<html><p>Caf\xe9 terms</p>\0<p>hidden</p></html>";
    // sizeof file - 1 drops only the literal's terminating NUL, so the inner NUL and what follows
    // it are written to the file.
    QVERIFY(FileBytes::write(RootPath::map("/usr/lib/panel/notice.html"), QByteArray(file, sizeof file - 1)));
    EULAView view(&manager);
    view.loadFile("/usr/lib/panel/notice.html");
    QCOMPARE(view.findChild<QTextEdit*>("m_txt")->toPlainText(), QString::fromUtf8("Café terms"));
}

void TestEULAView::execGivesOneForAcceptZeroForCancel_data()
{
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<int>("result");
    // Accept ends exec with 1, Cancel with 0.
    QTest::newRow("Accept") << "m_btnOK" << 1;
    QTest::newRow("Cancel") << "m_btnCancel" << 0;
}

void TestEULAView::execGivesOneForAcceptZeroForCancel()
{
    QFETCH(QString, pressed);
    QFETCH(int, result);

    StubPageManager manager;
    EULAView view(&manager);
    view.setPlainText("Short.");
    bool clicked = false;
    // Runs once exec's event loop has started; a disabled button ends the dialog with -1 so the
    // test fails instead of hanging.
    QTimer::singleShot(0, &view, [&] {
        QPushButton* target = button(view, qPrintable(pressed));
        clicked = target->isEnabled();
        if (clicked)
            QTest::mouseClick(target, Qt::LeftButton);
        else
            view.done(-1);
    });
    QCOMPARE(view.exec(), result);
    QVERIFY(clicked);
    // The single click sounds exactly one beep.
    QCOMPARE(manager.beeps, 1);
}

KEYPAD_TEST_MAIN(TestEULAView)
#include "tst_EULAView.moc"
