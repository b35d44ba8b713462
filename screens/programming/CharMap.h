#pragma once

#include <QList>
#include <QWidget>

class MerlCodec;
class QAbstractButton;
class QButtonGroup;

namespace Ui {
class CharMapClass;
}

// The label editor's second input panel: the characters the panel's
// display can show, 60 to a page with up and down arrows, beside the ten
// digits, space and backspace. A button types its character into the focus
// widget as a key press.
class CharMap : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ButtonCount = 60;
    static constexpr int RowLength = 15;
    static constexpr const char* FontFamily = "DejaVu Sans";

    explicit CharMap(QWidget* parent = nullptr);
    ~CharMap() override;

    // The characters the codec can encode, from the first page on; a null
    // codec offers none.
    void setCharacters(MerlCodec* codec);
    // Offers characters: the blank, the digits (they have buttons of their
    // own) and what the font itself has no glyph for are left out, the
    // rest sorted.
    void setCharacters(const QList<QChar>& characters);
    // The first page again.
    void reset();
    // Fills the buttons from the offset, which first is kept within the
    // list and rounded up to the start of a row.
    void refresh();

    const QList<QChar>& characters() const { return m_characters; }

private slots:
    void sendKey(QAbstractButton* button);
    void space();
    void backspace();
    void up();
    void down();

private:
    Ui::CharMapClass* const m_ui;
    QButtonGroup* const m_digits;
    QButtonGroup* const m_buttons;
    QList<QChar> m_characters;
    int m_offset = 0;
};
