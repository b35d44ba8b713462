#include "screens/programming/SelectFuncPage.h"

#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "screens/programming/HomeFuncsPage.h"
#include "screens/status/ScreensLog.h"

#include <QButtonGroup>

namespace {

// The keypad has one local home button.
constexpr int LocalSlots = Settings::LocalNavSlots;

} // namespace

SelectFuncPage::SelectFuncPage(PageManager* manager, QWidget* parent)
    : ButtonPage(manager, parent)
    , m_slots(LocalSlots, PageManager::NavPictures)
    , m_funcsPage(new HomeFuncsPage(manager, parent))
{
    setObjectName(QStringLiteral("SelectFuncPage"));
    m_slotCount = m_slots.size();
    retranslate();
    connect(m_funcsPage, &HomeFuncsPage::navSelected, this, &SelectFuncPage::setNav);
    connect(m_group, &QButtonGroup::idClicked, this, &SelectFuncPage::selectSlot);
    connect(manager, &PageManager::initHomeFunctions, this, &SelectFuncPage::initSelected);
}

void SelectFuncPage::retranslate()
{
    setTitle(tr("HOME FUNCTION BUTTONS"));
    // The slots keep their functions across a language change.
    QList<ButtonDef> items;
    for (int action : qAsConst(m_slots))
        items.append({m_funcsPage->text(action)});
    buildButtons(items);
}

void SelectFuncPage::onEnter()
{
    ButtonPage::onEnter();
    // The settings give one function per slot, each one a local button may
    // run, so this page and the home pages show the same buttons: a stored
    // function no local button may run (0 is "Instant Stay Arm") reads as
    // the default. The store keeps what it has until the next choice.
    QVector<int> stored = Settings::instance()->localNavButtons();
    stored.resize(m_slotCount);
    m_slots = stored;
    for (int i = 0; i < m_slots.size(); ++i)
        setItemText(i, m_funcsPage->text(m_slots.at(i)));
}

void SelectFuncPage::selectSlot(int index)
{
    const int slot = m_first + index;
    if (slot < 0 || slot >= m_slots.size())
        return;
    m_selected = slot;
    m_funcsPage->setNav(m_slots.at(slot));
    m_manager->showPage(m_funcsPage, false);
}

void SelectFuncPage::setNav(int action)
{
    // Only a function a local button may run reaches the store and the home
    // pages.
    if (!m_funcsPage->offers(action)) {
        qCWarning(lcScreens, "Home function %d is not offered; ignored", action);
        return;
    }
    m_slots[m_selected] = action;
    Settings* settings = Settings::instance();
    settings->setLocalNavButtons(m_slots);
    settings->sync();
    m_manager->updateNav();
    setItemText(m_selected, m_funcsPage->text(action));
}

void SelectFuncPage::initSelected()
{
    qCDebug(lcScreens, "[fn] -- %s", "void SelectFuncPage::initSelected()");
    setNav(PageManager::NavPictures);
}
