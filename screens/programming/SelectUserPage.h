#pragma once

#include "app/framework/Page.h"
#include "screens/programming/User.h"

#include <QMap>
#include <QSet>
#include <QVector>

class QButtonGroup;
class UserSettingsPage;

namespace Ui {
class SelectUserPageClass;
}

// The first page of user programming: the user picks the user to program
// with two arrows or by number on a pad, sees the user's label and whether
// the user has a code, a tag or nothing, and opens the per-user menu with
// SELECT. Each entry reads the users' code and tag flags in batches of 95.
// The page is the per-user menu's User: the current user.
class SelectUserPage : public Page, public virtual User
{
    Q_OBJECT

public:
    static constexpr int BatchSize = 95;
    // Labels of users above this number are asked of the panel one by one.
    static constexpr int KeptLabels = 95;

    SelectUserPage(PageManager* manager, QWidget* parent);
    ~SelectUserPage() override;

    void retranslate() override;
    void onEnter() override;
    bool onBack(bool) override;
    void onExit() override;
    void setup() override;

    int number() const override;
    bool hasCode() const override;
    bool hasProx() const override;
    void setHasCode(bool has) override;
    void setHasProx(bool has) override;

    UserSettingsPage* settingsPage() const { return m_settingsPage; }
    // How many users, from the first listed one, have their flags read.
    int loadedCount() const { return m_loadedCount; }

public slots:
    void select();
    void nextUser();
    void prevUser();
    void digit(int digit);
    void setDefaultUser();
    void keypad(bool on);
    void clear();
    void refreshUserLabelInSelectUserPage();
    void gotUserLabelFromPanel();
    void onProxTag(const QMap<int, QSet<int> >& flags);

protected:
    void changeEvent(QEvent* event) override;

private:
    void readUserFlags();
    void showUser(bool withNumber);
    // The label line for user, plain text in the smaller font.
    void showLabel(int user);
    void askLabel(int user);
    void setArrowsEnabled(bool enabled);
    int lastLoaded() const;

    Ui::SelectUserPageClass* const m_ui;
    QButtonGroup* const m_digits;
    UserSettingsPage* m_settingsPage = nullptr;
    QVector<int> m_users;
    QVector<int> m_batch;
    int m_position = -1;   // index into m_users; -1: none
    QMap<int, QSet<int> > m_flags;
    int m_loadedCount = 0;
    int m_batchIndex = 0;
    // Set while Back leaves access-code programming.
    bool m_leaving = false;
    // The next batch waits for the outcome of leaving.
    bool m_batchHeld = false;
};
