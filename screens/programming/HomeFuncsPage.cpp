/*
 * Lets the user choose which function a local home button runs, from the nav actions the page
 * manager gives for Settings::LocalNavChoices. Six slider switches sit in a button group with ids
 * 0 to 5. m_shown maps each switch id to the action it shows, taken as a window of at most six
 * entries from m_offered starting at m_first. setNav and btnClicked change m_current and re-check
 * the switches, refresh lays captions and checks onto them, showing the page moves the window back
 * to its start, and hiding it emits navSelected.
 */
#include "screens/programming/HomeFuncsPage.h"

#include "app/framework/INavAction.h"
#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "app/framework/SliderButton.h"
#include "screens/status/ScreensLog.h"

#include "ui_HomeFuncsPage.h"

#include <QButtonGroup>

namespace {

constexpr int SwitchCount = 6;

} // namespace

HomeFuncsPage::HomeFuncsPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_ui(new Ui::HomeFuncsPageClass)
    , m_group(new QButtonGroup(this))
    , m_current(PageManager::NavPictures)
{
    m_ui->setupUi(this);
    connectBeeps();
    connect(m_ui->m_title, &TitleBar::back, manager, [manager] { manager->back(); });
    // Not exclusive, so only setNav and refresh decide which switch is on; when m_current is not
    // among the shown actions, every switch is off.
    m_group->setExclusive(false);
    const QList<SliderButton*> switches = {m_ui->m_opt1, m_ui->m_opt2, m_ui->m_opt3,
                                           m_ui->m_opt4, m_ui->m_opt5, m_ui->m_opt6};
    for (int id = 0; id < switches.size(); ++id)
        m_group->addButton(switches.at(id), id);
    connect(m_group, &QButtonGroup::idClicked, this, &HomeFuncsPage::btnClicked);
    m_ui->m_btnUp->hide();
    m_ui->m_btnDown->hide();
    // QMap keeps its keys in ascending order, so the switches list actions by number and a
    // repeated choice keeps one entry; a null nav action is still offered, with an empty caption
    // from text().
    for (int action : Settings::LocalNavChoices)
        m_offered.insert(action, manager->navAction(action));
    retranslate();
}

HomeFuncsPage::~HomeFuncsPage()
{
    delete m_ui;
}

void HomeFuncsPage::retranslate()
{
    m_ui->m_title->setTitle(tr("SELECT A FUNCTION"));
    m_ui->m_title->retranslateBackButton();
    refresh();
    for (QAbstractButton* button : m_group->buttons())
        static_cast<SliderButton*>(button)->setStateTexts();
}

bool HomeFuncsPage::offers(int action) const
{
    return m_offered.contains(action);
}

QString HomeFuncsPage::text(int action) const
{
    const INavAction* nav = m_offered.value(action);
    return nav ? nav->text() : QString();
}

void HomeFuncsPage::setNav(int action)
{
    qCDebug(lcScreens, "HomeFuncsPage::setNav() nav: %d", action);
    m_current = action;
    // Only switches with a shown action are touched; hidden ones keep whatever check they had.
    for (int id = 0; id < m_shown.size(); ++id) {
        auto* option = static_cast<SliderButton*>(m_group->button(id));
        option->setChecked(m_shown.at(id) == action);
        option->setStateTexts();
    }
}

void HomeFuncsPage::btnClicked(int id)
{
    // Tapping the function that is on leaves it on.
    if (id >= 0 && id < m_shown.size())
        setNav(m_shown.at(id));
}

void HomeFuncsPage::refresh()
{
    const int count = m_offered.size();
    // Keeps the window full and on an even start. With 8 offered and m_first 4, 4 + 6 > 8 gives 2
    // (keys 2 to 7); with 3 offered it gives -3, then 0; with 7 offered and m_first 3 it gives 1,
    // then 2, which shows five.
    if (count < m_first + SwitchCount)
        m_first = count - SwitchCount;
    if (m_first < 0)
        m_first = 0;
    if (m_first % 2)
        ++m_first;

    // Near the end mid() returns fewer than six actions; the switches past them are hidden below.
    m_shown = m_offered.keys().mid(m_first, SwitchCount);
    for (int id = 0; id < SwitchCount; ++id) {
        auto* option = static_cast<SliderButton*>(m_group->button(id));
        if (id < m_shown.size()) {
            option->setText(text(m_shown.at(id)));
            option->setChecked(m_shown.at(id) == m_current);
            option->setStateTexts();
            option->show();
        } else {
            option->hide();
        }
    }
}

void HomeFuncsPage::showEvent(QShowEvent* event)
{
    // retranslate() has already laid out the switches, so refresh runs again only when the window
    // has moved.
    if (m_first != 0) {
        m_first = 0;
        refresh();
    }
    Page::showEvent(event);
}

void HomeFuncsPage::hideEvent(QHideEvent* event)
{
    // Leaving the page reports the choice; the window closing with it does
    // not.
    if (window()->isVisible())
        emit navSelected(m_current);
    Page::hideEvent(event);
}
