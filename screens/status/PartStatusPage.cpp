#include "screens/status/PartStatusPage.h"

#include "app/commands/PartitionSwitchCmd.h"
#include "app/framework/LargeButton.h"
#include "app/framework/PageManager.h"
#include "app/framework/TextFit.h"
#include "app/framework/TitleBar.h"
#include "screens/status/HomePageA.h"
#include "secpanel/LabelLayout.h"
#include "secpanel/Panel.h"
#include "secpanel/Partition.h"

#include <QButtonGroup>

namespace {

constexpr int MaxPartitions = 8;
constexpr int StateTexts = 12;   // the engineer reset text is not a state
constexpr const char* Context = "PartStatusPage";

// The state texts of the classic home page's table, marked here under
// this page's own context so that they are translated for it.
[[maybe_unused]] const char* const kStateTexts[] = {
    QT_TRANSLATE_NOOP("PartStatusPage", "Stay Armed"),
    QT_TRANSLATE_NOOP("PartStatusPage", "Away Armed"),
    QT_TRANSLATE_NOOP("PartStatusPage", "Night Armed"),
    QT_TRANSLATE_NOOP("PartStatusPage", "Armed, No Delay"),
    QT_TRANSLATE_NOOP("PartStatusPage", "Stay Armed, No Delay"),
    QT_TRANSLATE_NOOP("PartStatusPage", "Away Armed, No Delay"),
    QT_TRANSLATE_NOOP("PartStatusPage", "Night Armed, No Delay"),
    QT_TRANSLATE_NOOP("PartStatusPage", "Ready to Arm"),
    QT_TRANSLATE_NOOP("PartStatusPage", "Secure or Arm"),
    QT_TRANSLATE_NOOP("PartStatusPage", "Not Ready"),
    QT_TRANSLATE_NOOP("PartStatusPage", "Walk Test"),
};

} // namespace

PartStatusPage::PartStatusPage(PageManager* manager, QWidget* parent)
    : ButtonPage(manager, parent, QStringLiteral("LargeButton { font: 15px; }"))
{
    setObjectName(QStringLiteral("PartStatusPage"));
    // A key holds a name's two lines and the state below them: the caption
    // shrinks to the legible size before a line is shortened.
    for (LargeButton* key : findChildren<LargeButton*>())
        key->setMinCaptionPx(TextFit::LegiblePx);
    retranslate();
    // After ButtonPage's own connection, which has already left the page.
    connect(findChild<TitleBar*>(QStringLiteral("m_title")), &TitleBar::back, this, &PartStatusPage::backhometPart);
    connect(m_group, &QButtonGroup::idClicked, this, &PartStatusPage::selectPart);
    connect(m_manager->panel(), &secpanel::Panel::partStatusReady, this, &PartStatusPage::setStatus);
}

void PartStatusPage::retranslate()
{
    setTitle(tr("PARTITION STATUS & SELECT"));
    // The partitions' state lines in the new language, once they are shown.
    if (!m_group->buttons().isEmpty())
        setStatus();
}

void PartStatusPage::setup()
{
    for (int n = 1; n <= MaxPartitions; ++n) {
        secpanel::Partition* partition = m_manager->partition(n);
        if (!partition)
            continue;
        connect(partition, &secpanel::Partition::stateChanged, this, &PartStatusPage::setStatus,
                Qt::UniqueConnection);
        connect(partition, &secpanel::Partition::delayChanged, this, &PartStatusPage::setStatus,
                Qt::UniqueConnection);
        connect(partition, &secpanel::Partition::labelChanged, this, &PartStatusPage::setStatus,
                Qt::UniqueConnection);
    }
}

void PartStatusPage::setStatus()
{
    secpanel::Partition::retranslateStateNames();
    QList<ButtonDef> items;
    for (int n = 1; n <= MaxPartitions; ++n) {
        const secpanel::Partition* partition = m_manager->partition(n);
        if (!partition)
            continue;
        QString name = secpanel::LabelLayout::twoLines(partition->label());
        if (name.isEmpty())
            name = tr("Partition ") + QString::number(n);
        else
            // A label is the panel's plain text: an '&' is shown, never taken
            // for a shortcut mark.
            name.replace(QLatin1Char('&'), QLatin1String("&&"));
        ButtonDef item;
        if (partition->isValid()) {
            const int state = partition->status().armState;
            item.text = QStringLiteral("%1\n%2").arg(
                name, state < StateTexts ? HomePageA::stateText(state, Context) : QString());
        } else {
            // Nothing reported yet: the name only, and no switch to it.
            item.text = name;
            item.disabled = true;
        }
        items.append(item);
    }
    buildButtons(items);
}

void PartStatusPage::selectPart(int index)
{
    // Sent also for a partition this keypad does not know (a partition
    // function key may name one): the panel's answer decides.
    auto* command = new PartitionSwitchCmd(m_manager, quint8(index + 1), this);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    connect(command, &GeneralCmd::succeeded, this, &PartStatusPage::setGoHome);
    command->execute();
}

void PartStatusPage::backhometPart()
{
    secpanel::Panel* panel = m_manager->panel();
    const quint8 target = panel->isGlobalKeypad() ? 0 : quint8(panel->currentPartition()->number());
    auto* command = new PartitionSwitchCmd(m_manager, target, this);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    // The popup of this command is then the top page.
    PageManager* manager = m_manager;
    connect(command, &GeneralCmd::succeeded, manager, [manager] { manager->back(); });
    command->execute();
}

void PartStatusPage::setGoHome()
{
    m_manager->goHome(false);
}
