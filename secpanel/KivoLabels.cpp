/*
 * Holds the partition, zone, user and output labels and the fire and CO labels. They are loaded
 * from an INI settings file when the panel signals ready and saved a delay after the last change.
 * fitToModel sizes every list to the panel's model and fills new slots with defaults from the
 * LabelDefaults source, sending all but user labels to the panel. Output labels form one flat
 * list, with the current partition's output count per partition. A save writes a temporary file
 * beside the label file and renames it over; a label file that cannot be admitted or read keeps
 * the labels in memory only.
 */
#include "secpanel/KivoLabels.h"

#include "kivo/KivoDataStream.h"
#include "platform/RegularFile.h"
#include "platform/RootPath.h"
#include "platform/StoreFile.h"
#include "secpanel/LabelDefaults.h"
#include "secpanel/LabelLayout.h"
#include "secpanel/Output.h"
#include "secpanel/Panel.h"
#include "secpanel/SecpanelLog.h"
#include "secpanel/SecpanelTiming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace secpanel {

namespace {

// Label ids on the panel side.
constexpr int FireLabelId = 65;
constexpr int CoLabelId = 100;

// The temporary file is the label file's name with this prefix in the same directory, so the
// rename that replaces the label file stays within one directory.
const QString FileSuffix = QStringLiteral("_LBL");
const QString TempPrefix = QStringLiteral("~");

// An INI array's group name and the key of each of its elements, as QSettings arrays take them.
struct ArrayKeys
{
    const char* array;
    const char* element;
};
constexpr ArrayKeys PartitionKeys{"partLabels", "partLabel"};
constexpr ArrayKeys ZoneKeys{"zoneLabels", "zoneLabel"};
constexpr ArrayKeys UserKeys{"userLabels", "userLabel"};
constexpr ArrayKeys OutputKeys{"outputLabels", "outputLabel"};
const QString FireKey = QStringLiteral("fireLabel");
const QString CoKey = QStringLiteral("coLabel");

// Reads one array of the file, never more entries than the model has.
QVector<QString> readArray(QSettings& file, const ArrayKeys& keys, int limit)
{
    // beginReadArray gives the stored count, which is 0 when the array is absent. A count above
    // the model's is cut, and one below zero gives an empty list.
    int size = file.beginReadArray(QLatin1String(keys.array));
    if (size > limit) {
        qCWarning(lcSecpanel, "KivoLabels: %s holds %d entries, the model %d; the rest is dropped", keys.array,
                  size, limit);
        size = limit;
    }
    QVector<QString> labels(std::max(size, 0));
    for (int i = 0; i < labels.size(); ++i) {
        file.setArrayIndex(i);
        labels[i] = file.value(QLatin1String(keys.element)).toString();
    }
    file.endArray();
    return labels;
}

void writeArray(QSettings& file, const ArrayKeys& keys, const QVector<QString>& labels)
{
    file.beginWriteArray(QLatin1String(keys.array), labels.size());
    for (int i = 0; i < labels.size(); ++i) {
        file.setArrayIndex(i);
        file.setValue(QLatin1String(keys.element), labels.at(i));
    }
    file.endArray();
}

// An index out of range, including the -1 outputIndex returns, yields an empty string. The qint64
// parameter lets callers form n - 1 without overflow.
QString entry(const QVector<QString>& labels, qint64 index)
{
    return index >= 0 && index < labels.size() ? labels.at(int(index)) : QString();
}

// The file a save writes whole before renaming it over the label file.
QString temporaryFile(const QString& target)
{
    const QFileInfo info(target);
    return info.absolutePath() + QLatin1Char('/') + TempPrefix + info.fileName();
}

// An out-of-range index stores nothing and returns false, so the setters then schedule no save.
bool store(QVector<QString>& labels, qint64 index, const QString& text)
{
    if (index < 0 || index >= labels.size())
        return false;
    labels[int(index)] = text;
    return true;
}

} // namespace

// Loading waits for the panel's ready signal, since the sizes the lists are cut to come from the
// panel's model.
KivoLabels::KivoLabels(Panel* panel)
    : QObject(panel)
    , m_panel(panel)
    , m_saveTimer(new QTimer(this))
{
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(timing::LabelSaveDelayMs);
    connect(m_saveTimer, &QTimer::timeout, this, &KivoLabels::save);
    connect(panel, &Panel::ready, this, &KivoLabels::load);
}

QString KivoLabels::fileName()
{
    return RootPath::settingsFile(FileSuffix);
}

void KivoLabels::setSaveDelay(int ms)
{
    m_saveTimer->setInterval(ms);
}

int KivoLabels::saveDueIn() const
{
    return m_saveTimer->isActive() ? m_saveTimer->remainingTime() : -1;
}

int KivoLabels::saveDelay() const
{
    return m_saveTimer->interval();
}

void KivoLabels::setDefaultSource(LabelDefaults* source)
{
    m_defaultSource = source;
}

