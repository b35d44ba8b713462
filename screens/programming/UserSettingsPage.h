#pragma once

#include "app/framework/ButtonPage.h"

#include <QPointer>
#include <QSet>
#include <QString>

class LabelEditPage;
class QTimer;
class User;
class UserAttributesPage;
class UserPartPage;

// The per-user menu of user programming: the selected user's access code,
// proximity tag, attributes, partitions, label, and deleting the user. Each
// step is a panel command; after a step that leaves the panel inside a
// programming sub-function, leaving the page first cancels the panel's
// user activity (unless the panel already left programming).
//
// Access codes are secrets: the current code is kept only to build the
// prompt, the new one only until its write command takes it, and neither
// is logged.
class UserSettingsPage : public ButtonPage
{
    Q_OBJECT

public:
    // The new code is written this long after it was entered.
    static constexpr int DelayedCodeMs = 1000;
    // The yes/no questions close by themselves after this.
    static constexpr int QuestionMs = 10000;
    // The outcome popups close after this.
    static constexpr int NoticeMs = 2000;

    UserSettingsPage(PageManager* manager, User* user, QWidget* parent);
    ~UserSettingsPage() override;

    void setUser(User* user);
    void setup() override;
    void retranslate() override;
    void onEnter() override;
    bool onBack(bool) override;
    void onExit() override;

    UserAttributesPage* attributesPage() const { return m_attributesPage; }
    UserPartPage* partPage() const { return m_partPage; }
    LabelEditPage* labelEditor() const { return m_labelEditor; }
    QTimer* delayedCodeTimer() const { return m_codeTimer; }
    bool leaveCancels() const { return m_leaveCancels; }
    bool proxAwaited() const { return m_proxAwaited; }

signals:
    void refreshUserLabelInSelectUserPage();

public slots:
    void setSelected(bool selected);

private slots:
    void setCode();
    void proxTag();
    void attribSettings();
    void partSettings();
    void onAttributes(const QSet<int>& attributes);
    void onParts(const QSet<int>& parts);
    void deleteUser();
    void onCode(const QString& code);
    void setCode(const QString& code);
    void codePromptCancelled();
    void getProxTag();
    void proxTagWritten(int status);
    void userDeleted(bool success);
    void codeProgrammed();
    void proxComplete(bool success);
    void proxDeleted();
    void delayedSetCode();
    void handleSetCodeFailure(bool success);
    void userLabel();
    void writeLabelData();
    void refreshLabelData();

private:
    // The bound user's number; 0 (logged with what) without one.
    int userNumber(const char* what) const;
    void cancelUserActivity();
    bool leadOut() const;
    // The page is being left or has gone: a late answer goes no further.
    bool left();
    QString userLabelText() const;
    // "05" for user 5.
    QString twoDigits() const;

    User* m_user = nullptr;
    bool m_proxAwaited = false;
    bool m_leaveCancels = false;
    // Set while Back ends the panel's user activity.
    bool m_leaving = false;
    UserAttributesPage* const m_attributesPage;
    UserPartPage* const m_partPage;
    QTimer* const m_codeTimer;
    QString m_newCode;
    LabelEditPage* m_labelEditor = nullptr;
    QString m_labelBefore;
    QString m_labelAfter;
    bool m_proxConnected = false;
};
