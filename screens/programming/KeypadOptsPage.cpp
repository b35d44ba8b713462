/*
 * An option page with a single checkable entry, Extra Power, read from and written to the settings
 * object. Switching it on opens a confirmation dialog and takes effect only when that is accepted.
 * Switching it off takes effect at once. Leaving the page syncs the settings.
 */
#include "screens/programming/KeypadOptsPage.h"

#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "app/framework/TitleBar.h"
#include "devices/ui/EULAView.h"
#include "screens/status/ScreensLog.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace {

// The index of the Extra Power entry, the only option buildOptions() sets.
enum { ExtraPowerOption = 0 };

// The option page's title bar.
TitleBar* titleOf(const QWidget* page)
{
    // Found by object name among the page's children, so each call looks it up again.
    return page->findChild<TitleBar*>(QStringLiteral("m_title"));
}

} // namespace

KeypadOptsPage::KeypadOptsPage(PageManager* manager, QWidget* parent)
    : OptionPage(manager, parent, false)
{
    setObjectName(QStringLiteral("KeypadOptsPage"));
    buildOptions();
    connect(titleOf(this), &TitleBar::back, this, &KeypadOptsPage::back);
    connect(titleOf(this), &TitleBar::back, manager, [manager] { manager->back(); });
    setIconsVisible(false);
    // Connected after buildOptions(), which creates the button at this index.
    connect(m_group->button(ExtraPowerOption), &QAbstractButton::clicked, this, &KeypadOptsPage::extraPower);
}

void KeypadOptsPage::buildOptions()
{
    titleOf(this)->setTitle(tr("KEYPAD OPTIONS"));
    titleOf(this)->retranslateBackButton();
    OptionItem power;
    power.text = tr("Extra Power");
    power.checked = Settings::instance()->extraPower();
    setOptions({&power});
    retranslateOptions();
}

void KeypadOptsPage::onExit()
{
    Settings::instance()->sync();
}

void KeypadOptsPage::extraPower()
{
    Settings* settings = Settings::instance();
    // The button already shows its new state: unchecked means the user switched it off, which
    // needs no confirmation.
    if (!m_group->button(ExtraPowerOption)->isChecked()) {
        settings->setExtraPower(false);
        return;
    }
    EULAView confirmation(m_manager);
    confirmation.setPlainText(tr("Enabling extra power mode will increase the current draw of the Gannet. "
                                 "Please refer to the manual for more information."));
    const int answer = confirmation.exec();
    qCDebug(lcScreens, "Extra power confirmation answered %d", answer);
    if (answer == QDialog::Accepted) {
        settings->setExtraPower(true);
        return;
    }
    // Declined: the check mark is taken back, and the setting stays off.
    setChecked(ExtraPowerOption, false);
    retranslateOptions();
}