// Taken from the current partition. With no current partition it is 0, which empties the output
// list and makes every output index -1.
int KivoLabels::outputsPerPartition() const
{
    const Partition* current = m_panel->currentPartition();
    return current ? current->outputs().size() : 0;
}

// With 4 outputs per partition, partition 2 output 3 is index 4 + 2 = 6. An index past the list
// also gives -1.
int KivoLabels::outputIndex(int partition, int n) const
{
    const int outputs = outputsPerPartition();
    if (partition < 1 || n < 1 || n > outputs)
        return -1;
    const qint64 index = qint64(partition - 1) * outputs + (n - 1);
    return index < m_outputLabels.size() ? int(index) : -1;
}

QString KivoLabels::partitionLabel(int n) const
{
    return entry(m_partitionLabels, qint64(n) - 1);
}

QString KivoLabels::zoneLabel(int n) const
{
    return entry(m_zoneLabels, qint64(n) - 1);
}

QString KivoLabels::outputLabel(int partition, int n) const
{
    return entry(m_outputLabels, outputIndex(partition, n));
}

QString KivoLabels::fireLabel() const
{
    return m_fireLabel;
}

QString KivoLabels::coLabel() const
{
    return m_coLabel;
}

// Restarting the single-shot timer folds a burst of changes into one save, a delay after the last
// change.
void KivoLabels::changed()
{
    m_saveTimer->start();
}

void KivoLabels::setPartitionLabel(int n, const QString& text)
{
    if (store(m_partitionLabels, qint64(n) - 1, text))
        changed();
}

void KivoLabels::setZoneLabel(int n, const QString& text)
{
    if (store(m_zoneLabels, qint64(n) - 1, text))
        changed();
}

void KivoLabels::setOutputLabel(int partition, int n, const QString& text)
{
    if (store(m_outputLabels, outputIndex(partition, n), text))
        changed();
}

// Fire and CO labels have no range to check, so every set schedules a save.
void KivoLabels::setFireLabel(const QString& text)
{
    m_fireLabel = text;
    changed();
}

void KivoLabels::setCoLabel(const QString& text)
{
    m_coLabel = text;
    changed();
}

// Existing entries are kept and excess ones cut. Only the slots added by the resize get defaults,
// which are empty without a source. Partition, zone and output defaults are written to the panel
// without a receiver; user labels stay local.
void KivoLabels::fitToModel()
{
    const int outputs = outputsPerPartition();
    const int partitions = m_panel->m_partitions.size();
    const int oldPartitions = m_partitionLabels.size();
    const int oldZones = m_zoneLabels.size();
    const int oldUsers = m_userLabels.size();
    const int oldOutputs = m_outputLabels.size();

    m_partitionLabels.resize(partitions);
    m_zoneLabels.resize(m_panel->m_zones.size());
    m_userLabels.resize(m_panel->m_users.size());
    m_outputLabels.resize(outputs * partitions);

    LabelDefaults* source = m_defaultSource;
    for (int k = oldPartitions; k < m_partitionLabels.size(); ++k) {
        m_partitionLabels[k] = source ? source->partitionDefault(k + 1) : QString();
        m_panel->writeLabel(FirstPartitionLabelId + k + 1, m_partitionLabels.at(k), nullptr, nullptr);
    }
    for (int k = oldZones; k < m_zoneLabels.size(); ++k) {
        m_zoneLabels[k] = source ? source->zoneDefault(k + 1) : QString();
        m_panel->writeLabel(k + 1, m_zoneLabels.at(k), nullptr, nullptr);
    }
    for (int k = oldUsers; k < m_userLabels.size(); ++k)
        m_userLabels[k] = source ? source->userDefault(k + 1) : QString();
    // With 4 outputs, slot 6 gets outputDefault(2, 3) and label id FirstOutputLabelId + 6. With 0
    // outputs the list is empty, so the division never sees zero.
    for (int k = oldOutputs; k < m_outputLabels.size(); ++k) {
        m_outputLabels[k] = source ? source->outputDefault(k / outputs + 1, k % outputs + 1) : QString();
        m_panel->writeLabel(FirstOutputLabelId + k, m_outputLabels.at(k), nullptr, nullptr);
    }
}

