/*
 * This is the menu for one selected user. Each item either reads data from the panel and then
 * shows a prompt, a child page or a question, or writes a change. The flags on the shared User are
 * updated to follow what the panel reports. m_leaveCancels records whether a panel step is still
 * open, so that leaving the menu must cancel the user activity; reads, child pages and failed
 * writes set it, and setSelected and codePromptCancelled clear it. Answers that arrive after the
 * page was left are dropped through left(), and lead-out suppresses every cancel.
 */
#include "screens/programming/UserSettingsPage.h"

#include "app/commands/AccessCodeGetCmd.h"
#include "app/commands/AccessCodeSetCmd.h"
#include "app/commands/CancelActivityCmd.h"
#include "app/commands/DeleteUserCmd.h"
#include "app/commands/ProxTagDeleteCmd.h"
#include "app/commands/ProxTagWriteCmd.h"
#include "app/commands/UserAttributesGetCmd.h"
#include "app/commands/UserLabelSetCmd.h"
#include "app/commands/UserPartsGetCmd.h"
#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "screens/programming/LabelEditPage.h"
#include "screens/programming/User.h"
#include "screens/programming/UserAttributesPage.h"
#include "screens/programming/UserPartPage.h"
#include "screens/status/ScreensLog.h"
#include "secpanel/CurPartition.h"
#include "secpanel/Panel.h"

#include <QMessageBox>
#include <QTimer>

namespace {

// This is the proxSwiped status that proxTagWritten accepts; any other status is reported as a
// failure.
enum { ProxAccepted = 0 };

} // namespace

UserSettingsPage::UserSettingsPage(PageManager* manager, User* user, QWidget* parent)
    : ButtonPage(manager, parent)
    , m_user(user)
    , m_attributesPage(new UserAttributesPage(manager, this))
    , m_partPage(new UserPartPage(manager, this))
    , m_codeTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("UserSettingsPage"));
    m_codeTimer->setObjectName(QStringLiteral("m_codeTimer"));
    // A new code is held for DelayedCodeMs and then written by delayedSetCode; starting the timer
    // again restarts the wait.
    m_codeTimer->setSingleShot(true);
    m_codeTimer->setInterval(DelayedCodeMs);
    connect(m_codeTimer, &QTimer::timeout, this, &UserSettingsPage::delayedSetCode);
    // The manager keeps this page so that UserSetPage::onBack can find it and report through
    // setSelected.
    manager->setUserSettingsPage(this);
    // A label change is passed on to the partition and attribute pages so their titles follow it.
    connect(this, &UserSettingsPage::refreshUserLabelInSelectUserPage, m_partPage,
            &UserPartPage::refreshUserLabelInPartPage);
    connect(this, &UserSettingsPage::refreshUserLabelInSelectUserPage, m_attributesPage,
            &UserAttributesPage::refreshUserLabelInAttribsPage);
    retranslate();
}

UserSettingsPage::~UserSettingsPage()
{
    // The pending code is overwritten with spaces before the string is released.
    m_newCode.fill(QLatin1Char(' '));
    // The label editor is created without a parent, so this page deletes it itself.
    delete m_labelEditor;
}

void UserSettingsPage::setUser(User* user)
{
    m_user = user;
    // Without a user, number 0 is used and the label lookup returns an empty string, so the title
    // shows "0".
    const int number = user ? user->number() : 0;
    // The label snapshot is what writeLabelData compares against to tell whether an edit changed
    // anything.
    m_labelBefore = userLabelText();
    setNamedTitle(UserSetPage::userName(number, m_labelBefore), tr("Settings"));
    m_attributesPage->setUser(number);
    m_partPage->setUser(number);
}

void UserSettingsPage::setup()
{
    // setup may run more than once; the flag keeps it to a single proxSwiped connection.
    if (!m_proxConnected) {
        connect(m_manager->panel(), &secpanel::Panel::proxSwiped, this, &UserSettingsPage::proxTagWritten);
        m_proxConnected = true;
    }
    retranslate();
}

