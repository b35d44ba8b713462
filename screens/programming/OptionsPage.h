#pragma once

#include "app/framework/ButtonPage.h"

#include <QPointer>

class InstallerProgPage;
class QTimer;
class SelectUserPage;
class UserFunctionsPage;

namespace secpanel {
class Activity;
}

// The OPTIONS menu of the side menu: the door to the panel's programming
// modes (access-code programming, installer programming, user functions),
// the door chime, the partition status page and the virtual keypad. It also
// serves the home pages' user-functions, system-test, date-and-time and
// partition function keys. The page manager's installer-mode or user-mode
// flag is set before a mode is entered and cleared here when entering
// fails; when a mode ends the page manager goes back to this menu.
class OptionsPage : public ButtonPage
{
    Q_OBJECT

public:
    // Where a user-functions or partition-status request came from.
    enum FUNCTIONS_SRC {
        FromOptions = 0,
        FromSystemTestKey = 1,
        FromDateTimeKey = 2,
        FromPartitionKey = 3,
    };
    Q_ENUM(FUNCTIONS_SRC)

    static constexpr int PageTimeoutMs = 30000;

    // Items in menu order.
    enum Item {
        ItemAccessCodes = 0,
        ItemInstaller = 1,
        ItemUserFunctions = 2,
        ItemChime = 3,
        ItemPartitionStatus = 4,
        ItemKeypadMode = 5,
    };

    OptionsPage(PageManager* manager, QWidget* parent);

    // Follows the programming activities' ends and the lead-in and lead-out
    // of the current partition.
    void setup() override;
    void onEnter() override;
    void onExit() override;
    void setupPartStatusPage();

    SelectUserPage* selectUserPage() const { return m_selectUserPage; }
    UserFunctionsPage* userFunctionsPage() const { return m_userFunctionsPage; }
    InstallerProgPage* installerProgPage() const { return m_installerPage; }
    // From the lead-in of access-code programming to the user selection page.
    void setSelectPageDelay(int ms);

public slots:
    void retranslate() override;
    void updateChimeButton(bool on);
    void requestForAccessCodes();
    void requestForInstallerMenu();
    void requestForUserFunctions(OptionsPage::FUNCTIONS_SRC source = FromOptions);
    void requestForPartitionStatus(OptionsPage::FUNCTIONS_SRC source = FromOptions, int index = 0);
    void handleLeadIn(int mode);
    void handleLeadOut(int mode);

signals:
    void chimChanged();
    void systemTestFuncKey();
    void dateTimeProgramFuncKey();
    void selectPartitionFuncKey(int index);
    void vkShowBackButton(bool show);
    void forceExitCodepage();

private slots:
    void requestForChimeDisabled();
    void requestForPartitionStatusUnlock();
    void simulateGkpdUnlock();
    void requestForKeypadMode();
    void showInstaller();
    void showUserFunctions();
    void showPartStatus();
    void showCodeProg();
    void delayedShowSelectPage();
    void returnToMe();
    void resetPageOptions(bool ok);
    // The user-functions and access-codes activities of the partition now
    // current end the modes.
    void followPartition();

private:
    static FUNCTIONS_SRC checkedSource(int source);
    // Shows the menu of mode (none for a function key's function) once the
    // panel has entered the mode, and takes the spent code entry out of
    // the history without a word to the panel.
    void showModePage(Page* page, int mode);
    // The activity of a programming mode's number; null for another.
    secpanel::Activity* modeActivity(int mode) const;
    // The code page on top, or under the status on top; null otherwise.
    Page* codeEntryOnTop() const;
    // A requester's prompt came on the code page since its last code was
    // given: the page is not the mode's spent entry.
    static bool livePrompt(const Page* entry);
    // The code entry on top whose code the mode took, no prompt on it
    // since; null otherwise.
    Page* spentEntry() const;
    // Access-code programming ended before its user selection showed: the
    // selection is not shown, and the spent code entry closes.
    void dropSelection();

    SelectUserPage* const m_selectUserPage;
    InstallerProgPage* const m_installerPage;
    UserFunctionsPage* const m_userFunctionsPage;
    FUNCTIONS_SRC m_source = FromOptions;
    QTimer* const m_selectTimer;
    int m_partitionIndex = 0;
    bool m_chimeOn = false;
    QPointer<secpanel::Activity> m_userFunctionsActivity;
    QPointer<secpanel::Activity> m_accessCodesActivity;
    // The page under the first page of the mode last entered.
    QPointer<Page> m_modeBase;
};
