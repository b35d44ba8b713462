// Label writes to the panel, the user-label read and label broadcasts.

#include "secpanel/KivoPanel.h"

#include "kivo/ConfigurationSet.h"
#include "secpanel/KivoLabels.h"
#include "secpanel/KivoPartition.h"
#include "secpanel/KivoZone.h"
#include "secpanel/LabelLayout.h"
#include "secpanel/SecpanelLog.h"

namespace secpanel {

namespace {

// Longest label of a plain label write, in characters.
constexpr int LabelLength = 28;
// An indexed label write is given the panel's field in bytes; the label
// goes as UTF-16.
constexpr int BytesPerCharacter = 2;

// The label id of an indexed write of a zone's label (the index is the
// zone).
constexpr int ZoneLabelId = 1;

// Configuration sections of the label broadcasts.
enum LabelSection {
    ZoneLabels = 209,
    FireLabel = 210,
    PartitionLabels = 211,
    OutputLabels = 212,
    CoLabel = 213,
    Label66 = 214,
    Label67 = 215,
    UserLabels = 217,
};

// Kinds of Panel::labelChangedFromPanel.
enum LabelKind { ZoneKind = 0, PartitionKind = 1, OutputKind = 2, FireKind = 3, Label67Kind = 4, Label66Kind = 5,
                 UserKind = 6 };

constexpr int MaxOutputIndex = 32;

} // namespace

bool KivoPanel::writeLabel(int id, const QString& text, QObject* receiver, const char* slot)
{
    const Activity* installer = installerActivity();
    if (!installer || installer->state == Activity::Idle)
        return false;
    return m_app->configurationSet->writeConfiguration(true, {0, id}, -1, -1, 0,
                                                       {KivoLabels::labelBytes(text, LabelLength)}, receiver, slot);
}

// The index is appended only when positive, so index 0 writes to the same {0, id} section as
// writeLabel, and the text goes out as one item of maxBytes / 2 characters. The write is refused
// while no installer activity exists or it is Idle, and on a failed write nothing local changes.
bool KivoPanel::writeIndexedLabel(int id, int index, const QString& text, int maxBytes, QObject* receiver,
                                  const char* slot)
{
    const Activity* installer = installerActivity();
    if (!installer || installer->state == Activity::Idle)
        return false;
    QVector<int> sections{0, id};
    if (index > 0)
        sections.append(index);
    // A field of 32 bytes gives 16 characters; an odd field of 33 bytes rounds down to 16 too.
    const int length = maxBytes / BytesPerCharacter;
    if (!m_app->configurationSet->writeConfiguration(false, sections, -1, -1, 0,
                                                     {KivoLabels::labelBytes(text, length)}, receiver, slot))
        return false;
    // The panel keeps the label without broadcasting it: the zone or the
    // partition shows it from now on as the panel holds it, as the keypad's
    // settings do.
    const QString held = LabelLayout::held(text, length);
    // Only label id 1 with index 1 up to the smaller of MaxZones and the zone count reaches a
    // zone, as m_zones[index - 1]. A partition label id maps one past FirstPartitionLabelId, so
    // FirstPartitionLabelId + 2 updates m_partitions[1]. Any other id updates nothing local but
    // still returns true.
    if (id == ZoneLabelId && index >= 1 && index <= std::min<qint64>(MaxZones, m_zones.size())) {
        // Entries that are not a KivoZone cast to null and are skipped.
        if (auto* zone = qobject_cast<KivoZone*>(m_zones.at(index - 1)))
            zone->updateLabel(held);
    } else if (id > KivoLabels::FirstPartitionLabelId
               && id <= KivoLabels::FirstPartitionLabelId + std::min<qint64>(MaxPartitions, m_partitions.size())) {
        if (auto* partition = qobject_cast<KivoPartition*>(m_partitions.at(id - KivoLabels::FirstPartitionLabelId - 1)))
            partition->updateLabel(held);
    }
    return true;
}

void KivoPanel::setDefaultLabelSource(LabelDefaults* source)
{
    m_labels->setDefaultSource(source);
}

// Stricter than the label writes: they accept any non-Idle installer state, while defaulting needs
// Entered. Otherwise the result is whatever m_labels->restoreDefaults returns.
int KivoPanel::defaultLabels(QObject* receiver, const char* slot)
{
    const Activity* installer = installerActivity();
    if (!installer || installer->state != Activity::Entered) {
        qCWarning(lcSecpanel, "KivoPanel: labels are defaulted only in installer programming");
        return 0;
    }
    return m_labels->restoreDefaults(receiver, slot);
}

QString KivoPanel::fireLabel() const
{
    return m_labels->fireLabel();
}

QString KivoPanel::coLabel() const
{
    return m_labels->coLabel();
}

// The outcome arrives later through gotLabel; the label text itself comes in as a UserLabels
// section broadcast.
bool KivoPanel::requestUserLabel(int first, int count)
{
    return m_app->configurationSet->requestConfigBroadcast(UserLabels, first, count, this, SLOT(gotLabel(int)));
}

void KivoPanel::gotLabel(int result)
{
    if (result == 0)
        qCDebug(lcSecpanel, "gotUserLabelFromPanel Successfully");
    else
        qCWarning(lcSecpanel, "KivoPanel: user label read failed: %d", result);
    // Emitted on failure as well as success, so a listener cannot take it as proof that labels
    // arrived.
    emit gotUserLabelFromPanel();
}

void KivoPanel::labelSectionBroadcast(int section, int offset, const QVector<QByteArray>& data)
{
    // Item k stands for number offset + k; the walk ends at the section's
    // last number, and numbers below 1 name nothing.
    auto walk = [&](qint64 last, auto take) {
        for (int k = 0; k < data.size(); ++k) {
            const qint64 number = qint64(offset) + k;
            if (number > last)
                break;
            if (number < 1) {
                qCWarning(lcSecpanel, "KivoPanel: label broadcast %d names number %lld, dropped", section, number);
                continue;
            }
            QString text = KivoLabels::textFromPanel(data.at(k));
            take(int(number), text);
        }
    };
    // Only the first item is used and any further items are ignored; empty data does nothing.
    auto first = [&](auto take) {
        if (data.isEmpty())
            return;
        QString text = KivoLabels::textFromPanel(data.first());
        take(text);
    };

    switch (section) {
    case ZoneLabels:
        // The bound is the smaller of MaxZones and the zone count, so m_zones.at(number - 1) stays
        // in range even when fewer zones exist.
        walk(std::min<qint64>(MaxZones, m_zones.size()), [this](int number, QString& text) {
            if (auto* zone = qobject_cast<KivoZone*>(m_zones.at(number - 1)))
                zone->updateLabel(text);
            emit labelChangedFromPanel(ZoneKind, number, text);
        });
        break;
    case FireLabel:
        first([&](QString& text) {
            m_labels->setFireLabel(text);
            // Single-label sections report the broadcast's offset as the number, not an item
            // position.
            emit labelChangedFromPanel(FireKind, offset, text);
        });
        break;
    case PartitionLabels:
        walk(std::min<qint64>(MaxPartitions, m_partitions.size()), [this](int number, QString& text) {
            if (auto* partition = qobject_cast<KivoPartition*>(m_partitions.at(number - 1)))
                partition->updateLabel(text);
            emit labelChangedFromPanel(PartitionKind, number, text);
        });
        break;
    case OutputLabels:
        walk(MaxOutputIndex,
             [this](int index, QString& text) { emit labelChangedFromPanel(OutputKind, index, text); });
        break;
    case CoLabel:
        // The CO label is stored but, unlike the fire label, no labelChangedFromPanel is emitted
        // for it.
        first([this](QString& text) { m_labels->setCoLabel(text); });
        break;
    case Label66:
        first([&](QString& text) { emit labelChangedFromPanel(Label66Kind, offset, text); });
        break;
    case Label67:
        first([&](QString& text) { emit labelChangedFromPanel(Label67Kind, offset, text); });
        break;
    case UserLabels:
        // User numbers are bounded only by MaxUsers, as no local user objects are indexed.
        walk(MaxUsers, [this](int user, QString& text) { emit labelChangedFromPanel(UserKind, user, text); });
        break;
    // Sections not named above, including numbers above 208 that are not label sections, are
    // ignored.
    default:
        break;
    }
}

} // namespace secpanel
