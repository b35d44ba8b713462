#pragma once

#include "app/framework/Page.h"

#include <QList>
#include <QMap>
#include <QObject>

class INavAction;
class QButtonGroup;

namespace Ui {
class HomeFuncsPageClass;
}

// "SELECT A FUNCTION": the functions a local home button may run, one
// switch each, the current one on. Leaving the page reports the current
// function (navSelected), whether or not it was changed.
class HomeFuncsPage : public Page
{
    Q_OBJECT

public:
    HomeFuncsPage(PageManager* manager, QWidget* parent);
    ~HomeFuncsPage() override;

    void retranslate() override;

    // Makes action the current function.
    void setNav(int action);
    int currentNav() const { return m_current; }
    // A local button may run action.
    bool offers(int action) const;
    // The caption of an offered action; empty without one.
    QString text(int action) const;

public slots:
    void btnClicked(int id);

signals:
    void navSelected(int action);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Lays the offered functions onto the switches, from the first shown.
    void refresh();

    Ui::HomeFuncsPageClass* const m_ui;
    QButtonGroup* const m_group;
    int m_first = 0;
    int m_current;
    QMap<int, INavAction*> m_offered;
    QList<int> m_shown;
};
