// Cost of start-up: kestrel's own main (app/main.cpp, built into this
// program as kestrelMain) up to the main window's first paint (keypad), or
// on to the keypad being ready (ready): every page built and every widget
// polished, where the panel's session may start; or on to the panel's
// model read (model): the session opened with the panel simulator, which
// runs on a thread of its own at the far end of a pseudo-terminal that the
// keypad opens as its serial port, the partitions, zones and labels read,
// the home page showing the partition, its frame painted. bare_bench is
// the bare program all are divided by. Each run ends the process there.
// Measure each with
//   valgrind --tool=callgrind --toggle-collect='kestrelMain*' startup_bench keypad|ready
//   valgrind --tool=callgrind --toggle-collect='kestrelMain*' --toggle-collect='*startPanel*'
//       --toggle-collect='*quietOutsideCount*' startup_bench model [--large]
// (callgrind collects on the keypad's thread only: the simulator's never
// enters kestrelMain; the simulator's start and the wait for the line's
// quiet are left out).
// With --large the panel has 8 partitions, 96 zones and 100 users, every
// label of its own at full length, and the keypad's label store holds
// them all from an earlier start.
// Usage: startup_bench keypad|ready|model [--large]
//
// It runs on a private board root, emptied before each run ("startup_bench-root"
// beside the program: KEYPAD_ROOT, HOME and XDG_CONFIG_HOME below it) and,
// unless QT_QPA_PLATFORM says otherwise, on the offscreen platform.

#include "app/KeypadProgram.h"
#include "app/MainPage.h"
#include "kivo/Application.h"
#include "platform/RootPath.h"
#include "platform/SystemClock.h"
#include "secpanel/CurPartition.h"
#include "secpanel/KivoLabels.h"
#include "secpanel/KivoPanel.h"
#include "secpanel/Panel.h"
#include "secpanel/Partition.h"
#include "secpanel/Zone.h"
#include "tools/BenchPace.h"
#include "tools/PanelThread.h"
#include "tools/panelsim/PanelConfig.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPaintEvent>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int kestrelMain(int argc, char** argv);

namespace {

enum class Until { FirstPaint, Ready, ModelRead };
Until until = Until::FirstPaint;

void end()
{
    std::fflush(stdout);
    std::_Exit(0);
}

// The keypad ready: the pages built (as the main page builds them itself
// after its first paint; built already, nothing happens) and every widget
// polished, as a page is before it shows.
void ready()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* main = qobject_cast<MainPage*>(window))
            main->ensurePages();
    }
    for (QWidget* widget : QApplication::allWidgets())
        widget->ensurePolished();
    end();
}

