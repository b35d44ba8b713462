#pragma once

#include "app/framework/OptionPage.h"

#include <QSet>
#include <QString>

class GeneralCmd;

// One user's set of eight numbers (1-8) as eight on/off options, shown by
// the user settings menu with the set just read from the panel. Leaving the
// page writes a changed set, then cancels the panel's user activity, which
// ends the user's step; the page stays when that cancel fails. Nothing is
// sent once the panel has left programming (lead-out).
class UserSetPage : public OptionPage
{
    Q_OBJECT

public:
    UserSetPage(PageManager* manager, QWidget* parent);

    void setUser(int user);
    int user() const { return m_user; }
    // The name in the titles of the user's pages: the label's display lines
    // on one line, or the user's number when it has none.
    static QString userName(int user, const QString& label);
    // The set the page was shown with; the options show it.
    void setSet(const QSet<int>& set);
    // The set the options show now.
    QSet<int> currentSet() const;

    bool onBack(bool) override;
    void onExit() override;

protected:
    // The title after the user's label.
    virtual QString titleSuffix() const = 0;
    // The command that writes set for user.
    virtual GeneralCmd* writeCommand(int user, const QSet<int>& set) = 0;
    void refreshTitle();

private:
    QSet<int> m_startSet;
    int m_user = 1;
};
