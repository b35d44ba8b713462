#pragma once

#include "app/framework/NavItem.h"
#include "secpanel/Panel.h"

#include <QHash>
#include <QIcon>
#include <QMap>
#include <QObject>
#include <QVector>

class INavAction;
class NavAction;

// The navigation actions 0 to 39, one object each, and the home buttons
// built from them: the function keys the panel assigns (stored as
// navButtons), the zone-status button, then the keypad's own local buttons.
class NavActions : public QObject
{
public:
    explicit NavActions(QObject* parent);

    // Null for an id without an action.
    INavAction* navAction(int id) const;
    // Selects the icon of an action that has several (chime, zone status).
    void setState(int id, int state);

    // The ids shown, in order: navButtons with the zone-status action added
    // as the second entry (or appended to a shorter list) unless present,
    // then the local buttons. Ids without an action are not dropped here.
    static QVector<int> buttonIds(QVector<int> navButtons, const QVector<int>& localButtons);
    // The actions of the panel's function keys in key order; function codes
    // without an action are dropped.
    static QVector<int> actionsForFunctionKeys(const secpanel::Panel::FunctionKeyMap& keys);

    // Rebuilds the home buttons; ids without an action are skipped. A
    // picture keeps one icon, so a button whose icon is the same as before
    // can tell (QIcon::cacheKey) and leave it, unpainted.
    const QVector<NavItem>& update(const QVector<int>& navButtons, const QVector<int>& localButtons);
    const QVector<NavItem>& items() const { return m_items; }
    // The action of the button at position; -1 (logged) when there is none.
    int actionAt(int position) const;

private:
    QMap<int, NavAction*> m_actions;
    QVector<NavItem> m_items;
    // The icon of each picture file, made once.
    QHash<QString, QIcon> m_icons;
};
