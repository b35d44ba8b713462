#pragma once

#include "app/framework/ButtonDef.h"
#include "app/framework/ButtonItem.h"
#include "app/framework/Page.h"

#include <QList>
#include <QObject>

class QAbstractButton;
class QButtonGroup;

// A page of buttons that show a window onto a list of items, paged with up
// and down arrows when the list is longer than the buttons. A click runs the
// item's method. Subclasses supply the buttons (setupButtons), the items
// (buildButtons) and the layouts (setLayoutMode).
class AbstractButtonPage : public Page
{
    Q_OBJECT

public:
    AbstractButtonPage(PageManager* manager, QWidget* parent);
    ~AbstractButtonPage() override;

    // Replaces the items (the base does nothing).
    virtual void buildButtons(const QList<ButtonDef>& definitions);
    // Switches between the unpaged and the paged layout (the base does nothing).
    virtual void setLayoutMode(bool paged);

    // Shows the items from the first one on the buttons, and the arrows.
    void refresh();
    void setItemText(int index, const QString& text);
    // Shown at the next refresh.
    void setItemEnabled(int index, bool enabled);
    // Enables the button with that id at once; an id without a button on the
    // current layout does nothing.
    void setButtonEnabled(int id, bool enabled);
    // False for an id without a button on the current layout.
    bool isButtonChecked(int id) const;
    // Index of the first item whose text contains text, else -1.
    int indexOfItem(const QString& text) const;

    // Starts at the first item again.
    void onEnter() override;

public slots:
    // id: the button's position in the window; runs item first + id.
    virtual void btnClicked(int id);
    void pageUp();
    void pageDown();

protected:
    // The buttons (ids: positions in the window) and the arrows; without a
    // second arrow pair the arrows themselves are shown and hidden with the
    // paged layout.
    void setupButtons(QButtonGroup* group, QAbstractButton* up, QAbstractButton* down,
                      QWidget* secondUp = nullptr, QWidget* secondDown = nullptr);

    QButtonGroup* m_group = nullptr;
    QList<ButtonItem*> m_items;
    int m_first = 0;          // item shown on button id 0
    bool m_paged = false;     // six buttons and arrows rather than eight
    QAbstractButton* m_up = nullptr;
    QAbstractButton* m_down = nullptr;
    QWidget* m_secondUp = nullptr;
    QWidget* m_secondDown = nullptr;

private:
    int buttonCount() const;
};
