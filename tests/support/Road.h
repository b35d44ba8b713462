#pragma once

// A person's road through the keypad's screens, walked on a LiveMainPage:
// names each step, grabs the screen at a step as Road-<road>-<n>-<step>.png
// in the working folder (the test's output folder), and when the test fails
// on the way says at which step, with a grab of the screen, what is on it
// (the page on top, a popup's text, other windows) and the simulator's last
// lines. Declare it after the keypad, so that it reports before the keypad
// goes. Header-only.

#include "app/framework/AlertPage.h"
#include "app/framework/Page.h"
#include "kivo/ModuleStatusSet.h"
#include "tests/support/EventWait.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/Slowness.h"
#include "tools/panelsim/PanelConfig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QVariantMap>
#include <QtTest>

#include <algorithm>

class Road
{
public:
    // The simulator's lines a failure report shows.
    static constexpr int ReportedLines = 20;

    Road(const LiveMainPage& keypad, const QString& name)
        : m_keypad(keypad)
        , m_name(name)
    {
        // The statuses the keypad has read, and how many it had read at each
        // line of the simulator's traffic: to tell when it has read the
        // statuses the panel sent after a line.
        QObject::connect(keypad.link.app->moduleStatusSet, &kivo::ModuleStatusSet::partitionStatus, &m_context,
                         [this] { ++m_statusesRead; });
        QObject::connect(&keypad.link.simulator, &panelsim::PanelSimulator::traffic, &m_context,
                         [this] { m_readAtLine.insert(m_keypad.link.traffic.size() - 1, m_statusesRead); });
    }
    ~Road()
    {
        if (QTest::currentTestFailed())
            report();
    }
    Road(const Road&) = delete;
    Road& operator=(const Road&) = delete;

    // Starts the next step; its name goes into the pictures and the report.
    void step(const QString& name)
    {
        ++m_number;
        m_step = name;
    }
    QString stepName() const { return QStringLiteral("%1 \"%2\"").arg(m_number).arg(m_step); }

    // The screen as the person sees it now: Road-<road>-<n>-<step>.png.
    void grab() const { m_keypad.grab(fileName()); }

