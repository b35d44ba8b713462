#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class KeyboardHandler;
class QButtonGroup;

namespace Ui {
class KeyboardClass;
}

// The label editor's touchscreen keyboard: 50 character keys in four rows
// with Shift, Caps, AltGr, space and backspace. It inserts nothing itself:
// each key goes as a Linux key code to its keyboard handler, which types the
// character into the focus widget. The captions and the typed characters
// come from the same layout of the compiled-in table, chosen by language
// code; Shift and AltGr last for one character, Caps until released.
class Keyboard : public QWidget
{
    Q_OBJECT

public:
    explicit Keyboard(QWidget* parent = nullptr);
    ~Keyboard() override;

    // Selects the layout of a language code; a code without a layout gets
    // "en". The same code again changes nothing.
    void setLanguage(const QString& code);
    // Releases Shift, AltGr and Caps.
    void reset();

    QString language() const { return m_language; }

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void sendAssignableKey(int id);
    // Captions from the current layout and modifier buttons.
    void reassign();
    void space();
    void backspace();
    void shift(bool on);
    void caps(bool on);
    void altgr(bool on);

private:
    void pressAndRelease(quint16 keycode);

    Ui::KeyboardClass* const m_ui;
    QButtonGroup* const m_keys;
    QMap<QString, QStringList> m_layouts;
    QStringList m_layout;
    std::unique_ptr<KeyboardHandler> m_handler;
    QString m_language;
};
