/*
 * A drill-down menu over a tree of LabelData nodes that retranslate() builds. The root holds
 * Partitions, Zones and Outputs groups and three system labels, and each partition's outputs sit
 * in a group of their own. showNode() turns a node's children into two-line buttons and remembers
 * that node as current. A click opens a group or loads a leaf into a shared LabelEditPage created
 * on first use. After a save only the clicked button is refreshed; BACK climbs through
 * parentNode() to the root and then leaves the page.
 */
#include "screens/programming/LabelsPage.h"

#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "screens/programming/LabelData.h"
#include "screens/programming/LabelEditPage.h"
#include "screens/status/ScreensLog.h"
#include "secpanel/LabelLayout.h"

namespace {

// Id, type and index of group nodes; isGroup() tests for the negative type.
constexpr int NoId = -1;
constexpr int ZoneLabelId = 1;
constexpr int FirstPartitionLabelId = 100;
// Partition p gets id 100+p, and each output gets 200 plus its partition number.
constexpr int FirstOutputLabelId = 200;
constexpr int FireZoneLabelId = 65;
constexpr int FailedToArmLabelId = 66;
constexpr int AlarmWhileArmedLabelId = 67;

// A label on its button's one line.
QString label(int type, int index)
{
    const Settings* settings = Settings::instance();
    // Empty text when there is no settings object.
    return settings ? secpanel::LabelLayout::oneLine(settings->label(type, index)) : QString();
}

QString withLabel(const QString& name, int type, int index)
{
    return name + QLatin1Char('\n') + label(type, index);
}

// A single "&" would be taken as a shortcut marker and not shown.
QString shown(QString text)
{
    // Example: "R&D" becomes "R&&D".
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

// Two-line buttons, the name over the label, in the small font.
LabelsPage::LabelsPage(PageManager* manager, QWidget* parent)
    : ButtonPage(manager, parent, QStringLiteral("LargeButton { font: 15px; }"))
{
    setObjectName(QStringLiteral("LabelsPage"));
    // Starts with an empty title; the back action calls moveUp().
    setTitle(QString(), SLOT(moveUp()));
    retranslate();
    // moveUp() emits back at the root, and this hands it to the page manager.
    connect(this, &ButtonPage::back, manager, [manager] { manager->back(); });
}

LabelsPage::~LabelsPage()
{
    // Deleting the root deletes the whole tree.
    delete m_root;
    delete m_editor;
}

void LabelsPage::retranslate()
{
    // The old tree is deleted first; m_current pointed into it and is reset below.
    delete m_root;
    m_root = new LabelData(tr("Labels"), NoId, NoId, NoId);
    auto* partitions = new LabelData(tr("Partitions"), NoId, NoId, NoId, m_root);
    auto* zones = new LabelData(tr("Zones"), NoId, NoId, NoId, m_root);
    auto* outputs = new LabelData(tr("Outputs"), NoId, NoId, NoId, m_root);
    new LabelData(withLabel(tr("Fire Zone"), Settings::FireZoneLabel, 0), FireZoneLabelId, Settings::FireZoneLabel, 0,
                  m_root);
    new LabelData(withLabel(tr("Alarm While Armed"), Settings::AlarmWhenArmedLabel, 0), AlarmWhileArmedLabelId,
                  Settings::AlarmWhenArmedLabel, 0, m_root);
    new LabelData(withLabel(tr("Failed to Arm"), Settings::FailedToArmLabel, 0), FailedToArmLabelId,
                  Settings::FailedToArmLabel, 0, m_root);
    // For each partition: its own label leaf under Partitions, and under Outputs a group holding
    // that partition's outputs.
    for (int p = 1; p <= Settings::MaxPartitions; ++p) {
        new LabelData(withLabel(tr("Partition %1").arg(p), Settings::PartitionLabel, p), FirstPartitionLabelId + p,
                      Settings::PartitionLabel, p, partitions);
        auto* group = new LabelData(tr("Partition %1").arg(p), NoId, NoId, NoId, outputs);
        for (int o = 1; o <= Settings::OutputsPerPartition; ++o) {
            // Output indices run across partitions: with 4 outputs per partition, partition 2's
            // third output is (2-1)*4+3 = 7.
            const int index = (p - 1) * Settings::OutputsPerPartition + o;
            new LabelData(withLabel(tr("Output %1").arg(o), Settings::OutputLabel, index), FirstOutputLabelId + p,
                          Settings::OutputLabel, index, group);
        }
    }
    // Zone leaves are numbered from 1 to MaxZones.
    for (int z = 1; z <= Settings::MaxZones; ++z)
        new LabelData(withLabel(tr("Zone %1").arg(z), Settings::ZoneLabel, z), ZoneLabelId, Settings::ZoneLabel, z,
                      zones);

    m_current = nullptr;
    showNode(m_root);
    // The editor exists only after a leaf has been opened.
    if (m_editor)
        m_editor->updateLanguage();
}

QString LabelsPage::buttonText(const LabelData* node)
{
    // A group shows its name over an empty line; a leaf its name over the
    // label as it stands now, not as it stood when the tree was built.
    if (node->isGroup() || !node->title().isEmpty())
        return shown(node->name() + QLatin1Char('\n') + label(node->labelType(), node->index()));
    // A leaf with an empty title shows only its label.
    return shown(label(node->labelType(), node->index()));
}

void LabelsPage::showNode(LabelData* node)
{
    if (!node)
        return;
    m_current = node;
    QList<ButtonDef> items;
    // Buttons are built in child order, so a button's id plus m_first is its child's index.
    for (const LabelData* child : node->children())
        items.append(ButtonDef{buttonText(child)});
    setTitle(node->title());
    buildButtons(items);
}

void LabelsPage::btnClicked(int id)
{
    if (!m_current)
        return;
    // An id, or a sum, that falls outside the children is ignored.
    const int index = m_first + id;
    if (id < 0 || index < 0 || index >= m_current->children().size())
        return;
    LabelData* child = m_current->children().at(index);
    // Kept so refreshBtn() can find the same button after a save.
    m_clicked = id;
    // A node with children opens in place; only a childless node goes to the editor.
    if (!child->children().isEmpty()) {
        showNode(child);
        return;
    }
    if (!m_editor) {
        // No parent widget, so the editor is a window of its own; it is connected only once, when
        // created.
        m_editor = new LabelEditPage(m_manager, nullptr);
        connect(m_editor, &LabelEditPage::saved, this, &LabelsPage::refreshBtn);
    }
    // The label id is passed only for the editor's log.
    m_editor->setLabel(child->labelType(), child->labelId(), child->index());
    m_editor->setVisible(true);
}

void LabelsPage::refreshBtn()
{
    if (!m_current)
        return;
    // The same child lookup as btnClicked(), using the button id stored there.
    const int index = m_first + m_clicked;
    if (m_clicked < 0 || index < 0 || index >= m_current->children().size())
        return;
    LabelData* child = m_current->children().at(index);
    // The label the settings object holds: a label the panel model would
    // not send stays as it was.
    child->setTitle(withLabel(child->name(), child->labelType(), child->index()));
    setItemText(index, shown(child->title()));
}

void LabelsPage::moveUp()
{
    // Below the root this climbs one level; at the root the page emits back.
    if (m_current && m_current->parentNode()) {
        qCDebug(lcScreens, "Labels move up");
        showNode(m_current->parentNode());
        return;
    }
    qCDebug(lcScreens, "Labels done");
    emit back();
}

void LabelsPage::onExit()
{
    // Deleting null does nothing, and the next click on a leaf creates a new editor.
    delete m_editor;
    m_editor = nullptr;
}
