#pragma once

#include "app/framework/Page.h"

class PageTitle;

// The global keypad's home page: the state of every partition, with
// partition buttons and arm-all and disarm-all keys in the full page.
class HomePageGlobal : public Page
{
    Q_OBJECT

public:
    HomePageGlobal(PageManager* manager, QWidget* parent);

    void retranslate() override;
    void onEnter() override;
    void setup() override;
    void setNavButtons(const QVector<NavItem>& items) override;

    // The partition buttons wait for new partition status.
    void resetButtons();

signals:
    void onEnterHomePageGlobal();
    // index 0..7: a partition to switch to.
    void selectPart(int index);
    void partitionArmStateChangedToDisarmWithIndex(int index);
    void globalDisarmInProgress(bool inProgress);
    // Declared for the main page's wiring; this page never emits them.
    void nav(int position);
    void arm();

private:
    PageTitle* m_title;
    QVector<NavItem> m_navItems;
};
