#pragma once

#include "app/framework/Page.h"

class QLabel;

// Stand-in shared by the home pages until they are built: the current
// partition's name and state. Navigation buttons and the arm button come
// with the full pages.
class HomeStandIn : public Page
{
    Q_OBJECT

protected:
    HomeStandIn(PageManager* manager, QWidget* parent, const QString& objectName);

public:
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
