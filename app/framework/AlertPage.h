#pragma once

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QRegion>

class QButtonGroup;
class QTimer;

namespace Ui {
class AlertPageClass;
}

// The message popup: a frameless, translucent dialog over the current page
// with a text and up to three buttons (Yes, OK, No) that closes itself when
// its time-out ends. It covers the page area of its owner's window, or the
// whole of a window of its own that stands over it (the label editor, the
// idle screens), and draws what that window shows there dimmed by the style
// sheet's backdrop, kept up to date as the window paints; its box stands
// where the status popup's does. A pressed button ends the dialog with its id
// (QMessageBox::Yes, Ok or No); the time-out ends it with 0. While the
// time-out runs the screen saver is held off. The time-out counts only while
// the popup shows: another popup over it stops it until that one hides.
class AlertPage : public QDialog
{
    Q_OBJECT

public:
    explicit AlertPage(QWidget* parent = nullptr);
    ~AlertPage() override;

    void setText(const QString& text);
    // Shows exactly the buttons whose id shares a bit with flags.
    void setButtons(int flags);
    // Close time-out; 0 or less keeps the popup until a button or its owner
    // ends it.
    void setTimeout(int ms);
    // Another popup now stands over this one and hides it: the time-out
    // stands still until cover hides.
    void coverWith(AlertPage* cover);

    // The visible window of its own (a top-level window or dialog, not a
    // message popup) that stands over owner's window, the one shown last;
    // null when there is none.
    static QWidget* windowOver(const QWidget* owner);

signals:
    void hidden();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window the popup stands over: a visible window of its own over
    // the owner's window, else the owner's window; null without an owner.
    QWidget* windowBeneath() const;
    // Stands over the window beneath and takes its picture.
    void standOverWindow();
    // The dimmed picture of what the window beneath shows now, all of it or
    // only part (popup's coordinates).
    void takePicture(const QRegion& part = QRegion());
    // Takes the picture again where the window beneath has drawn, or all
    // of it when another window stands beneath now.
    void takeDrawn();
    // The popup over this one hid: the time-out goes on from where it stood.
    void uncovered();

    Ui::AlertPageClass* m_ui;
    // The form's size: the page area of the owner's window.
    QSize m_pageArea;
    QPointer<QWidget> m_beneath;
    QImage m_picture;
    // Where the window beneath drew since the picture was taken.
    QRegion m_drawn;
    bool m_takePending = false;
    bool m_beneathGone = false;
    QTimer* m_timer;
    int m_timeoutMs;
    // What was left of the time-out when a popup came over this one, -1
    // when none was running then.
    int m_timeLeftMs = -1;
    QPointer<AlertPage> m_cover;
    QButtonGroup* m_buttons;
};
