#pragma once

// A page manager for tests of pages and of the page framework: the main
// page's operations are plain recordings, the page stack is a
// QStackedWidget, and the panel is protocol-bound over a fake wire. The
// history can be set directly, the mode flags through modes(). The LED and buzzer files
// are below a private root. Header-only; link app and testsupport.

#include "app/framework/Page.h"
#include "app/framework/PageManager.h"
#include "devices/LEDTable.h"
#include "kivo/Application.h"
#include "secpanel/KivoPanel.h"
#include "tests/support/FakePacketDevice.h"
#include "tests/support/TempRoot.h"

#include <QFile>

#include <QPair>
#include <QStackedWidget>
#include <QStringList>
#include <QVBoxLayout>

#include <functional>

// The panel under a stub page manager, which never opens a session, and the
// device files the manager's LED and buzzer workers write.
struct StubPanel
{
    static constexpr const char* BuzzerLevel = "/sys/class/leds/buzzer/brightness";
    static constexpr const char* BuzzerFrequency = "/sys/class/leds/buzzer/frequency_hz";

    StubPanel()
        : app(&lower, nullptr)
        , panel(&app, nullptr)
    {
        panel.setConnectRetry(24 * 3600 * 1000);
        // No session is opened: the requests go out all the same.
        app.setSessionRequired(false);
        QStringList files = {BuzzerLevel, BuzzerFrequency};
        for (int led = 0; led < LEDTable::LEDCount; ++led)
            if (!LEDTable::path(led).isEmpty())
                files << LEDTable::path(led);
        for (const QString& path : files) {
            QFile file(root.file(path));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot create %s", qPrintable(file.fileName()));
        }
    }

    // What was written to a device file so far.
    QByteArray written(const QString& path) const
    {
        QFile file(root.path() + path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TempRoot root;
    FakePacketDevice lower;
    kivo::Application app;
    secpanel::KivoPanel panel;
};

// Built before the page manager, which takes the panel.
struct StubPanelMember
{
    StubPanel rig;
};

class StubPageManager : public StubPanelMember, public PageManager
{
public:
    StubPageManager()
        : StubPageManager(nullptr)
    {
    }
    // On a panel of the test's own; null: on the stub panel.
    explicit StubPageManager(secpanel::Panel* panel)
        : PageManager(panel ? panel : &rig.panel, nullptr)
        , stack(new QStackedWidget(this))
    {
        resize(688, 480);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
    }

    // The history as the pages' object names, bottom first.
    QStringList historyNames() const
    {
        QStringList names;
        for (const Page* page : m_history)
            names << page->objectName();
        return names;
    }
    void setHistory(const QList<Page*>& pages) { m_history = pages; }

    // Recorded calls.
    QWidget* current = nullptr;   // last setCurrentPage
    int currentCalls = 0;
    QList<QPair<bool, QObject*>> screenSaverRequests;
    QStringList alerts;
    int alertAnswer = 0;
    QStringList statuses;
    int goHomeCalls = 0;
    int beeps = 0;

    // The commands the framework's waits run; null without a test's own.
    std::function<QObject*()> cancelActivityCmd;
    std::function<QObject*(secpanel::Activity*, QObject*)> exitModeCmd;

    QStackedWidget* const stack;

    void addPage(QWidget* page) override { stack->addWidget(page); }
    void getCode(QObject*, const char*, const char*, const QString&, const QString&) override {}
    void setCodeMaskChar(QChar) override {}
    int showAlert(const QString& text, int, int, bool) override
    {
        alerts << text;
        return alertAnswer;
    }
    int showAlertNoWait(const QString& text, int, int) override
    {
        alerts << text;
        return 0;
    }
    void showStatus(const QString& text, int, int, bool) override { statuses << text; }
    void hideStatus() override {}
    void enableMenu() override {}
    void notifyInvalidCode() override {}
    bool startScreenSaver(bool) override { return true; }
    void screenSaverRequest(bool allow, QObject* requester) override
    {
        screenSaverRequests << qMakePair(allow, requester);
    }
    void showBannerScrollingPage() override {}
    void setAltHomePage(bool) override {}
    bool isEnrolled() override { return true; }
    void stopCodePageTimeout() override {}
    void startSystemTest() override {}
    void stopSystemTest() override {}
    void funcKeyExitCodePage() override {}
    void startWalkTest() override {}
    void stopWalkTest() override {}
    Page* partStatusPage() override { return nullptr; }
    void setCurrentPage(QWidget* page) override
    {
        current = page;
        ++currentCalls;
        stack->setCurrentWidget(page);
    }
    bool back(Page* page = nullptr) override
    {
        pagesBack(page);
        return true;
    }
    void goHome(bool force = false) override
    {
        ++goHomeCalls;
        PageManager::goHome(force);
    }
    void btnBeep() override
    {
        ++beeps;
        PageManager::btnBeep();
    }
    void doNav(int) override {}
    void doNav(PageManager::NavOptions) override {}
    void doFAP() override {}
    void setDefaultBackground() override {}
    void setBackground(QPixmap, bool, bool) override {}
    void saveBackground() override {}
    void showVirtualKeypadPage() override {}
    void onHomeButton() override {}

    QObject* createCancelActivityCmd() override
    {
        return cancelActivityCmd ? cancelActivityCmd() : nullptr;
    }
    QObject* createExitModeCmd(secpanel::Activity* activity, QObject* parent) override
    {
        return exitModeCmd ? exitModeCmd(activity, parent) : nullptr;
    }
};
