#pragma once

// The options menu and the menus behind it on a command page manager: the
// settings object, a partition status page of its own, the main page's
// navigation, home key, system test and photo selection recorded, and the
// panel's answers to the exits of its modes. Header-only; link app.

#include "app/commands/ExitModeCmd.h"
#include "app/framework/Settings.h"
#include "tests/screens/programming/UserFunctionsRig.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QTimer>
#include <QtTest>

class MenusManager : public UserFunctionsManager
{
public:
    MenusManager()
        : partStatus(new Page(this, this, true))
    {
        partStatus->setObjectName(QStringLiteral("PartStatusPage"));
        exitModeCmd = [this](secpanel::Activity* activity, QObject* parent) -> QObject* {
            return new ExitModeCmd(this, activity, parent);
        };
    }

    Page* const partStatus;
    QList<int> navs;
    int homeButtons = 0;
    int systemTests = 0;
    int codePageStops = 0;
    QList<int> photoSelects;

    void doNav(PageManager::NavOptions action) override { navs << action; }
    void onHomeButton() override { ++homeButtons; }
    void startSystemTest() override { ++systemTests; }
    void stopCodePageTimeout() override { ++codePageStops; }
    void showPhotoSelectPage(int mode) override { photoSelects << mode; }
    Page* partStatusPage() override { return partStatus; }

    // The index of the last request op, -1 without one.
    int lastIndexOf(const QString& op) { return requests().ops().lastIndexOf(op); }

    // Answers the next request op with result as soon as it is made, from
    // the event loop (the page may wait for it in a loop of its own).
    void answerWhenMade(const QString& op, int result)
    {
        const int before = requests().ops().count(op);
        auto* timer = new QTimer(this);
        timer->setInterval(1);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, op, result, before] {
            if (requests().ops().count(op) <= before)
                return;
            timer->deleteLater();
            timer->stop();
            requests().answer(result, {}, lastIndexOf(op));
        });
        timer->start();
    }
};

// Built in this order: the manager, the settings, the home page at the
// bottom of the history.
struct MenusRig
{
    MenusRig()
        : settings(&manager.rig.panel)
        , home(manager.home)
    {
        manager.resize(688, 480);
        manager.show();
        manager.setCurrentPage(home);
    }

    // The button at window position id of a button page.
    static QAbstractButton* button(Page* page, int id) { return page->findChild<QButtonGroup*>()->button(id); }

    MenusManager manager;
    Settings settings;
    Page* const home;
};
