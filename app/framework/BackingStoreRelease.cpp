#include "app/framework/BackingStoreRelease.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

BackingStoreRelease::BackingStoreRelease(QObject* parent)
    : QObject(parent)
{
    parent->installEventFilter(this);
}

void BackingStoreRelease::install()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && !app->findChild<BackingStoreRelease*>(QString(), Qt::FindDirectChildrenOnly))
        new BackingStoreRelease(app);
}

bool BackingStoreRelease::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // The repaint manager sizes the store to the window again, and
        // repaints all of it, before the window is next flushed. One pixel,
        // not an invalid size: a platform takes -1 x -1 as the largest
        // picture it can name (X: 65535 x 65535).
        if (widget->isWindow() && widget->isHidden()) {
            if (QBackingStore* store = widget->backingStore())
                store->resize(QSize(1, 1));
        }
    }
    return false;
}
