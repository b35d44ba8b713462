/*
 * Builds the label tree: a node registers with its parent when constructed and deletes its whole
 * subtree when deleted.
 */
#include "screens/programming/LabelData.h"

LabelData::LabelData(const QString& title, int labelId, int labelType, int index, LabelData* parent)
    : m_title(title)
    , m_parent(parent)
    , m_labelId(labelId)
    , m_labelType(labelType)
    , m_index(index)
{
    if (parent)
        parent->m_children.append(this);
}

LabelData::~LabelData()
{
    qDeleteAll(m_children);
}

QString LabelData::name() const
{
    // Section 0 of a split on the line break: "Zone 3\nKitchen" gives "Zone 3", and a title with
    // no break comes back whole.
    return m_title.section(QLatin1Char('\n'), 0, 0);
}
