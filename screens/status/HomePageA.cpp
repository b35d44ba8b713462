/*
 * Renders the current partition's arm state onto the arm button and lays the home navigation items
 * out on six buttons. setArmed is the one place that writes the button's texts and look. Partition
 * state and busy changes, panel bell and engineer-reset notifications and retranslation all end in
 * it. It writes the engineer-reset text last, so that text overrides the arm status. Taps leave
 * only as the nav and arm signals, and temperature calls are forwarded to TemperatureLabels.
 */
#include "screens/status/HomePageA.h"

#include "app/framework/PageManager.h"
#include "screens/status/ArmButton.h"
#include "screens/status/TemperatureLabels.h"
#include "secpanel/CurPartition.h"
#include "secpanel/Panel.h"
#include "ui_ArmButton.h"
#include "ui_HomePageA.h"

#include <QButtonGroup>

// Indexed by the partition's arm state; entry 0 is empty so that state shows no word, and the
// strings are only marked here and translated when read.
const char* const HomePageA::s_stateText[StateTextCount] = {
    "",
    QT_TRANSLATE_NOOP("HomePageA", "Stay Armed"),
    QT_TRANSLATE_NOOP("HomePageA", "Away Armed"),
    QT_TRANSLATE_NOOP("HomePageA", "Night Armed"),
    QT_TRANSLATE_NOOP("HomePageA", "Armed, No Delay"),
    QT_TRANSLATE_NOOP("HomePageA", "Stay Armed, No Delay"),
    QT_TRANSLATE_NOOP("HomePageA", "Away Armed, No Delay"),
    QT_TRANSLATE_NOOP("HomePageA", "Night Armed, No Delay"),
    QT_TRANSLATE_NOOP("HomePageA", "Ready to Arm"),
    QT_TRANSLATE_NOOP("HomePageA", "Secure or Arm"),
    QT_TRANSLATE_NOOP("HomePageA", "Not Ready"),
    QT_TRANSLATE_NOOP("HomePageA", "Walk Test"),
    QT_TRANSLATE_NOOP("HomePageA", "Engineer Reset Required"),
};

namespace {

// Indexes into s_stateText: Not Ready, Walk Test and the engineer-reset entry.
constexpr int NotReadyState = 10;
constexpr int WalkTestState = 11;
constexpr int EngineerResetText = 12;
constexpr const char* Context = "HomePageA";

} // namespace

QString HomePageA::stateText(int index, const char* context)
{
    // Example: index 8 gives Ready to Arm translated in context, while -1, 13 and 0 all give an
    // empty string.
    if (index < 0 || index >= StateTextCount || !*s_stateText[index])
        return QString();
    return QCoreApplication::translate(context, s_stateText[index]);
}

