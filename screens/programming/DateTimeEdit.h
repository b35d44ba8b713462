#pragma once

#include <QDateTime>
#include <QWidget>

#include <memory>

class QButtonGroup;

namespace Ui {
class DateTimeEditClass;
}

// A three-field editor with up and down arrows: hours, minutes and AM/PM
// (time mode; two fields on a 24-hour clock) or month, day and year (date
// mode). The arrows step the selected field by the calendar's rules, every
// carry and wrap included.
class DateTimeEdit : public QWidget
{
    Q_OBJECT

public:
    explicit DateTimeEdit(QWidget* parent = nullptr);
    ~DateTimeEdit() override;

    // true: time, false: date.
    void setMode(bool time);
    bool mode() const { return m_mode; }
    void setDateTime(const QDateTime& value);
    // The date and time fields as edited, in local time; null until set.
    QDateTime dateTime() const;

public slots:
    void up();
    void down();
    // The fields again from the value (and the clock mode).
    void refresh();

private:
    void step(int d);

    std::unique_ptr<Ui::DateTimeEditClass> m_ui;
    QButtonGroup* m_group;
    bool m_mode = true;
    // The fields as given, held as UTC, so that stepping never meets a
    // daylight-saving change: on such a day an hour is neither skipped nor
    // repeated, and the result does not depend on the machine's time zone.
    QDateTime m_value;
};
