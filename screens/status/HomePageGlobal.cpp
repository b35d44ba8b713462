#include "screens/status/HomePageGlobal.h"

#include "app/commands/ArmCmd.h"
#include "app/framework/PageManager.h"
#include "app/framework/TextFit.h"
#include "screens/status/ScreensLog.h"
#include "screens/status/StatusTiming.h"
#include "screens/status/TemperatureLabels.h"
#include "secpanel/LabelLayout.h"
#include "secpanel/Panel.h"
#include "secpanel/Partition.h"
#include "ui_HomePageGlobal.h"

#include <QButtonGroup>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QTimer>

namespace {

constexpr int AwayMode = 2;
constexpr int ExitDelayType = 1;
constexpr int EntryDelayType = 2;
constexpr int ReadyToArmState = 8;
constexpr int ReadyToForceArmState = 9;

struct LookImages
{
    const char* normal;
    const char* icon;
};

// By HomePageGlobal::Look.
const LookImages kLooks[] = {
    {":/images/SquareBtn-disabled.png", ""},
    {":/images/GlobalPage_Ready_bcgnd.png", ":/images/GlobalPage_Icon_Exit-Delay.png"},
    {":/images/GlobalPage_Armed_bcgnd.png", ":/images/GlobalPage_Icon_Entry-Delay.png"},
    {":/images/GlobalPage_Armed_bcgnd.png", ":/images/GlobalPage_Status_Armed.png"},
    {":/images/GlobalPage_Ready_bcgnd.png", ":/images/GlobalPage_Status-Disarmed.png"},
    {":/images/GlobalPage_Not ready_bgnd.png", ":/images/GLobalPage_icon_Not_ready.png"},
    {":/images/GlobalPage_Armed_bcgnd.png", ":/images/GlobalPage_Alarm_A.png"},
    {":/images/GlobalPage_Armed_bcgnd.png", ":/images/GlobalPage_Alarm_B.png"},
};

// A partition the user can arm from here: the panel decides what an away
// arm does to one that is armed, counting down or in alarm.
bool takesArming(const secpanel::Partition* partition)
{
    const int delay = partition->delayInfo().state;
    const int state = partition->status().armState;
    return delay == ExitDelayType || delay == EntryDelayType || partition->status().alarm || partition->isArmed()
           || state == ReadyToArmState || state == ReadyToForceArmState;
}

} // namespace

