#pragma once

// A seeded random walk over the real keypad (a LiveMainPage) against the
// simulated panel: at each step a person's action chosen from what the
// screen offers, or an event at the panel; after each step the screen and
// what the keypad holds open at the panel are checked against the panel's
// own record (the simulator's model and ActivityRecord), each within a bound
// that grows with the build's pace. A break names the seed, the rule and
// the steps since the start; the same seed walks the same choices again.
// Header-only; link app, resources and panelsimcore.

#include "app/commands/GeneralCmd.h"
#include "screens/status/CodePage.h"
#include "screens/status/DelayPage.h"
#include "screens/status/EmergencyPage.h"
#include "screens/status/ZoneStatusPage.h"
#include "secpanel/CurPartition.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/Road.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QStackedLayout>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <random>

class KeypadWalk
{
public:
    // A page's time-outs while the walk waits past them.
    static constexpr int ShortMs = 100;
    // Seeds the draws of a key crossing the panel's answer; chosen so that
    // the suite's fixed seeds walk as they did before those draws (none of
    // their first eight mode keys crosses).
    static constexpr quint32 CrossingsSalt = 0x5bd24fc3u;
    // Seeds the panel's own choices a walk meets, chosen so that the
    // suite's first fixed seeds meet the panel they met before.
    static constexpr quint32 PanelSalt = 0x2a6c000eu;
    // Seeds the panel's status choices apart, chosen so that the suite's
    // fixed seeds meet the panel's defaults.
    static constexpr quint32 StatusSalt = 0x3c5e14d4u;

    // The panel a walk of seed runs against: one that reports a partition's
    // zone bypasses as its bypass mode is entered, or only when asked; that
    // answers a status read with the partitions asked for or with every
    // one; that pushes every partition's status after a change, or only
    // those that changed.
    static panelsim::PanelModel panelFor(quint32 seed)
    {
        panelsim::PanelModel model = panelsim::PanelConfig::builtIn();
        std::mt19937 draw(seed ^ PanelSalt);
        model.bypassReportAsked = std::uniform_int_distribution<int>(0, 1)(draw) == 1;
        std::mt19937 status(seed ^ StatusSalt);
        model.answerEveryPartition = std::uniform_int_distribution<int>(0, 1)(status) == 1;
        model.pushChangedAlone = std::uniform_int_distribution<int>(0, 1)(status) == 1;
        return model;
    }

    KeypadWalk(LiveMainPage& keypad, quint32 seed)
        : m_keypad(keypad)
        , m_panel(keypad.link.simulator)
        , m_seed(seed)
        , m_random(seed)
        , m_crossings(seed ^ CrossingsSalt)
    {
        // An end or a request that crossed the panel's own end or move on
        // the wire: as long as the keypad's answers may take.
        m_panel.record().setCrossingWindow(Road::bound(400));
    }

    // Walks up to steps steps from a keypad that has started; false at the
    // first break, which failure() describes.
    bool walk(int steps)
    {
        for (int n = 1; n <= steps; ++n) {
            m_step = n;
            m_pendingCheck = {};
            const QString what = takeStep();
            m_steps << QStringLiteral("%1: %2").arg(n).arg(what);
            if (!check())
                return false;
        }
        return true;
    }

