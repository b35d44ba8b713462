/*
 * A user set page shows one set as checkable options, where option id i stands for number i+1.
 * setSet records the set read from the panel, and onBack compares it with currentSet to decide
 * whether to call the subclass's writeCommand. That same onBack reports to the user settings menu,
 * through setSelected, whether leaving the menu must still cancel the panel's user activity.
 * Titles combine the user's label (or number) with the subclass's titleSuffix.
 */
#include "screens/programming/UserSetPage.h"

#include "app/commands/GeneralCmd.h"
#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "app/framework/TitleBar.h"
#include "screens/programming/UserSettingsPage.h"
#include "screens/status/ScreensLog.h"
#include "secpanel/CurPartition.h"
#include "secpanel/LabelLayout.h"

#include <QAbstractButton>
#include <QButtonGroup>

UserSetPage::UserSetPage(PageManager* manager, QWidget* parent)
    : OptionPage(manager, parent, false)
{
    // The title bar's back button goes through the page manager's back, which in turn calls
    // onBack.
    connect(findChild<TitleBar*>(QStringLiteral("m_title")), &TitleBar::back, manager, [manager] { manager->back(); });
}

void UserSetPage::setUser(int user)
{
    m_user = user;
    refreshTitle();
}

QString UserSetPage::userName(int user, const QString& label)
{
    // The title holds one line: the label's one-line form, trimmed.
    const QString name = secpanel::LabelLayout::oneLine(label).trimmed();
    return name.isEmpty() ? QString::number(user) : name;
}

void UserSetPage::refreshTitle()
{
    const Settings* settings = Settings::instance();
    // With no Settings instance the label is empty, so the title shows the user number instead.
    const QString label = settings ? settings->label(Settings::UserLabel, m_user) : QString();
    findChild<TitleBar*>(QStringLiteral("m_title"))->setTitle(userName(m_user, label), titleSuffix());
}

void UserSetPage::setSet(const QSet<int>& set)
{
    m_startSet = set;
    for (QAbstractButton* button : m_group->buttons()) {
        const int id = m_group->id(button);
        // Ids count from 0 and the set's numbers from 1: the set {1, 3} checks options 0 and 2 and
        // clears all the others.
        setChecked(id, set.contains(id + 1));
        // Every option is made visible again each time a set is shown.
        button->setVisible(true);
    }
    retranslateOptions();
}

QSet<int> UserSetPage::currentSet() const
{
    QSet<int> set;
    for (QAbstractButton* button : m_group->buttons())
        if (button->isChecked())
            set.insert(m_group->id(button) + 1);
    return set;
}

bool UserSetPage::onBack(bool)
{
    // After lead-out the page is left without a write and without a cancel.
    if (m_manager->curPartition()->isLeadOut()) {
        qCDebug(lcScreens, "%s: the panel has left programming, nothing sent", metaObject()->className());
        return false;
    }
    auto* menu = qobject_cast<UserSettingsPage*>(m_manager->userSettingsPage());
    // setSelected(false) arms the menu's own cancel. A write's completion then passes its result
    // to setSelected, so only a failed write leaves that cancel armed.
    if (menu)
        menu->setSelected(false);
    const QSet<int> set = currentSet();
    // QSet equality ignores order; only a different membership counts as a change.
    const bool changed = set != m_startSet;
    if (changed) {
        GeneralCmd* command = writeCommand(m_user, set);
        if (menu)
            connect(command, &GeneralCmd::complete, menu, &UserSettingsPage::setSelected);
        // The write is deleted on completion and is not awaited: the cancel below is sent straight
        // after it.
        connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
        command->execute();
    }
    // If cancelling the activity is refused, the page stays and onBack returns true.
    if (m_manager->exitPageActivity())
        return true;
    // The cancel ended the user's step that the read opened: a second one
    // from the menu would end access-code programming at the panel. A write
    // that failed leaves the menu's cancel as it was.
    if (!changed && menu)
        menu->setSelected(true);
    return false;
}

void UserSetPage::onExit()
{
    qCDebug(lcScreens, "%s left", metaObject()->className());
}