// admit decides m_inMemory first; an existing file that then fails to open sets it too, before
// QSettings ever reads the file.
void KivoLabels::load()
{
    const QString path = fileName();
    // A save runs to its end on this thread: what one left behind now was
    // left by a run that ended in its midst.
    StoreFile::removeLeftovers(path, temporaryFile(path), StoreFile::Labels);
    // Anything but a regular file of a store's size is set aside (and so no
    // longer exists) or, failing that, not read; nor is a file that cannot
    // be read. Either is never replaced: the labels then live in memory
    // until restart.
    m_inMemory = !StoreFile::admit(path, StoreFile::MaxBytes, StoreFile::Labels);
    // The file is opened only to test that it can be read, then closed again.
    QFile readable;
    if (!m_inMemory && QFileInfo::exists(path) && !RegularFile::open(readable, path)) {
        qCWarning(lcSecpanel, "KivoLabels: label file %s cannot be read; it is left as it is and the labels kept "
                              "until restart",
                  qPrintable(path));
        m_inMemory = true;
    }
    readable.close();
    // Restoring defaults also saves, which writes nothing while m_inMemory is set, so a file set
    // aside or unreadable is never replaced.
    if (m_inMemory || !QFileInfo::exists(path)) {
        if (!m_inMemory)
            qCDebug(lcSecpanel, "KivoLabels: No label file exists, defaulting labels");
        restoreDefaults(nullptr, nullptr);
        return;
    }

    qCDebug(lcSecpanel, "KivoLabels: Loading labels from %s", qPrintable(path));
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        qCWarning(lcSecpanel, "KivoLabels: label file %s is damaged; reading what it holds", qPrintable(path));
    const int partitions = m_panel->m_partitions.size();
    // Each list is cut to the model's size. fitToModel then pads short ones, and only those padded
    // entries go to the panel.
    m_partitionLabels = readArray(file, PartitionKeys, partitions);
    m_zoneLabels = readArray(file, ZoneKeys, m_panel->m_zones.size());
    m_userLabels = readArray(file, UserKeys, m_panel->m_users.size());
    m_outputLabels = readArray(file, OutputKeys, outputsPerPartition() * partitions);
    m_fireLabel = file.value(FireKey).toString();
    m_coLabel = file.value(CoKey).toString();
    fitToModel();
}

// Clearing first makes fitToModel treat every slot as new, so each one gets its default and is
// sent. Only the CO write reports to the receiver, and the return is 1 when that write was queued.
// The save runs at once, cancelling any delayed one.
int KivoLabels::restoreDefaults(QObject* receiver, const char* slot)
{
    m_partitionLabels.clear();
    m_zoneLabels.clear();
    m_userLabels.clear();
    m_outputLabels.clear();
    m_fireLabel = QString();
    m_coLabel = QString();
    fitToModel();

    m_fireLabel = m_defaultSource ? m_defaultSource->fireDefault() : QString();
    m_panel->writeLabel(FireLabelId, m_fireLabel, nullptr, nullptr);
    m_coLabel = m_defaultSource ? m_defaultSource->coDefault() : QString();
    const bool queued = m_panel->writeLabel(CoLabelId, m_coLabel, receiver, slot);

    save();
    emit defaulted();
    return queued ? 1 : 0;
}

// Stopping the timer first keeps a pending delayed save from repeating this one. In memory,
// nothing is written.
void KivoLabels::save()
{
    m_saveTimer->stop();
    if (m_inMemory)
        return;
    const QString target = fileName();
    const QFileInfo info(target);
    const QString temp = temporaryFile(target);

    // Written whole beside the label file, then renamed over it: a reader
    // never sees half a file, and a crash while writing leaves the old one.
    bool ok = QDir().mkpath(info.absolutePath()) && StoreFile::clearTemporary(temp, StoreFile::Labels);
    if (ok) {
        QSettings out(temp, QSettings::IniFormat);
        // Clearing drops anything QSettings picked up from the temporary path before the labels
        // are written.
        out.clear();
        writeArray(out, PartitionKeys, m_partitionLabels);
        writeArray(out, ZoneKeys, m_zoneLabels);
        writeArray(out, UserKeys, m_userLabels);
        writeArray(out, OutputKeys, m_outputLabels);
        out.setValue(FireKey, m_fireLabel);
        out.setValue(CoKey, m_coLabel);
        // sync writes the file, and only then does status report a write error.
        out.sync();
        ok = out.status() == QSettings::NoError;
    }
    // The rename runs only after a clean write. Any failure removes the temporary file and leaves
    // the label file as it was.
    ok = ok && std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) == 0;

    if (ok) {
        qCDebug(lcSecpanel, "KivoLabels: Labels saved to %s", qPrintable(target));
    } else {
        QFile::remove(temp);
        qCWarning(lcSecpanel, "KivoLabels: Failed to save labels");
    }
}

// The text is shaped by LabelLayout::sent with maxLength, then written as a UTF-16 string through
// KivoDataStream.
QByteArray KivoLabels::labelBytes(const QString& text, int maxLength)
{
    QByteArray bytes;
    kivo::Application::KivoDataStream(&bytes, QIODevice::WriteOnly).writeUtf16String(LabelLayout::sent(text, maxLength));
    return bytes;
}

// For example, seven bytes give 3 units.
QString KivoLabels::textFromPanel(const QByteArray& bytes)
{
    // Whole units only: an odd last byte is dropped.
    return kivo::Application::KivoDataStream::utf16Text(bytes.constData(), bytes.size() / 2);
}

} // namespace secpanel

#include "moc_KivoLabels.cpp"
