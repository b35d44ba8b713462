/*
 * Checks DateTimeEdit, a three-field editor that shows a date as month, day and year or a time as
 * hours, minutes and am/pm. DateTimeEditEditor holds a stub panel, the Settings built on it and
 * the editor, in that order, so each exists before the next is built. press selects a field by
 * clicking it, then clicks an arrow once per step. The tests cover captions, stepping with carries
 * into the next field, clock-mode changes, daylight saving, a Spanish locale, null values and
 * where the arrows are drawn; cleanup restores US English since one test switches locale.
 */
#include "app/framework/Settings.h"
#include "screens/programming/DateTimeEdit.h"
#include "tests/support/ScreenLook.h"
#include "tests/support/StubPageManager.h"
#include "tests/support/TestRegistry.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QtTest>

#include <ctime>

namespace {

enum Step { Up = 1, Down = -1 };

// An editor on screen, with the settings object whose clock mode it reads.
struct DateTimeEditEditor
{
    explicit DateTimeEditEditor(bool time, bool twentyFourHour = false)
        : settings(&panel.panel)
    {
        // The 24-hour flag is set before setMode and show, so the first drawing already uses it.
        settings.m_24HourClock = twentyFourHour;
        edit.setMode(time);
        edit.show();
    }

    template <typename T = QPushButton>
    T* child(const char* name) const
    {
        return edit.findChild<T*>(QLatin1String(name));
    }
    QStringList fields() const
    {
        return {child("m_btn1")->text(), child("m_btn2")->text(), child("m_btn3")->text()};
    }
    // The third field sits in m_ampm, which is hidden for a 24-hour time.
    bool thirdShown() const { return !child<QWidget>("m_ampm")->isHidden(); }
    void press(int field, int steps)
    {
        const char* names[] = {"m_btn1", "m_btn2", "m_btn3"};
        QTest::mouseClick(child(names[field]), Qt::LeftButton);
        // The sign of steps picks the arrow; with 0 steps the field is only selected.
        QPushButton* arrow = child(steps > 0 ? "m_btnUp" : "m_btnDown");
        for (int i = 0; i < qAbs(steps); ++i)
            QTest::mouseClick(arrow, Qt::LeftButton);
    }

    StubPanel panel;
    Settings settings;
    DateTimeEdit edit;
};

// Runs the test under the time zone tz, set back afterwards.
struct TimeZone
{
    // Both the old value and whether it was set are kept, so an unset TZ is unset again rather
    // than left empty.
    explicit TimeZone(const char* tz)
        : m_old(qgetenv("TZ"))
        , m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", tz);
        // tzset makes the C library read TZ again; without it local times would keep the old zone.
        tzset();
    }
    ~TimeZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    bool m_had;
};

} // namespace

class TestDateTimeEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void captionsFollowTheMode();
    void steps_data();
    void steps();
    void clockModeChangeRedrawsTheFields();
    void stepsIgnoreDaylightSaving_data();
    void stepsIgnoreDaylightSaving();
    void spanishKeepsThreeTimeFields();
    void nullValueShowsNothingAndStaysNull();
    void arrowsStayInsideTheFrame();
};

void TestDateTimeEdit::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    // The expected field texts are written for US English.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestDateTimeEdit::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestDateTimeEdit::captionsFollowTheMode()
{
    DateTimeEditEditor editor(true);
    const auto captions = [&editor] {
        QStringList texts;
        for (const char* name : {"m_lbl1", "m_lbl2", "m_lbl3", "m_lblSep1", "m_lblSep2"})
            texts << editor.child<QLabel>(name)->text();
        return texts;
    };
    // A time has no second separator, so its caption is empty.
    QCOMPARE(captions(), (QStringList{"HRS", "MINS", "AM/PM", ":", ""}));
    editor.edit.setMode(false);
    QCOMPARE(captions(), (QStringList{"MTH", "DAY", "YEAR", "/", "/"}));
    editor.edit.setMode(true);
    QCOMPARE(captions(), (QStringList{"HRS", "MINS", "AM/PM", ":", ""}));
}