void UserSettingsPage::retranslate()
{
    const int number = m_user ? m_user->number() : 0;
    QList<ButtonDef> items{{tr("Set Access Code"), this, SLOT(setCode())}};
    // "Prox Tag Prog" appears only when the panel reports at least one prox device.
    if (m_manager->panel()->m_proxCount > 0)
        items.append({tr("Prox Tag Prog"), this, SLOT(proxTag())});
    items.append({tr("User Attributes"), this, SLOT(attribSettings())});
    items.append({tr("Partition Attributes"), this, SLOT(partSettings())});
    items.append({tr("User Label"), this, SLOT(userLabel())});
    // For user 1 the loop disables every item between the first and the last. With the prox item
    // the list has 5 items, so positions 1 to 3 (prox, attributes, partitions) are disabled;
    // without it the list has 4, so positions 1 and 2 are disabled. Number 0 still gets Delete
    // User.
    if (number != 1)
        items.append({tr("Delete User"), this, SLOT(deleteUser())});
    else
        // The master user keeps its attributes and partitions: only the
        // code and the label can be changed.
        for (int i = 1; i < items.size() - 1; ++i)
            items[i].disabled = true;
    buildButtons(items);
    // An editor that is open is retranslated together with the menu.
    if (m_labelEditor)
        m_labelEditor->updateLanguage();
}

void UserSettingsPage::onEnter()
{
    ButtonPage::onEnter();
    // This is cleared after the base entry work, so a fresh entry has nothing for Back to cancel.
    m_leaveCancels = false;
}

bool UserSettingsPage::onBack(bool)
{
    // With no step open, leaving just leaves.
    if (!m_leaveCancels)
        return false;
    m_leaveCancels = false;
    if (leadOut())
        return false;
    // While the cancel runs, left() reports true, so answers delivered during it are dropped.
    m_leaving = true;
    const bool refused = m_manager->exitPageActivity();
    m_leaving = false;
    if (refused) {
        qCWarning(lcScreens, "UserSettingsPage: cancelling the user activity failed, the page stays");
        return true;
    }
    return false;
}

void UserSettingsPage::onExit()
{
    // A code that has been typed but not yet sent by the timer is dropped when the page is left.
    m_codeTimer->stop();
    m_newCode.fill(QLatin1Char(' '));
    m_newCode.clear();
    // Once the page has gone, tag swipes are ignored.
    m_proxAwaited = false;
    m_manager->setHomeTimeout(-1);
    // This restores the mask that onCode may have cleared for displayed codes.
    m_manager->setCodeMaskChar(QLatin1Char('*'));
    delete m_labelEditor;
    m_labelEditor = nullptr;
}

void UserSettingsPage::setSelected(bool selected)
{
    // selected true means the step is settled (for example, a write succeeded); false means
    // leaving must still cancel.
    m_leaveCancels = !selected;
}

int UserSettingsPage::userNumber(const char* what) const
{
    const int number = m_user ? m_user->number() : 0;
    // A return of 0 tells every caller to stop before sending anything.
    if (number == 0)
        qCWarning(lcScreens, "UserSettingsPage: %s without a selected user, nothing sent", what);
    return number;
}

bool UserSettingsPage::leadOut() const
{
    return m_manager->curPartition()->isLeadOut();
}

bool UserSettingsPage::left()
{
    // left() is true while onBack is cancelling, and also once the manager no longer has this page
    // in its history.
    if (!m_leaving && m_manager->isInHistory(this))
        return false;
    qCDebug(lcScreens, "UserSettingsPage: answer after the page was left, nothing more done");
    return true;
}

void UserSettingsPage::cancelUserActivity()
{
    auto* command = new CancelActivityCmd(m_manager, m_manager->curPartition()->cancelUserActivity(), this);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    command->execute();
}

QString UserSettingsPage::userLabelText() const
{
    const Settings* settings = Settings::instance();
    const int number = m_user ? m_user->number() : 0;
    return settings && number ? settings->label(Settings::UserLabel, number) : QString();
}

