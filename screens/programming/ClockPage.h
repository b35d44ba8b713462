#pragma once

#include "app/framework/Page.h"

#include <QObject>
#include <QString>
#include <QTime>

class QTimer;

namespace Ui {
class ClockPageClass;
}

// A full-screen clock on a plain background, opened from the keypad
// configuration. The screen saver stays off while it shows; a touch
// anywhere goes home.
class ClockPage : public Page
{
    Q_OBJECT

public:
    // What the clock shows for a time: the hours right-aligned in two places
    // with a blank as fill, ":" and the minutes; the AM/PM mark, empty on a
    // 24-hour clock.
    struct Face
    {
        QString time;
        QString amPm;
    };

    ClockPage(PageManager* manager, QWidget* parent);
    ~ClockPage() override;

    static Face face(const QTime& time, bool twentyFourHour);

    void retranslate() override;
    void setTickInterval(int ms);

public slots:
    void updateTime();

signals:
    void back();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Ui::ClockPageClass* const m_ui;
    QTimer* const m_timer;
};
