/*
 * Keeps one NavAction per id from 0 up to NavAction::Count, turns the panel's function-key codes
 * into action ids, and builds the home-button list. update merges the panel and local buttons
 * through buttonIds, skips ids without an action, and loads each icon file once into m_icons. The
 * resulting NavItems are stored in m_items. actionAt indexes that list by button position, so it
 * always reflects the last update.
 */
#include "app/NavActions.h"

#include "app/framework/AppLog.h"
#include "app/framework/PageManager.h"
#include "app/NavAction.h"

#include <QPixmap>

namespace {

// Panel function code -> navigation action.
const QMap<int, int> kFunctionCodes = {
    {3, 1},   {5, 3},   {6, 4},   {7, 31},  {9, 5},   {11, 7},  {13, 13}, {14, 14}, {16, 11}, {18, 8},
    {19, 9},  {20, 10}, {25, 0},  {26, 15}, {27, 16}, {33, 6},  {34, 12}, {35, 17}, {36, 18}, {37, 19},
    {38, 20}, {39, 21}, {40, 22}, {41, 23}, {43, 24}, {45, 25}, {46, 26},
};
// Codes 97 to 104 select partitions 1 to 8.
const int kFirstPartitionCode = 97;
// Both bounds are inclusive. Codes in this range are checked before kFunctionCodes, so they never
// consult the map.
const int kLastPartitionCode = 104;

} // namespace

NavActions::NavActions(QObject* parent)
    : QObject(parent)
{
    // Each action has this object as its Qt parent, so all of them are destroyed along with it.
    for (int id = 0; id < NavAction::Count; ++id)
        m_actions.insert(id, new NavAction(id, this));
}

INavAction* NavActions::navAction(int id) const
{
    // value() gives a null pointer for an id with no entry, such as a negative id or one at or
    // past NavAction::Count.
    return m_actions.value(id);
}

void NavActions::setState(int id, int state)
{
    if (NavAction* action = m_actions.value(id))
        action->setState(state);
}

QVector<int> NavActions::buttonIds(QVector<int> navButtons, const QVector<int>& localButtons)
{
    // Example: {a, b, c} becomes {a, status, b, c}, {a} becomes {a, status}, and an empty list
    // becomes {status}.
    if (!navButtons.contains(PageManager::NavZoneStatus)) {
        if (navButtons.size() < 2)
            navButtons.append(PageManager::NavZoneStatus);
        else
            navButtons.insert(1, PageManager::NavZoneStatus);
    }
    return navButtons + localButtons;
}

QVector<int> NavActions::actionsForFunctionKeys(const secpanel::Panel::FunctionKeyMap& keys)
{
    QVector<int> actions;
    for (const quint8 code : keys) {
        qCDebug(lcApp, "MainPage::functionKeysChanged(): fkey: %d", code);
        // Example: code 99 gives NavSelectPartition1 + 2, the third partition's action.
        if (code >= kFirstPartitionCode && code <= kLastPartitionCode)
            actions.append(PageManager::NavSelectPartition1 + code - kFirstPartitionCode);
        else if (kFunctionCodes.contains(code))
            actions.append(kFunctionCodes.value(code));
    }
    qCDebug(lcApp, "MainPage::functionKeysChanged(): Nav buttons count: %d", actions.size());
    return actions;
}

const QVector<NavItem>& NavActions::update(const QVector<int>& navButtons, const QVector<int>& localButtons)
{
    // Cleared on every call, so a reference returned earlier now shows the new list.
    m_items.clear();
    for (const int id : buttonIds(navButtons, localButtons)) {
        if (const NavAction* action = m_actions.value(id)) {
            const QString file = action->icon();
            // A file seen before reuses the stored QIcon, so its cacheKey stays the same between
            // updates.
            auto icon = m_icons.find(file);
            if (icon == m_icons.end())
                icon = m_icons.insert(file, QIcon(QPixmap(file)));
            // A skipped id leaves no gap, so a position in m_items is a position among the shown
            // buttons only.
            m_items.append({*icon, action->text(), id});
        }
    }
    return m_items;
}

int NavActions::actionAt(int position) const
{
    if (position < 0 || position >= m_items.size()) {
        qCWarning(lcApp, "Button id %d has no navigation action (%d buttons)", position, int(m_items.size()));
        return -1;
    }
    return m_items.at(position).action;
}
