/*
 * The KEYPAD PROGRAMMING menu: four buttons lead to the background picture selection, the
 * home-function page, the firmware update page and the keypad options page. The three pages are
 * created here with the menu's parent widget. The firmware page is tracked by a guarded pointer
 * because the page manager also holds it. A finished firmware update makes the home-function page
 * run initSelected() again.
 */
#include "screens/programming/KeypadProgPage.h"

#include "app/framework/PageManager.h"
#include "devices/ui/FirmwareUpdatePage.h"
#include "screens/programming/KeypadOptsPage.h"
#include "screens/programming/SelectFuncPage.h"
#include "screens/status/ScreensLog.h"

namespace {

// PageManager::showPhotoSelectPage: the background picture's mode.
constexpr int BackgroundPictureMode = 1;

} // namespace

KeypadProgPage::KeypadProgPage(PageManager* manager, QWidget* parent)
    : ButtonPage(manager, parent)
    , m_firmwarePage(new FirmwareUpdatePage(manager, parent))
    , m_optsPage(new KeypadOptsPage(manager, parent))
    , m_selectFuncPage(new SelectFuncPage(manager, parent))
{
    setObjectName(QStringLiteral("KeypadProgPage"));
    retranslate();
    // The option and home-function pages put themselves on the page stack.
    manager->addPage(m_firmwarePage);
    // After an update, the home function selection is set up again.
    connect(m_firmwarePage, &FirmwareUpdatePage::firmwareUpdated, m_selectFuncPage, &SelectFuncPage::initSelected);
}

KeypadProgPage::~KeypadProgPage()
{
    // If the page manager deleted the page first, the guarded pointer is null and this deletes
    // nothing.
    delete m_firmwarePage.data();
}

FirmwareUpdatePage* KeypadProgPage::firmwareUpdatePage() const
{
    return m_firmwarePage;
}

void KeypadProgPage::retranslate()
{
    setTitle(tr("KEYPAD PROGRAMMING"));
    buildButtons({
        {tr("Background Image"), this, SLOT(background())},
        {tr("Home Functions"), this, SLOT(functionKeys())},
        {tr("Firmware Upgrade"), this, SLOT(firmwareUpgrade())},
        {tr("Options"), this, SLOT(keypadOpts())},
    });
}

void KeypadProgPage::background()
{
    m_manager->showPhotoSelectPage(BackgroundPictureMode);
}

void KeypadProgPage::functionKeys()
{
    m_manager->showPage(m_selectFuncPage, false);
}

void KeypadProgPage::firmwareUpgrade()
{
    qCDebug(lcScreens, "KeypadProgPage: showing the firmware update page");
    // The pointer is null once the page was deleted elsewhere; the button then does nothing.
    if (m_firmwarePage)
        m_manager->showPage(m_firmwarePage, false);
}

void KeypadProgPage::keypadOpts()
{
    m_manager->showPage(m_optsPage, false);
}
