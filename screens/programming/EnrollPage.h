#pragma once

#include "app/framework/Page.h"

#include <QObject>

namespace Ui {
class EnrollPageClass;
}

// The page a keypad shows while the panel has not enrolled it: the reason,
// and one button that asks the panel to enrol this keypad. The panel takes
// the request at once ("under way") and reports the outcome later; the page
// follows that report: it closes on success and shows itself again after a
// failure. While it shows, the keypad neither returns home nor starts the
// screen saver.
class EnrollPage : public Page
{
    Q_OBJECT

public:
    EnrollPage(PageManager* manager, QWidget* parent);
    ~EnrollPage() override;

    void retranslate() override;
    void onEnter() override;
    void onExit() override;

    bool enrolmentPending() const { return m_pending; }

public slots:
    void enroll();
    void showProgress();
    // The panel's enrolment report.
    void enrolled(bool isEnrolled);
    void enrollSuccess();
    void setEnrollmentText(bool allowed);

signals:
    void enrollPageExit();

private:
    Ui::EnrollPageClass* const m_ui;
    // The user asked for enrolment and no report came since.
    bool m_pending = false;
};
