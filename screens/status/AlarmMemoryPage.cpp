#include "screens/status/AlarmMemoryPage.h"

#include "app/framework/PageManager.h"
#include "app/framework/TextFit.h"
#include "screens/status/AlarmLabel.h"
#include "screens/status/ScreensLog.h"
#include "secpanel/AlarmMemory.h"
#include "secpanel/CurPartition.h"
#include "secpanel/Panel.h"
#include "secpanel/Zone.h"
#include "ui_AlarmMemoryPage.h"

namespace {

// Entries from here to the first zone name nothing.
constexpr int FirstUnusedEntry = 26;
constexpr int LastAlarmType = 255;
// The least size of an entry's text: a label line of the widest letters
// fits the box at a few pixels under the full size.
constexpr int LeastAlarmPx = 18;

bool isActive(const secpanel::Activity* activity)
{
    return activity && activity->state != secpanel::Activity::Idle;
}

} // namespace

AlarmMemoryPage::AlarmMemoryPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_ui(new Ui::AlarmMemoryPageClass)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("AlarmMemoryPage"));
    connectBeeps();
    connect(m_ui->m_title, &TitleBar::back, manager, [manager] { manager->back(); });
    connect(m_ui->m_btnLeft, &QAbstractButton::clicked, this, &AlarmMemoryPage::previous);
    connect(m_ui->m_btnRight, &QAbstractButton::clicked, this, &AlarmMemoryPage::next);
    connect(manager->panel(), &secpanel::Panel::fireAlarmDataNotification, this,
            &AlarmMemoryPage::processFireAlarmDataNotification);
    connect(manager->panel(), &secpanel::Panel::coAlarmDataNotification, this,
            &AlarmMemoryPage::processCoAlarmDataNotification);
    // The page goes when the panel leaves the alarm memory mode of the
    // current partition, whichever partition that is: the binding made now
    // (when only the panel's system partition exists) moves with every
    // change of partition.
    connect(manager->curPartition(), &secpanel::CurPartition::partitionChanged, this,
            &AlarmMemoryPage::bindAlarmMemory);
    bindAlarmMemory();
    retranslate();
}

AlarmMemoryPage::~AlarmMemoryPage() = default;

void AlarmMemoryPage::bindAlarmMemory()
{
    disconnect(m_exitBinding);
    if (secpanel::AlarmMemory* memory = m_manager->curPartition()->alarmMemory())
        m_exitBinding = connect(memory, &secpanel::Activity::exited, this, &QWidget::close);
}

void AlarmMemoryPage::retranslate()
{
    m_ui->m_title->setTitle(tr("ALARM HISTORY"));
    m_ui->m_title->retranslateBackButton();
}

void AlarmMemoryPage::onEnter()
{
    qCDebug(lcScreens, "[fn] - %s", "virtual void AlarmMemoryPage::onEnter()");
    m_forward = true;
    next();
}

void AlarmMemoryPage::onExit()
{
    secpanel::AlarmMemory* memory = m_manager->curPartition()->alarmMemory();
    if (isActive(memory))
        memory->exit(nullptr, nullptr);
    m_manager->setHomeTimeout(-1);
}

bool AlarmMemoryPage::onBack(bool)
{
    if (m_manager->panel()->isGlobalKeypad())
        return exitPageActivity();
    return false;
}

QString AlarmMemoryPage::shownText() const
{
    return m_ui->m_lblAlarm->text();
}

// The page shows the entry it last stepped over, so a change of direction
// first steps over the shown entry once more.
void AlarmMemoryPage::next()
{
    secpanel::AlarmMemory* memory = m_manager->curPartition()->alarmMemory();
    QString text;
    if (memory) {
        if (!m_forward && memory->hasNext())
            memory->next();
        m_ui->m_btnLeft->setEnabled(memory->hasPrevious());
        if (memory->hasNext())
            text = entryText(memory->next());
        m_ui->m_btnRight->setEnabled(memory->hasNext());
    } else {
        m_ui->m_btnLeft->setEnabled(false);
        m_ui->m_btnRight->setEnabled(false);
    }
    TextFit::show(m_ui->m_lblAlarm, text, LeastAlarmPx);
    m_forward = true;
}

void AlarmMemoryPage::previous()
{
    secpanel::AlarmMemory* memory = m_manager->curPartition()->alarmMemory();
    QString text;
    if (memory) {
        if (m_forward && memory->hasPrevious())
            memory->previous();
        m_ui->m_btnRight->setEnabled(memory->hasNext());
        if (memory->hasPrevious())
            text = entryText(memory->previous());
        m_ui->m_btnLeft->setEnabled(memory->hasPrevious());
    } else {
        m_ui->m_btnLeft->setEnabled(false);
        m_ui->m_btnRight->setEnabled(false);
    }
    TextFit::show(m_ui->m_lblAlarm, text, LeastAlarmPx);
    m_forward = false;
}

void AlarmMemoryPage::rewind()
{
    if (secpanel::AlarmMemory* memory = m_manager->curPartition()->alarmMemory())
        memory->toFront();
    m_forward = true;
    next();
}

void AlarmMemoryPage::processFireAlarmDataNotification(int active)
{
    qCDebug(lcScreens, "Fire bell silenced = %d", active);
    m_fireBellSilenced = active != 0;
    rewind();
}

void AlarmMemoryPage::processCoAlarmDataNotification(int active)
{
    qCDebug(lcScreens, "CO bell silenced = %d", active);
    m_coBellSilenced = active != 0;
    rewind();
}

QString AlarmMemoryPage::entryText(int entry) const
{
    if (entry == FireAlarm || entry == CoAlarm) {
        const bool fire = entry == FireAlarm;
        const QString label = fire ? m_manager->panel()->fireLabel() : m_manager->panel()->coLabel();
        QString text = AlarmLabel::lines(label);
        if (fire ? m_fireBellSilenced : m_coBellSilenced)
            text += tr("Bell Silenced");
        return text;
    }
    if (entry == 24 || entry == 25)
        return QString();
    if ((entry >= 0 && entry < FirstUnusedEntry) || entry == LastAlarmType)
        return PageManager::alarmText(entry);
    // Between the alarm types and the first zone, and below 0, an entry
    // names nothing: it is not taken for a zone of a negative number.
    if (entry < 0 || entry < LastAlarmType) {
        qCWarning(lcScreens, "AlarmMemoryPage: alarm memory entry %d names no alarm, shown empty", entry);
        return QString();
    }

    const int zone = entry - ZoneOffset;
    QString text;
    for (const secpanel::Zone* candidate : m_manager->curPartition()->zones()) {
        if (!candidate || candidate->number != zone)
            continue;
        text = AlarmLabel::lines(candidate->label());
        qCDebug(lcScreens, "current zone-label in two lines=\n%s", qPrintable(text));
    }
    if (text.trimmed().isEmpty())
        text = tr("Zone %1").arg(zone);
    return text;
}
