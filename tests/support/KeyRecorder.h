#pragma once

#include <QKeyEvent>
#include <QWidget>

// A focusable top-level widget that writes down every key it gets, as
// "press <key in hex><text>" and "release <key in hex><text>". Header-only;
// the test links Qt5::Widgets.
class KeyRecorder : public QWidget
{
public:
    KeyRecorder()
    {
        setFocusPolicy(Qt::StrongFocus);
        setGeometry(0, 0, 800, 480);
    }

    QStringList keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { record("press ", event); }
    void keyReleaseEvent(QKeyEvent* event) override { record("release ", event); }

private:
    void record(const QString& kind, const QKeyEvent* event)
    {
        keys << kind + QString::number(event->key(), 16) + event->text();
    }
};