HomePageGlobal::HomePageGlobal(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_ui(new Ui::HomePageGlobalClass)
    , m_group(new QButtonGroup(this))
    , m_blinkTimer(new QTimer(this))
{
    m_ui->setupUi(this);
    connectBeeps();
    m_temperatures.reset(new TemperatureLabels(m_ui->m_lblIndoor, m_ui->m_lblTempIndoor, m_ui->m_lblOutdoor,
                                               m_ui->m_lblTempOutdoor));

    m_buttons = {{m_ui->m_btnNav1, m_ui->m_lblNav1}, {m_ui->m_btnNav2, m_ui->m_lblNav2},
                 {m_ui->m_btnNav3, m_ui->m_lblNav3}, {m_ui->m_btnNav4, m_ui->m_lblNav4},
                 {m_ui->m_btnNav5, m_ui->m_lblNav5}, {m_ui->m_btnNav6, m_ui->m_lblNav6},
                 {m_ui->m_btnNav7, m_ui->m_lblNav7}, {m_ui->m_btnNav8, m_ui->m_lblNav8}};
    for (int i = 0; i < m_buttons.size(); ++i)
        m_group->addButton(m_buttons[i].first, i);
    connect(m_group, &QButtonGroup::idClicked, this, &HomePageGlobal::onButtonClicked);
    connect(m_manager->panel(), &secpanel::Panel::partStatusReady, this, &HomePageGlobal::setStatus);
    connect(m_ui->m_btnArmAll, &QPushButton::clicked, this, &HomePageGlobal::onBtnArmAllClicked);
    connect(m_ui->m_btnDisarmAll, &QPushButton::clicked, this, &HomePageGlobal::onBtnDisarmAllClicked);

    m_blinkTimer->setObjectName(QStringLiteral("m_blinkTimer"));
    m_blinkTimer->setInterval(GlobalAlarmBlinkMs);
    connect(m_blinkTimer, &QTimer::timeout, this, &HomePageGlobal::onTimeout);

    m_temperatures->setLocal(false);
    m_ui->m_btnArmAll->setIcon(QIcon(QStringLiteral(":/images/GLobalPage_Icon_GlobalArm.png")));
    m_ui->m_btnDisarmAll->setIcon(QIcon(QStringLiteral(":/images/GlobalPage_Icon_GlobalDisarm.png")));
    // Until the panel reports, no partition button takes a tap: a button of
    // a partition number the panel does not have would otherwise stay
    // enabled until the page is first shown.
    resetButtons();
}

HomePageGlobal::~HomePageGlobal() = default;

QString HomePageGlobal::lookImage(Look look)
{
    return QLatin1String(kLooks[look].normal);
}

QString HomePageGlobal::lookIcon(Look look)
{
    return QLatin1String(kLooks[look].icon);
}

void HomePageGlobal::setLook(int index, Look look)
{
    QPushButton* button = m_buttons.at(index).first;
    if (look == Disabled)
        button->setEnabled(false);
    // A look set again is left as it is: each new sheet styles the button
    // anew, and every report of the panel's status sets every look.
    if (m_looks[index] == look)
        return;
    m_looks[index] = look;
    if (look == Disabled) {
        button->setIcon(QIcon());
        button->setStyleSheet(QStringLiteral("NavButton { border-image: url(\"%1\") 12 12 19 18; border-width: 0; }")
                                  .arg(lookImage(look)));
        return;
    }
    button->setIcon(QIcon(lookIcon(look)));
    button->setStyleSheet(QStringLiteral("NavButton { border-image: url(\"%1\") 10 16 21 16; border-width: 0; }\n"
                                         "NavButton:pressed { border-image: "
                                         "url(:/images/MainPage-NavBtn-down.png) 10 16 21 16; }")
                              .arg(lookImage(look)));
}

int HomePageGlobal::showCaption(int index, int largestPx)
{
    // A name wider than its button is drawn smaller: centred under the
    // button, it stays within the button's width, clear of the next one,
    // and two partitions never read alike.
    QLabel* caption = m_buttons.at(index).second;
    const Caption& shown = m_captions[index];
    // A name too wide at the legible size keeps the letters that tell it
    // from the other partitions' names.
    TextFit::Fitted fitted = TextFit::show(caption, shown.name, TextFit::LegiblePx, shown.room, largestPx);
    if (!fitted.whole)
        fitted = TextFit::show(caption,
                               TextFit::elidedApart(QFontMetrics(fitted.font), shown.name, shown.names,
                                                    shown.room.width()),
                               TextFit::LegiblePx, shown.room, largestPx);
    return QFontInfo(fitted.font).pixelSize();
}

bool HomePageGlobal::inUse() const
{
    return isVisible() || m_manager->panel()->isGlobalKeypad();
}

void HomePageGlobal::showCaptions()
{
    // Fitting a caption styles its label and lays its text out at each size
    // tried: a keypad that is not global pays that only if the page shows.
    if (inUse())
        fitCaptions();
    else
        m_captionsStale = true;
}

void HomePageGlobal::fitCaptions()
{
    m_captionsStale = false;
    // The caption holds one line: a name's one-line form.
    QStringList names;
    for (int i = 0; i < m_buttons.size(); ++i) {
        const secpanel::Partition* partition = m_manager->partition(i + 1);
        names.append(partition ? secpanel::LabelLayout::oneLine(partition->label()) : QString());
    }
    int shared = 0;
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (!m_manager->partition(i + 1))
            continue;
        const QSize box = TextFit::box(m_buttons.at(i).second);
        const QSize room(qMin(box.width(), m_buttons.at(i).first->width()), box.height());
        // Every status report shows every caption again: a name shown in
        // the same room beside the same names as before is not fitted again.
        Caption& shown = m_captions[i];
        if (shown.name != names.at(i) || shown.room != room || shown.names != names) {
            shown = {names.at(i), room, names, 0, 0};
            shown.alonePx = showCaption(i, 0);
        }
        shared = shared ? qMin(shared, shown.alonePx) : shown.alonePx;
    }
    // The captions read as one row: those that fit larger are shown at the
    // size of the smallest.
    for (int i = 0; i < m_buttons.size(); ++i) {
        Caption& shown = m_captions[i];
        const int largest = shared < shown.alonePx ? shared : 0;
        if (m_manager->partition(i + 1) && shown.largestPx != largest) {
            showCaption(i, largest);
            shown.largestPx = largest;
        }
    }
}

void HomePageGlobal::resetButtons()
{
    for (int i = 0; i < m_buttons.size(); ++i)
        setLook(i, Disabled);
}

void HomePageGlobal::setBlinkInterval(int ms)
{
    m_blinkTimer->setInterval(ms);
}