void TestDateTimeEdit::steps_data()
{
    QTest::addColumn<bool>("time");
    QTest::addColumn<bool>("hr24");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QDateTime>("value");

    const QDate day(2026, 6, 15);
    const auto at = [](const QDate& date, int h, int m) { return QDateTime(date, QTime(h, m)); };

    // In 12-hour mode the hour is unpadded and am/pm lower case: 14:05 shows 2, 05, pm.
    QTest::newRow("12 h shown") << true << false << at(day, 14, 5) << 0 << 0 << QStringList{"2", "05", "pm"}
                                << at(day, 14, 5);
    QTest::newRow("24 h shown, two fields") << true << true << at(day, 7, 5) << 0 << 0
                                            << QStringList{"07", "05", ""} << at(day, 7, 5);
    // Hour 0 shows as 12 am; one am/pm step adds 12 hours, to noon, shown as 12 pm.
    QTest::newRow("12 h midnight and noon") << true << false << at(day, 0, 0) << 2 << 1
                                            << QStringList{"12", "00", "pm"} << at(day, 12, 0);
    QTest::newRow("hour up") << true << false << at(day, 10, 15) << 0 << int(Up) << QStringList{"11", "15", "am"}
                             << at(day, 11, 15);
    // Stepping the hour below 0 moves the date back a day as well: 00:15 becomes 23:15 the day
    // before.
    QTest::newRow("hour 0 down, 24 h") << true << true << at(day, 0, 15) << 0 << int(Down)
                                       << QStringList{"23", "15", ""} << at(day.addDays(-1), 23, 15);
    QTest::newRow("hour 0 down, 12 h") << true << false << at(day, 0, 15) << 0 << int(Down)
                                       << QStringList{"11", "15", "pm"} << at(day.addDays(-1), 23, 15);
    QTest::newRow("minute past 59 carries") << true << true << at(day, 10, 59) << 1 << int(Up)
                                            << QStringList{"11", "00", ""} << at(day, 11, 0);
    QTest::newRow("minute below 0 borrows") << true << false << at(day, 10, 0) << 1 << int(Down)
                                            << QStringList{"9", "59", "am"} << at(day, 9, 59);
    QTest::newRow("am to pm") << true << false << at(day, 10, 15) << 2 << int(Up) << QStringList{"10", "15", "pm"}
                              << at(day, 22, 15);
    // Each am/pm step moves 12 hours: 22:15 twice down is 22:15 of the day before, so the fields
    // look the same.
    QTest::newRow("pm down twice") << true << false << at(day, 22, 15) << 2 << 2 * Down
                                   << QStringList{"10", "15", "pm"} << at(day.addDays(-1), 22, 15);
    QTest::newRow("date shown") << false << false << at(QDate(2026, 3, 4), 9, 0) << 0 << 0
                                << QStringList{"3", "4", "2026"} << at(QDate(2026, 3, 4), 9, 0);
    // A month step keeps the day inside the new month: 31 January becomes 28 February, 2026 not
    // being a leap year.
    QTest::newRow("31 January plus a month") << false << false << at(QDate(2026, 1, 31), 9, 0) << 0 << int(Up)
                                             << QStringList{"2", "28", "2026"} << at(QDate(2026, 2, 28), 9, 0);
    QTest::newRow("day 31 plus one") << false << false << at(QDate(2026, 3, 31), 9, 0) << 1 << int(Up)
                                     << QStringList{"4", "1", "2026"} << at(QDate(2026, 4, 1), 9, 0);
    QTest::newRow("new year's day minus one") << false << false << at(QDate(2026, 1, 1), 9, 0) << 1 << int(Down)
                                              << QStringList{"12", "31", "2025"} << at(QDate(2025, 12, 31), 9, 0);
    // A year step from 29 February lands on 28 February.
    QTest::newRow("leap day minus a year") << false << false << at(QDate(2024, 2, 29), 9, 0) << 2 << int(Down)
                                           << QStringList{"2", "28", "2023"} << at(QDate(2023, 2, 28), 9, 0);
}

void TestDateTimeEdit::steps()
{
    QFETCH(bool, time);
    QFETCH(bool, hr24);
    QFETCH(QDateTime, start);
    QFETCH(int, field);
    QFETCH(int, steps);
    QFETCH(QStringList, fields);
    QFETCH(QDateTime, value);

    DateTimeEditEditor editor(time, hr24);
    editor.edit.setDateTime(start);
    editor.press(field, steps);
    // In 24-hour time only two fields are shown and compared.
    const int shown = time && hr24 ? 2 : 3;
    QCOMPARE(editor.fields().mid(0, shown), fields.mid(0, shown));
    QCOMPARE(editor.thirdShown(), shown == 3);
    QCOMPARE(editor.edit.dateTime(), value);
}

void TestDateTimeEdit::clockModeChangeRedrawsTheFields()
{
    DateTimeEditEditor editor(true);
    editor.edit.setDateTime(QDateTime(QDate(2026, 6, 15), QTime(19, 30)));
    QCOMPARE(editor.fields(), (QStringList{"7", "30", "pm"}));
    editor.settings.m_24HourClock = true;
    // The signal is emitted by hand, after the flag it reports has been set.
    emit editor.settings.clockModeChanged(true);
    QCOMPARE(editor.fields().mid(0, 2), (QStringList{"19", "30"}));
    QVERIFY(!editor.thirdShown());
}

