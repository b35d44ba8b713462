#pragma once

// The keypad in-process on UDP against the simulated panel, built as the
// program builds it: protocol stack, panel model, settings and the main
// window with every page. The rig of the end-to-end screen tests: they
// click the real widgets and grab the window at each step.
// Header-only; link app, resources and panelsimcore.

#include "app/MainPage.h"
#include "app/framework/AlertPage.h"
#include "app/framework/Settings.h"
#include "screens/status/ArmButton.h"
#include "screens/status/CodePage.h"
#include "screens/status/DelayPage.h"
#include "screens/status/HomePageA.h"
#include "secpanel/KivoPanel_kestrel.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/KeypadOverUdp.h"
#include "tests/support/Slowness.h"
#include "tests/support/TempRoot.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

struct LiveMainPage
{
    explicit LiveMainPage(const panelsim::PanelModel& model = panelsim::PanelConfig::builtIn())
        : link(model)
    {
        link.simulator.setExitDelay(1500);
        // The real main page holds the event loop, which the replies share,
        // for long stretches under the sanitizers, under emulation and on a
        // loaded machine (building its pages, grabbing the screen). Both
        // sides' silence timers do not count such a stall against the peer;
        // the link's intervals grow by the measured pace all the same
        // (KeypadOverUdp), so that the panel's answers, read between the
        // stalls, come in time.
        panel = std::make_unique<secpanel::KivoPanel_kestrel>(link.app.get(), nullptr);
        // The first attempt comes at once. After a loss the next comes, as
        // on the board, well after a handshake's round trips: one made while
        // the last handshake's packets are still on their way resets it,
        // and their numbers, stale after the reset, reset the next one.
        panel->setConnectRetry(20);
        QObject::connect(link.app->connectionSet, &kivo::ConnectionSet::connected, panel.get(),
                         [this] { panel->setConnectRetry(300 * slowness()); });
        panel->setConnectGuard(3000 * slowness());
        settings = std::make_unique<Settings>(panel.get());
        main = std::make_unique<MainPage>(panel.get());
        main->show();
        // The pages the first frame does not show come right after its first
        // paint, and the panel's session after them: the roads' waits for the
        // panel start then, as when every page was built with the main page.
        if (QTest::qWaitForWindowExposed(main.get()))
            main->ensurePages();
    }

    // Waits until the panel model is read and the main window shows at the
    // screen's origin, for pictures of the screen; fails the running test
    // when that does not come.
    void readyOnScreen() const
    {
        QVERIFY(link.ok);
        QTRY_VERIFY_WITH_TIMEOUT(main->isReady(), testWait(10000));
        main->move(0, 0);
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    }

    // How many times slower than a plain host build this one runs.
    static int slowness() { return testSlowness(); }

    HomePageA* home() const { return main->findChild<HomePageA*>(); }
    CodePage* code() const { return main->codePage(); }
    DelayPage* delay() const { return main->findChild<DelayPage*>(); }
    Page* top() const { return main->currentPage(); }
    // The simulator's lines that match pattern.
    QStringList traffic(const QString& pattern) const { return link.traffic.filter(QRegularExpression(pattern)); }

    // A label of the home page.
    QString label(const char* name) const { return home()->findChild<QLabel*>(name)->text(); }
    // The text of the message popup on screen; empty without one.
    QString alert() const
    {
        for (AlertPage* popup : main->findChildren<AlertPage*>()) {
            if (popup->isVisible())
                return popup->findChild<QLabel*>("m_lblText")->text();
        }
        return QString();
    }

    // The home page's function key with that text, or null.
    QPushButton* navButton(const QString& text) const
    {
        for (int n = 1; n <= 6; ++n) {
            auto* label = home()->findChild<QLabel*>(QStringLiteral("m_lblNav%1").arg(n));
            if (label->isVisibleTo(home()) && label->text() == text)
                return home()->findChild<QPushButton*>(QStringLiteral("m_btnNav%1").arg(n));
        }
        return nullptr;
    }

    void tapArmButton() const
    {
        QTest::mouseClick(home()->armButton()->findChild<QPushButton*>("m_btnArm"), Qt::LeftButton, {},
                          QPoint(200, 55));
    }
    // Digits typed on a code pad's buttons.
    static void type(CodePage* page, const QString& digits)
    {
        for (QChar digit : digits)
            QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("m_btn") + digit), Qt::LeftButton);
    }
    // The main window with the windows on screen over it (a page of its own
    // such as the label editor, then the popup), as the person sees it,
    // saved as <name>.png in the working folder.
    void grab(const QString& name) const
    {
        QPixmap picture = keypadPicture(main.get());
        QPainter painter(&picture);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window != main.get() && dynamic_cast<Page*>(window))
                painter.drawPixmap(window->geometry().topLeft() - main->geometry().topLeft(), window->grab());
        }
        for (AlertPage* popup : main->findChildren<AlertPage*>()) {
            if (popup->isVisible())
                painter.drawPixmap(popup->geometry().topLeft() - main->geometry().topLeft(), popup->grab());
        }
        painter.end();
        // zlib's fastest level (quality 89): a road saves a picture a step.
        QVERIFY(picture.save(QDir::current().filePath(name + ".png"), "PNG", 89));
    }

    TempRoot root;
    KeypadOverUdp link;
    std::unique_ptr<secpanel::KivoPanel_kestrel> panel;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<MainPage> main;
};
