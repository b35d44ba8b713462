#pragma once

#include <QObject>
#include <QString>
#include <QVector>

class QTimer;

namespace secpanel {

class LabelDefaults;
class Panel;

// The keypad's copy of the names (labels) of partitions, zones, users, command
// outputs and the fire and CO alarms, kept in a small settings file so the
// names are there at once after a restart. The panel holds the master copy.
//
// Partition n, zone n and user n are entries n-1; output n of partition p is
// entry (p-1) * P + n-1, where P is the number of outputs of the current
// partition. Loaded (or defaulted) when the panel is ready, then every change
// restarts the save delay, so a burst of changes is saved once.
//
// The file is outside input: anything but a regular file within a store's
// size is set aside before it is read (StoreFile), its array sizes are capped
// at the model's sizes, and it is replaced whole, so a crash while saving
// leaves the previous file. One that can be neither read nor set aside is
// left alone: the labels then live in memory until restart.
class KivoLabels : public QObject
{
    Q_OBJECT

public:
    // The panel's label ids: partition n is FirstPartitionLabelId + n, output
    // entry k (as above) is FirstOutputLabelId + k, zone n is n.
    static constexpr int FirstPartitionLabelId = 100;
    static constexpr int FirstOutputLabelId = 120;

    explicit KivoLabels(Panel* panel);

    // Path of the label file (a native-format settings file named after the
    // organisation and the application name + "_LBL"), through RootPath.
    static QString fileName();

    QString partitionLabel(int n) const;
    QString zoneLabel(int n) const;
    // Empty for an output number outside the partition's outputs.
    QString outputLabel(int partition, int n) const;
    QString fireLabel() const;
    QString coLabel() const;

    // Store when the entry exists, and restart the save delay.
    void setPartitionLabel(int n, const QString& text);
    void setZoneLabel(int n, const QString& text);
    void setOutputLabel(int partition, int n, const QString& text);
    void setFireLabel(const QString& text);
    void setCoLabel(const QString& text);

    // Every label back to its default, fire and CO labels written to the
    // panel (the CO write reports to receiver's slot), saved at once,
    // defaulted() emitted. Returns 1 when the CO write was queued, else 0.
    int restoreDefaults(QObject* receiver, const char* slot);
    void setDefaultSource(LabelDefaults* source);

    void setSaveDelay(int ms);
    int saveDelay() const;
    // Milliseconds until the pending save, -1 when none is pending.
    int saveDueIn() const;

    // The bytes of a label write: the text laid out on two display lines of
    // maxLength / 2 characters (a word that would cross into the second line
    // starts it), at most maxLength characters, as UTF-16 big-endian.
    static QByteArray labelBytes(const QString& text, int maxLength);
    // Text the panel sends as UTF-16 big-endian; an odd last byte is dropped.
    static QString textFromPanel(const QByteArray& bytes);

signals:
    void defaulted();

public slots:
    void load();
    void save();

private:
    // Outputs per partition: those of the current partition.
    int outputsPerPartition() const;
    int outputIndex(int partition, int n) const;
    // Sizes the vectors to the model; new entries get their default, which
    // is written to the panel (users excepted).
    void fitToModel();
    void changed();

    QVector<QString> m_partitionLabels;
    QVector<QString> m_zoneLabels;
    QVector<QString> m_userLabels;
    QVector<QString> m_outputLabels;
    QString m_fireLabel;
    QString m_coLabel;
    Panel* m_panel;
    LabelDefaults* m_defaultSource = nullptr;
    QTimer* m_saveTimer;
    // The file could not be read or set aside: never saved over.
    bool m_inMemory = false;
};

} // namespace secpanel
