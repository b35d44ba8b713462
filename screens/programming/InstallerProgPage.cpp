/*
 * Holds the installer programming menu and the label and keypad programming pages it opens. Back
 * calls onBack, which asks the panel to end the installer activity and sets m_exitAsked; onExit
 * then skips endModeLeftBehind, which it calls on any other way out, and always clears the
 * manager's installer mode. A lead-out of mode 0 reported while the virtual keypad is in use ends
 * the activity here and runs onBack as well.
 */
#include "screens/programming/InstallerProgPage.h"

#include "app/framework/PageManager.h"
#include "screens/programming/KeypadProgPage.h"
#include "screens/programming/LabelsPage.h"
#include "screens/status/ScreensLog.h"
#include "secpanel/CurPartition.h"
#include "secpanel/InstallerFunctions.h"
#include "secpanel/Panel.h"

#include <utility>

namespace {

// Lead-out mode number of installer programming.
constexpr int InstallerMode = 0;

} // namespace

InstallerProgPage::InstallerProgPage(PageManager* manager, QWidget* parent)
    : ButtonPage(manager, parent)
    , m_labelsPage(new LabelsPage(manager, parent))
    , m_keypadProgPage(new KeypadProgPage(manager, parent))
{
    setObjectName(QStringLiteral("InstallerProgPage"));
    retranslate();
    connect(this, &InstallerProgPage::vkShowBackButton, manager, &PageManager::vkShowBackButton);
    connect(manager->curPartition(), &secpanel::Partition::leadOutChanged, this, &InstallerProgPage::handleLeadOut);
}

void InstallerProgPage::retranslate()
{
    setTitle(tr("INSTALLER PROGRAMMING"));
    buildButtons({
        {tr("Keypad Mode"), this, SLOT(virtualKeypad())},
        {tr("Keypad Programming"), this, SLOT(keypadProg())},
        {tr("Label Programming"), this, SLOT(labelProg())},
    });
}

void InstallerProgPage::onEnter()
{
    m_exitAsked = false;
    ButtonPage::onEnter();
}

void InstallerProgPage::onExit()
{
    // Back has asked the panel already, whatever it answered.
    if (!std::exchange(m_exitAsked, false))
        endModeLeftBehind(m_manager->panel()->m_installerFunctions);
    m_manager->setInstallerMode(false);
}

bool InstallerProgPage::onBack(bool)
{
    if (secpanel::Activity* installer = m_manager->panel()->m_installerFunctions) {
        m_exitAsked = true;
        // A true result is only logged; back continues either way.
        if (exitActivity(installer))
            qCWarning(lcScreens, "InstallerProgPage: the panel did not end installer programming");
    }
    return false;
}

void InstallerProgPage::virtualKeypad()
{
    m_manager->doNav(PageManager::NavVirtualKeypad);
    // Hides the virtual keypad's back button through the page manager.
    emit vkShowBackButton(false);
}

void InstallerProgPage::keypadProg()
{
    m_manager->showPage(m_keypadProgPage, false);
}

void InstallerProgPage::labelProg()
{
    m_manager->showPage(m_labelsPage, false);
    // The label page starts at its root node on every visit.
    m_labelsPage->showNode(m_labelsPage->root());
}

void InstallerProgPage::handleLeadOut(int mode)
{
    // Lead-outs of other modes, or outside the virtual keypad, are left alone.
    if (!m_manager->vkMode() || mode != InstallerMode)
        return;
    qCDebug(lcScreens, "Pound out on VK-main-level inside installer, Lead Out +Get Out");
    m_manager->curPartition()->clearLeadOut();
    // The panel has left installer programming: its activity ends here as
    // well, so the exit below has nothing more to send.
    if (secpanel::Activity* installer = m_manager->panel()->m_installerFunctions)
        installer->setState(secpanel::Activity::Idle);
    // onBack sets m_exitAsked, so onExit does not call endModeLeftBehind again.
    onBack(true);
}
