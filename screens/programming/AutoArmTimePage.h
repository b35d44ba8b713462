#pragma once

#include "app/framework/Page.h"

#include <QTime>
#include <QVector>

#include <memory>

class QButtonGroup;

namespace Ui {
class AutoArmTimePageClass;
}

// One weekly schedule of the current partition: the auto-arm times or the
// late-to-open times. Each day is a time of day or switched off; the day
// buttons pick the day shown, ENABLE and DISABLE switch it, and SAVE ALL
// writes the seven days. BACK ends the user activity without writing.
class AutoArmTimePage : public Page
{
    Q_OBJECT

public:
    static constexpr int Days = 7;

    // autoArm: the auto-arm schedule, else the late-to-open one.
    AutoArmTimePage(PageManager* manager, QWidget* parent, bool autoArm);
    ~AutoArmTimePage() override;

    void onEnter() override;
    void retranslate() override;

    // Sunday first; an invalid time is a day switched off.
    QVector<QTime> times() const { return m_times; }
    // Qt's day number: 1 Monday .. 7 Sunday.
    int currentDay() const { return m_day; }

public slots:
    // The schedule read from the panel, Sunday first.
    void setTimes(const QVector<QTime>& times);
    void selectDay(int id);
    void enable();
    void disable();
    void save();
    void goBack();

private:
    void storeDay();
    void showDay();

    std::unique_ptr<Ui::AutoArmTimePageClass> m_ui;
    QButtonGroup* m_days;
    QVector<QTime> m_times;
    int m_day = Qt::Sunday;
    const bool m_autoArm;
};