void TestDateTimeEdit::stepsIgnoreDaylightSaving_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QTime>("time");

    // Central Europe: clocks go from 02:00 to 03:00 on 29 March 2026 and
    // from 03:00 back to 02:00 on 25 October 2026.
    QTest::newRow("into the skipped hour") << QDateTime(QDate(2026, 3, 29), QTime(1, 30)) << int(Up) << QTime(2, 30);
    // Each step moves the face by exactly one hour even across a change: 01:30 up gives 02:30, a
    // time Berlin skips that day, and 03:30 down gives it too.
    QTest::newRow("out of the skipped hour") << QDateTime(QDate(2026, 3, 29), QTime(3, 30)) << int(Down)
                                             << QTime(2, 30);
    QTest::newRow("through the repeated hour") << QDateTime(QDate(2026, 10, 25), QTime(2, 30)) << int(Up)
                                               << QTime(3, 30);
    // Two steps down from 03:30 give 01:30.
    QTest::newRow("back over the repeated hour") << QDateTime(QDate(2026, 10, 25), QTime(3, 30)) << 2 * Down
                                                 << QTime(1, 30);
}

void TestDateTimeEdit::stepsIgnoreDaylightSaving()
{
    QFETCH(QDateTime, start);
    QFETCH(int, steps);
    QFETCH(QTime, time);

    TimeZone zone("Europe/Berlin");
    // Local arithmetic would skip the hour: the zone is in force.
    if (QDateTime(QDate(2026, 3, 29), QTime(1, 30)).addSecs(3600).time() != QTime(3, 30))
        QSKIP("no time zone data for Europe/Berlin");

    // Reaching here means the zone is known: 01:30 plus 3600 s gave 03:30 just above.
    DateTimeEditEditor editor(true, true);
    // Rebuilt from date and time so the value is made after TZ is set, as local time in that zone.
    editor.edit.setDateTime(QDateTime(start.date(), start.time()));
    editor.press(0, steps);
    QCOMPARE(editor.edit.dateTime().time(), time);
    // 24-hour fields are padded to two digits.
    QCOMPARE(editor.fields().mid(0, 2), (QStringList{time.toString("HH"), time.toString("mm")}));
}

void TestDateTimeEdit::spanishKeepsThreeTimeFields()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    DateTimeEditEditor editor(true);
    editor.edit.setDateTime(QDateTime(QDate(2026, 6, 15), QTime(13, 5)));
    // Spanish still shows three time fields with pm for 13:05; one am/pm step gives 01:05.
    QCOMPARE(editor.fields(), (QStringList{"1", "05", "pm"}));
    QVERIFY(editor.thirdShown());
    editor.press(2, Up);
    QCOMPARE(editor.fields(), (QStringList{"1", "05", "am"}));
    QCOMPARE(editor.edit.dateTime().time(), QTime(1, 5));
}

void TestDateTimeEdit::nullValueShowsNothingAndStaysNull()
{
    DateTimeEditEditor editor(true);
    QVERIFY(editor.edit.dateTime().isNull());
    // Stepping a null value changes nothing, and the fields stay empty.
    editor.press(0, Up);
    QVERIFY(editor.edit.dateTime().isNull());
    QCOMPARE(editor.fields(), (QStringList{"", "", ""}));
}

// The arrows' faces lie inside the frame the editor's background draws
// around the fields, with room to spare.
void TestDateTimeEdit::arrowsStayInsideTheFrame()
{
    DateTimeEditEditor editor(true);
    // The first and last columns the frame is drawn in, read from the label's pixmap.
    const QPair<int, int> frame =
        screenlook::drawnColumns(editor.child<QLabel>("label")->pixmap(Qt::ReturnByValue).toImage());
    QVERIFY(frame.first >= 0);
    // The arrows' border image: its side slices hold the face's edges.
    const QPair<int, int> face = screenlook::drawnColumns(QImage(":/images/SquareBtn.png"));
    QVERIFY(face.first >= 0);
    // Blank columns to the right of the face in the image: width - 1 - last drawn column, so a
    // 40-wide image drawn to column 36 gives 3.
    const int faceRight = QImage(":/images/SquareBtn.png").width() - 1 - face.second;
    // m_btn3 lies in m_ampm inside widget, so both offsets bring its rectangle into the
    // coordinates of the arrows' geometry.
    const QRect field = editor.child("m_btn3")->geometry().translated(editor.child<QWidget>("m_ampm")->pos()
                                                                      + editor.child<QWidget>("widget")->pos());
    int left = field.right();
    for (const char* name : {"m_btnUp", "m_btnDown"}) {
        const QRect arrow = editor.child(name)->geometry();
        // Where each face is actually drawn inside its button.
        const int from = arrow.left() + face.first;
        const int to = arrow.right() - faceRight;
        // Each face must start more than 4 pixels right of what precedes it, first the third
        // field, then the upper arrow's face, and end more than 8 pixels left of the frame's right
        // edge.
        QVERIFY2(from > left + 4 && to < frame.second - 8,
                 qPrintable(QStringLiteral("%1 drawn from %2 to %3; room from %4 to %5")
                                .arg(name).arg(from).arg(to).arg(left).arg(frame.second)));
        left = to;
    }
}

KEYPAD_TEST_MAIN(TestDateTimeEdit)
#include "tst_DateTimeEdit.moc"
