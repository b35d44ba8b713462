#include "screens/programming/SelectFuncPage.h"

#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "screens/programming/HomeFuncsPage.h"
#include "screens/status/ScreensLog.h"

#include <QButtonGroup>
#include <QStringList>

namespace {

// The keypad has one local home button.
constexpr int LocalSlots = 1;

QString listText(const QVector<int>& actions)
{
    QStringList numbers;
    for (int action : actions)
        numbers << QString::number(action);
    return QLatin1Char('{') + numbers.join(QStringLiteral(", ")) + QLatin1Char('}');
}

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
    const QVector<int> stored = Settings::instance()->localNavButtons();
    // A list of another length is made one entry per slot, and a function
    // no local button may run shows as the default: the home pages would
    // otherwise gain buttons nobody chose (0 is "Instant Stay Arm"). The
    // store keeps what it has until the next choice.
    QVector<int> shown(m_slotCount, PageManager::NavPictures);
    for (int i = 0; i < m_slotCount && i < stored.size(); ++i) {
        if (m_funcsPage->offers(stored.at(i)))
            shown[i] = stored.at(i);
    }
    if (stored.isEmpty())
        qCDebug(lcScreens, "No home function buttons stored yet");
    else if (shown != stored)
        qCWarning(lcScreens, "Stored home function buttons %s do not fit %d slot(s); shown as %s",
                  qPrintable(listText(stored)), m_slotCount, qPrintable(listText(shown)));
    m_slots = shown;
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
