#pragma once

#include <QAccessibleObject>

// The accessible interface of a widget while no assistive technology
// listens, which on the keypad is always: the board has no accessibility
// bridge. Qt looks a widget's interface up at each text, state or
// visibility change before it asks whether anything listens, and makes
// one at the first (the widget factory walks the widget's classes, a
// button records its controlling signal): some 470 interfaces while the
// pages are built and the panel's session starts. This one is empty and
// never valid, so Qt reports nothing through it.
class SilentAccessible : public QAccessibleObject
{
public:
    // Ahead of Qt's own factories (the last installed is asked first);
    // later calls change nothing. With an assistive technology active,
    // widgets get Qt's interfaces as before.
    static void install();

    explicit SilentAccessible(QObject* object);

    bool isValid() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text type) const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
};
