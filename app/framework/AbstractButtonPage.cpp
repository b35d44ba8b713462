/*
 * Shows a list of owned ButtonItem entries through a fixed group of buttons, one window at a time.
 * setupButtons() connects the group's clicks and the up and down buttons. pageUp() and pageDown()
 * move m_first by the button count. refresh() clamps m_first and copies each item's text, checked
 * and enabled state onto the buttons. A click maps the button id back to an item, stores the
 * button's checked state in it and invokes it.
 */
#include "app/framework/AbstractButtonPage.h"

#include <QAbstractButton>
#include <QButtonGroup>

AbstractButtonPage::AbstractButtonPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
{
}

AbstractButtonPage::~AbstractButtonPage()
{
    // The page owns its items and deletes them with itself.
    qDeleteAll(m_items);
}

void AbstractButtonPage::buildButtons(const QList<ButtonDef>&)
{
}

void AbstractButtonPage::setLayoutMode(bool)
{
}

void AbstractButtonPage::setupButtons(QButtonGroup* group, QAbstractButton* up,
                                      QAbstractButton* down, QWidget* secondUp,
                                      QWidget* secondDown)
{
    m_group = group;
    m_up = up;
    m_down = down;
    // Without a second pair, the up and down buttons stand in for it.
    m_secondUp = secondUp ? secondUp : up;
    m_secondDown = secondDown ? secondDown : down;
    connect(m_group, &QButtonGroup::idClicked, this, &AbstractButtonPage::btnClicked);
    connect(m_up, &QAbstractButton::clicked, this, &AbstractButtonPage::pageUp);
    connect(m_down, &QAbstractButton::clicked, this, &AbstractButtonPage::pageDown);
}

int AbstractButtonPage::buttonCount() const
{
    return m_group ? m_group->buttons().size() : 0;
}

void AbstractButtonPage::pageUp()
{
    // This may go below zero; refresh() clamps it back to 0.
    m_first -= buttonCount();
    refresh();
}

void AbstractButtonPage::pageDown()
{
    m_first += buttonCount();
    refresh();
}

void AbstractButtonPage::refresh()
{
    const int n = buttonCount();
    const int size = m_items.size();
    // A window that starts outside the list would show nothing and index
    // past it: it starts at the first or the last item instead.
    m_first = qBound(0, m_first, qMax(0, size - 1));

    // first only drives the arrows; the labels still start at m_first. With 10 items, 4 buttons
    // and m_first 8, first is 6, so up is enabled, and down is disabled since 6+0+4 is not below
    // 10.
    int first = m_first;
    if (first + n > size)
        first = size - n;
    if (first < 0)
        first = 0;
    if (m_up)
        m_up->setEnabled(first > 0);
    if (m_down)
        m_down->setEnabled(first + (first % 2) + n < size);

    for (int id = 0; id < n; ++id) {
        QAbstractButton* button = m_group->button(id);
        if (!button)
            continue;
        // Ids past the last item are hidden. With m_first 8 and 10 items, buttons 0 and 1 show
        // items 8 and 9, and buttons 2 and 3 are hidden.
        const int index = m_first + id;
        if (index < size) {
            const ButtonItem* item = m_items.at(index);
            button->setText(item->text);
            button->setChecked(item->checked);
            button->setEnabled(!item->disabled);
            button->show();
        } else {
            button->hide();
        }
    }
}

void AbstractButtonPage::setItemText(int index, const QString& text)
{
    if (index < 0 || index >= m_items.size())
        return;
    // The new text is shown at once through refresh().
    m_items.at(index)->text = text;
    refresh();
}

void AbstractButtonPage::setItemEnabled(int index, bool enabled)
{
    if (index < 0 || index >= m_items.size())
        return;
    // No refresh here: the change shows on the next refresh().
    m_items.at(index)->disabled = !enabled;
}

void AbstractButtonPage::setButtonEnabled(int id, bool enabled)
{
    if (id < 0 || id >= m_items.size() || !m_group)
        return;
    if (QAbstractButton* button = m_group->button(id))
        button->setEnabled(enabled);
}

bool AbstractButtonPage::isButtonChecked(int id) const
{
    const QAbstractButton* button = m_group ? m_group->button(id) : nullptr;
    return button && button->isChecked();
}

int AbstractButtonPage::indexOfItem(const QString& text) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        // Matches a substring and returns the first item that contains it, or -1 if none does.
        if (m_items.at(i)->text.contains(text))
            return i;
    }
    return -1;
}

void AbstractButtonPage::onEnter()
{
    // Each entry starts at the top of the list.
    m_first = 0;
    refresh();
}

void AbstractButtonPage::btnClicked(int id)
{
    // A button id maps to the item shown on it in the current window.
    const int index = m_first + id;
    if (id < 0 || index < 0 || index >= m_items.size())
        return;
    ButtonItem* item = m_items.at(index);
    // Stores the button's new checked state in the item before invoke(), so the handler sees it.
    if (const QAbstractButton* button = m_group->button(id))
        item->checked = button->isChecked();
    item->invoke();
}
