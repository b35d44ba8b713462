/*
 * Edits a week of times one day at a time. m_times holds seven entries, Sunday first, indexed by
 * day % 7, so Qt::Sunday (7) maps to 0 and Monday (1) to 1; an invalid QTime is a day switched
 * off. selectDay stores the shown day before showing the next one. save stores the current day and
 * hands the whole vector to the auto-arm or late-to-open command. The stacked widget's index
 * decides whether ENABLE or DISABLE is offered.
 */
#include "screens/programming/AutoArmTimePage.h"

#include "app/commands/AutoArmTimeSetCmd.h"
#include "app/commands/LateToOpenTimeSetCmd.h"
#include "app/framework/PageManager.h"
#include "platform/SystemClock.h"
#include "ui_AutoArmTimePage.h"

#include <QButtonGroup>
#include <QLocale>

namespace {

// EnablePage is shown while the day is off, offering ENABLE; DisablePage is shown while it is on,
// next to the visible time editor.
enum StackPage { EnablePage = 0, DisablePage = 1 };

} // namespace

AutoArmTimePage::AutoArmTimePage(PageManager* manager, QWidget* parent, bool autoArm)
    : Page(manager, parent, true)
    , m_ui(new Ui::AutoArmTimePageClass)
    , m_days(new QButtonGroup(this))
    , m_autoArm(autoArm)
{
    m_ui->setupUi(this);
    // Starts on the page that goes with a switched-on day, matching the time editor, which is
    // still visible here.
    m_ui->m_stkTimeLayout->setCurrentIndex(DisablePage);
    connectBeeps();
    m_ui->m_time->setMode(true);
    m_ui->m_time->setDateTime(SystemClock::now());

    m_days->setExclusive(true);
    // The button ids are Qt day numbers, so idClicked hands selectDay the day number directly.
    m_days->addButton(m_ui->m_btnSun, Qt::Sunday);
    m_days->addButton(m_ui->m_btnMon, Qt::Monday);
    m_days->addButton(m_ui->m_btnTue, Qt::Tuesday);
    m_days->addButton(m_ui->m_btnWed, Qt::Wednesday);
    m_days->addButton(m_ui->m_btnThu, Qt::Thursday);
    m_days->addButton(m_ui->m_btnFri, Qt::Friday);
    m_days->addButton(m_ui->m_btnSat, Qt::Saturday);
    connect(m_days, &QButtonGroup::idClicked, this, &AutoArmTimePage::selectDay);

    connect(m_ui->m_btnDisable, &QPushButton::clicked, this, &AutoArmTimePage::disable);
    connect(m_ui->m_btnEnable, &QPushButton::clicked, this, &AutoArmTimePage::enable);
    connect(m_ui->m_btnSave, &QPushButton::clicked, this, &AutoArmTimePage::save);
    connect(m_ui->m_title, &TitleBar::back, this, &AutoArmTimePage::goBack);
    retranslate();
}

AutoArmTimePage::~AutoArmTimePage() = default;

void AutoArmTimePage::onEnter()
{
    // Guarantees seven entries even when setTimes was never called; resize keeps the existing
    // times and adds invalid ones, which are switched-off days.
    m_times.resize(Days);
}

void AutoArmTimePage::retranslate()
{
    m_ui->retranslateUi(this);
    m_ui->m_title->setTitle(m_autoArm ? tr("AUTOARM TIME") : tr("LATE TO OPEN TIME"));
    m_ui->m_title->retranslateBackButton();
    m_ui->m_time->refresh();
    m_ui->m_time->setMode(true);
    const QLocale locale;
    // Qt::Monday is 1 and Qt::Sunday is 7, so this loop reaches all seven buttons.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        m_days->button(day)->setText(locale.dayName(day, QLocale::ShortFormat));
}

void AutoArmTimePage::setTimes(const QVector<QTime>& times)
{
    m_times = times;
    // A shorter list from the panel is padded with switched-off days; a longer one is cut to
    // seven.
    m_times.resize(Days);
    showDay();
}

void AutoArmTimePage::selectDay(int id)
{
    storeDay();
    m_day = id;
    showDay();
}

void AutoArmTimePage::enable()
{
    m_ui->m_time->show();
    m_ui->m_stkTimeLayout->setCurrentIndex(DisablePage);
}

void AutoArmTimePage::disable()
{
    m_ui->m_time->hide();
    m_ui->m_stkTimeLayout->setCurrentIndex(EnablePage);
}

void AutoArmTimePage::save()
{
    storeDay();
    // The cast gives both branches of the conditional the common type GeneralCmd*.
    GeneralCmd* command = m_autoArm ? static_cast<GeneralCmd*>(new AutoArmTimeSetCmd(m_manager, m_times, this))
                                    : new LateToOpenTimeSetCmd(m_manager, m_times, this);
    // The command deletes itself once complete; the page closes only on success, so otherwise the
    // edits stay on screen.
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    connect(command, &GeneralCmd::succeeded, this, &QWidget::close);
    command->execute();
}

void AutoArmTimePage::goBack()
{
    exitPageActivity();
    close();
}

// The page may be hidden while the panel's schedule is filled in, so the
// editor's own flag tells whether the day is switched on.
void AutoArmTimePage::storeDay()
{
    m_times.resize(Days);
    // Example: m_day 7 (Sunday) writes index 0, and m_day 3 (Wednesday) writes index 3.
    m_times[m_day % Days] = m_ui->m_time->isHidden() ? QTime() : m_ui->m_time->dateTime().time();
}

void AutoArmTimePage::showDay()
{
    // The group is exclusive, so checking this button unchecks the day shown before.
    m_days->button(m_day)->setChecked(true);
    const QTime time = m_times.value(m_day % Days);
    if (!time.isValid()) {
        disable();
        return;
    }
    // With today's date: a date-time with a null date is invalid, and
    // stepping it would stay invalid, blank the field and store the day as
    // switched off.
    m_ui->m_time->setDateTime(QDateTime(SystemClock::now().date(), time));
    enable();
}
