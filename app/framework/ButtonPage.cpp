/*
 * A menu page that fills the item window with the keys of its form. The constructor groups eight
 * keys with ids 0 to 7. buildButtons replaces the items and picks the layout before refresh shows
 * them. setLayoutMode renumbers the group so that ids follow each layout's reading order.
 */
#include "app/framework/ButtonPage.h"

#include "app/framework/LargeButton.h"
#include "app/framework/PageManager.h"
#include "app/framework/Style.h"

#include "ui_ButtonPage.h"

#include <QButtonGroup>
#include <QEvent>
#include <QRegularExpression>

namespace {

QString withoutLineBreaks(const QString& text)
{
    // Compiled once. A run such as "\r\n\n" becomes a single blank.
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));
    return QString(text).replace(lineBreaks, QStringLiteral(" "));
}

} // namespace

ButtonPage::ButtonPage(PageManager* manager, QWidget* parent)
    : ButtonPage(manager, parent, QString())
{
}

ButtonPage::ButtonPage(PageManager* manager, QWidget* parent, const QString& sheet)
    : AbstractButtonPage(manager, parent)
    , m_ui(new Ui::ButtonPageClass)
{
    // An empty sheet, which the two-argument constructor passes, keeps the inherited style.
    if (!sheet.isEmpty())
        setStyleSheet(sheet);
    m_ui->setupUi(this);
    connectBeeps();

    auto* group = new QButtonGroup(this);
    const QList<QAbstractButton*> eight = {m_ui->m_btn1, m_ui->m_btn2, m_ui->m_btn3, m_ui->m_btn4,
                                           m_ui->m_btn5, m_ui->m_btn6, m_ui->m_btn7, m_ui->m_btn8};
    for (int id = 0; id < eight.size(); ++id)
        group->addButton(eight.at(id), id);
    // The keys' captions read as one list: one size for all of them.
    LargeButton::shareCaptionSize({m_ui->m_btn1, m_ui->m_btn2, m_ui->m_btn3, m_ui->m_btn4, m_ui->m_btn5,
                                   m_ui->m_btn6, m_ui->m_btn7, m_ui->m_btn8},
                                  this);
    setupButtons(group, m_ui->m_btnUp, m_ui->m_btnDown);

    connect(m_ui->m_title, &TitleBar::back, manager, [manager] { manager->back(); });
}

ButtonPage::~ButtonPage()
{
    delete m_ui;
}

void ButtonPage::buildButtons(const QList<ButtonDef>& definitions)
{
    qDeleteAll(m_items);
    m_items.clear();
    for (const ButtonDef& definition : definitions)
        m_items << new ButtonItem(definition);
    // The new list starts at its first item, not at the old list's window.
    m_first = 0;
    // Six buttons stay paged for seven or eight items (a second page of one
    // or two); only six items or fewer bring the eight buttons back.
    setLayoutMode(m_group->buttons().size() < definitions.size());
    refresh();
}

void ButtonPage::setLayoutMode(bool paged)
{
    // These are set before the early return, so the arrows follow paged even when the layout is
    // already the right one.
    m_secondUp->setVisible(paged);
    m_secondDown->setVisible(paged);
    if (paged == m_paged)
        return;
    m_paged = paged;

    // Every button is removed first so that each layout numbers its own keys from 0. In the paged
    // layout btn4 and btn8 get no id. Paged ids 0 to 5 are btn1, btn5, btn2, btn6, btn3 and btn7,
    // so id 1 is the right key of the first row and the items run row by row.
    const QList<QAbstractButton*> buttons = m_group->buttons();
    for (QAbstractButton* button : buttons)
        m_group->removeButton(button);
    const QList<QAbstractButton*> order =
        paged ? QList<QAbstractButton*>{m_ui->m_btn1, m_ui->m_btn5, m_ui->m_btn2, m_ui->m_btn6,
                                        m_ui->m_btn3, m_ui->m_btn7}
              : QList<QAbstractButton*>{m_ui->m_btn1, m_ui->m_btn2, m_ui->m_btn3, m_ui->m_btn4,
                                        m_ui->m_btn5, m_ui->m_btn6, m_ui->m_btn7, m_ui->m_btn8};
    for (int id = 0; id < order.size(); ++id)
        m_group->addButton(order.at(id), id);
    // Stack page 1 goes with the paged layout and page 0 with the unpaged one.
    m_ui->m_stkPagingLayout->setCurrentIndex(paged ? 1 : 0);
}

void ButtonPage::setTitle(const QString& title, const char* backSlot)
{
    m_ui->m_title->setTitle(withoutLineBreaks(title));
    if (backSlot) {
        // Every back() connection is dropped first, including the constructor's call to the
        // manager, so Back runs only backSlot.
        disconnect(m_ui->m_title, SIGNAL(back()), nullptr, nullptr);
        connect(m_ui->m_title, SIGNAL(back()), this, backSlot);
    }
}

void ButtonPage::setNamedTitle(const QString& name, const QString& pageWord)
{
    m_ui->m_title->setTitle(withoutLineBreaks(name), pageWord);
}

void ButtonPage::showDisabledItemsAsInformation()
{
    // Every LargeButton child gets the property, including keys without an id in the current
    // layout.
    for (LargeButton* button : findChildren<LargeButton*>())
        button->setProperty(Style::ShowsInformation, true);
}

void ButtonPage::changeEvent(QEvent* event)
{
    // The title bar's Back text is set again, and the base class still handles the event.
    if (event->type() == QEvent::LanguageChange)
        m_ui->m_title->retranslateBackButton();
    AbstractButtonPage::changeEvent(event);
}
