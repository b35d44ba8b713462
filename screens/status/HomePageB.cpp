/*
 * Shows the current partition's name, state text and armed or disarmed picture on the contemporary
 * home page, and turns taps on the button wheel into arm() and nav(). The constructor builds the
 * form, wires the wheel, then calls setup(), which connects the partition's state, busy and label
 * signals to setArmed(). setArmed() is the one redraw path for the name, the state text, the
 * picture and the wheel's centre. An engineer reset flag from the panel overrides the state text
 * after every redraw, and clearing the flag redraws. The temperature slots hand their work to
 * TemperatureLabels.
 */
#include "screens/status/HomePageB.h"

#include "app/framework/PageManager.h"
#include "app/framework/TextFit.h"
#include "screens/status/ButtonWheel.h"
#include "screens/status/HomePageA.h"
#include "screens/status/ScreensLog.h"
#include "screens/status/TemperatureLabels.h"
#include "secpanel/CurPartition.h"
#include "secpanel/LabelLayout.h"
#include "secpanel/Panel.h"
#include "ui_HomePageB.h"

namespace {

// Arm state in which the wheel's centre is disabled instead of offering arm or disarm.
constexpr int NotReadyState = 10;
// Table index given to HomePageA::stateText for the engineer reset message; it is not a reported
// state.
constexpr int EngineerResetText = 12;
// Context under which the shared table's texts are translated, matching the QT_TRANSLATE_NOOP
// marks below.
constexpr const char* Context = "HomePageB";

// The state texts of the classic page's table, marked here under this
// page's own context so that they are translated for it.
[[maybe_unused]] const char* const kStateTexts[] = {
    QT_TRANSLATE_NOOP("HomePageB", "Stay Armed"),
    QT_TRANSLATE_NOOP("HomePageB", "Away Armed"),
    QT_TRANSLATE_NOOP("HomePageB", "Night Armed"),
    QT_TRANSLATE_NOOP("HomePageB", "Armed, No Delay"),
    QT_TRANSLATE_NOOP("HomePageB", "Stay Armed, No Delay"),
    QT_TRANSLATE_NOOP("HomePageB", "Away Armed, No Delay"),
    QT_TRANSLATE_NOOP("HomePageB", "Night Armed, No Delay"),
    QT_TRANSLATE_NOOP("HomePageB", "Ready to Arm"),
    QT_TRANSLATE_NOOP("HomePageB", "Secure or Arm"),
    QT_TRANSLATE_NOOP("HomePageB", "Not Ready"),
    QT_TRANSLATE_NOOP("HomePageB", "Walk Test"),
    QT_TRANSLATE_NOOP("HomePageB", "Engineer Reset Required"),
};

// Looks the text up in HomePageA's table, but translates it under this page's context.
QString stateText(int state)
{
    return HomePageA::stateText(state, Context);
}

} // namespace