QString UserSettingsPage::twoDigits() const
{
    // The number is zero-padded to two digits: user 7 gives "07", and no user gives "00".
    return QStringLiteral("%1").arg(m_user ? m_user->number() : 0, 2, 10, QLatin1Char('0'));
}

void UserSettingsPage::setCode()
{
    const int user = userNumber("code read");
    if (!user)
        return;
    auto* command = new AccessCodeGetCmd(m_manager, user, this);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    // Only a successful read continues to the prompt; a failed read leaves the menu as it was.
    connect(command, &AccessCodeGetCmd::accessCode, this, &UserSettingsPage::onCode);
    command->execute();
}

void UserSettingsPage::onCode(const QString& code)
{
    if (left())
        return;
    // The read has opened a user step at the panel, so leaving the menu must now cancel it.
    m_leaveCancels = true;
    QString shown;
    const Settings* settings = Settings::instance();
    if (settings && settings->displayCode()) {
        // The installer chose to show codes: the current one is shown and
        // the typed digits are not masked.
        m_manager->setCodeMaskChar(QChar(0));
        shown = code.toUpper();
    } else {
        // Only the length of the current code is used.
        shown = code.size() == 4 ? QStringLiteral("****") : QStringLiteral("******");
    }
    // A typed code arrives at setCode(QString), while a cancelled prompt goes to
    // codePromptCancelled.
    m_manager->getCode(this, SLOT(setCode(QString)), SLOT(codePromptCancelled()), shown, tr("Enter New Code"));
}

void UserSettingsPage::codePromptCancelled()
{
    // The prompt left without a code cancels the panel's user activity
    // itself, which ends the step the code read opened: leaving this menu
    // has nothing more to end.
    m_leaveCancels = false;
}

void UserSettingsPage::setCode(const QString& code)
{
    m_newCode = code;
    // QTimer::start restarts a running timer, so only the latest code typed within the delay is
    // written.
    m_codeTimer->start();
}

void UserSettingsPage::delayedSetCode()
{
    const int user = userNumber("code write");
    // An empty code, or the absence of a user, sends nothing.
    if (!user || m_newCode.isEmpty())
        return;
    auto* command = new AccessCodeSetCmd(m_manager, user, m_newCode, this);
    // The command holds the code from here on.
    m_newCode.fill(QLatin1Char(' '));
    m_newCode.clear();
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    // Queued: the pages move once the command has left the queue and closed
    // its popup, so the cancel that leaving the menu sends can run.
    connect(command, &GeneralCmd::succeeded, this, &UserSettingsPage::codeProgrammed, Qt::QueuedConnection);
    // Both handlers are queued; handleSetCodeFailure ignores the successful case and acts only on
    // a failure.
    connect(command, &GeneralCmd::complete, this, &UserSettingsPage::handleSetCodeFailure, Qt::QueuedConnection);
    command->execute();
}

void UserSettingsPage::codeProgrammed()
{
    // The User rule that a user without a code has no tag applies only to false, so setting true
    // leaves the tag as it is.
    if (m_user)
        m_user->setHasCode(true);
    // Back on this page, then leave it through its own Back, which ends the
    // panel's sub-function: the user selection page shows the new state.
    m_manager->backTo(this);
    // back runs only if backTo actually landed on this page.
    if (m_manager->currentPage() == this)
        m_manager->back();
}

void UserSettingsPage::handleSetCodeFailure(bool success)
{
    if (success)
        return;
    // A write that fails while the page is left asks for no new code: the
    // user has gone, and leaving ends the panel's sub-function itself.
    if (left())
        return;
    // After a failure, the open step is cancelled, this page is shown again, and the code is read
    // afresh, which prompts for a new code.
    cancelUserActivity();
    m_manager->backTo(this);
    setCode();
}

