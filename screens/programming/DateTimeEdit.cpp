/*
 * Holds one date and time and shows it in three exclusive field buttons, either as hours, minutes
 * and AM/PM or as month, day and year. Up and down step the checked field with QDateTime
 * arithmetic and refresh the captions. The value is kept relabelled as UTC and handed back
 * relabelled as local time, with the fields themselves unchanged. A clock-mode change in the
 * settings refreshes the captions.
 */
#include "screens/programming/DateTimeEdit.h"

#include "app/framework/Settings.h"
#include "ui_DateTimeEdit.h"

#include <QButtonGroup>
#include <QLocale>

namespace {

// Button ids of the three fields, in display order.
enum Field { First = 0, Second = 1, Third = 2 };

constexpr int SecondsPerHour = 3600;
constexpr int SecondsPerMinute = 60;
constexpr int SecondsPerHalfDay = 12 * 3600;

// Without a settings instance the clock is taken as 12-hour.
bool twentyFourHourClock()
{
    const Settings* settings = Settings::instance();
    return settings && settings->is24HourClock();
}

} // namespace

DateTimeEdit::DateTimeEdit(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::DateTimeEditClass)
    , m_group(new QButtonGroup(this))
{
    m_ui->setupUi(this);
    m_group->setExclusive(true);
    m_group->addButton(m_ui->m_btn1, First);
    m_group->addButton(m_ui->m_btn2, Second);
    m_group->addButton(m_ui->m_btn3, Third);
    connect(m_ui->m_btnUp, &QPushButton::clicked, this, &DateTimeEdit::up);
    connect(m_ui->m_btnDown, &QPushButton::clicked, this, &DateTimeEdit::down);
    if (const Settings* settings = Settings::instance())
        connect(settings, &Settings::clockModeChanged, this, &DateTimeEdit::refresh);
    setMode(true);
}

DateTimeEdit::~DateTimeEdit() = default;

void DateTimeEdit::setMode(bool time)
{
    m_mode = time;
    if (time) {
        m_ui->m_lbl1->setText(tr("HRS"));
        m_ui->m_lbl2->setText(tr("MINS"));
        m_ui->m_lbl3->setText(tr("AM/PM"));
        m_ui->m_lblSep1->setText(QStringLiteral(":"));
        m_ui->m_lblSep2->clear();
    } else {
        m_ui->m_lbl1->setText(tr("MTH"));
        m_ui->m_lbl2->setText(tr("DAY"));
        m_ui->m_lbl3->setText(tr("YEAR"));
        m_ui->m_lblSep1->setText(QStringLiteral("/"));
        m_ui->m_lblSep2->setText(QStringLiteral("/"));
    }
    refresh();
}

void DateTimeEdit::setDateTime(const QDateTime& value)
{
    // Only the zone label changes, so 14:05 stays 14:05. A value with an invalid date or time
    // becomes null, and the arrows then do nothing.
    m_value = value.date().isValid() && value.time().isValid() ? QDateTime(value.date(), value.time(), Qt::UTC)
                                                                : QDateTime();
    refresh();
}

QDateTime DateTimeEdit::dateTime() const
{
    return m_value.isValid() ? QDateTime(m_value.date(), m_value.time(), Qt::LocalTime) : QDateTime();
}

void DateTimeEdit::up()
{
    step(1);
}

void DateTimeEdit::down()
{
    step(-1);
}

void DateTimeEdit::step(int d)
{
    if (!m_value.isValid())
        return;
    // This is -1 when no field is checked, and then nothing is stepped.
    const int field = m_group->checkedId();
    if (m_mode) {
        // The steps carry across midnight: 23:30 plus an hour gives 00:30 on the next day. The
        // third field adds or takes twelve hours, which turns AM to PM.
        if (field == First)
            m_value = m_value.addSecs(qint64(d) * SecondsPerHour);
        else if (field == Second)
            m_value = m_value.addSecs(qint64(d) * SecondsPerMinute);
        else if (field == Third)
            m_value = m_value.addSecs(qint64(d) * SecondsPerHalfDay);
    } else {
        // QDate clamps to the month's end, so January 31 plus a month gives the last day of
        // February.
        if (field == First)
            m_value = m_value.addMonths(d);
        else if (field == Second)
            m_value = m_value.addDays(d);
        else if (field == Third)
            m_value = m_value.addYears(d);
    }
    refresh();
}

void DateTimeEdit::refresh()
{
    QStringList parts;
    if (m_mode) {
        // The C locale's "am"/"pm": a locale's own marker may hold a blank
        // ("p. m."), which the split below would cut in two.
        const QString format = twentyFourHourClock() ? QStringLiteral("HH mm") : QStringLiteral("h mm ap");
        if (m_value.isValid())
            parts = QLocale::c().toString(m_value.time(), format).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    } else if (m_value.isValid()) {
        const QDate date = m_value.date();
        parts = QStringList{QString::number(date.month()), QString::number(date.day()), QString::number(date.year())};
    }
    // A missing part gives an empty caption, as happens for a null value.
    m_ui->m_btn1->setText(parts.value(0));
    m_ui->m_btn2->setText(parts.value(1));
    m_ui->m_btn3->setText(parts.value(2));
    // The 24-hour clock has no third field.
    m_ui->m_ampm->setVisible(!m_mode || parts.size() >= 3);
}
