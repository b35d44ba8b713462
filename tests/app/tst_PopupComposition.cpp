#include "app/framework/AlertPage.h"
#include "app/framework/StatusPage.h"
#include "screens/programming/LabelEditPage.h"
#include "screens/programming/LabelsPage.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/ScreenLook.h"
#include "tests/support/Slowness.h"
#include "tests/support/TestRegistry.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace screenlook;

// Every kind of popup over the home page, a list page and the label editor,
// on the screen as the board's frame buffer composes its windows (this test
// runs on the vnc platform, which composes top-level windows as linuxfb
// does): outside the popup's box the page area shows what was there before,
// dimmed, never black and never as bright as before. The pictures are
// Composition-<page>-<popup>.png.
class TestPopupComposition : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void popupShowsThePageBehindItDimmed_data();
    void popupShowsThePageBehindItDimmed();
    void messageFollowsThePageThatReplacesTheCommandPopup();
    void popupRaisedWithANewPageShowsThatPageAtOnce();
    void noticeOverAQuestionLeavesItWaitingAndKeysWhole();
    void questionTimeStandsStillUnderANotice();
    void statusShowsOverTheLabelEditor();
    void messageFollowsWhatTheWindowDraws();
    void cleanupTestCase();

private:
    MainPage* main() const { return m_keypad->main.get(); }
    LabelsPage* labels() const { return main()->findChild<LabelsPage*>(); }
    // Shows page ("home", "list" or "editor") alone on the screen.
    void showPage(const QString& page) const;
    // Where during, outside box and field, is not before dimmed by the
    // popups' backdrop, or black: empty when all of area is.
    static QString undimmed(const QImage& before, const QImage& during, const QRect& area, const QRect& box,
                            const QRect& field = QRect());

    std::unique_ptr<KeypadLook> m_look;
    std::unique_ptr<LiveMainPage> m_keypad;
};

void TestPopupComposition::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("vnc"),
             "run on the vnc platform (QT_QPA_PLATFORM=vnc:size=800x480): it composes windows as the board does");
    Q_INIT_RESOURCE(resources);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QApplication::setCursorFlashTime(0);
    m_look = std::make_unique<KeypadLook>();
    m_keypad = std::make_unique<LiveMainPage>();
    m_keypad->readyOnScreen();
    if (QTest::currentTestFailed())
        return;
    if (!labels())
        new LabelsPage(main(), nullptr);
}

void TestPopupComposition::cleanupTestCase()
{
    m_keypad.reset();
    m_look.reset();
}

void TestPopupComposition::showPage(const QString& page) const
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != main())
            window->hide();
    }
    main()->goHome(true);
    if (page == QLatin1String("home"))
        return;
    LabelsPage* labels = this->labels();
    main()->showPage(labels);
    labels->showNode(labels->root());
    if (page == QLatin1String("editor")) {
        labels->btnClicked(0);   // Partitions
        labels->btnClicked(0);   // partition 1
        QVERIFY(labels->editor()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(labels->editor()));
    }
}

void TestPopupComposition::popupShowsThePageBehindItDimmed_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("popup");
    for (const char* page : {"home", "list", "editor"}) {
        for (const char* popup : {"message", "notice", "question", "command"}) {
            // The command popup is a page of the main window: the label
            // editor, a window of its own, stands over it.
            if (qstrcmp(page, "editor") != 0 || qstrcmp(popup, "command") != 0)
                QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(page, popup))) << page << popup;
        }
    }
}