void UserSettingsPage::proxTag()
{
    const int user = userNumber("tag programming");
    if (!user)
        return;
    // A user who already has a tag is only offered deletion; a new tag is programmed only when
    // there is none.
    if (m_user->hasProx()) {
        const int answer = m_manager->showAlert(tr("Delete Existing Prox Tag?"), QMessageBox::Yes | QMessageBox::No,
                                                QuestionMs, false);
        // The question waits in a local event loop: the page may have been
        // left meanwhile, and with it the panel's programming.
        if (answer != QMessageBox::Yes || left())
            return;
        auto* command = new ProxTagDeleteCmd(m_manager, user, this);
        connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
        connect(command, &GeneralCmd::succeeded, this, &UserSettingsPage::proxDeleted);
        command->execute();
        return;
    }
    auto* command = new ProxTagWriteCmd(m_manager, user, this);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    // This is queued so the status prompt comes up after the command's own completion handling.
    connect(command, &GeneralCmd::succeeded, this, &UserSettingsPage::getProxTag, Qt::QueuedConnection);
    command->execute();
}

void UserSettingsPage::getProxTag()
{
    if (left())
        return;
    // The panel now waits for a tag, so leaving must cancel; m_proxAwaited lets proxTagWritten act
    // on the next swipe only.
    m_leaveCancels = true;
    m_proxAwaited = true;
    m_manager->showStatus(tr("Present Prox Tag"), 0, 0, false);
}

void UserSettingsPage::proxTagWritten(int status)
{
    // Swipes that arrive while no tag is awaited are ignored.
    if (!m_proxAwaited)
        return;
    m_proxAwaited = false;
    m_manager->hideStatus();
    // A refused swipe shows a notice and sends nothing, and the step stays open for the menu's
    // cancel.
    if (status != ProxAccepted) {
        qCDebug(lcScreens, "UserSettingsPage: tag presentation refused with status %d", status);
        m_manager->showAlert(tr("Failed to Assign Prox Tag"), 0, NoticeMs, false);
        return;
    }
    // An accepted swipe is followed by a second ProxTagWriteCmd built with -1, whose completion
    // goes to proxComplete.
    auto* command = new ProxTagWriteCmd(m_manager, -1, this);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    connect(command, &GeneralCmd::complete, this, &UserSettingsPage::proxComplete);
    command->execute();
}

void UserSettingsPage::proxComplete(bool success)
{
    // On success the flag is set even for a page that was left; the notice is shown only while the
    // page is still there.
    if (success) {
        if (m_user)
            m_user->setHasProx(true);
        if (left())
            return;
        m_manager->showAlert(tr("Prox Tag for User %1 Programmed").arg(twoDigits()), 0, NoticeMs, false);
        return;
    }
    if (m_user)
        m_user->setHasProx(false);
    // A failed write clears the flag and cancels the step, unless the panel has left programming
    // or the page is gone.
    if (!leadOut() && !left())
        cancelUserActivity();
}

void UserSettingsPage::proxDeleted()
{
    // The user's flags follow what the panel did, also when the page has
    // gone; the sub-function and the notice belong to the page.
    if (m_user)
        m_user->setHasProx(false);
    if (left())
        return;
    if (!leadOut())
        cancelUserActivity();
    m_manager->showAlert(tr("Prox Tag for User %1 Deleted").arg(twoDigits()), 0, NoticeMs, false);
}

void UserSettingsPage::attribSettings()
{
    const int user = userNumber("attribute read");
    if (!user)
        return;
    auto* command = new UserAttributesGetCmd(m_manager, user, this);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    connect(command, &UserAttributesGetCmd::attributes, this, &UserSettingsPage::onAttributes);
    command->execute();
}

void UserSettingsPage::onAttributes(const QSet<int>& attributes)
{
    if (left())
        return;
    // The read has opened a step, so leaving the menu must cancel it; the set is given to the page
    // before it is shown.
    m_leaveCancels = true;
    m_attributesPage->setAttributes(attributes);
    m_manager->showPage(m_attributesPage, false);
}

void UserSettingsPage::partSettings()
{
    const int user = userNumber("partition read");
    if (!user)
        return;
    auto* command = new UserPartsGetCmd(m_manager, user, this);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    connect(command, &UserPartsGetCmd::userParts, this, &UserSettingsPage::onParts);
    command->execute();
}

