#pragma once

#include <QDialog>

namespace Ui {
class EULAViewClass;
}

// A full-screen text that can be accepted only once it has been read to
// its end. The keypad has no scroll bar: two arrow buttons page through the
// text, shown only while there is something to page through. exec() gives 1
// for Accept, 0 for Cancel.
class EULAView : public QDialog
{
    Q_OBJECT

public:
    // The licence agreement, filled with the language code "en".
    static constexpr const char* AgreementPattern = "/usr/lib/panel/tr/eula_%1.html";
    // A licence is tens of KB; a larger file is not read (it would be read
    // whole, and laid out, on the GUI thread).
    static constexpr qint64 MaxFileBytes = 1024 * 1024;

    explicit EULAView(QWidget* parent = nullptr);
    ~EULAView() override;

    // Shows the file at path (a board path; null: the licence agreement),
    // as rich text when it looks like HTML. A file that cannot be opened, or
    // of more than MaxFileBytes, leaves the text empty.
    void loadFile(const char* path = nullptr);
    // Shows text as a notice of the keypad's own: light text on the dialog's
    // dark surface, where a loaded document keeps its paper.
    void setPlainText(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void pageDn();
    void pageUp();
    void setEnables();

private:
    // A press and a release of key for the text, which holds the focus.
    static void sendKey(int key);

    Ui::EULAViewClass* const m_ui;
};