void TestPopupComposition::popupShowsThePageBehindItDimmed()
{
    QFETCH(QString, page);
    QFETCH(QString, popup);
    showPage(page);
    if (QTest::currentTestFailed())
        return;
    const bool editor = page == QLatin1String("editor");
    const bool command = popup == QLatin1String("command");

    // The page area: the window's left 688 px; all of the label editor,
    // which has no side menu.
    const QRect area(0, 0, editor ? 800 : 688, 480);
    QString fault;
    // The panel's pushes may change the page while it is measured (the
    // session's start on a slow machine): then the measure is taken again.
    for (QDeadlineTimer settle(testWait(5000)); !settle.hasExpired();) {
        // What the popup stands over: the page; the command popup takes the
        // page's place in the window and stands over the window's
        // background.
        if (command)
            main()->currentPage()->hide();
        const QImage before = composedScreen();
        if (command)
            main()->currentPage()->show();

        QWidget* shown = nullptr;
        if (command) {
            main()->showStatus(QStringLiteral("Please Wait"), 0, 0, false);
            shown = main()->currentPage();
            QVERIFY(qobject_cast<StatusPage*>(shown));
        } else {
            const int buttons = popup == QLatin1String("message")  ? 0
                                : popup == QLatin1String("notice") ? int(QMessageBox::Ok)
                                                                   : int(QMessageBox::Yes | QMessageBox::No);
            main()->showAlertNoWait(popup == QLatin1String("message") ? QStringLiteral("Invalid Code")
                                                                       : QStringLiteral("Output Activated"),
                                    buttons, 0);
            for (AlertPage* alert : main()->findChildren<AlertPage*>()) {
                if (alert->isVisible())
                    shown = alert;
            }
            QVERIFY(shown);
            QVERIFY(QTest::qWaitForWindowExposed(shown));
        }
        const QImage during = composedScreen();
        const QRect box(shown->findChild<QLabel*>(QStringLiteral("label"))->mapToGlobal(QPoint(0, 0)),
                        QSize(289, 286));
        // The label editor's field shows its cursor only while the editor
        // is the active window, which the popup then is.
        QRect field;
        if (editor) {
            const QWidget* edit = labels()->editor()->findChild<QWidget*>(QStringLiteral("m_txtLabel"));
            field = QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size());
        }
        during.save(QDir::current().filePath(QStringLiteral("Composition-%1-%2.png").arg(page, popup)));
        if (command) {
            main()->hideStatus();
            main()->currentPage()->hide();
        } else {
            shown->hide();
        }
        const QImage after = composedScreen();
        if (command)
            main()->currentPage()->show();
        if (after != before)
            continue;

        fault = undimmed(before, during, area, box, field);
        // Outside the page area the screen stays as it was.
        for (int y = 0; y < 480 && fault.isEmpty(); y += 7) {
            for (int x = area.right() + 1; x < 800 && fault.isEmpty(); x += 7) {
                if (during.pixel(x, y) != before.pixel(x, y))
                    fault = QStringLiteral("%1, %2 outside the page area changed").arg(x).arg(y);
            }
        }
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        return;
    }
    QFAIL("the page kept changing while it was measured");
}