void UserSettingsPage::onParts(const QSet<int>& parts)
{
    if (left())
        return;
    // The same as for the attributes: the step is armed and the set is loaded before the page is
    // shown.
    m_leaveCancels = true;
    m_partPage->setParts(parts);
    m_manager->showPage(m_partPage, false);
}

void UserSettingsPage::userLabel()
{
    const int user = userNumber("label edit");
    if (!user)
        return;
    // The editor asks the panel nothing: only a write that fails leaves a
    // step for the menu to cancel (setSelected).
    m_labelBefore = userLabelText();
    // The editor is created once and connected once, then reused for every later edit.
    if (!m_labelEditor) {
        m_labelEditor = new LabelEditPage(m_manager, nullptr);
        connect(m_labelEditor, &LabelEditPage::saved, this, &UserSettingsPage::writeLabelData);
    }
    // The editor is pointed at this user's entry in the user labels each time it is opened.
    m_labelEditor->setLabel(Settings::UserLabel, 0, user);
    m_labelEditor->setVisible(true);
}

void UserSettingsPage::writeLabelData()
{
    const int user = userNumber("label write");
    Settings* settings = Settings::instance();
    if (!user || !settings)
        return;
    // The saved label is read back from Settings and compared with the snapshot taken in
    // userLabel.
    m_labelAfter = settings->label(Settings::UserLabel, user);
    if (m_labelAfter == m_labelBefore) {
        qCDebug(lcScreens, "User Label didn't change");
        return;
    }
    // The keypad keeps the old label until the panel has taken the new one.
    settings->setLabel(Settings::UserLabel, user, m_labelBefore, false);
    // The old label was put back locally first; only refreshLabelData stores the new one, once the
    // write has succeeded.
    auto* command = new UserLabelSetCmd(m_manager, user, m_labelAfter, this);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    // The result goes to setSelected: success settles the step, while failure arms the cancel for
    // leaving.
    connect(command, &GeneralCmd::complete, this, &UserSettingsPage::setSelected);
    connect(command, &GeneralCmd::succeeded, this, &UserSettingsPage::refreshLabelData, Qt::QueuedConnection);
    command->execute();
}

void UserSettingsPage::refreshLabelData()
{
    const int user = userNumber("label refresh");
    Settings* settings = Settings::instance();
    if (!user || !settings)
        return;
    // The new label becomes the snapshot, so saving it again counts as no change.
    m_labelBefore = m_labelAfter;
    settings->setLabel(Settings::UserLabel, user, m_labelAfter, false);
    setNamedTitle(UserSetPage::userName(m_user ? m_user->number() : 0, m_labelAfter), tr("Settings"));
    emit refreshUserLabelInSelectUserPage();
}

void UserSettingsPage::deleteUser()
{
    const int user = userNumber("delete");
    if (!user)
        return;
    const int answer = m_manager->showAlert(tr("Are You Sure You Want to Delete User %1?").arg(user),
                                            QMessageBox::Yes | QMessageBox::No, QuestionMs, false);
    // As for the tag: nothing is deleted for a page that was left.
    if (answer != QMessageBox::Yes || left())
        return;
    auto* command = new DeleteUserCmd(m_manager, user, this);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    // userDeleted runs on every completion; the queued back below runs only on success.
    connect(command, &GeneralCmd::complete, this, &UserSettingsPage::userDeleted);
    // Back from this page only: not from whatever came up after it was left.
    connect(
        command, &GeneralCmd::succeeded, this,
        [this] {
            if (!left())
                m_manager->back();
        },
        Qt::QueuedConnection);
    command->execute();
}

void UserSettingsPage::userDeleted(bool success)
{
    if (success) {
        // Clearing the code also clears the tag, under the rule in User.
        if (m_user)
            m_user->setHasCode(false);
        // The step stays open after a delete, so the Back that success queues also cancels the
        // user activity.
        if (!left())
            m_leaveCancels = true;
        return;
    }
    // A failed delete cancels the step right away, unless the panel has left programming or the
    // page is gone.
    if (!leadOut() && !left())
        cancelUserActivity();
}