    // The seed, the step and the rule broken.
    QString summary() const
    {
        return QStringLiteral("walk of seed %1 broke at step %2 (rerun: KESTREL_WALK_SEED=%1 KESTREL_WALK_STEPS=%2): %3")
            .arg(m_seed)
            .arg(m_step)
            .arg(m_failure);
    }
    // The seed, the rule broken and how, what the screen shows, what the
    // panel holds open, the steps since the start and the panel's last lines.
    QString failure() const
    {
        QStringList open;
        for (const auto& entry : m_panel.record().entries())
            open << panelsim::ActivityRecord::describe(entry);
        QStringList lines = m_keypad.link.traffic;
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const QString& line) { return line.contains(QLatin1String(" 0600 Poll")); }),
                    lines.end());
        const panelsim::PanelModel& model = m_panel.model();
        const QString panel =
            QStringLiteral("zone bypasses reported %1, status reads answered with %2, status pushed for %3")
                .arg(QLatin1String(model.bypassReportAsked ? "when asked" : "at the mode's entry"),
                     QLatin1String(model.answerEveryPartition ? "every partition" : "the partitions asked for"),
                     QLatin1String(model.pushChangedAlone ? "the partitions that changed" : "every partition"));
        return QStringLiteral("%1\non screen: %2; keypad on partition %3, placed by the panel on %4; %5; open at the "
                              "panel: [%6]\nsteps:\n%7\nthe panel's last lines but polls:\n%8")
            .arg(summary(), screen())
            .arg(m_keypad.main->curPartition()->number())
            .arg(m_panel.record().placed())
            .arg(panel, open.join(QStringLiteral(", ")), m_steps.join(QLatin1Char('\n')),
                 lines.mid(qMax(0, lines.size() - 40)).join(QLatin1Char('\n')));
    }