// A command shows its result and then closes its popup: the message's
// backdrop shows the page the command popup gave way to, not the popup.
void TestPopupComposition::messageFollowsThePageThatReplacesTheCommandPopup()
{
    showPage(QStringLiteral("home"));
    const QImage before = composedScreen();
    main()->showStatus(QStringLiteral("Please Wait"), 0, 0, false);
    composedScreen();
    main()->showAlertNoWait(QStringLiteral("Invalid Code"), 0, 0);
    AlertPage* alert = main()->findChildren<AlertPage*>().value(0);
    QVERIFY(alert && alert->isVisible());
    composedScreen();
    main()->hideStatus();
    const QImage during = composedScreen();
    during.save(QDir::current().filePath(QStringLiteral("Composition-home-after-command.png")));
    const QRect box(alert->findChild<QLabel*>(QStringLiteral("label"))->mapToGlobal(QPoint(0, 0)), QSize(289, 286));
    alert->hide();
    const QString fault = undimmed(before, during, QRect(0, 0, 688, 480), box);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// A popup raised in the same turn as the page it stands over (an enrolment's
// outcome sends the keypad home and tells it): its first frame, drawn before
// anything else is, shows that page dimmed, not the page before.
void TestPopupComposition::popupRaisedWithANewPageShowsThatPageAtOnce()
{
    QString fault;
    // The panel's pushes may change the home page meanwhile: measured again.
    for (QDeadlineTimer settle(testWait(5000)); !settle.hasExpired();) {
        showPage(QStringLiteral("home"));
        const QImage home = composedScreen();
        showPage(QStringLiteral("list"));
        composedScreen();
        main()->goHome(true);
        main()->showAlertNoWait(QStringLiteral("Enrollment Successful"), 0, 0);
        AlertPage* alert = nullptr;
        for (AlertPage* shown : main()->findChildren<AlertPage*>()) {
            if (shown->isVisible())
                alert = shown;
        }
        QVERIFY(alert);
        QCOMPARE(alert->mapToGlobal(QPoint(0, 0)), QPoint(0, 0));
        const QImage first = alert->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect box(alert->findChild<QLabel*>(QStringLiteral("label"))->mapTo(alert, QPoint(0, 0)),
                        QSize(289, 286));
        alert->hide();
        if (composedScreen() != home)
            continue;
        fault = undimmed(home, first, QRect(0, 0, 688, 480), box);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        return;
    }
    QFAIL("the home page kept changing while it was measured");
}

// A panel notice that comes while a question waits for its answer shows
// over it and leaves it: once the notice is gone the question shows again
// and takes its answer. The notice's box, its OK key included, is drawn the
// same before and after.
void TestPopupComposition::noticeOverAQuestionLeavesItWaitingAndKeysWhole()
{
    showPage(QStringLiteral("home"));
    const QString question = QStringLiteral("Are You Sure You Want to Delete User 2?");
    const QString notice = QStringLiteral("FW Upgrade cancelled");
    const auto text = [](AlertPage* alert) { return alert->findChild<QLabel*>(QStringLiteral("m_lblText"))->text(); };
    // The shown popup with the text, or any shown one.
    const auto shownAlert = [this, text](const QString& with = QString()) {
        AlertPage* found = nullptr;
        for (AlertPage* alert : main()->findChildren<AlertPage*>()) {
            if (alert->isVisible() && (with.isEmpty() || text(alert) == with))
                found = alert;
        }
        return found;
    };
    const auto box = [](AlertPage* alert) {
        return QRect(alert->findChild<QLabel*>(QStringLiteral("label"))->mapToGlobal(QPoint(0, 0)), QSize(289, 286));
    };

    // The notice alone: its box as it should look.
    main()->showAlert(notice, QMessageBox::Ok, 0, false);
    AlertPage* alone = shownAlert();
    QVERIFY(alone && QTest::qWaitForWindowExposed(alone));
    const QImage whole = composedScreen().copy(box(alone));
    alone->hide();

    bool both = false;
    QString shownAfter;
    QTimer::singleShot(0, this, [&] {
        main()->showAlert(notice, QMessageBox::Ok, 0, false);
        composedScreen();
        both = shownAlert(question) && shownAlert(notice);
        if (AlertPage* over = shownAlert(notice))
            QTest::mouseClick(over->findChild<QAbstractButton*>(QStringLiteral("m_btnOK")), Qt::LeftButton);
        composedScreen();
        AlertPage* again = shownAlert();
        shownAfter = again ? text(again) : QString();
        if (again && !again->findChild<QAbstractButton*>(QStringLiteral("m_btnYes"))->isHidden())
            QTest::mouseClick(again->findChild<QAbstractButton*>(QStringLiteral("m_btnYes")), Qt::LeftButton);
    });
    // Bounded, should the question be lost.
    const int answer = main()->showAlert(question, QMessageBox::Yes | QMessageBox::No, testWait(10000), false);
    QVERIFY(both);
    QCOMPARE(shownAfter, question);
    QCOMPARE(answer, int(QMessageBox::Yes));
    QVERIFY(!shownAlert());

    // The notice again, in each popup: whole, as before.
    for (const bool second : {false, true}) {
        main()->showAlert(notice, QMessageBox::Ok, 0, second);
        AlertPage* shown = shownAlert();
        QVERIFY(shown && QTest::qWaitForWindowExposed(shown));
        const QImage now = composedScreen().copy(box(shown));
        now.save(QDir::current().filePath(QStringLiteral("Composition-notice-after-question-%1.png").arg(int(second))));
        shown->hide();
        QVERIFY2(now == whole, second ? "second popup" : "first popup");
    }
}

// A question's time counts only while it shows: under a notice that covers
// it, it stands still (the question outlasts its whole time there), and once
// the notice is gone it runs on, so the question closes by itself unanswered.
void TestPopupComposition::questionTimeStandsStillUnderANotice()
{
    showPage(QStringLiteral("home"));
    const QString question = QStringLiteral("Are You Sure You Want to Delete User 2?");
    const QString notice = QStringLiteral("Invalid Tag");
    const int questionMs = 200;
    const auto shownAlert = [this](const QString& with) -> AlertPage* {
        for (AlertPage* alert : main()->findChildren<AlertPage*>()) {
            if (alert->isVisible() && alert->findChild<QLabel*>(QStringLiteral("m_lblText"))->text() == with)
                return alert;
        }
        return nullptr;
    };

    bool askedUnder = false;
    bool askedAfter = false;
    QTimer::singleShot(0, this, [&] {
        main()->showAlert(notice, QMessageBox::Ok, 0, false);
        AlertPage* over = shownAlert(notice);
        // Three times the question's time under the notice.
        QTest::qWait(3 * questionMs);
        askedUnder = shownAlert(question) != nullptr;
        composedScreen().save(QDir::current().filePath(QStringLiteral("Composition-notice-over-question.png")));
        if (over)
            QTest::mouseClick(over->findChild<QAbstractButton*>(QStringLiteral("m_btnOK")), Qt::LeftButton);
        askedAfter = shownAlert(question) != nullptr;
        composedScreen().save(QDir::current().filePath(QStringLiteral("Composition-question-after-notice.png")));
    });
    // Bounded, should its time never run again: answered No then.
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, this, [&] {
        if (AlertPage* asked = shownAlert(question))
            QTest::mouseClick(asked->findChild<QAbstractButton*>(QStringLiteral("m_btnNo")), Qt::LeftButton);
    });
    bound.start(testWait(5000));
    const int answer = main()->showAlert(question, QMessageBox::Yes | QMessageBox::No, questionMs, false);
    QVERIFY2(askedUnder, "the question closed under the notice");
    QVERIFY2(askedAfter, "the question did not show again after the notice");
    QCOMPARE(answer, 0);
    QVERIFY(!shownAlert(question));
}

