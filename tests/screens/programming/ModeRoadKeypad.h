#pragma once

// The real main page against the simulated panel for the roads through the
// programming modes: a panel with an installer code of its own, the ways
// into each mode, and what the roads check at their end: the panel's mode,
// the requests that end a mode, the page flags and the side menu.
// Header-only; link app, resources and panelsimcore.

#include "app/commands/GeneralCmd.h"
#include "screens/programming/InstallerProgPage.h"
#include "screens/programming/OptionsPage.h"
#include "screens/programming/SelectUserPage.h"
#include "screens/programming/UserFunctionsPage.h"
#include "screens/programming/UserSettingsPage.h"
#include "secpanel/CurPartition.h"
#include "tests/support/EventWait.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Road.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

// The built-in panel with an installer code of the test's own.
// The requests that end a panel activity: the exit (0x0701) and the user
// activity's end (0x0912 type 3); the partitions each names.
inline QList<int> endedPartitions(const QStringList& lines)
{
    static const QRegularExpression end(
        QStringLiteral("K>P (?:0701 .*partitions?=\\[?([0-9]+)|0912 User Activity seq=\\d+ partition=([0-9]+) type=3 )"));
    QList<int> numbers;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = end.match(line);
        if (match.hasMatch())
            numbers << (match.captured(1).isEmpty() ? match.captured(2) : match.captured(1)).toInt();
    }
    return numbers;
}

inline panelsim::PanelModel modesPanel()
{
    panelsim::PanelModel model = panelsim::PanelConfig::builtIn();
    model.installerCode = QStringLiteral("5678");
    return model;
}

struct ModeKeypad : LiveMainPage
{
    explicit ModeKeypad(const panelsim::PanelModel& model = modesPanel())
        : LiveMainPage(model)
    {
        link.simulator.setSystemTestDuration(300);
        main->findChild<OptionsPage*>()->setSelectPageDelay(50);
    }

    QString topName() const { return top() ? top()->objectName() : QString(); }
    // The simulator's mode of the current partition; -1 outside every mode.
    int panelMode() { return link.simulator.model().partition(main->curPartition()->number())->mode; }
    QAbstractButton* side(const char* name) const { return main->findChild<QAbstractButton*>(name); }
    // OPTIONS, then one of its items, up to the code prompt it asks.
    bool promptFromOptions(const Road& road, const QString& item) const
    {
        QTest::mouseClick(side("m_btnOptions"), Qt::LeftButton);
        return road.tap(item) && road.reach(code());
    }
    // The side menu gives no way out of a mode: Options and Outputs
    // disabled, the troubles indicator hidden.
    bool sideMenuLocked() const
    {
        return !side("m_btnOptions")->isEnabled() && !side("m_btnOutputs")->isEnabled()
               && !main->findChild<QWidget*>("m_stkBtns")->isVisible();
    }
    // The side menu leads into the menus again: Options and Outputs enabled,
    // the indicator shown, and usable, exactly when the panel reports
    // troubles, alarm memory or a banner.
    bool sideMenuFree() const
    {
        const QWidget* indicator = main->findChild<QWidget*>("m_stkBtns");
        return side("m_btnOptions")->isEnabled() && side("m_btnOutputs")->isEnabled()
               && indicator->isVisible() == (main->trbAlrState() != 0) && indicator->isEnabled();
    }
    // No page flag of a mode or a prompt is left on.
    bool flagsClear() const { return !main->userMode() && !main->installerMode() && !main->codePageMode(); }
    void tapBack() const
    {
        QTest::mouseClick(top()->findChild<QWidget*>("m_title")->findChild<QAbstractButton*>(), Qt::LeftButton);
    }
    void pressHome() const { QTest::keyClick(main->windowHandle(), Qt::Key_Home); }
    // The requests that end a mode: the exit (0x0701) and the cancel of the
    // user activity (0x0912 type 3).
    int exits() const { return traffic("K>P 0701 ").size(); }
    int cancels() const { return traffic("K>P 0912 User Activity seq=\\d+ partition=\\d+ type=3 ").size(); }
    // An exit went to the panel after the panel's last mode announcement
    // (the lead-out, when the mode has ended).
    bool exitAfterLeadOut() const
    {
        const QStringList& lines = link.traffic;
        int announcement = -1;
        for (int k = 0; k < lines.size(); ++k) {
            if (lines.at(k).contains(QLatin1String("P>K 0702 ")))
                announcement = k;
        }
        for (int k = announcement + 1; announcement >= 0 && k < lines.size(); ++k) {
            if (lines.at(k).contains(QLatin1String("K>P 0701 ")))
                return true;
        }
        return false;
    }

    // Access-code programming entered from OPTIONS with the master's code:
    // the user selection page.
    bool enterAccessCodes(const Road& road)
    {
        if (!promptFromOptions(road, QStringLiteral("Access Codes")))
            return false;
        type(code(), "1234");
        return road.reach(main->findChild<SelectUserPage*>())
               && waitUntil([] { return GeneralCmd::pendingList().isEmpty(); }, Road::bound(5000));
    }
    // User functions entered from OPTIONS with the master's code: the menu.
    bool enterUserFunctions(const Road& road)
    {
        if (!promptFromOptions(road, QStringLiteral("User Functions")))
            return false;
        type(code(), "1234");
        return road.reach(main->findChild<UserFunctionsPage*>())
               && waitUntil([] { return GeneralCmd::pendingList().isEmpty(); }, Road::bound(5000));
    }
    // On the user functions menu: taps the item, scrolling down to it.
    bool tapUserFunction(const Road& road, const QString& item) const
    {
        auto* menu = main->findChild<UserFunctionsPage*>();
        for (int n = 0; n < 3 && !road.button(item); ++n)
            QTest::mouseClick(menu->findChild<QAbstractButton*>("m_btnDown"), Qt::LeftButton);
        return road.tap(item);
    }
    // On the user selection page: user 2's menu.
    bool openUser2(const Road& road)
    {
        auto* users = main->findChild<SelectUserPage*>();
        QTest::mouseClick(users->findChild<QAbstractButton*>("m_btnNext"), Qt::LeftButton);
        if (users->number() != 2)
            return false;
        QTest::mouseClick(users->findChild<QAbstractButton*>("m_btnSelect"), Qt::LeftButton);
        return road.reach(users->settingsPage());
    }
};

// The keypad is ready: panel model, enrolment status and the partitions'
// status taken.
inline bool ready(ModeKeypad& keypad, const Road& road)
{
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QSignalSpy enrolled(keypad.panel.get(), &secpanel::Panel::enrolled);
    return keypad.link.ok && waitUntil([&] { return !ready.isEmpty() && !enrolled.isEmpty(); }, Road::bound(5000))
           && road.started()
           && waitUntil([&] { return keypad.label("m_lblArmStatus") == QLatin1String("Ready to Arm"); },
                              Road::bound(5000));
}

// No line of the log shows a code the road typed. A code is a number of its
// own: the same digits inside a longer number (a time in seconds) are not it.
inline void noCodeInTheLog(const LogCapture& log, const QStringList& codes)
{
    QVERIFY(!log.lines().isEmpty());
    for (const QString& code : codes) {
        const QRegularExpression alone(QStringLiteral("(?<![0-9])%1(?![0-9])").arg(code));
        const QStringList shown = log.lines().filter(alone);
        QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0)));
    }
}
