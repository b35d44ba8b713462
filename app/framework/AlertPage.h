#pragma once

#include <QDialog>

class QButtonGroup;
class QTimer;

namespace Ui {
class AlertPageClass;
}

// The message popup: a frameless, translucent dialog over the current page
// with a text and up to three buttons (Yes, OK, No) that closes itself when
// its time-out ends. It covers the page area of its owner's window, which
// the style sheet dims, and its box stands where the status popup's does. A pressed button ends the dialog with its id
// (QMessageBox::Yes, Ok or No); the time-out ends it with 0. While the
// time-out runs the screen saver is held off.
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

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Ui::AlertPageClass* m_ui;
    QTimer* m_timer;
    QButtonGroup* m_buttons;
};