// A status the panel brings ("FW Upgrade in Progress...") while the label
// editor, a window of its own, stands over the main window: its text shows
// over the editor, dimmed beneath, until the status ends.
void TestPopupComposition::statusShowsOverTheLabelEditor()
{
    showPage(QStringLiteral("editor"));
    if (QTest::currentTestFailed())
        return;
    const QImage before = composedScreen();
    const QString text = QStringLiteral("FW Upgrade in Progress...");
    main()->showStatus(text, 0, 0, false);
    const QImage during = composedScreen();
    during.save(QDir::current().filePath(QStringLiteral("Composition-editor-status.png")));
    AlertPage* shown = nullptr;
    for (AlertPage* alert : main()->findChildren<AlertPage*>()) {
        if (alert->isVisible())
            shown = alert;
    }
    QVERIFY(shown);
    QCOMPARE(shown->findChild<QLabel*>(QStringLiteral("m_lblText"))->text(), text);
    const QRect box(shown->findChild<QLabel*>(QStringLiteral("label"))->mapToGlobal(QPoint(0, 0)), QSize(289, 286));
    const QWidget* edit = labels()->editor()->findChild<QWidget*>(QStringLiteral("m_txtLabel"));
    const QRect field(edit->mapToGlobal(QPoint(0, 0)), edit->size());
    const QString fault = undimmed(before, during, QRect(0, 0, 800, 480), box, field);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    main()->hideStatus();
    QVERIFY(!shown->isVisible());
    QVERIFY(labels()->editor()->isVisible());
    labels()->editor()->hide();
}

