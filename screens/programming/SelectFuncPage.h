#pragma once

#include "app/framework/ButtonPage.h"

#include <QVector>

class HomeFuncsPage;

// "HOME FUNCTION BUTTONS": the keypad's own home buttons (one slot), each
// with the function it runs. Tapping a slot opens the choice of functions;
// the choice is stored at once (Settings localNavButtons) and the home
// buttons are rebuilt from it.
class SelectFuncPage : public ButtonPage
{
    Q_OBJECT

public:
    SelectFuncPage(PageManager* manager, QWidget* parent);

    void onEnter() override;

    HomeFuncsPage* homeFuncsPage() const { return m_funcsPage; }
    QVector<int> slotActions() const { return m_slots; }

public slots:
    void retranslate() override;
    // Back to the default function (after enrolment or a software update).
    void initSelected();
    // The function chosen for the selected slot.
    void setNav(int action);
    void selectSlot(int index);

private:
    QVector<int> m_slots;
    HomeFuncsPage* const m_funcsPage;
    int m_selected = 0;
    int m_slotCount = 0;
};
