#pragma once

#include <QAbstractButton>

// A button drawn as its icon at the top with its caption at the bottom (the
// main page's function buttons). The icon shows its On state while the
// button is down or checked, shifted as the style shifts a pressed button.
class ImageButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ImageButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
