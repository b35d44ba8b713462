#include "screens/programming/EnrollPage.h"

#include "app/commands/EnrollCmd.h"
#include "app/framework/PageManager.h"
#include "devices/ui/ScreenSaver.h"
#include "screens/programming/ProgrammingTiming.h"
#include "screens/status/ScreensLog.h"
#include "secpanel/Panel.h"

#include "ui_EnrollPage.h"

EnrollPage::EnrollPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_ui(new Ui::EnrollPageClass)
{
    m_ui->setupUi(this);
    m_ui->m_title->setBackVisible(false);
    m_ui->m_lblMessage->clear();
    connect(m_ui->m_btnEnroll, &QAbstractButton::clicked, this, &EnrollPage::enroll);
    secpanel::Panel* panel = manager->panel();
    connect(panel, &secpanel::Panel::enrolled, this, &EnrollPage::enrolled);
    connect(panel, &secpanel::Panel::forceEnroll, m_ui->m_btnEnroll, &QWidget::setEnabled);
    connect(panel, &secpanel::Panel::forceEnroll, this, &EnrollPage::setEnrollmentText);
    retranslate();
}

EnrollPage::~EnrollPage()
{
    delete m_ui;
}

void EnrollPage::retranslate()
{
    m_ui->retranslateUi(this);
    m_ui->m_title->setTitle(tr("Keypad Enrollment"));
    m_ui->m_title->retranslateBackButton();
    // Until the panel's next force-enrol notice the message follows the
    // enrolled flag.
    setEnrollmentText(m_manager->panel()->m_enrolled);
}

void EnrollPage::onEnter()
{
    if (m_manager->installerMode())
        m_manager->setInstallerMode(false);
    ScreenSaver::setEnabled(false);
    m_manager->setHomeTimeout(-1);
}

void EnrollPage::onExit()
{
    m_manager->setHomeTimeout(EnrollExitHomeTimeoutMs);
    emit enrollPageExit();
}

void EnrollPage::enroll()
{
    auto* command = new EnrollCmd(m_manager, this);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    // The command ends (as failed) with the "under way" answer itself; the
    // popup follows once its own has closed.
    connect(command, &EnrollCmd::inProgress, this, &EnrollPage::showProgress, Qt::QueuedConnection);
    // Pending until the panel's next enrolment report, even when the request
    // is refused at once: that report is taken as its outcome.
    m_pending = true;
    command->execute();
}

void EnrollPage::showProgress()
{
    // Stays until the panel reports the outcome (or the home key leaves it).
    if (m_pending)
        m_manager->showStatus(tr("Enrolling"), 0, 0, false);
}

void EnrollPage::enrolled(bool isEnrolled)
{
    qCDebug(lcScreens, "Enrolment report: %s, %s", isEnrolled ? "enrolled" : "not enrolled",
            m_pending ? "requested" : "not requested");
    const bool pending = m_pending;
    m_pending = false;
    if (isEnrolled && pending) {
        enrollSuccess();
        // Allowed, not switched on: the saver may run at home only.
        m_manager->screenSaverRequest(true, this);
    } else if (isEnrolled) {
        close();
    } else if (pending) {
        if (m_manager->isInHistory(this))
            m_manager->backTo(this);
        else
            m_manager->goHome(false);
        m_manager->showAlert(tr("Enrollment Failure"), 0, EnrollPopupMs, false);
    } else {
        m_manager->showPage(this, true);
        ScreenSaver::setEnabled(false);
    }
}

void EnrollPage::enrollSuccess()
{
    m_manager->goHome(false);
    m_manager->showAlert(tr("Enrollment Successful"), 0, EnrollPopupMs, false);
}

void EnrollPage::setEnrollmentText(bool allowed)
{
    m_ui->m_lblMessage->setText(allowed ? tr("Press to Enroll") : tr("Keypad Not Enrolled"));
}
