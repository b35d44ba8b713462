#pragma once

#include <QObject>

class QWidget;

// Holds back the polish Qt asks for each new widget of a page that may
// never show. Qt posts a polish request for every widget it makes, so a
// page built at start is styled in the next turn of the event loop: its
// style sheet's rules resolved for every widget and their border images
// decoded, whether or not the page ever shows. A widget held back is
// polished as Qt polishes any widget not yet polished: when it or its page
// shows, when it is drawn (render, grab) or when something asks for it
// (ensurePolished, as a text fitted to a label's font does).
class PolishWhenShown : public QObject
{
public:
    // The page and every widget in it so far that is not yet polished.
    static void hold(QWidget* page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