private:
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }
    bool chance(int percent) { return pick(100) < percent; }

    // ---- what the screen shows

    QString screen() const
    {
        const Page* top = m_keypad.top();
        QString text = QStringLiteral("page %1").arg(top ? top->metaObject()->className() : "none");
        if (!m_keypad.alert().isEmpty())
            text += QStringLiteral(", popup \"%1\"").arg(m_keypad.alert());
        if (const QWidget* window = frontWindow())
            text += QStringLiteral(", window %1").arg(window->metaObject()->className());
        return text;
    }
    // A page of its own over the main window (the label editor), or null.
    QWidget* frontWindow() const
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window != m_keypad.main.get() && dynamic_cast<Page*>(window))
                return window;
        }
        return nullptr;
    }
    QWidget* popup() const
    {
        for (AlertPage* alert : m_keypad.main->findChildren<AlertPage*>()) {
            if (alert->isVisible())
                return alert;
        }
        return nullptr;
    }
    // The keys in sight: a popup's, else those of a window in front, else
    // the main window's (the page on top and the side menu).
    QList<QAbstractButton*> keysInSight() const
    {
        QWidget* area = popup();
        if (!area)
            area = frontWindow();
        if (!area)
            area = m_keypad.main.get();
        QList<QAbstractButton*> keys;
        for (QAbstractButton* key : area->findChildren<QAbstractButton*>()) {
            if (key->isVisible() && key->isEnabled() && !avoided(key))
                keys << key;
        }
        return keys;
    }
    // Keys that start what the walk cannot follow: the touch screen's
    // calibration, a firmware update, a factory reset, a keypad's enrolment.
    static bool avoided(const QAbstractButton* key)
    {
        static const QRegularExpression names(
            QStringLiteral("Calibrat|Update|Factory|Default|Enrol|Extra Power|Reboot|Restart"),
            QRegularExpression::CaseInsensitiveOption);
        return names.match(key->text()).hasMatch();
    }
    static QString keyName(const QAbstractButton* key)
    {
        const QString text = key->text().simplified();
        return text.isEmpty() ? key->objectName() : QStringLiteral("\"%1\"").arg(text);
    }
    bool alarmPageShows() const
    {
        return m_keypad.top() == m_keypad.delay()
               && m_keypad.delay()->findChild<QLabel*>("m_lblTitle")->text().startsWith(QLatin1String("System in Alarm"));
    }
    bool emergencyPageShows() const { return qobject_cast<EmergencyPage*>(m_keypad.top()) != nullptr; }
    bool codePageShows() const { return m_keypad.top() == m_keypad.code() && !frontWindow(); }
    // The pages of a programming mode: every programming page but OPTIONS,
    // and the bypass page.
    bool modePageShows() const
    {
        const QWidget* shown = frontWindow() ? frontWindow() : m_keypad.top();
        if (!shown)
            return false;
        const QString name = QString::fromLatin1(shown->metaObject()->className());
        return qobject_cast<const ZoneStatusPage*>(shown)
               || (name != QLatin1String("OptionsPage") && name != QLatin1String("OutputsPage")
                   && modePageClasses().contains(name));
    }
    static const QSet<QString>& modePageClasses()
    {
        static const QSet<QString> names{
            "AutoArmTimePage", "DateTimePage",     "EventBufferPage", "InstallerProgPage", "LabelEditPage",
            "LabelsPage",      "PhoneEditPage",    "SelectFuncPage",  "SelectUserPage",    "UserAttributesPage",
            "UserFunctionsPage", "UserPartPage",   "UserSetPage",     "UserSettingsPage",  "RemoteResetPage",
            "SmsProgPage",     "KeypadProgPage"};
        return names;
    }
    // The code page stands over a page of a mode.
    bool codePageOfAMode() const
    {
        const Page* under = m_keypad.main->pageUnder(m_keypad.code());
        return under && modePageClasses().contains(QString::fromLatin1(under->metaObject()->className()));
    }
    bool modeRuns() const
    {
        const auto& partitions = m_panel.model().partitions;
        return std::any_of(partitions.cbegin(), partitions.cend(), [](const auto& p) { return p.mode >= 0; });
    }
    bool connected() const { return m_keypad.link.connected(); }
    bool idle() const { return GeneralCmd::pendingList().isEmpty(); }
    int partition() const { return m_keypad.main->curPartition()->number(); }
    const panelsim::PanelModel::Partition& atPanel(int number) const { return *m_panel.model().partition(number); }

    // ---- the steps

    QString takeStep()
    {
        using Step = std::function<QString()>;
        // A person's actions and the panel's events, each with its share.
        // At home a key that enters a mode comes often; while a mode runs at
        // the panel so do its end by the panel, a move and a lost link: a
        // mode's pages are left within a few taps.
        const bool mode = modeRuns();
        const bool home = m_keypad.main->isAtHome() && !popup() && !frontWindow();
        const QList<QPair<int, Step>> steps{
            {30, [this] { return tapAKey(); }},
            {home ? 15 : 0, [this] { return modeKey(); }},
            {12, [this] { return typeDigits(); }},
            {6, [this] { return back(); }},
            {6, [this] { return homeKey(); }},
            {4, [this] { return emergencyKey(); }},
            {4, [this] { return waitPastTimeOut(); }},
            {6, [this] { return zoneAlarm(); }},
            {5, [this] { return zoneRestore(); }},
            {2, [this] { return emergencyElsewhere(); }},
            {3, [this] { return armOrDisarmElsewhere(); }},
            {mode ? 8 : 4, [this] { return moveKeypad(); }},
            {mode ? 18 : 6, [this] { return panelEndsAMode(); }},
            {2, [this] { return refuseAnEnd(); }},
            {mode ? 6 : 3, [this] { return linkLoss(); }},
            {1, [this] { return restartPanel(); }},
        };
        int total = 0;
        for (const auto& step : steps)
            total += step.first;
        int draw = pick(total);
        for (const auto& step : steps) {
            if (draw < step.first)
                return step.second();
            draw -= step.first;
        }
        return QString();
    }

    QString tapAKey()
    {
        const QList<QAbstractButton*> keys = keysInSight();
        if (keys.isEmpty())
            return QStringLiteral("no key in sight");
        QAbstractButton* key = keys.at(pick(keys.size()));
        const QString name = QStringLiteral("tap %1 on %2").arg(keyName(key), screen());
        click(key);
        return name;
    }
    // A tap; a question it asks, which waits for its answer in an event
    // loop of its own, is answered with one of its keys, drawn now.
    void click(QAbstractButton* key)
    {
        const int answer = pick(2);
        QTimer answering;
        QObject::connect(&answering, &QTimer::timeout, [this, answer, &answering] {
            QWidget* question = popup();
            if (!question)
                return;
            QList<QAbstractButton*> keys;
            for (QAbstractButton* key : question->findChildren<QAbstractButton*>()) {
                if (key->isVisible() && key->isEnabled())
                    keys << key;
            }
            if (keys.isEmpty())
                return;
            answering.stop();
            m_steps << QStringLiteral("   answered %1").arg(keyName(keys.at(answer % keys.size())));
            QTest::mouseClick(keys.at(answer % keys.size()), Qt::LeftButton);
        });
        answering.start(Road::bound(200));
        QTest::mouseClick(key, Qt::LeftButton);
    }
    // A function key of the home page that enters a mode (the bypass mode
    // through Zone Status, access codes, User Functions), then the master
    // code on the code page it asks for.
    QString modeKey()
    {
        static const PageManager::NavOptions keys[] = {PageManager::NavZoneStatus, PageManager::NavUserProgramming,
                                                       PageManager::NavUserFunctions};
        static const char* const names[] = {"Zone Status", "User Programming", "User Functions"};
        const int which = pick(3);
        m_keypad.main->doNav(keys[which]);
        QString name = QStringLiteral("the %1 key").arg(QLatin1String(names[which]));
        if (!QTest::qWaitFor([this] { return codePageShows(); }, Road::bound(2000)))
            return name + QStringLiteral(", no code page");
        // Now and then the Home key comes as the panel takes the code,
        // before its answer is in. Drawn apart, so that the walk's other
        // choices stay those of its seed.
        const bool home = std::uniform_int_distribution<int>(0, 3)(m_crossings) == 0;
        bool taken = false;
        bool pressed = false;
        QObject context;
        if (home) {
            static const QRegularExpression entry(QStringLiteral("^K>P 0704 .*code=given"));
            QObject::connect(&m_panel, &panelsim::PanelSimulator::traffic, &context, [&](const QString& line) {
                if (taken || !entry.match(line).hasMatch())
                    return;
                taken = true;
                QMetaObject::invokeMethod(
                    &context,
                    [this, &pressed] {
                        QTest::keyClick(m_keypad.main->windowHandle(), Qt::Key_Home);
                        pressed = true;
                    },
                    Qt::QueuedConnection);
            });
        }
        typeCode(m_keypad.code(), "1234");
        name += QStringLiteral(", the master code");
        if (home && QTest::qWaitFor([&] { return pressed; }, Road::bound(2000)))
            name += QStringLiteral(", the Home key as the panel took it");
        return name;
    }
    // Types code on page's keypad while the page shows.
    static void typeCode(QWidget* page, const char* code)
    {
        QPointer<QWidget> on(page);
        for (const char* digit = code; *digit && on && on->isVisible(); ++digit) {
            auto* key = on->findChild<QAbstractButton*>(QStringLiteral("m_btn") + QLatin1Char(*digit));
            if (!key || !key->isVisible() || !key->isEnabled())
                break;
            QTest::mouseClick(key, Qt::LeftButton);
        }
    }
    QString typeDigits()
    {
        QWidget* page = m_keypad.top();
        if (!page || !page->findChild<QAbstractButton*>("m_btn1") || !page->findChild<QAbstractButton*>("m_btn1")->isVisible())
            return tapAKey();
        static const char* const codes[] = {"1234", "5678", "9999", "12"};
        static const char* const names[] = {"the master code", "the installer code", "a wrong code", "half a code"};
        const int which = pick(4);
        const QString name = QStringLiteral("%1 on %2").arg(QLatin1String(names[which]), screen());
        typeCode(page, codes[which]);
        return name;
    }
    QString back()
    {
        QWidget* page = frontWindow() ? frontWindow() : m_keypad.top();
        QWidget* title = page ? page->findChild<QWidget*>("m_title") : nullptr;
        QAbstractButton* key = title ? title->findChild<QAbstractButton*>() : nullptr;
        if (!key || !key->isVisible() || !key->isEnabled())
            return tapAKey();
        const QString name = QStringLiteral("BACK on %1").arg(screen());
        click(key);
        return name;
    }
    // The Home key: the home page comes, or the alarm page where one must
    // stand.
    QString homeKey()
    {
        const QString name = QStringLiteral("Home key on %1").arg(screen());
        // The key ends only the prompt on screen: a request asked for before
        // it and not answered yet (the arm button's within its delay, one
        // queued behind the prompt's) goes on, and may ask for its code.
        const bool promptShown = codePageShows();
        const bool requestWaits = armButtonWaits() || GeneralCmd::pendingList().size() > (promptShown ? 1 : 0);
        const int before = m_keypad.link.traffic.size();
        QElapsedTimer pressed;
        pressed.start();
        QTest::keyClick(m_keypad.main->windowHandle(), Qt::Key_Home);
        const qint64 took = pressed.elapsed();
        m_pendingCheck = [this, requestWaits, promptShown, before, took] {
            // The key is done at once: a page it leaves does not hold the
            // keypad in a wait behind a request that asks for its code.
            if (took > Road::bound(3000))
                return QStringLiteral("the Home key held the keypad for %1 ms").arg(took);
            // The Home key does nothing during a delay, an arming or an
            // alarm of the keypad's partition (rule 1 judges the alarm).
            const auto& state = atPanel(partition());
            if (!connected() || state.exitDelay || state.entryDelay || state.preAlert || state.alarm)
                return QString();
            // With no prompt on screen at the key, a prompt after it is the
            // waiting request's (the panel's answer may have been on its way
            // as the key came); over a prompt, only one the panel asked for
            // after the key.
            const auto laterPrompt = [&] {
                return requestWaits && codePageShows() && (!promptShown || codeAskedSince(before));
            };
            const bool home = QTest::qWaitFor(
                [&] { return m_keypad.main->isAtHome() || alarmPageShows() || popup() || laterPrompt(); },
                Road::bound(3000));
            return home ? QString() : QStringLiteral("the Home key brought neither the home page nor the alarm page");
        };
        return name;
    }
    bool armButtonWaits() const
    {
        const auto* timer = m_keypad.main->findChild<QTimer*>(QStringLiteral("m_armTimer"));
        return timer && timer->isActive();
    }
    // The panel has answered a request with "code required" (or a tag)
    // since line from of the traffic.
    bool codeAskedSince(int from) const
    {
        static const QRegularExpression asked(QStringLiteral("^P>K 0502 Command Response seq=\\d+ code=(18|30|31)$"));
        const QStringList lines = m_keypad.link.traffic.mid(from);
        return std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) { return asked.match(line).hasMatch(); });
    }
    QString emergencyKey()
    {
        auto* side = m_keypad.main->findChild<QAbstractButton*>("m_btnFAP");
        if (!side || !side->isVisible() || !side->isEnabled())
            return tapAKey();
        QTest::mouseClick(side, Qt::LeftButton);
        auto* page = m_keypad.main->findChild<EmergencyPage*>();
        if (!QTest::qWaitFor([&] { return m_keypad.top() == page; }, Road::bound(2000)))
            return QStringLiteral("the emergency key, no emergency page on %1").arg(screen());
        static const char* const keys[] = {"m_btnF", "m_btnA", "m_btnP"};
        static const char* const names[] = {"Fire", "Medical", "Panic"};
        const int kind = pick(3);
        auto* key = page->findChild<QAbstractButton*>(keys[kind]);
        if (!key || !key->isVisible())
            return QStringLiteral("the emergency page without %1").arg(QLatin1String(names[kind]));
        page->setHoldInterval(ShortMs);
        const int before = m_keypad.link.traffic.size();
        QTest::mousePress(key, Qt::LeftButton);
        const bool sent = QTest::qWaitFor(
            [&] { return !m_keypad.link.traffic.mid(before).filter(QLatin1String("K>P 0908 ")).isEmpty(); },
            Road::bound(2000));
        QTest::mouseRelease(key, Qt::LeftButton);
        return QStringLiteral("%1 held on the emergency page%2")
            .arg(QLatin1String(names[kind]), sent ? QString() : QStringLiteral(", no alarm sent"));
    }
    QString waitPastTimeOut()
    {
        const QString name = QStringLiteral("wait past the time-outs of %1").arg(screen());
        m_keypad.main->setHomeTimeoutLimit(ShortMs);
        if (auto* timer = m_keypad.main->findChild<QTimer*>(QStringLiteral("m_homeTimer")); timer && timer->isActive())
            timer->start(ShortMs);
        if (codePageShows() && m_keypad.code()->inactivityRunning()) {
            const int interval = m_keypad.code()->inactivityInterval();
            m_keypad.code()->setTimeout(ShortMs);
            QTest::qWait(4 * ShortMs);
            m_keypad.code()->setTimeout(interval);
        }
        QTest::qWait(4 * ShortMs);
        m_keypad.main->setHomeTimeoutLimit(0);
        return name;
    }

    QString zoneAlarm()
    {
        const int zone = 1 + pick(m_panel.model().zones.size());
        m_panel.setZoneStatus(zone, true, true);
        return QStringLiteral("zone %1 (partition %2) into alarm").arg(zone).arg(m_panel.model().zone(zone)->partition);
    }
    QString zoneRestore()
    {
        QList<int> alarmed;
        for (const auto& zone : m_panel.model().zones) {
            if (zone.alarm)
                alarmed << zone.number;
        }
        // Mostly a zone in alarm; now and then one never in alarm.
        const int zone = !alarmed.isEmpty() && chance(75) ? alarmed.at(pick(alarmed.size()))
                                                           : 1 + pick(m_panel.model().zones.size());
        m_panel.setZoneStatus(zone, false, false);
        return QStringLiteral("zone %1 (partition %2) restored").arg(zone).arg(m_panel.model().zone(zone)->partition);
    }
    QString emergencyElsewhere()
    {
        const int number = 1 + pick(m_panel.model().partitions.size());
        const int kind = 1 + pick(3);
        m_panel.emergencyElsewhere(number, kind);
        return QStringLiteral("emergency alarm %1 on partition %2 from elsewhere").arg(kind).arg(number);
    }
    QString armOrDisarmElsewhere()
    {
        const int number = 1 + pick(m_panel.model().partitions.size());
        if (atPanel(number).isArmed() || atPanel(number).alarm)
            return m_panel.disarmElsewhere(number) ? QStringLiteral("partition %1 disarmed elsewhere").arg(number)
                                                   : QStringLiteral("partition %1 not disarmed elsewhere").arg(number);
        const quint8 mode = quint8(1 + pick(2));
        return m_panel.armElsewhere(number, mode)
                   ? QStringLiteral("partition %1 armed elsewhere, mode %2").arg(number).arg(mode)
                   : QStringLiteral("partition %1 not armed elsewhere").arg(number);
    }
    QString moveKeypad()
    {
        const int count = m_panel.model().partitions.size();
        const int number = 1 + (m_panel.model().keypadPartition % count);
        m_panel.setKeypadPartition(number);
        return QStringLiteral("option 84 = %1").arg(number);
    }
    // The panel ends a mode that runs: its lead-out, its busy flag cleared
    // alone, or its time-out (lead-out and busy flag); then the mode's
    // pages must close.
    QString panelEndsAMode()
    {
        QList<int> running;
        for (const auto& p : m_panel.model().partitions) {
            if (p.mode >= 0)
                running << p.number;
        }
        if (running.isEmpty())
            return tapAKey();
        const int number = running.at(pick(running.size()));
        const int way = pick(3);
        static const char* const ways[] = {"lead-out", "busy flag clear", "time-out"};
        m_panel.endMode(number, way != 1);
        m_pendingCheck = [this] {
            const auto modeOpen = [this] {
                const auto& entries = m_panel.record().entries();
                return std::any_of(entries.cbegin(), entries.cend(), [](const panelsim::ActivityRecord::Entry& entry) {
                    return entry.kind == panelsim::ActivityRecord::Mode;
                });
            };
            const bool closed = QTest::qWaitFor([&] { return !modePageShows() || modeOpen(); }, Road::bound(3000));
            return closed ? QString() : QStringLiteral("a mode's page stays after the panel's own end");
        };
        return QStringLiteral("the panel ends the mode of partition %1: %2").arg(number).arg(QLatin1String(ways[way]));
    }
    QString refuseAnEnd()
    {
        m_panel.refuseNextEnd();
        return QStringLiteral("the panel will refuse the next end");
    }
    // The link drops every datagram both ways for 1-8 s; now and then a key
    // is touched meanwhile, so that a keypad packet is lost for sure.
    QString linkLoss()
    {
        const int ms = 1000 + pick(7001);
        const bool touch = chance(50);
        m_panel.link()->setOutage(ms);
        QString name = QStringLiteral("link lost both ways for %1 ms").arg(ms);
        if (touch) {
            QTest::qWait(pick(ms / 2));
            name += QStringLiteral(", ") + tapAKey() + QStringLiteral(" meanwhile");
        }
        if (!QTest::qWaitFor([this] { return !m_panel.link()->outageRunning(); }, ms + 1000))
            name += QStringLiteral(" (still down)");
        return name + QStringLiteral(" (%1 keypad packets lost)").arg(m_panel.link()->lostFromKeypad());
    }
    QString restartPanel()
    {
        const int ms = pick(1500);
        m_panel.restart(ms);
        return QStringLiteral("the panel restarts, silent for %1 ms").arg(ms);
    }

    // ---- the rules

    bool fail(const QString& why)
    {
        m_failure = why;
        return false;
    }

    // The session back and the keypad's requests answered, then quiet a
    // moment.
    bool settle()
    {
        if (!QTest::qWaitFor([this] { return connected() && m_keypad.main->isReady(); }, Road::bound(30000)))
            return false;
        // A request still waiting is for the checks to judge.
        const bool answered = QTest::qWaitFor([this] { return idle(); }, Road::bound(5000));
        QTest::qWait(Road::bound(150));
        return answered || connected();
    }

    bool check()
    {
        if (!settle())
            return fail(QStringLiteral("no session stands again"));
        if (m_pendingCheck) {
            const QString broken = m_pendingCheck();
            if (!broken.isEmpty())
                return fail(broken);
        }
        const panelsim::ActivityRecord& record = m_panel.record();
        // 3: every end and keep-alive finds its entry, every request names a
        // partition the keypad may be on.
        if (record.breaches().size() > m_breachesSeen)
            return fail(QStringLiteral("rule 3/4: ") + record.breaches().mid(m_breachesSeen).join(QStringLiteral("; ")));

        // 4: with nothing open the keypad stands where the panel put it.
        if (!record.anyOpen()
            && !QTest::qWaitFor([&] { return record.anyOpen() || partition() == record.placed(); }, Road::bound(3000)))
            return fail(QStringLiteral("rule 4: the keypad stands on partition %1, the panel put it on %2")
                            .arg(partition())
                            .arg(record.placed()));

        // 1: the alarm page while the keypad's partition is in alarm.
        const auto alarmStands = [this] { return atPanel(partition()).alarm; };
        if (alarmStands()
            && !QTest::qWaitFor([&] { return !alarmStands() || alarmPageShows() || emergencyPageShows(); },
                                Road::bound(3000)))
            return fail(QStringLiteral("rule 1: partition %1 is in alarm at the panel, the alarm page does not show")
                            .arg(partition()));

        // 2: the home page's state words are the panel's.
        if (m_keypad.top() == m_keypad.home() && !popup()) {
            const QString words = homeWords();
            const auto& state = atPanel(partition());
            if (state.alarm && (words.contains(QLatin1String("Ready to Arm")) || words.contains(QLatin1String("Disarmed"))))
                return fail(QStringLiteral("rule 2: home shows \"%1\" for partition %2 in alarm").arg(words).arg(partition()));
            const auto otherWords = [&] {
                const QString shown = homeWords();
                return !shown.contains(atPanel(partition()).label)
                       || (atPanel(partition()).isArmed() && shown.contains(QLatin1String("Ready to Arm")));
            };
            if (otherWords()
                && !QTest::qWaitFor([&] { return m_keypad.top() != m_keypad.home() || !otherWords(); },
                                    Road::bound(3000)))
                return fail(QStringLiteral("rule 2: home shows \"%1\" for partition %2 (%3, %4)")
                                .arg(homeWords())
                                .arg(partition())
                                .arg(atPanel(partition()).label,
                                     atPanel(partition()).isArmed() ? QStringLiteral("armed") : QStringLiteral("disarmed")));
        }

        // 3: nothing stays open at the panel that no page shows: at home
        // nothing, on the alarm page only the disarm that waits for its code;
        // a code page stands only for a request that waits for a code.
        const auto strayEntry = [&]() -> QString {
            const bool atHome = m_keypad.main->isAtHome() && !frontWindow() && !popup();
            for (const auto& entry : record.entries()) {
                // Its end refused, the keypad ends it again in a new session.
                if (entry.endRefused)
                    continue;
                const bool alarmDisarm = entry.kind == panelsim::ActivityRecord::CodeRequest && entry.what == 0x0901;
                if (atHome || (alarmPageShows() && !alarmDisarm))
                    return panelsim::ActivityRecord::describe(entry);
            }
            // A mode's own code entry (a user's new access code) over the
            // mode's page asks the panel for nothing while the mode runs.
            if (codePageShows() && !popup() && !(modeRuns() && codePageOfAMode())) {
                const bool asked = std::any_of(record.entries().cbegin(), record.entries().cend(), [](const auto& entry) {
                    return entry.kind == panelsim::ActivityRecord::CodeRequest;
                });
                if (!asked)
                    return QStringLiteral("the code page, no request waits for a code");
            }
            return QString();
        };
        if (!QTest::qWaitFor([&] { return strayEntry().isEmpty(); }, Road::bound(3000)))
            return fail(QStringLiteral("rule 3: open at the panel with no page of it: ") + strayEntry());
        if (record.breaches().size() > m_breachesSeen)
            return fail(QStringLiteral("rule 3/4: ") + record.breaches().mid(m_breachesSeen).join(QStringLiteral("; ")));
        return true;
    }

    // The words the home page shows: its labels in sight, and those of the
    // arm button's page in front (the button draws them from hidden
    // widgets).
    QString homeWords() const
    {
        QStringList words;
        for (const QLabel* label : m_keypad.home()->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty())
                words << label->text();
        }
        const QWidget* arm = m_keypad.home()->armButton();
        const QString face = arm->findChild<QStackedLayout*>("m_stateLayout")->currentIndex() == 1
                                 ? QStringLiteral("m_pgDisarm")
                                 : QStringLiteral("m_pgArm");
        for (const QLabel* label : arm->findChild<QWidget*>(face)->findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                words << label->text();
        }
        return words.join(QLatin1Char('|'));
    }

    LiveMainPage& m_keypad;
    panelsim::PanelSimulator& m_panel;
    quint32 m_seed;
    std::mt19937 m_random;
    // Whether a key comes as the panel takes a request.
    std::mt19937 m_crossings;
    int m_step = 0;
    int m_breachesSeen = 0;
    QStringList m_steps;
    QString m_failure;
    std::function<QString()> m_pendingCheck;
};
