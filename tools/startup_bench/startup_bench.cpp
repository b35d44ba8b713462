// Cost of start-up: kestrel's own main (app/main.cpp, built into this
// program as kestrelMain) up to the main window's first paint (keypad), or
// on to the keypad being ready (ready): every page built and every widget
// polished, where the panel's session may start. bare_bench is the bare
// program both are divided by. Each run ends the process there. Measure
// each with
//   valgrind --tool=callgrind --toggle-collect='kestrelMain*' startup_bench keypad|ready
// Usage: startup_bench keypad|ready
//
// It runs on a private board root, emptied before each run ("startup_bench-root"
// beside the program: KEYPAD_ROOT, HOME and XDG_CONFIG_HOME below it) and,
// unless QT_QPA_PLATFORM says otherwise, on the offscreen platform.

#include "app/MainPage.h"

#include <QApplication>
#include <QEvent>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int kestrelMain(int argc, char** argv);

namespace {

bool untilReady = false;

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

// Ends the process right after the first full-screen window (800 x 480 or
// larger, not a dialog or popup a page may show first) has painted, its
// children and the flush to the screen included, or once the keypad is
// ready after it.
class FirstPaint : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && !m_painted
            && static_cast<QWidget*>(watched)->isWindow() && static_cast<QWidget*>(watched)->width() >= 800
            && static_cast<QWidget*>(watched)->height() >= 480) {
            m_painted = true;
            QTimer::singleShot(0, untilReady ? &ready : &end);
        }
        return false;
    }

private:
    bool m_painted = false;
};

void watchFirstPaint()
{
    qApp->installEventFilter(new FirstPaint(qApp));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || (std::strcmp(argv[1], "keypad") != 0 && std::strcmp(argv[1], "ready") != 0)) {
        std::fprintf(stderr, "usage: startup_bench keypad|ready\n");
        return 2;
    }
    untilReady = std::strcmp(argv[1], "ready") == 0;
    // The process ends without cleaning up, so the root is not temporary.
    const QString root = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath() + QStringLiteral("/startup_bench-root");
    QDir(root).removeRecursively();
    if (!QDir().mkpath(root + QStringLiteral("/home/.config"))) {
        std::fprintf(stderr, "startup_bench: cannot create %s\n", qPrintable(root));
        return 1;
    }
    qputenv("KEYPAD_ROOT", root.toLocal8Bit());
    qputenv("HOME", (root + QStringLiteral("/home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/home/.config")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qAddPreRoutine(watchFirstPaint);

    // The keypad does not see the bench's argument.
    char* arguments[] = {argv[0], nullptr};
    int count = 1;
    return kestrelMain(count, arguments);
}
