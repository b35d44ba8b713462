#pragma once

#include "app/Page.h"

class QLabel;

// The contemporary home page: the current partition's name and state. Its navigation
// buttons and arm button come with the full page.
class HomePageB : public Page
{
    Q_OBJECT

public:
    HomePageB(PageManager* manager, QWidget* parent);

    void retranslate() override;
    void setNavButtons(const QVector<NavItem>& items) override;

public slots:
    // Shows the current partition's name and state again.
    void setArmed();

signals:
    // Position 0 to 5 of a pressed navigation button.
    void nav(int position);
    void arm();

private:
    QLabel* m_title;
    QLabel* m_state;
    QVector<NavItem> m_navItems;
};