namespace {

// Counts the paints of a widget.
struct Paints : QObject
{
    explicit Paints(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
    int count = 0;
};

} // namespace

// The window draws under a message popup: the popup then shows what a popup
// shown afresh would, and the clock drawn beside it does not repaint it.
void TestPopupComposition::messageFollowsWhatTheWindowDraws()
{
    showPage(QStringLiteral("home"));
    main()->showAlertNoWait(QStringLiteral("Invalid Code"), QMessageBox::Ok, 0);
    AlertPage* alert = main()->findChildren<AlertPage*>().value(0);
    QVERIFY(alert && alert->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(alert));
    const QRect box(alert->findChild<QLabel*>(QStringLiteral("label"))->mapToGlobal(QPoint(0, 0)), QSize(289, 286));
    const auto globalRect = [](const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); };
    auto* time = main()->findChild<QWidget*>(QStringLiteral("m_frmMenu"))->findChild<QLabel*>(QStringLiteral("m_lblTime"));
    QVERIFY(time && time->isVisible() && !alert->geometry().intersects(globalRect(time)));
    // A label of the page under the popup, beside its box.
    QLabel* under = nullptr;
    for (QLabel* label : main()->currentPage()->findChildren<QLabel*>()) {
        const QRect at = globalRect(label);
        if (label->isVisible() && !label->text().isEmpty() && alert->geometry().contains(at) && !box.intersects(at))
            under = label;
    }
    QVERIFY(under);
    QString fault;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // What the popup's own showing or the panel's pushes left to draw.
        composedScreen();
        const Paints paints(alert);
        time->setText(time->text() == QLatin1String("12:34") ? QStringLiteral("12:35") : QStringLiteral("12:34"));
        composedScreen();
        const int besideClock = paints.count;
        under->setText(under->text() + QLatin1Char('X'));
        const QImage during = composedScreen();
        const int underLabel = paints.count - besideClock;
        alert->hide();
        composedScreen();
        alert->show();
        QVERIFY(QTest::qWaitForWindowExposed(alert));
        // The panel's pushes may have changed the page meanwhile.
        const QImage afresh = composedScreen();
        if (besideClock == 0 && underLabel > 0 && afresh == during)
            return;
        fault = QStringLiteral("%1 paints of the popup for the clock beside it, %2 for the label under it; %3")
                    .arg(besideClock)
                    .arg(underLabel)
                    .arg(afresh == during ? QStringLiteral("the same as shown afresh")
                                          : QStringLiteral("not what the popup shows afresh"));
    }
    QFAIL(qPrintable(fault));
}

QString TestPopupComposition::undimmed(const QImage& before, const QImage& during, const QRect& area,
                                       const QRect& box, const QRect& field)
{
    int black = 0;
    int undimmed = 0;
    QPoint first(-1, -1);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (box.contains(x, y))
                continue;
            const QRgb was = before.pixel(x, y);
            const QRgb is = during.pixel(x, y);
            const bool isBlack = qRed(is) + qGreen(is) + qBlue(is) == 0 && qRed(was) + qGreen(was) + qBlue(was) > 0;
            // The backdrop's black at 120/255 leaves 135/255 of each channel.
            bool dimmed = field.contains(x, y);
            if (!dimmed) {
                dimmed = true;
                for (const auto& channel : {qMakePair(qRed(was), qRed(is)), qMakePair(qGreen(was), qGreen(is)),
                                            qMakePair(qBlue(was), qBlue(is))}) {
                    if (std::abs(channel.first * 135 / 255 - channel.second) > 2)
                        dimmed = false;
                }
            }
            black += isBlack;
            undimmed += !isBlack && !dimmed;
            if ((isBlack || !dimmed) && first.x() < 0)
                first = QPoint(x, y);
        }
    }
    if (black == 0 && undimmed == 0)
        return QString();
    return QStringLiteral("%1 pixels black, %2 not dimmed (first at %3, %4: %5 before, %6 with the popup)")
        .arg(black)
        .arg(undimmed)
        .arg(first.x())
        .arg(first.y())
        .arg(QColor(before.pixel(first)).name(), QColor(during.pixel(first)).name());
}

KEYPAD_TEST_MAIN(TestPopupComposition)
#include "tst_PopupComposition.moc"
