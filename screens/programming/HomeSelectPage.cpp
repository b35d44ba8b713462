/*
 * Offers the two home page designs on an OptionPage and passes the choice to the page manager.
 * Both options start checked from Settings::altHomePage and share the homePage slot, which reads
 * the checked id of the group: 0 for Classic, 1 for Contemporary.
 */
#include "screens/programming/HomeSelectPage.h"

#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "app/framework/TitleBar.h"

#include <QButtonGroup>

namespace {

enum { ClassicOption = 0, ContemporaryOption = 1 };

// The option page's title bar.
TitleBar* titleOf(const QWidget* page)
{
    return page->findChild<TitleBar*>(QStringLiteral("m_title"));
}

} // namespace

HomeSelectPage::HomeSelectPage(PageManager* manager, QWidget* parent)
    : OptionPage(manager, parent, true)
{
    setObjectName(QStringLiteral("HomeSelectPage"));
    buildOptions();
    setIconsVisible(false);
    const bool alt = Settings::instance()->altHomePage();
    setChecked(ClassicOption, !alt);
    setChecked(ContemporaryOption, alt);
    connect(titleOf(this), &TitleBar::back, manager, [manager] { manager->back(); });
}

void HomeSelectPage::buildOptions()
{
    titleOf(this)->setTitle(tr("Select Home Page"));
    titleOf(this)->retranslateBackButton();
    const bool alt = Settings::instance()->altHomePage();
    OptionItem classic;
    classic.text = tr("Classic");
    classic.receiver = this;
    classic.slot = SLOT(homePage());
    classic.checked = !alt;
    // The copy keeps receiver and slot, so both options call homePage().
    OptionItem contemporary = classic;
    contemporary.text = tr("Contemporary");
    contemporary.checked = alt;
    setOptions({&classic, &contemporary});
    retranslateOptions();
}

void HomeSelectPage::homePage()
{
    // Only id 1 selects the alternate page; Classic, or no checked option (-1), gives false.
    m_manager->setAltHomePage(m_group->checkedId() == ContemporaryOption);
}
