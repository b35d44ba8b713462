#pragma once

// The keypad's own settings pages on a stub page manager: the settings
// object, a home page at the bottom of the history, and a manager that
// records what the pages ask of the main page. Header-only; link app.

#include "app/framework/Page.h"
#include "app/framework/Settings.h"
#include "tests/support/StubPageManager.h"

#include <QList>

class SettingsPageManager : public StubPageManager
{
public:
    using StubPageManager::StubPageManager;

    int keepAlives = 0;
    QList<int> photoSelects;
    int navUpdates = 0;
    QList<bool> altHomes;
    int statusHides = 0;
    QList<int> statusTimeouts;
    QList<int> homeTimeouts;
    QList<int> tones;
    // The stored buzzer volume at each key beep.
    QList<int> beepVolumes;
    int backgroundsCleared = 0;
    int defaultBackgrounds = 0;

    void keepPanelAlive() override { ++keepAlives; }
    void showPhotoSelectPage(int mode) override { photoSelects << mode; }
    void updateNav() override { ++navUpdates; }
    void setAltHomePage(bool alt) override { altHomes << alt; }
    void showStatus(const QString& text, int icon, int timeoutMs, bool locked) override
    {
        statusTimeouts << timeoutMs;
        StubPageManager::showStatus(text, icon, timeoutMs, locked);
    }
    void hideStatus() override { ++statusHides; }
    void setHomeTimeout(int ms) override
    {
        homeTimeouts << ms;
        PageManager::setHomeTimeout(ms);
    }
    void setBuzzer(quint8 tone) override { tones << tone; }
    void btnBeep() override
    {
        beepVolumes << Settings::instance()->buzzerVol();
        StubPageManager::btnBeep();
    }
    void setBackground(QPixmap background, bool, bool) override
    {
        if (background.isNull())
            ++backgroundsCleared;
    }
    void setDefaultBackground() override { ++defaultBackgrounds; }
};

// Built in this order: the manager (with its panel), the settings, the home
// page, which is the history's bottom and shows.
struct SettingsRig
{
    explicit SettingsRig(secpanel::Panel* panel = nullptr)
        : manager(panel)
        , settings(manager.panel())
        , home(new Page(&manager, nullptr, true))
    {
        home->setObjectName(QStringLiteral("HomePage"));
        manager.modes()->set24HourClock(true);
        manager.setHistory({home});
        manager.setCurrentPage(home);
    }

    SettingsPageManager manager;
    Settings settings;
    Page* const home;
};
