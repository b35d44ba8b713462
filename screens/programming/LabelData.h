#pragma once

#include <QList>
#include <QObject>
#include <QString>

// One node of the label page's tree: a group (Partitions, Zones, a
// partition's outputs...) or a leaf that stands for one label. A node owns
// its children; groups carry -1 as label id, type and index.
class LabelData : public QObject
{
public:
    // Appends the node to parent's children (parent owns it).
    LabelData(const QString& title, int labelId, int labelType, int index, LabelData* parent = nullptr);
    ~LabelData() override;

    // For a leaf: its name, a line break and the label when the tree was
    // built; for a group its name.
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    // The title up to the first line break.
    QString name() const;
    const QList<LabelData*>& children() const { return m_children; }
    LabelData* parentNode() const { return m_parent; }
    int labelId() const { return m_labelId; }
    int labelType() const { return m_labelType; }
    int index() const { return m_index; }
    bool isGroup() const { return m_labelType < 0; }

private:
    QString m_title;
    QList<LabelData*> m_children;
    LabelData* const m_parent;
    const int m_labelId;
    const int m_labelType;
    const int m_index;
};
