#pragma once

#include <QLabel>

// Caption label of the pages; the style sheet selects it by class name.
class FloatLabel : public QLabel
{
    Q_OBJECT

public:
    explicit FloatLabel(QWidget* parent = nullptr);
};