bool isMainWindow(const QObject* object)
{
    if (!object->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(object);
    // The first full-screen window (800 x 480 or larger), not a dialog or
    // popup a page may show first.
    return widget->isWindow() && widget->width() >= 800 && widget->height() >= 480;
}

// The panel's model read: the main page set up on the panel's report,
// every partition's status and every zone's status read, the labels of the
// partitions and zones those of the panel, and the home page showing the
// current partition.
bool modelRead(MainPage* main, const QStringList& partitionLabels, const QStringList& zoneLabels)
{
    if (!main->isReady() || !main->home() || !main->home()->isVisible())
        return false;
    const secpanel::Panel* panel = main->panel();
    if (panel->m_partitions.size() != partitionLabels.size() || panel->m_zones.size() != zoneLabels.size())
        return false;
    for (int i = 0; i < partitionLabels.size(); ++i) {
        const secpanel::Partition* partition = panel->m_partitions.at(i);
        if (!partition->isValid() || partition->label() != partitionLabels.at(i))
            return false;
    }
    for (int i = 0; i < zoneLabels.size(); ++i) {
        if (panel->m_zones.at(i)->label() != zoneLabels.at(i))
            return false;
    }
    return main->curPartition()->label() == partitionLabels.at(panel->m_currentIndex);
}

// Ends the process right after the first full-screen window has painted,
// its children and the flush to the screen included, or once the keypad is
// ready after it; or, for the model read, after the main window's last
// frame of the session's start: the model read (above), the keypad waiting
// for no answer, and the line quiet after it.
class Watch : public QObject
{
public:
    Watch(QStringList partitionLabels, QStringList zoneLabels)
        : QObject(qApp)
        , m_partitionLabels(std::move(partitionLabels))
        , m_zoneLabels(std::move(zoneLabels))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (until != Until::ModelRead) {
            if (event->type() == QEvent::Paint && !m_painted && isMainWindow(watched)) {
                m_painted = true;
                QTimer::singleShot(0, until == Until::Ready ? &ready : &end);
            }
            return false;
        }
        if (m_trace && event->type() == QEvent::Paint) {
            const QRect r = static_cast<QPaintEvent*>(event)->rect();
            std::fprintf(stderr, "paint %s %s %dx%d+%d+%d\n", watched->metaObject()->className(),
                         qPrintable(watched->objectName()), r.width(), r.height(), r.x(), r.y());
        }
        if (event->type() == QEvent::SockAct) {
            // Bytes on the line while the bench waits for quiet: the wait
            // ends, and the notifier, still ready, signals again once the
            // bench counts again.
            if (m_waiting) {
                m_traffic = true;
                m_wait.quit();
                return true;
            }
            // Checked once what the bytes brought has been handled, and
            // after the window's update request that they posted.
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
            return false;
        }
        // A window paints and flushes its frame while it handles an update
        // request (or, when first exposed, the expose event): delivered
        // here, the frame is whole when the check follows.
        const bool frame = event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose;
        auto* main = qobject_cast<MainPage*>(watched);
        if (!frame || m_delivering || !main)
            return false;
        m_main = main;
        if (m_trace)
            std::fprintf(stderr, "frame\n");
        m_delivering = true;
        QCoreApplication::sendEvent(watched, event);
        m_delivering = false;
        check();
        return true;
    }

protected:
    void customEvent(QEvent*) override { check(); }

private:
    void check()
    {
        if (m_waiting || !m_main || !modelRead(m_main, m_partitionLabels, m_zoneLabels))
            return;
        const auto* kivoPanel = qobject_cast<const secpanel::KivoPanel*>(m_main->panel());
        if (kivoPanel && kivoPanel->application()->queueSize() == 0)
            quietOutsideCount();
    }

    // Waits for the line to stay quiet (at the machine's pace), outside the
    // count (callgrind's --toggle-collect='*quietOutsideCount*' turns it off
    // inside): quiet, the process ends; bytes on the line, the count goes
    // on with them.
    Q_NEVER_INLINE void quietOutsideCount()
    {
        m_waiting = true;
        m_traffic = false;
        QTimer::singleShot(benchpace::paced(1000, 10000), &m_wait, &QEventLoop::quit);
        m_wait.exec();
        m_waiting = false;
        if (!m_traffic)
            end();
    }

    QStringList m_partitionLabels;
    QStringList m_zoneLabels;
    MainPage* m_main = nullptr;
    QEventLoop m_wait;
    // KESTREL_BENCH_TRACE=1: each frame and each widget's paint on standard error.
    const bool m_trace = qEnvironmentVariableIntValue("KESTREL_BENCH_TRACE") != 0;
    bool m_painted = false;
    bool m_delivering = false;
    bool m_waiting = false;
    bool m_traffic = false;
};

QStringList watchPartitions;
QStringList watchZones;
panelsim::PanelModel model;
// Lives until the process ends.
PanelThread* panel = nullptr;

// The panel at the far end of the serial port the keypad opens, on its
// thread once the application object exists (a thread's event loop needs
// it). Started inside kestrelMain: the bench leaves it out of the count
// (callgrind's --toggle-collect='*startPanel*' as well).
Q_NEVER_INLINE void startPanel()
{
    panel = new PanelThread(model);
    // The panel's periodic polls are no part of the read.
    panel->call([](panelsim::PanelSimulator* simulator) { simulator->setPollInterval(3600 * 1000); });
    if (!panel->isOpen()
        || !QFile::link(panel->lineName(), RootPath::map(QStringLiteral("/dev/ttySP0")))) {
        std::fprintf(stderr, "startup_bench: no pseudo-terminal for the serial line\n");
        std::_Exit(1);
    }
}

void watch()
{
    qApp->installEventFilter(new Watch(watchPartitions, watchZones));
}

// A label of full length (the panel's 32 characters) ending in number.
QString fullLabel(const char* what, int number)
{
    const QString tail = QStringLiteral(" %1").arg(number);
    const QString head = QString::fromLatin1(what);
    return (head + QString(32, QLatin1Char('.'))).left(32 - tail.size()) + tail;
}

