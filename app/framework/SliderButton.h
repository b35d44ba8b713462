#pragma once

#include <QAbstractButton>
#include <QPoint>

namespace Ui {
class SliderButtonClass;
}

// An on/off switch row of the option pages: the on or off picture, the
// caption above the state text ("ENABLED" / "DISABLED"), and optionally a
// lock icon on the side of the state. Checkable and checked when built.
//
// The pictures and texts follow the checked state when the button is
// painted, so code that changes the state without a repaint calls
// setStateTexts().
class SliderButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SliderButton(QWidget* parent = nullptr);
    ~SliderButton() override;

    // Shows the picture, state text, icons and alignment of the checked state;
    // also re-reads the translated state texts after a language change.
    void setStateTexts();

public slots:
    void setIconVisible(bool visible);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Ui::SliderButtonClass* m_ui;
    QPoint m_itemsPos;
    bool m_iconVisible = false;
};
