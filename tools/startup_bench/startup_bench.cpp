// Cost of start-up: kestrel's own main (app/main.cpp, built into this
// program as kestrelMain) up to the main window's first paint, against a
// bare QApplication with our style and style sheet showing one widget up to
// its first paint. Each run ends the process once the first window has
// painted. Measure each with
//   valgrind --tool=callgrind --toggle-collect='kestrelMain*' startup_bench keypad
//   valgrind --tool=callgrind --toggle-collect='bareMain*' startup_bench bare
// and divide the first count by the second.
// Usage: startup_bench keypad|bare
//
// Both run on a private board root, emptied before each run ("startup_bench-root"
// beside the program: KEYPAD_ROOT, HOME and XDG_CONFIG_HOME below it) and,
// unless QT_QPA_PLATFORM says otherwise, on the offscreen platform.

#include "app/framework/Style.h"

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

// Ends the process right after the first full-screen window (800 x 480 or
// larger, not a dialog or popup a page may show first) has painted, its
// children and the flush to the screen included.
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
            QTimer::singleShot(0, [] {
                std::fflush(stdout);
                std::_Exit(0);
            });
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

// Outside the namespace: Q_INIT_RESOURCE declares its function where it stands.
Q_NEVER_INLINE int bareMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(resources);
    Style::install(&app);
    QWidget widget;
    widget.resize(800, 480);
    // As the keypad's main: at the board's size on the offscreen platform.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        widget.show();
    else
        widget.showFullScreen();
    return app.exec();
}

int main(int argc, char** argv)
{
    if (argc != 2 || (std::strcmp(argv[1], "keypad") != 0 && std::strcmp(argv[1], "bare") != 0)) {
        std::fprintf(stderr, "usage: startup_bench keypad|bare\n");
        return 2;
    }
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

    // Neither sees its own argument.
    char* arguments[] = {argv[0], nullptr};
    int count = 1;
    if (std::strcmp(argv[1], "keypad") == 0)
        return kestrelMain(count, arguments);
    return bareMain(count, arguments);
}