// The large panel: 8 partitions, 96 zones spread over them, 100 users and
// 4 command outputs a partition, every label set and at full length.
panelsim::PanelModel largePanel(const QString& folder)
{
    const QString path = folder + QStringLiteral("/large-panel.ini");
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QString text = QStringLiteral("[panel]\npartitions=8\nzones=96\nusers=100\ncodeLength=4\nenrolled=true\n"
                                      "keypadPartition=1\noutputs=4\nexitDelay=10\npollInterval=15\n"
                                      "functionKeys=3, 33, 6, 16, 45\n\n"
                                      "[labels]\nfire=%1\nco=%2\nfailedToArm=%3\nalarmWhileArmed=%4\n\n")
                           .arg(fullLabel("Fire Alarm", 1), fullLabel("CO Alarm", 1), fullLabel("Failed to Arm", 1),
                                fullLabel("Alarm While Armed", 1));
        for (int p = 1; p <= 8; ++p) {
            text += QStringLiteral("[partition%1]\nlabel=%2\n").arg(p).arg(fullLabel("Partition", p));
            for (int o = 1; o <= 4; ++o)
                text += QStringLiteral("output%1=%2\n").arg(o).arg(fullLabel("Output", (p - 1) * 4 + o));
            text += QLatin1Char('\n');
        }
        for (int z = 1; z <= 96; ++z)
            text += QStringLiteral("[zone%1]\nlabel=%2\npartition=%3\n\n").arg(z).arg(fullLabel("Zone", z)).arg((z - 1) / 12 + 1);
        for (int u = 1; u <= 100; ++u)
            text += QStringLiteral("[user%1]\nlabel=%2\ncode=%3\n\n").arg(u).arg(fullLabel("User", u)).arg(1000 + u);
        file.write(text.toUtf8());
    }
    panelsim::PanelModel model;
    QStringList warnings;
    if (!panelsim::PanelConfig::load(path, &model, &warnings) || !warnings.isEmpty()) {
        std::fprintf(stderr, "startup_bench: the large panel does not load: %s\n", qPrintable(warnings.join("; ")));
        std::exit(1);
    }
    return model;
}

// The keypad's label store as an earlier start against the panel left it.
void writeLabelStore(const panelsim::PanelModel& model)
{
    QSettings out(secpanel::KivoLabels::fileName(), QSettings::IniFormat);
    const auto array = [&out](const char* name, const char* element, const QStringList& labels) {
        out.beginWriteArray(QLatin1String(name), labels.size());
        for (int i = 0; i < labels.size(); ++i) {
            out.setArrayIndex(i);
            out.setValue(QLatin1String(element), labels.at(i));
        }
        out.endArray();
    };
    QStringList partitions, zones, users, outputs;
    for (const auto& partition : model.partitions) {
        partitions.append(partition.label);
        for (const QString& output : partition.outputLabels)
            outputs.append(output);
    }
    for (const auto& zone : model.zones)
        zones.append(zone.label);
    for (const auto& user : model.users)
        users.append(user.label);
    array("partLabels", "partLabel", partitions);
    array("zoneLabels", "zoneLabel", zones);
    array("userLabels", "userLabel", users);
    array("outputLabels", "outputLabel", outputs);
    out.setValue(QStringLiteral("fireLabel"), model.systemLabels.value(panelsim::PanelModel::FireLabelId));
    out.setValue(QStringLiteral("coLabel"), model.systemLabels.value(panelsim::PanelModel::CoLabelId));
}

} // namespace

int main(int argc, char** argv)
{
    const bool large = argc == 3 && std::strcmp(argv[2], "--large") == 0;
    if (argc < 2 || argc > 3 || (argc == 3 && (!large || std::strcmp(argv[1], "model") != 0))
        || (std::strcmp(argv[1], "keypad") != 0 && std::strcmp(argv[1], "ready") != 0
            && std::strcmp(argv[1], "model") != 0)) {
        std::fprintf(stderr, "usage: startup_bench keypad|ready|model [--large]\n");
        return 2;
    }
    until = std::strcmp(argv[1], "ready") == 0   ? Until::Ready
            : std::strcmp(argv[1], "model") == 0 ? Until::ModelRead
                                                 : Until::FirstPaint;
    // The process ends without cleaning up, so the root is not temporary.
    const QString root = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath() + QStringLiteral("/startup_bench-root");
    QDir(root).removeRecursively();
    if (!QDir().mkpath(root + QStringLiteral("/home/.config")) || !QDir().mkpath(root + QStringLiteral("/dev"))) {
        std::fprintf(stderr, "startup_bench: cannot create %s\n", qPrintable(root));
        return 1;
    }
    qputenv("KEYPAD_ROOT", root.toLocal8Bit());
    qputenv("HOME", (root + QStringLiteral("/home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/home/.config")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    if (until == Until::ModelRead) {
        model = large ? largePanel(root) : panelsim::PanelConfig::builtIn();
        for (const auto& partition : model.partitions)
            watchPartitions.append(partition.label);
        for (const auto& zone : model.zones)
            watchZones.append(zone.label);
        if (large) {
            // The store's name follows the application's.
            KeypadProgram::nameApplication();
            writeLabelStore(model);
        }
        qAddPreRoutine(startPanel);
        // The popup texts' drawing ahead is idle work after the session's
        // start, which a run slowed by callgrind would reach before the read
        // ends (on the board it comes 2 s after the panel's report, the read
        // long done).
        MainPage::setTextsAheadDelay(3600 * 1000);
    }
    qAddPreRoutine(watch);
    // The side menu's clock and date, drawn in the first paint, show the
    // same texts at any time of day.
    SystemClock::setReader([] { return QDateTime(QDate(2026, 12, 16), QTime(14, 37)); });

    // The keypad does not see the bench's arguments.
    char* arguments[] = {argv[0], nullptr};
    int count = 1;
    return kestrelMain(count, arguments);
}
