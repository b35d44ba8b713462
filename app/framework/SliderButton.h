#pragma once

#include "app/framework/TextFit.h"

#include <QAbstractButton>

// An on/off switch row of the option pages: the on or off picture, the
// caption above the state text ("ENABLED" / "DISABLED"), and optionally a
// lock icon before them, open when on and closed when off; the texts and
// the icon stand at the same place in both states. Checkable and checked
// when built.
//
// One widget that draws all of it: the picture, texts and icons follow the
// checked state whenever the button paints, laid out as the row's form of
// labels laid them out, but for a caption's room: it runs to the switch's
// mark, and a caption of two lines (a name's) keeps its size and a margin
// inside the picture's face. Code that changes the state without a repaint
// calls setStateTexts().
class SliderButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SliderButton(QWidget* parent = nullptr);

    // Repaints with the picture, state text, icons and alignment of the
    // checked state, and the translated state texts after a language change.
    void setStateTexts();
    // The state text shown for the checked state.
    QString stateText() const;
    // Whether the lock icon shows beside the state.
    bool iconVisible() const { return m_iconVisible; }
    // The room of the caption above the state text, and the caption as the
    // row draws it there: a caption wider than its room is drawn smaller,
    // down to the legible size, before a line is shortened, so that two
    // names beside one another still read apart. Its lines (a name's two)
    // stay as given.
    QSize captionRoom() const;
    TextFit::Fitted caption() const;

public slots:
    void setIconVisible(bool visible);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The captions of the other shown switches of its page.
    QStringList beside() const;

    bool m_iconVisible = false;
    // The caption as last fitted: its text, font and width, the captions
    // beside it, and the fit.
    struct Caption
    {
        QString text;
        QFont font;
        QSize room;
        QStringList beside;
        TextFit::Fitted fitted;
    };
    mutable Caption m_caption;
};
