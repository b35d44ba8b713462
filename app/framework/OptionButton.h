#pragma once

#include <QAbstractButton>

namespace Ui {
class OptionButtonClass;
}

// A caption over an on/off switch picture that follows the checked state
// when the button is painted.
class OptionButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit OptionButton(QWidget* parent = nullptr);
    ~OptionButton() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Ui::OptionButtonClass* m_ui;
};