    // The visible, enabled button with that text (lines as "\n", without a
    // last empty line) on the page on top, or on the window in front such
    // as the label editor; null when none.
    QAbstractButton* button(const QString& text) const
    {
        QWidget* page = front();
        if (!page)
            return nullptr;
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && button->isEnabled() && button->text().trimmed() == text)
                return button;
        }
        return nullptr;
    }
    // Taps the button with that text; false when the screen has none.
    bool tap(const QString& text) const
    {
        QAbstractButton* target = button(text);
        if (!target) {
            QStringList shown;
            if (QWidget* page = front()) {
                for (const QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
                    if (button->isVisible() && !button->text().isEmpty())
                        shown << QLatin1Char('"') + button->text().trimmed().replace(QLatin1Char('\n'), QLatin1String("\\n"))
                                     + (button->isEnabled() ? "\"" : "\" (disabled)");
                }
            }
            QTest::qWarn(qPrintable(QStringLiteral("no button \"%1\" on %2 among %3")
                                        .arg(text, screen(), shown.join(QLatin1String(", ")))));
            return false;
        }
        QTest::mouseClick(target, Qt::LeftButton);
        return true;
    }
    // A bound of ms on an idle host, grown by this build's and machine's
    // pace: the suite's testWait().
    static int bound(int ms) { return testWait(ms); }

    // Waits until page is on top; false when another page or a popup stays.
    bool reach(const QWidget* page, int ms = bound(10000)) const
    {
        return waitUntil([&] { return m_keypad.top() == page; }, ms);
    }

    // Waits until the link is quiet (KeypadOverUdp::quiet()) and stays so
    // once what was posted meanwhile has been handled: whatever the keypad
    // does with what the panel sent it, and whatever it sends on its own
    // account, has happened. Everything on its way is in one side's queue,
    // both sides sharing this process. A check that nothing follows holds
    // from here; the wait ends with the traffic, not after a guessed time.
    bool settled(int ms = bound(5000)) const
    {
        int quietChecks = 0;
        return waitUntil(
            [&] {
                quietChecks = m_keypad.link.quiet() ? quietChecks + 1 : 0;
                return quietChecks >= 2;
            },
            ms);
    }

    // Waits until the keypad's start is over: the panel has told it that it
    // is enrolled (which sends it home) and answered its reads of each
    // partition's status that follow, its labels having come before them,
    // and has read the statuses the panel sent after the last read. With
    // fromLine, the start of a session from that line of the simulator's
    // traffic on. Not for a global keypad.
    bool started(int ms = bound(10000), int fromLine = 0) const
    {
        static const QRegularExpression request(QStringLiteral("K>P 0800 .* 0812 Partition Status partitions=\\[\\d+\\]"));
        return waitUntil(
            [&] {
                const QStringList& lines = m_keypad.link.traffic;
                const int count = m_keypad.panel->m_partitions.size();
                int requests = 0;
                int last = -1;
                for (int k = fromLine; k < lines.size(); ++k) {
                    if (request.match(lines.at(k)).hasMatch()) {
                        ++requests;
                        last = k;
                    }
                }
                if (count == 0 || requests < count)
                    return false;
                const QLatin1String status("P>K 0812 Partition Status");
                const auto sent = std::count_if(lines.cbegin() + last + 1, lines.cend(),
                                                [&](const QString& line) { return line.contains(status); });
                return sent > 0 && m_statusesRead - m_readAtLine.value(last) >= sent;
            },
            ms);
    }

    // What the screen shows: the page on top, the popup's text, other
    // windows in front.
    QString screen() const
    {
        const Page* top = m_keypad.top();
        QStringList parts{QStringLiteral("page %1 (%2)")
                              .arg(top ? top->metaObject()->className() : "none",
                                   top ? top->objectName() : QString())};
        const QString alert = m_keypad.alert();
        if (!alert.isEmpty())
            parts << QStringLiteral("popup \"%1\"").arg(alert);
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window != m_keypad.main.get() && !qobject_cast<const AlertPage*>(window))
                parts << QStringLiteral("window %1").arg(window->metaObject()->className());
        }
        return parts.join(QStringLiteral(", "));
    }

    // The built-in panel with the keys of changes ("group/key" = value),
    // written as the panel file Road-<road>.ini in the working folder and
    // read back as the simulator reads a file given with --config.
    static panelsim::PanelModel panelFile(const QString& road, const QVariantMap& changes)
    {
        const QString path = QDir::current().filePath(QStringLiteral("Road-%1.ini").arg(road));
        QFile::remove(path);
        panelsim::PanelModel model;
        if (!QFile::copy(QLatin1String(panelsim::PanelConfig::BuiltInPath), path)
            || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther)) {
            QTest::qWarn(qPrintable(QStringLiteral("cannot write ") + path));
            return model;
        }
        {
            QSettings ini(path, QSettings::IniFormat);
            for (auto change = changes.cbegin(); change != changes.cend(); ++change)
                ini.setValue(change.key(), change.value());
        }
        QStringList warnings;
        if (!panelsim::PanelConfig::load(path, &model, &warnings) || !warnings.isEmpty())
            QTest::qWarn(qPrintable(path + QLatin1Char(' ') + warnings.join(QLatin1Char('\n'))));
        return model;
    }

private:
    QString fileName() const { return QStringLiteral("Road-%1-%2-%3").arg(m_name).arg(m_number).arg(m_step); }

    // The window in front: a top-level page over the main window, or the
    // page on top of the main window.
    QWidget* front() const
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->isActiveWindow() && dynamic_cast<Page*>(window))
                return window;
        }
        return m_keypad.top();
    }

    void report() const
    {
        m_keypad.grab(fileName() + QStringLiteral("-failed"));
        // The polls of both sides would hide what happened.
        QStringList lines = m_keypad.link.traffic;
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const QString& line) { return line.contains(QLatin1String(" 0600 Poll")); }),
                    lines.end());
        // Straight to the test's output: a test may have taken the message
        // handler (LogCapture).
        QTest::qWarn(qPrintable(QStringLiteral("Road %1 failed at step %2; on screen: %3 (%4-failed.png); "
                                               "the simulator's last lines but polls:\n%5")
                                    .arg(m_name, stepName(), screen(), fileName(),
                                         lines.mid(qMax(0, lines.size() - ReportedLines)).join(QLatin1Char('\n')))));
    }

    const LiveMainPage& m_keypad;
    QObject m_context;
    int m_statusesRead = 0;
    QHash<int, int> m_readAtLine;
    QString m_name;
    QString m_step = QStringLiteral("start");
    int m_number = 0;
};