HomePageA::HomePageA(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_ui(new Ui::HomePageAClass)
    , m_navGroup(new QButtonGroup(this))
{
    m_ui->setupUi(this);
    m_temperatures.reset(new TemperatureLabels(m_ui->m_lblIndoor, m_ui->m_lblTempIndoor, m_ui->m_lblOutdoor,
                                               m_ui->m_lblTempOutdoor));
    connectBeeps();

    m_navButtons = {{m_ui->m_btnNav1, m_ui->m_lblNav1}, {m_ui->m_btnNav2, m_ui->m_lblNav2},
                    {m_ui->m_btnNav3, m_ui->m_lblNav3}, {m_ui->m_btnNav4, m_ui->m_lblNav4},
                    {m_ui->m_btnNav5, m_ui->m_lblNav5}, {m_ui->m_btnNav6, m_ui->m_lblNav6}};
    // Button ids are their indexes 0 to 5, so idClicked forwards straight to the nav signal with
    // the tapped index.
    for (int i = 0; i < m_navButtons.size(); ++i)
        m_navGroup->addButton(m_navButtons[i].first, i);
    connect(m_navGroup, &QButtonGroup::idClicked, this, &HomePageA::nav);
    connect(m_ui->m_btnArm, &ArmButton::clicked, this, &HomePageA::arm);

    // setup runs before refresh, so the button starts disabled and setArmed then sets its state
    // from the partition.
    setup();
    secpanel::CurPartition* partition = m_manager->curPartition();
    connect(partition, &secpanel::Partition::labelChanged, m_ui->m_btnArm,
            &ArmButton::setPartition);
    displayLocalTempCtrl(false);
    refresh();

    secpanel::Panel* panel = m_manager->panel();
    connect(panel, &secpanel::Panel::engineersResetNotification, this,
            &HomePageA::engineersResetSetState);
    connect(panel, &secpanel::Panel::fireAlarmDataNotification, this,
            &HomePageA::processFireAlarmDataNotification);
    connect(panel, &secpanel::Panel::coAlarmDataNotification, this,
            &HomePageA::processCoAlarmDataNotification);
}

HomePageA::~HomePageA() = default;

ArmButton* HomePageA::armButton() const
{
    return m_ui->m_btnArm;
}

void HomePageA::setup()
{
    m_ui->m_btnArm->setEnabled(false);
    secpanel::CurPartition* partition = m_manager->curPartition();
    // UniqueConnection keeps a repeated setup from doubling the calls to setArmed.
    connect(partition, &secpanel::Partition::stateChanged, this, &HomePageA::setArmed,
            Qt::UniqueConnection);
    connect(partition, &secpanel::Partition::busyChanged, this, &HomePageA::setArmed,
            Qt::UniqueConnection);
    for (QWidget* child : findChildren<QWidget*>())
        child->setFocusPolicy(Qt::NoFocus);
}

void HomePageA::refresh()
{
    m_ui->m_btnArm->setPartition(m_manager->curPartition()->label());
    setArmed();
}

QString HomePageA::bellText() const
{
    // The fire bell wins when both bells are silenced.
    if (m_fireBellSilenced)
        return tr("Fire Alarm Bell Silenced");
    if (m_coBellSilenced)
        return tr("CO Alarm Bell Silenced");
    return QString();
}

void HomePageA::setArmed()
{
    const secpanel::Partition* partition = m_manager->curPartition();
    const bool armed = partition->isArmed();
    const int state = partition->status().armState;
    const QString bell = bellText();
    ArmButton* button = m_ui->m_btnArm;
    Ui::ArmButtonClass* look = button->form();

    // Not Ready and Walk Test keep the disarmed look even when armed.
    button->setArmed(state != NotReadyState && state != WalkTestState && armed);
    button->setPartition(partition->label());
    // No state word and no padlock before the panel has reported the
    // partition: it is not ready until then, which the panel never said.
    const bool reported = partition->hasReported();
    look->m_lblDisarmed->setText(reported ? QCoreApplication::translate("ArmButtonClass", "Disarmed") : QString());
    look->m_imgUnlock->setVisible(reported);
    // Example: state 10 with isArmed true still takes this branch for its texts, while the button
    // keeps the disarmed look set above.
    if (armed) {
        look->m_lblDisarmAction->setText(tr("Disarm"));
        // A silenced bell replaces the state word in the status line, here and in the other two
        // branches.
        look->m_lblDisarmStatus->setText(bell.isEmpty() ? stateText(state, Context) : bell);
        look->m_lblArmed->setText(tr("Armed"));
        button->setEnabled(true);
        button->update();
    } else if (state == NotReadyState) {
        // A not-ready, unarmed partition disables the button; before the first report all its
        // words stay empty.
        button->setEnabled(false);
        const QString notReady = reported ? tr("Not Ready") : QString();
        const QString status = bell.isEmpty() ? notReady : bell;
        look->m_lblArmStatus->setText(status);
        look->m_lblDisarmStatus->setText(status);
        look->m_lblArmAction->setText(reported ? stateText(NotReadyState, Context) : QString());
        look->m_lblArmed->clear();
    } else {
        // Any other unarmed state offers Away Arm, with the state word or the bell text as status.
        button->setArmed(false);
        look->m_lblArmAction->setText(tr("Away Arm"));
        look->m_lblArmStatus->setText(bell.isEmpty() ? stateText(state, Context) : bell);
        button->setEnabled(true);
        button->update();
    }
    // Written after the branches so the engineer-reset text overrides whatever status they set.
    if (m_engineerReset)
        look->m_lblArmStatus->setText(stateText(EngineerResetText, Context));
}

void HomePageA::engineersResetSetState(bool set)
{
    m_engineerReset = set;
    // Setting writes the reset text at once; clearing recomputes the whole button, which restores
    // the status the reset text replaced.
    if (set)
        m_ui->m_btnArm->form()->m_lblArmStatus->setText(stateText(EngineerResetText, Context));
    else
        setArmed();
}

void HomePageA::processFireAlarmDataNotification(int active)
{
    // Any nonzero value counts as silenced; setArmed then shows the bell text.
    m_fireBellSilenced = active != 0;
    setArmed();
}

void HomePageA::processCoAlarmDataNotification(int active)
{
    m_coBellSilenced = active != 0;
    setArmed();
}

void HomePageA::displayTemperature(const QString& text, bool isOutdoor)
{
    m_temperatures->display(text, isOutdoor);
}

void HomePageA::displayLocalTempCtrl(bool show)
{
    m_temperatures->setLocal(show);
}

void HomePageA::displayInOutdoorTempCtrl(int mode)
{
    m_temperatures->setMode(mode);
}

void HomePageA::setNavButtons(const QVector<NavItem>& items)
{
    for (int n = 0; n < m_navButtons.size(); ++n) {
        QPushButton* button = m_navButtons[n].first;
        QLabel* caption = m_navButtons[n].second;
        if (n < items.size()) {
            // Setting an icon repaints the button, the same icon too.
            if (button->icon().cacheKey() != items[n].icon.cacheKey())
                button->setIcon(items[n].icon);
            caption->setText(items[n].text);
        }
        // Example: four items fill buttons 0 to 3 and hide buttons 4 and 5 with their captions; a
        // hidden button keeps its old icon and text.
        button->setVisible(n < items.size());
        caption->setVisible(n < items.size());
    }
}

void HomePageA::retranslate()
{
    m_temperatures->retranslate("HomePageAClass");
    Ui::ArmButtonClass* look = m_ui->m_btnArm->form();
    // The Armed word is set again here because setArmed writes it only in the armed branch and
    // clears it when not ready; refresh then retranslates the rest.
    look->m_lblArmed->setText(QCoreApplication::translate("ArmButtonClass", "Armed"));
    refresh();
}