void HomePageGlobal::setButtonStatus()
{
    m_blinkTimer->stop();
    bool noneArmed = true;
    bool allArmed = true;
    for (int i = 0; i < m_buttons.size(); ++i) {
        m_alarm[i] = false;
        const secpanel::Partition* partition = m_manager->partition(i + 1);
        if (!partition || !partition->isValid())
            continue;
        if (partition->status().alarm) {
            // The alarm looks come with the blink's next step.
            m_alarm[i] = true;
            m_blinkTimer->start();
        }
        if (partition->isArmed())
            noneArmed = false;
        else
            allArmed = false;
    }
    // On a keypad that is not global the page does not show until the
    // panel declares it global: the looks and the names wait until it shows
    // (every status report comes here, and each new look styles its button
    // anew).
    showCaptions();
    if (inUse())
        showLooks();
    else
        m_looksStale = true;
    m_ui->m_btnArmAll->setEnabled(!allArmed);
    m_ui->m_btnDisarmAll->setEnabled(!noneArmed);
    if (noneArmed)
        emit globalDisarmInProgress(false);
}

void HomePageGlobal::showLooks()
{
    m_looksStale = false;
    for (int i = 0; i < m_buttons.size(); ++i) {
        const secpanel::Partition* partition = m_manager->partition(i + 1);
        if (!partition)
            continue;
        if (!partition->isValid()) {
            setLook(i, Disabled);
            continue;
        }
        m_buttons.at(i).first->setEnabled(true);
        if (m_alarm[i])
            continue;
        const int delay = partition->delayInfo().state;
        const int state = partition->status().armState;
        if (delay == ExitDelayType)
            setLook(i, ExitDelay);
        else if (delay == EntryDelayType)
            setLook(i, EntryDelay);
        else if (partition->isArmed())
            setLook(i, Armed);
        else if (state == ReadyToArmState || state == ReadyToForceArmState)
            setLook(i, Ready);
        else
            setLook(i, NotReady);
    }
}

void HomePageGlobal::showEvent(QShowEvent* event)
{
    if (m_captionsStale)
        fitCaptions();
    if (m_looksStale)
        showLooks();
    Page::showEvent(event);
}

void HomePageGlobal::setStatus()
{
    secpanel::Partition::retranslateStateNames();
    setButtonStatus();
}

void HomePageGlobal::onTimeout()
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_alarm[i])
            setLook(i, m_blinkPhase ? AlarmA : AlarmB);
    }
    m_blinkPhase = !m_blinkPhase;
}

void HomePageGlobal::onButtonClicked(int index)
{
    // A button of a partition number the panel does not have stays
    // disabled; should a tap reach here all the same, there is nothing to
    // read its state from, so nothing is sent.
    const secpanel::Partition* partition = m_manager->partition(index + 1);
    if (!partition) {
        qCWarning(lcScreens, "HomePageGlobal: no partition %d, tap ignored", index + 1);
        return;
    }
    if (!takesArming(partition)) {
        emit selectPart(index);
        return;
    }
    auto* command = new ArmCmd(m_manager, AwayMode, index + 1, nullptr);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    connect(m_manager->panel(), &secpanel::Panel::proxSwiped, command, &GeneralCmd::proxSwiped);
    command->execute();
}

void HomePageGlobal::onBtnArmAllClicked()
{
    m_manager->doNav(PageManager::NavGlobalArm);
}

void HomePageGlobal::onBtnDisarmAllClicked()
{
    m_manager->doNav(PageManager::NavGlobalDisarm);
    emit globalDisarmInProgress(true);
}

void HomePageGlobal::onEnter()
{
    emit onEnterHomePageGlobal();
}

void HomePageGlobal::setup()
{
    for (int n = 1; n <= ButtonCount; ++n) {
        secpanel::Partition* partition = m_manager->partition(n);
        if (!partition)
            continue;
        for (auto signal : {&secpanel::Partition::busyChanged, &secpanel::Partition::alarmChanged,
                            &secpanel::Partition::alarmMemoryChanged, &secpanel::Partition::readyStatusChanged})
            connect(partition, signal, this, &HomePageGlobal::setButtonStatus, Qt::UniqueConnection);
        connect(partition, &secpanel::Partition::stateChanged, this, &HomePageGlobal::setButtonStatus,
                Qt::UniqueConnection);
        connect(partition, &secpanel::Partition::delayChanged, this, &HomePageGlobal::setButtonStatus,
                Qt::UniqueConnection);
        // A new name alone leaves the buttons' looks and the blink as they are.
        connect(partition, &secpanel::Partition::labelChanged, this, &HomePageGlobal::showCaptions,
                Qt::UniqueConnection);
        connect(partition, &secpanel::Partition::partitionArmStateChangedToDisarmWithIndex, this,
                &HomePageGlobal::partitionArmStateChangedToDisarmWithIndex, Qt::UniqueConnection);
    }
    for (QWidget* child : findChildren<QWidget*>())
        child->setFocusPolicy(Qt::NoFocus);
}

void HomePageGlobal::setNavButtons(const QVector<NavItem>&)
{
    setButtonStatus();
}

void HomePageGlobal::retranslate()
{
    m_temperatures->retranslate("HomePageGlobalClass");
    m_ui->m_btnArmAll->setText(QString());
}
