/*
 * Installs one application-owned filter on a page's unpolished widgets. The filter swallows their
 * PolishRequest events and detaches itself from each widget once that widget gets its Polish
 * event.
 */
#include "app/framework/PolishWhenShown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

void PolishWhenShown::hold(QWidget* page)
{
    // The QPointer notices if the filter is deleted, and a new one is then created.
    static QPointer<PolishWhenShown> filter;
    if (!filter)
        filter = new PolishWhenShown(QCoreApplication::instance());
    const auto holdOne = [](QWidget* widget) {
        // Widgets that are already polished get no filter.
        if (!widget->testAttribute(Qt::WA_WState_Polished))
            widget->installEventFilter(filter);
    };
    holdOne(page);
    for (QWidget* widget : page->findChildren<QWidget*>())
        holdOne(widget);
}

bool PolishWhenShown::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::PolishRequest)
        return true;
    // Polished now (ensurePolished sends it): nothing more to hold.
    if (event->type() == QEvent::Polish)
        watched->removeEventFilter(this);
    return false;
}