HomePageB::HomePageB(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_ui(new Ui::HomePageBClass)
{
    m_ui->setupUi(this);
    // The partition's name shows in its own two lines, smaller where they
    // are too wide, never broken into more.
    m_ui->m_lblPartition->setWordWrap(false);
    // Created before displayLocalTempCtrl(false) below, which goes through it.
    m_temperatures.reset(new TemperatureLabels(m_ui->m_lblIndoor, m_ui->m_lblTempIndoor, m_ui->m_lblOutdoor,
                                               m_ui->m_lblTempOutdoor));
    // Connected before onBtn, so the beep comes before the tap is acted on: Qt runs slots in
    // connection order.
    connect(m_ui->m_btns, &ButtonWheel::buttonClicked, m_manager, &PageManager::btnBeep);
    connect(m_ui->m_btns, &ButtonWheel::buttonClicked, this, &HomePageB::onBtn);

    // setup() runs first so that later partition changes reach setArmed(); setArmed() then draws
    // the state already known.
    setup();
    setArmed();
    displayLocalTempCtrl(false);

    connect(m_manager->panel(), &secpanel::Panel::engineersResetNotification, this,
            &HomePageB::engineersResetSetState);
}

HomePageB::~HomePageB() = default;

ButtonWheel* HomePageB::wheel() const
{
    return m_ui->m_btns;
}

void HomePageB::setup()
{
    secpanel::CurPartition* partition = m_manager->curPartition();
    // UniqueConnection keeps a repeated setup() from connecting the same slot twice, which would
    // redraw twice per change.
    connect(partition, &secpanel::Partition::stateChanged, this, &HomePageB::setArmed, Qt::UniqueConnection);
    connect(partition, &secpanel::Partition::busyChanged, this, &HomePageB::setArmed, Qt::UniqueConnection);
    // The name shown follows the panel's label, which may arrive after the
    // partition's state.
    connect(partition, &secpanel::Partition::labelChanged, this, &HomePageB::setArmed, Qt::UniqueConnection);
}

void HomePageB::onBtn(int zone)
{
    // Centre is zone 0; a sector maps to a zero-based item, e.g. zone 3 emits nav(2).
    if (zone == 0)
        emit arm();
    else if (zone >= 1 && zone <= 6)
        emit nav(zone - 1);
    else
        qCWarning(lcScreens, "HomePageB: no button for zone %d", zone);
}

void HomePageB::setArmed()
{
    const secpanel::CurPartition* partition = m_manager->curPartition();
    const bool armed = partition->isArmed();
    const int state = partition->status().armState;
    ButtonWheel* wheel = m_ui->m_btns;

    TextFit::show(m_ui->m_lblPartition, secpanel::LabelLayout::twoLines(partition->label()), TextFit::LegiblePx);
    // No state word and no padlock before the panel has reported the
    // partition: it is not ready until then, which the panel never said.
    const bool reported = partition->hasReported();
    // Busy wins over everything else; an unreported partition shows no state word.
    m_ui->m_lblMode->setText(partition->status().busy ? tr("Busy") : reported ? stateText(state) : QString());
    // Stack page 1 holds the armed picture and page 0 the disarmed one.
    m_ui->m_stkArm->setCurrentIndex(armed ? 1 : 0);
    // Translated under the form's own context so that it matches the text the form was built with.
    m_ui->label_3->setText(reported ? QCoreApplication::translate("HomePageBClass", "Disarmed") : QString());
    m_ui->label_2->setVisible(reported);
    // A not-ready partition gets only a label on the centre, and none before it has reported. Any
    // other state lets the centre arm when disarmed or disarm when armed.
    if (state == NotReadyState) {
        wheel->setActionText(reported ? tr("Not Ready") : QString());
        wheel->setCentreEnabled(false);
    } else {
        wheel->setCentreEnabled(true);
        wheel->setCentrePage(armed ? 1 : 0);
        wheel->setActionText(armed ? tr("Disarm") : tr("Away Arm"));
    }
    // Applied after the state text so that a state change during an engineer reset keeps the reset
    // message.
    if (m_engineerReset)
        m_ui->m_lblMode->setText(stateText(EngineerResetText));
}

void HomePageB::engineersResetSetState(bool set)
{
    // Kept so that every later setArmed() repeats the message; clearing it redraws the real state.
    m_engineerReset = set;
    if (set)
        m_ui->m_lblMode->setText(stateText(EngineerResetText));
    else
        setArmed();
}

void HomePageB::displayTemperature(const QString& text, bool isOutdoor)
{
    m_temperatures->display(text, isOutdoor);
}

void HomePageB::displayLocalTempCtrl(bool show)
{
    m_temperatures->setLocal(show);
}

void HomePageB::displayInOutdoorTempCtrl(int mode)
{
    m_temperatures->setMode(mode);
}

void HomePageB::setNavButtons(const QVector<NavItem>& items)
{
    m_ui->m_btns->setNavButtons(items);
}

void HomePageB::retranslate()
{
    // This label is translated by hand; setArmed() redraws the state and action texts in the new
    // language.
    m_ui->label_5->setText(QCoreApplication::translate("HomePageBClass", "Armed"));
    m_temperatures->retranslate("HomePageBClass");
    setArmed();
}
