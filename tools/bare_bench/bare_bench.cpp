// The bare program of the start-up and memory costs: a QApplication with
// the keypad's style and style sheet showing one widget at the board's
// 800 x 480, ended once it has painted. It links none of the keypad's code
// but its style (and the resources the style sheet is read from), so its
// memory is what any styled widgets program pays. Measure with
//   valgrind --tool=callgrind --toggle-collect='bareMain*' bare_bench
//   /usr/bin/time -f %M bare_bench
// Usage: bare_bench
//
// Unless QT_QPA_PLATFORM says otherwise, on the offscreen platform.

#include "app/framework/Style.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

// Ends the process right after the widget has painted, the flush to the
// screen included.
class FirstPaint : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && !m_painted
            && static_cast<QWidget*>(watched)->isWindow()) {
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

} // namespace

// Outside the namespace: Q_INIT_RESOURCE declares its function where it stands.
Q_NEVER_INLINE int bareMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.installEventFilter(new FirstPaint(&app));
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
    if (argc != 1) {
        std::fprintf(stderr, "usage: bare_bench\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return bareMain(argc, argv);
}
