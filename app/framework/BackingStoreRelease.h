#pragma once

#include <QObject>

// Gives back the backing store of a top-level window when the window hides.
// Qt keeps a hidden window's backing store, a picture of the whole window,
// until the window is destroyed, so every popup the keypad has shown once
// would hold one for good. The store shrinks to one pixel instead; the next
// show paints the whole window again at its size.
class BackingStoreRelease : public QObject
{
    Q_OBJECT

public:
    // One filter on the application; later calls keep the one there is.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit BackingStoreRelease(QObject* parent);
};
